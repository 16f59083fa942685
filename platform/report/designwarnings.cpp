#include "platform/report/designwarnings.h"

#include <set>

#include "platform/report/designnodes.h"

namespace zor::report {
namespace {

// The flag bits the engine acts on.
constexpr uint32_t kBandFlagsHonoured = 0x7F;
constexpr uint32_t kMemoHideDuplicates = 0x10;
constexpr uint32_t kMemoFlagsHonoured = kMemoStretched | kMemoWordWrap | kMemoHideDuplicates | kMemoHideZeros;
constexpr uint32_t kPictureFlagsHonoured = kPictureStretched | kPictureCenter | kPictureKeepRatio;

std::string Hex(uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value);
    return "$" + text;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Warnings in the order found, one per feature.
class Findings {
public:
    void Add(const std::string& feature, const std::string& message) {
        if (features_.insert(feature).second) messages_.push_back("Informe: " + message);
    }
    std::vector<std::string> Take() { return std::move(messages_); }

private:
    std::set<std::string> features_;
    std::vector<std::string> messages_;
};

void CheckObject(const DesignObject& object, Findings& found) {
    const pugi::xml_node node = object.Node();
    const std::string name = object.Name();
    const uint32_t flags = object.Flags();
    for (const char* event : {"Data/OnClick", "Data/OnMouseEnter", "Data/OnMouseLeave"})
        if (!Blank(ValueAt(node, event, "")))
            found.Add(event, std::string("los scripts de ratón no se ejecutan (") + (event + 5) + " de " + name + ")");
    if (!ValueAt(node, "Data/DetailReport", "").empty())
        found.Add("DetailReport", "los informes de detalle no se imprimen (DetailReport de " + name + ")");
    switch (object.Kind()) {
        case ObjectKind::Band: {
            const BandType type = object.BandKind();
            if (type == BandType::CrossHeader || type == BandType::CrossData || type == BandType::CrossFooter ||
                type == BandType::Unknown)
                found.Add("band " + object.BandTypeText(),
                          "las bandas de tipo " + object.BandTypeText() + " no se imprimen (" + name + ")");
            if (flags & ~kBandFlagsHonoured)
                found.Add("band flags", "las opciones " + Hex(flags & ~kBandFlagsHonoured) +
                                            " de las bandas no se aplican (Flags de " + name + ")");
            break;
        }
        case ObjectKind::Memo:
            if (flags & ~kMemoFlagsHonoured)
                found.Add("memo flags", "las opciones " + Hex(flags & ~kMemoFlagsHonoured) +
                                            " de los textos no se aplican (Flags de " + name + ")");
            if (BooleanAt(node, "Justify", false))
                found.Add("Justify", "el texto justificado se imprime alineado a la izquierda (" + name + ")");
            if (IntegerAt(node, "Data/ParagraphGap", 0) != 0)
                found.Add("ParagraphGap", "el espacio entre párrafos no se aplica (ParagraphGap de " + name + ")");
            break;
        case ObjectKind::Picture:
            if (flags & ~kPictureFlagsHonoured)
                found.Add("picture flags", "las opciones " + Hex(flags & ~kPictureFlagsHonoured) +
                                               " de las imágenes no se aplican (Flags de " + name + ")");
            break;
        case ObjectKind::Barcode: {
            const std::string angle = object.BarcodeSetting("Angle");
            if (!angle.empty() && angle != "0")
                found.Add("barcode angle", "los códigos de barras se imprimen sin girar (Angle de " + name + ")");
            break;
        }
        default:
            break;
    }
}

}  // namespace

std::vector<std::string> UnhonouredFeatures(const ReportDesign& design) {
    Findings found;
    if (IntegerAt(design.Root(), "DetailReports/Count", 0) != 0)
        found.Add("DetailReports", "los informes de detalle no se imprimen (DetailReports)");
    for (const DesignPage& page : design.Pages()) {
        if (BooleanAt(page.Node(), "PrintToPrevPage", false))
            found.Add("PrintToPrevPage",
                      "la página " + page.Name() + " empieza en una hoja nueva (PrintToPrevPage no se aplica)");
        if (!page.UseMargins())
            found.Add("UseMargins", "la página " + page.Name() + " se imprime con márgenes (UseMargins no se aplica)");
        for (const DesignObject& object : page.Objects()) CheckObject(object, found);
    }
    return found.Take();
}

}  // namespace zor::report

#include "platform/report/designlimits.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/report/designnodes.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr const char* kRefused = "El diseño no se puede imprimir: ";

std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

void CheckRange(const std::string& owner, const pugi::xml_node& node, const char* setting, double low, double high) {
    const std::optional<std::string> text = ValueAt(node, setting);
    if (!text) return;
    const double value = std::strtod(text->c_str(), nullptr);
    if (value >= low && value <= high) return;
    throw EReportError(std::string(kRefused) + setting + " de " + owner + " vale " + *text + " y debe estar entre " +
                       Number(low) + " y " + Number(high) + ".");
}

void CheckPage(const DesignPage& page) {
    const pugi::xml_node node = page.Node();
    const std::string name = page.Name();
    const double pixels = static_cast<double>(kMaxDesignPixels);
    CheckRange(name, node, "Width", 0, static_cast<double>(kMaxPaperTenths));
    CheckRange(name, node, "Height", 0, static_cast<double>(kMaxPaperTenths));
    for (const char* margin : {"Margins/left", "Margins/Top", "Margins/Right", "Margins/Bottom", "ColGap"})
        CheckRange(name, node, margin, -pixels, pixels);
    CheckRange(name, node, "ColCount", -pixels, static_cast<double>(kMaxColumns));
}

void CheckObject(const DesignObject& object) {
    const pugi::xml_node node = object.Node();
    const std::string name = object.Name();
    const double pixels = static_cast<double>(kMaxDesignPixels);
    for (const char* setting : {"Size/Left", "Size/Top", "Size/Width", "Size/Height", "Data/GapX", "Data/GapY",
                                "Data/LineSpacing", "Frames/FrameWidth", "Data/ShadowWidth", "Data/RoundRectCurve"})
        CheckRange(name, node, setting, -pixels, pixels);
    CheckRange(name, node, "Font/Size", -static_cast<double>(kMaxFontPoints), static_cast<double>(kMaxFontPoints));
    if (object.Kind() == ObjectKind::Barcode) {
        const std::string zoom = object.BarcodeSetting("Zoom");
        if (!zoom.empty() && std::strtod(zoom.c_str(), nullptr) > kMaxBarcodeZoom)
            throw EReportError(std::string(kRefused) + "Zoom de " + name + " vale " + zoom +
                               " y debe estar entre 0 y " + Number(kMaxBarcodeZoom) + ".");
    }
}

// Child bands of one page: a band prints its child, which prints its own.
void CheckChildRings(const std::vector<DesignObject>& objects) {
    std::map<std::string, DesignObject> bands;  // by upper-case name
    for (const DesignObject& object : objects)
        if (object.Kind() == ObjectKind::Band) bands.emplace(Utf8UpperCase(object.Name()), object);
    for (const auto& [key, band] : bands) {
        std::vector<std::string> chain = {band.Name()};
        std::set<std::string> seen = {key};
        std::string child = band.ChildBand();
        while (!child.empty()) {
            const auto next = bands.find(Utf8UpperCase(child));
            if (next == bands.end()) break;
            if (!seen.insert(next->first).second) {
                // The ring from the band that comes round again.
                std::string ring = next->second.Name();
                std::size_t start = 0;
                while (!Utf8SameText(chain[start], ring)) ++start;
                for (std::size_t i = start + 1; i < chain.size(); ++i) ring += " → " + chain[i];
                ring += " → " + next->second.Name();
                throw EReportError(std::string(kRefused) + "las bandas hijas forman un ciclo (" + ring + ").");
            }
            chain.push_back(next->second.Name());
            child = next->second.ChildBand();
        }
    }
}

}  // namespace

void CheckDesignLimits(const ReportDesign& design) {
    for (const DesignPage& page : design.Pages()) {
        CheckPage(page);
        const std::vector<DesignObject> objects = page.Objects();
        for (const DesignObject& object : objects) CheckObject(object);
        CheckChildRings(objects);
    }
}

void CheckTextLength(std::size_t bytes) {
    if (bytes > kMaxTextBytes)
        throw EReportError("El informe no se puede preparar: una expresión forma un texto de más de " +
                           std::to_string(kMaxTextBytes >> 20) + " MB.");
}

}  // namespace zor::report

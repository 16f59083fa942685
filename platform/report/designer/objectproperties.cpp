#include "platform/report/designer/objectproperties.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <set>
#include <string>

#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/report/designer/barcodecommand.h"
#include "platform/report/designer/designertexts.h"
#include "platform/report/designer/propertygrid.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/widgets/prompter.h"

namespace zor::report {
namespace {

using Choices = std::vector<std::pair<QString, QString>>;

constexpr int kMaxCoordinate = 10000;

const Choices& Colors(bool withNone) {
    static const Choices colors = {{"Negro", "clBlack"},      {"Blanco", "clWhite"},
                                   {"Gris", "clGray"},        {"Gris claro", "clSilver"},
                                   {"Rojo", "clRed"},         {"Granate", "clMaroon"},
                                   {"Verde", "clGreen"},      {"Azul", "clBlue"},
                                   {"Azul marino", "clNavy"}, {"Amarillo", "clYellow"}};
    static const Choices withNoneColors = [] {
        Choices all = {{"Sin color", "clNone"}};
        all.insert(all.end(), colors.begin(), colors.end());
        return all;
    }();
    return withNone ? withNoneColors : colors;
}

// The display formats the designer offers (docs/report-format.md): the
// decimal comma in the low byte, then decimals, kind and category.
const Choices& Formats() {
    static const Choices formats = {
        {"Texto (sin formato)", "556"},
        {"Número 1234,5", QString::number(0x0100022C)},
        {"Número 1234,50", QString::number(0x0101022C)},
        {"Número 1.234,5", QString::number(0x0102022C)},
        {"Número 1.234,50", QString::number(0x0103022C)},
        {"Número con patrón", QString::number(0x0104002C)},
        {"Fecha dd/mm/aa", QString::number(0x0200002C)},
        {"Fecha dd/mm/aaaa", QString::number(0x0201002C)},
        {"Fecha 5 ene 2024", QString::number(0x0202002C)},
        {"Fecha 5 enero 2024", QString::number(0x0203002C)},
        {"Fecha con patrón", QString::number(0x0204002C)},
        {"Hora hh:mm:ss", QString::number(0x0300002C)},
        {"Hora hh:mm", QString::number(0x0302002C)},
        {"Sí/No: No;Sí", QString::number(0x0401002C)},
        {"Sí/No con patrón", QString::number(0x0404002C)},
    };
    return formats;
}

class Editing {
public:
    Editing(PropertyGrid& grid, DesignObject object, const PropertyContext& context)
        : grid_(grid), object_(object), context_(context) {}

    // Writes the setting when it differs and tells the designer.
    void Set(const char* path, const QString& value) const {
        DesignObject object = object_;
        const std::string text = value.toStdString();
        if (ValueAt(object.Node(), path) == text) return;
        SetValueAt(object.Node(), path, text);
        context_.changed(object);
    }
    void SetFlag(uint32_t flag, bool on) const {
        DesignObject object = object_;
        const uint32_t flags = on ? object.Flags() | flag : object.Flags() & ~flag;
        if (flags == object.Flags()) return;
        object.SetFlags(flags);
        context_.changed(object);
    }
    // One word of a comma-separated set ("fsBold,fsItalic").
    void SetWord(const char* path, const QString& word, bool on) const {
        QStringList words = DesignText(ValueAt(object_.Node(), path, "")).split(',', Qt::SkipEmptyParts);
        words.removeAll(word);
        if (on) words.append(word);
        Set(path, words.join(','));
    }
    bool HasWord(const char* path, const QString& word) const {
        return DesignText(ValueAt(object_.Node(), path, "")).split(',', Qt::SkipEmptyParts).contains(word);
    }

    void General() const {
        grid_.BeginGroup("General");
        grid_.AddText("Nombre", "Nombre", DesignText(object_.Name()),
                      [this](const QString& name) { Rename(name); });
        grid_.AddCheck("Visible", "Visible", object_.Visible(),
                       [this](bool on) { Set("Visible", on ? "True" : "False"); });
        grid_.BeginGroup("Posición (puntos de la página)");
        const auto bound = [this](const QString& key, const QString& label, int value, int which) {
            grid_.AddNumber(
                key, label, value, which >= 2 ? 0 : -kMaxCoordinate, kMaxCoordinate,
                [this, which](int v) {
                    DesignObject object = object_;
                    int bounds[4] = {object.Left(), object.Top(), object.Width(), object.Height()};
                    if (bounds[which] == v) return;
                    bounds[which] = v;
                    object.SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
                    context_.changed(object);
                });
        };
        if (object_.Kind() != ObjectKind::Band) bound("Izquierda", "Izquierda", object_.Left(), 0);
        bound("Arriba", "Arriba", object_.Top(), 1);
        if (object_.Kind() != ObjectKind::Band) bound("Ancho", "Ancho", object_.Width(), 2);
        bound("Alto", "Alto", object_.Height(), 3);
    }

    void Band() const {
        grid_.BeginGroup("Banda");
        Choices types;
        for (BandType type : InsertableBands())
            types.emplace_back(BandTitle(type), DesignText(std::string(BandTypeName(type))));
        grid_.AddChoice("TipoBanda", "Tipo", types, DesignText(object_.BandTypeText()),
                        [this](const QString& type) { Set("BandType", type); });
        const BandType type = object_.BandKind();
        if (IsDataBand(type)) {
            Choices datasets = {{"(ninguno)", ""}};
            const Choices registered = DataBandChoices(*context_.dataSets);
            datasets.insert(datasets.end(), registered.begin(), registered.end());
            grid_.AddChoice("Datos", "Datos que recorre", datasets, DesignText(object_.DatasetStr()),
                            [this](const QString& name) { Set("DatasetStr", name); });
            grid_.AddCheck("SiVacio", "Imprimir sin detalle",
                           object_.Flags() & kBandPrintIfSubsetEmpty,
                           [this](bool on) { SetFlag(kBandPrintIfSubsetEmpty, on); });
        }
        if (type == BandType::GroupHeader)
            grid_.AddButton(
                "Condicion", "Condición del grupo", DesignText(object_.Condition()), "…", [this] {
                    context_.editText(
                        "Condición del grupo", DesignText(object_.Condition()),
                        [this](const QString& text) { Set("Condition", text.trimmed()); }, false);
                });
        grid_.AddCheck("NuevaPagina", "Nueva página después", object_.Flags() & kBandNewPageAfter,
                       [this](bool on) { SetFlag(kBandNewPageAfter, on); });
        grid_.AddCheck("PuedeDividirse", "Puede partirse", object_.Flags() & kBandPageBreak,
                       [this](bool on) { SetFlag(kBandPageBreak, on); });
        grid_.AddCheck("PrimeraPagina", "En la primera página", object_.Flags() & kBandOnFirstPage,
                       [this](bool on) { SetFlag(kBandOnFirstPage, on); });
        grid_.AddCheck("UltimaPagina", "En la última página", object_.Flags() & kBandOnLastPage,
                       [this](bool on) { SetFlag(kBandOnLastPage, on); });
        grid_.AddCheck("Repetir", "Repetir en cada página", object_.Flags() & kBandRepeatHeader,
                       [this](bool on) { SetFlag(kBandRepeatHeader, on); });
    }

    void Memo() const {
        grid_.BeginGroup("Texto");
        QString memo = DesignText(object_.Memo());
        if (memo.endsWith('\n')) memo.chop(1);
        grid_.AddButton("Texto", "Texto", memo.replace('\n', " ¶ "), "Editar…", [this] {
            context_.editText(
                "Texto de " + DesignText(object_.Name()), DesignText(object_.Memo()),
                [this](const QString& text) { Set("Data/Memo", text); }, false);
        });
        grid_.AddChoice(
            "Alineacion", "Alineación",
            {{"Izquierda", "taLeftJustify"}, {"Centro", "taCenter"}, {"Derecha", "taRightJustify"}},
            DesignText(object_.Alignment()), [this](const QString& value) { Set("Alignment", value); });
        grid_.AddChoice("Vertical", "Posición vertical",
                        {{"Arriba", "tlTop"}, {"Centro", "tlCenter"}, {"Abajo", "tlBottom"}},
                        DesignText(object_.Layout()),
                        [this](const QString& value) { Set("Layout", value); });
        grid_.AddCheck("Estirar", "Crecer con el texto", object_.Flags() & kMemoStretched,
                       [this](bool on) { SetFlag(kMemoStretched, on); });
        grid_.AddCheck("AjusteLinea", "Partir las líneas largas", object_.Flags() & kMemoWordWrap,
                       [this](bool on) { SetFlag(kMemoWordWrap, on); });
        grid_.AddCheck("OcultarCeros", "Ocultar los ceros", object_.Flags() & kMemoHideZeros,
                       [this](bool on) { SetFlag(kMemoHideZeros, on); });
        grid_.AddChoice("Formato", "Formato", Formats(), QString::number(object_.Format()),
                        [this](const QString& value) { Set("Data/Format", value); });
        grid_.AddText("Patron", "Patrón del formato", DesignText(object_.FormatStr()),
                      [this](const QString& value) { Set("Data/FormatStr", value); });
        Font();
        Frame(true);
        grid_.AddChoice("Relleno", "Relleno", Colors(true), DesignText(object_.FillColor()),
                        [this](const QString& value) { Set("FillColor", value); });
        Highlight();
    }

    void Font() const {
        grid_.BeginGroup("Letra");
        const DesignFont font = object_.Font();
        grid_.AddChoice("Fuente", "Tipo de letra",
                        {{"Arial", "Arial"},
                         {"Times New Roman", "Times New Roman"},
                         {"Courier New", "Courier New"},
                         {"Verdana", "Verdana"},
                         {"Tahoma", "Tahoma"}},
                        DesignText(font.name), [this](const QString& value) { Set("Font/Name", value); });
        grid_.AddNumber("Tamano", "Tamaño (puntos)", font.size, 4, 96,
                        [this](int value) { Set("Font/Size", QString::number(value)); });
        grid_.AddChoice("ColorLetra", "Color", Colors(false), DesignText(font.color),
                        [this](const QString& value) { Set("Font/Color", value); });
        for (const auto& [word, label] : {std::pair<const char*, const char*>{"fsBold", "Negrita"},
                                          {"fsItalic", "Cursiva"},
                                          {"fsUnderline", "Subrayada"}})
            grid_.AddCheck(
                QString(word).mid(2), label, HasWord("Font/Style", word),
                [this, word = QString(word)](bool on) { SetWord("Font/Style", word, on); });
    }

    void Frame(bool borders) const {
        grid_.BeginGroup(borders ? "Marco" : "Línea");
        const DesignFrame frame = object_.Frame();
        if (borders)
            for (const auto& [word, label] :
                 {std::pair<const char*, const char*>{"frbLeft", "Borde izquierdo"},
                  {"frbTop", "Borde superior"},
                  {"frbRight", "Borde derecho"},
                  {"frbBottom", "Borde inferior"}})
                grid_.AddCheck(word, label, HasWord("Frames/FrameBorders", word),
                               [this, word = QString(word)](bool on) {
                                   SetWord("Frames/FrameBorders", word, on);
                               });
        grid_.AddNumber("Grosor", "Grosor", static_cast<int>(frame.width), 1, 20,
                        [this](int value) { Set("Frames/FrameWidth", QString::number(value)); });
        grid_.AddChoice("ColorMarco", "Color", Colors(false), DesignText(frame.color),
                        [this](const QString& value) { Set("Frames/FrameColor", value); });
        grid_.AddChoice("EstiloMarco", "Estilo",
                        {{"Continuo", "frsSolid"},
                         {"Rayas", "frsDash"},
                         {"Puntos", "frsDot"},
                         {"Doble", "frsDouble"}},
                        DesignText(frame.style),
                        [this](const QString& value) { Set("Frames/FrameStyle", value); });
    }

    void Highlight() const {
        grid_.BeginGroup("Resaltado");
        grid_.AddText("Resaltar", "Resaltar cuando", DesignText(object_.HighlightCondition()),
                      [this](const QString& value) { Set("Highlight/HighlightStr", value); });
        grid_.AddChoice("ColorResaltado", "Color de la letra", Colors(false),
                        DesignText(ValueAt(object_.Node(), "Highlight/FontColor", "clBlack")),
                        [this](const QString& value) { Set("Highlight/FontColor", value); });
        grid_.AddChoice("RellenoResaltado", "Relleno", Colors(true),
                        DesignText(ValueAt(object_.Node(), "Highlight/FillColor", "clNone")),
                        [this](const QString& value) { Set("Highlight/FillColor", value); });
    }

    void Picture() const {
        if (const auto command = ReadBarcodeCommand(DesignText(object_.Memo()))) {
            grid_.BeginGroup("Código de barras");
            grid_.AddButton("ValorCodigo", "Valor", command->value, "…", [this] {
                const BarcodeCommand current = *ReadBarcodeCommand(DesignText(object_.Memo()));
                context_.editText(
                    "Valor del código de barras", current.value,
                    [this](const QString& text) {
                        BarcodeCommand edited = *ReadBarcodeCommand(DesignText(object_.Memo()));
                        edited.value = text.trimmed();
                        Set("Data/Memo", BarcodeMemo(edited));
                    },
                    true);
            });
            Choices types;
            for (const QString& type : BarcodeTypes()) types.emplace_back(type, type);
            grid_.AddChoice("TipoCodigo", "Tipo", types, command->type,
                            [this](const QString& type) {
                                BarcodeCommand edited = *ReadBarcodeCommand(DesignText(object_.Memo()));
                                edited.type = type;
                                Set("Data/Memo", BarcodeMemo(edited));
                            });
            return;
        }
        grid_.BeginGroup("Imagen");
        // Two hexadecimal digits a byte; the picture is not decoded to show it.
        const std::size_t bytes = ValueAt(object_.Node(), "Picture/Data", "").size() / 2;
        grid_.AddButton("Imagen", "Imagen",
                        bytes == 0
                            ? QString("(ninguna)")
                            : DesignText(object_.PictureType()) + ", " + QString::number(bytes) + " bytes",
                        "Cargar…", [this] { LoadPicture(); });
        grid_.AddText("Expresion", "Expresión o comando", DesignText(object_.Memo()).trimmed(),
                      [this](const QString& value) {
                          Set("Data/Memo", value.isEmpty() ? value : value + "\n");
                      });
        grid_.AddCheck("EstirarImagen", "Ajustar al cuadro", object_.Flags() & kPictureStretched,
                       [this](bool on) { SetFlag(kPictureStretched, on); });
        grid_.AddCheck("Centrar", "Centrar", object_.Flags() & kPictureCenter,
                       [this](bool on) { SetFlag(kPictureCenter, on); });
        grid_.AddCheck("Proporcion", "Mantener la proporción", object_.Flags() & kPictureKeepRatio,
                       [this](bool on) { SetFlag(kPictureKeepRatio, on); });
    }

private:
    void Rename(const QString& name) const {
        const std::string text = name.trimmed().toStdString();
        if (text.empty() || text == object_.Name()) return;
        const DesignObject other = context_.design->FindObject(text);
        if (other && other.Node() != object_.Node()) {
            widgets::CurrentPrompter().MsgError(kNameInUse + text + ".");
            context_.changed(object_);  // shows the name it keeps
            return;
        }
        Set("Name", DesignText(text));
    }

    void LoadPicture() const {
        widgets::FileRequest request;
        request.caption = "Elegir la imagen";
        request.filter = "Imágenes (*.png *.jpg *.jpeg *.bmp *.gif);;Todos los ficheros (*)";
        const std::optional<std::string> file = widgets::CurrentPrompter().OpenFileName(request);
        if (!file) return;
        QFile input(DesignText(*file));
        if (!input.open(QIODevice::ReadOnly)) {
            widgets::CurrentPrompter().MsgError("No se puede leer el fichero " + *file + ".");
            return;
        }
        const QByteArray data = input.readAll();
        DesignObject object = object_;
        object.SetPicture(QFileInfo(input).suffix().toLower().toStdString(),
                          std::vector<uint8_t>(data.begin(), data.end()));
        context_.changed(object);
    }

    PropertyGrid& grid_;
    DesignObject object_;
    const PropertyContext& context_;
};

}  // namespace

void ShowObjectProperties(PropertyGrid& grid, DesignObject object, const PropertyContext& context) {
    grid.Reset();
    if (!object) return;
    // The rows' functions outlive this call: the grid keeps what they call.
    auto editing = std::make_shared<Editing>(grid, object, context);
    grid.Keep(editing);
    editing->General();
    switch (object.Kind()) {
        case ObjectKind::Band:
            editing->Band();
            break;
        case ObjectKind::Memo:
            editing->Memo();
            break;
        case ObjectKind::Line:
            editing->Frame(false);
            break;
        case ObjectKind::Picture:
            editing->Picture();
            break;
        default:
            break;
    }
    grid.expandAll();
}

std::vector<std::pair<QString, QString>> DataBandChoices(const ReportDataSets& dataSets) {
    std::vector<std::pair<QString, QString>> choices;
    const std::vector<std::string> names = dataSets.Names();
    for (const std::string& reportName : names) {
        DataSet* walked = dataSets.FindReportDataSet(reportName);
        if (!walked) continue;
        QString shown = DesignText(reportName);
        for (const std::string& name : names)
            if (!dataSets.FindReportDataSet(name) && dataSets.Find(name) == walked) {
                shown = DesignText(name);
                break;
            }
        choices.emplace_back(shown, DesignText(reportName));
    }
    return choices;
}

}  // namespace zor::report

#include "platform/report/designcensus.h"

#include <array>

#include "platform/core/utf8.h"
#include "platform/report/designwarnings.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexpression.h"
#include "platform/report/reportformat.h"

namespace zor::report {
namespace {

struct SectionTitle {
    DesignCensus::Section section;
    const char* title;
};
constexpr std::array<SectionTitle, 10> kTitles = {{
    {DesignCensus::Section::Classes, "Clases de objeto"},
    {DesignCensus::Section::BandTypes, "Tipos de banda"},
    {DesignCensus::Section::Functions, "Funciones"},
    {DesignCensus::Section::Variables, "Variables"},
    {DesignCensus::Section::DataSources, "Fuentes de datos"},
    {DesignCensus::Section::Formats, "Formatos"},
    {DesignCensus::Section::Barcodes, "Códigos de barras"},
    {DesignCensus::Section::Pictures, "Imágenes"},
    {DesignCensus::Section::PictureCommands, "Órdenes de imagen"},
    {DesignCensus::Section::Unhonoured, "Ajustes que no se aplican"},
}};

// The command a picture's memo holds instead of an expression, if any.
std::string PictureCommand(const std::string& memo) {
    const std::size_t start = memo.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return std::string();
    const std::string upper = AsciiUpperCase(std::string_view(memo).substr(start, 11));
    for (const char* command : {"CODIGOBARRA", "LOAD"})
        if (upper.rfind(command, 0) == 0) return command;
    return std::string();
}

const std::map<std::string, int>& Empty() {
    static const std::map<std::string, int> empty;
    return empty;
}

void CollectNames(const ExprNode& node, std::map<DesignCensus::Section, std::map<std::string, int>>& counts) {
    if (node.kind == ExprNode::Kind::Call) ++counts[DesignCensus::Section::Functions][node.name];
    if (node.kind == ExprNode::Kind::Variable) {
        const FieldReference reference = SplitFieldReference(node.name);
        if (reference.dataset.empty())
            ++counts[DesignCensus::Section::Variables][node.name];
        else
            ++counts[DesignCensus::Section::DataSources][reference.dataset];
    }
    for (const auto& child : node.children) CollectNames(*child, counts);
}

std::string FormatKey(uint32_t format, const std::string& formatStr) {
    static constexpr std::array<const char*, 5> kCategories = {"texto", "número", "fecha", "hora", "lógico"};
    const DisplayFormat display = DisplayFormat::Decode(format);
    std::string key = std::to_string(format) + " (" + kCategories[static_cast<int>(display.category)] + ", tipo " +
                      std::to_string(display.kind) + ", " + std::to_string(display.decimals) + " decimales";
    if (display.decimalSeparator >= ' ') key += ", separador \"" + std::string(1, display.decimalSeparator) + "\"";
    key += ")";
    if (!formatStr.empty()) key += " \"" + formatStr + "\"";
    return key;
}

}  // namespace

int DesignCensus::Count(Section section, const std::string& key) const {
    const auto found = counts_.find(section);
    if (found == counts_.end()) return 0;
    const auto entry = found->second.find(key);
    return entry == found->second.end() ? 0 : entry->second;
}

const std::map<std::string, int>& DesignCensus::Counts(Section section) const {
    const auto found = counts_.find(section);
    return found == counts_.end() ? Empty() : found->second;
}

void DesignCensus::CountExpression(const std::string& source, const std::string& where, const std::string& text) {
    try {
        CollectNames(Expression::Parse(text).Root(), counts_);
    } catch (const EReportError& error) {
        badExpressions_.push_back(source + ": " + where + ": " + error.Message());
    }
}

void DesignCensus::CountMemo(const std::string& source, const std::string& where, const std::string& text) {
    for (const MemoPart& part : SplitMemoText(text))
        if (part.expression) CountExpression(source, where, part.text);
}

void DesignCensus::CountScript(const std::string& source, const std::string& where, const std::string& script) {
    if (script.find_first_not_of(" \t\r\n") == std::string::npos) return;
    scripts_.push_back(source + ": " + where);
    scriptedDesigns_.insert(source);
}

void DesignCensus::AddDesign(const std::string& source, std::string_view text) {
    ++designs_;
    ReportDesign design;
    try {
        design = ReportDesign::FromText(text);
    } catch (const EDesignError& error) {
        unreadable_.push_back(source + ": " + error.Message());
        return;
    }
    CountScript(source, "script del informe", design.Script());
    // What the engine will warn about, counted apart from the object named.
    for (std::string warning : UnhonouredFeatures(design)) {
        if (warning.starts_with("Informe: ")) warning.erase(0, 9);
        if (const std::size_t object = warning.rfind(" ("); object != std::string::npos) warning.erase(object);
        ++counts_[Section::Unhonoured][warning];
    }
    for (const DesignVariable& variable : design.Variables())
        if (variable.kind == DesignVariable::Kind::Expression)
            CountExpression(source, "variable " + variable.name, variable.field);
    for (const DesignPage& page : design.Pages()) {
        CountScript(source, "script de " + page.Name(), page.Script());
        for (const DesignObject& object : page.Objects()) {
            const std::string name = object.Name();
            ++counts_[Section::Classes][object.ClassName()];
            CountScript(source, "script de " + name, object.Script());
            switch (object.Kind()) {
                case ObjectKind::Band:
                    ++counts_[Section::BandTypes][object.BandTypeText()];
                    if (!object.Condition().empty()) CountExpression(source, name, object.Condition());
                    break;
                case ObjectKind::Memo:
                    ++counts_[Section::Formats][FormatKey(object.Format(), object.FormatStr())];
                    CountMemo(source, name, object.Memo());
                    if (!object.HighlightCondition().empty())
                        CountExpression(source, name, object.HighlightCondition());
                    break;
                case ObjectKind::Picture: {
                    const std::string type = object.PictureType();
                    ++counts_[Section::Pictures][type.empty() ? "(sin imagen)" : type];
                    const std::string command = PictureCommand(object.Memo());
                    if (!command.empty()) ++counts_[Section::PictureCommands][command];
                    CountMemo(source, name, object.Memo());
                    break;
                }
                case ObjectKind::Barcode:
                    ++counts_[Section::Barcodes][object.BarcodeSetting("BarType")];
                    CountMemo(source, name, object.Memo());
                    break;
                default: break;
            }
        }
    }
}

void DesignCensus::Write(std::ostream& out) const {
    out << "Diseños: " << designs_ << " (ilegibles: " << unreadable_.size() << ", con scripts: " << scriptedDesigns_.size()
        << ")\n";
    for (const SectionTitle& title : kTitles) {
        out << '\n' << title.title << ":\n";
        const std::map<std::string, int>& counts = Counts(title.section);
        if (counts.empty()) out << "  (ninguno)\n";
        for (const auto& [key, count] : counts) out << "  " << key << ": " << count << '\n';
    }
    const std::array<std::pair<const char*, const std::vector<std::string>*>, 3> lists = {{
        {"Diseños con scripts", &scripts_},
        {"Diseños ilegibles", &unreadable_},
        {"Expresiones no reconocidas", &badExpressions_},
    }};
    for (const auto& [title, lines] : lists) {
        out << '\n' << title << ":\n";
        if (lines->empty()) out << "  (ninguno)\n";
        for (const std::string& line : *lines) out << "  " << line << '\n';
    }
}

}  // namespace zor::report

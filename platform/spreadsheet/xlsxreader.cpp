#include "platform/spreadsheet/xlsxreader.h"

#include "platform/core/exception.h"
#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/packageparts.h"
#include "platform/spreadsheet/readbudget.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <cctype>
#include <charconv>
#include <set>
#include <vector>

namespace zor::sheet {

using namespace ooxml;

namespace {

// All text of a rich or plain string item, phonetic runs left out.
std::string StringItemText(const pugi::xml_node& item) {
    std::string text;
    for (pugi::xml_node child : item.children()) {
        const std::string_view name = LocalName(child);
        if (name == "t") text += child.text().get();
        else if (name == "r") text += ChildByLocalName(child, "t").text().get();
    }
    return text;
}

// Parts nest a bounded number of levels (ReadXmlPart), which bounds the
// recursion.
void AppendTexts(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element || LocalName(child) == "rPh") continue;
        if (LocalName(child) == "t") text += child.text().get();
        else AppendTexts(child, text);
    }
}

bool IsDateFormatCode(std::string_view code) {
    bool quoted = false, bracket = false;
    for (char c : code) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '[') bracket = true;
        else if (!quoted && c == ']') bracket = false;
        else if (!quoted && !bracket) {
            const char lower = char(std::tolower(static_cast<unsigned char>(c)));
            if (lower == 'y' || lower == 'd' || lower == 'h') return true;
        }
    }
    return false;
}

// Which cell formats (the "s" index) show dates.
std::vector<bool> ReadDateStyles(const ZipReader& package, const std::string& stylesPart) {
    std::vector<bool> dates;
    pugi::xml_document document;
    if (stylesPart.empty() || !ReadXmlPart(package, stylesPart, document)) return dates;
    const pugi::xml_node root = document.document_element();
    std::set<unsigned> customDates;
    for (pugi::xml_node format : ChildByLocalName(root, "numFmts").children())
        if (IsDateFormatCode(format.attribute("formatCode").value()))
            customDates.insert(format.attribute("numFmtId").as_uint());
    for (pugi::xml_node xf : ChildByLocalName(root, "cellXfs").children()) {
        if (xf.type() != pugi::node_element) continue;
        const unsigned id = xf.attribute("numFmtId").as_uint();
        dates.push_back((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || customDates.count(id) != 0);
    }
    return dates;
}

double ToNumber(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void ReadComments(const ZipReader& package, const std::string& part, TsWorksheet& sheet,
                  WorkbookReadBudget& budget) {
    pugi::xml_document document;
    if (!ReadXmlPart(package, part, document)) return;
    for (pugi::xml_node comment : ChildByLocalName(document.document_element(), "commentList").children()) {
        uint32_t row = 0, col = 0;
        if (comment.type() != pugi::node_element || !ParseCellRef(comment.attribute("ref").value(), row, col)) continue;
        std::string text;
        AppendTexts(ChildByLocalName(comment, "text"), text);
        budget.Cells(1, text.size());
        sheet.WriteComment(row, col, text);
    }
}

}  // namespace

void TsSpreadOOXMLReader::ReadFromFile(const std::filesystem::path& path) { ReadPackage(ZipReader::OpenFile(path)); }

void TsSpreadOOXMLReader::ReadFromMemory(std::string bytes) { ReadPackage(ZipReader::OpenMemory(std::move(bytes))); }

void TsSpreadOOXMLReader::ReadPackage(const ZipReader& package) {
    TsWorkbook& book = Workbook();
    WorkbookReadBudget budget(package.Label());
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, relationship] : ReadRelationships(package, ""))
        if (relationship.Type == kRelOfficeDocument) workbookPart = relationship.Target;
    pugi::xml_document workbookXml;
    if (!ReadXmlPart(package, workbookPart, workbookXml))
        throw Exception("El fichero no es un libro xlsx: falta '" + workbookPart + "'.");
    const auto workbookRels = ReadRelationships(package, workbookPart);

    std::string stylesPart, stringsPart;
    for (const auto& [id, relationship] : workbookRels) {
        if (relationship.Type == kRelStyles) stylesPart = relationship.Target;
        if (relationship.Type == kRelSharedStrings) stringsPart = relationship.Target;
    }
    std::vector<std::string> strings;
    pugi::xml_document stringsXml;
    if (!stringsPart.empty() && ReadXmlPart(package, stringsPart, stringsXml))
        for (pugi::xml_node item : stringsXml.document_element().children())
            if (item.type() == pugi::node_element && LocalName(item) == "si") {
                strings.push_back(StringItemText(item));
                budget.Bytes(sizeof(std::string) + strings.back().size());
            }
    const std::vector<bool> dateStyles = ReadDateStyles(package, stylesPart);

    const pugi::xml_node root = workbookXml.document_element();
    const bool passThrough = book.HasOption(boPassThrough) && passThrough_ != nullptr;
    // Every sheet exists before the first is read, so that a store asking
    // how many sheets the book has gets the package's answer.
    std::vector<std::pair<TsWorksheet*, std::string>> sheets;  // sheet, part as the relationships give it
    for (pugi::xml_node entry : ChildByLocalName(root, "sheets").children()) {
        if (entry.type() != pugi::node_element) continue;
        budget.Sheet(std::string_view(entry.attribute("name").value()).size());
        TsWorksheet& sheet = book.AddWorksheet(entry.attribute("name").value());
        const auto relationship = workbookRels.find(AttributeByLocalName(entry, "r:id").value());
        sheets.emplace_back(&sheet, relationship == workbookRels.end() ? std::string() : relationship->second.Target);
    }
    // A part is one sheet's: two sheets naming one part would read it twice
    // over, a thousand of them a thousand times.
    std::set<std::string> sheetParts;
    for (size_t position = 0; position < sheets.size(); ++position) {
        TsWorksheet& sheet = *sheets[position].first;
        const std::string& resolved = sheets[position].second;
        // The sheet's position names its part only in a package that does not say.
        const std::string sheetPart =
            resolved.empty() ? "xl/worksheets/sheet" + std::to_string(position + 1) + ".xml" : resolved;
        if (!sheetParts.insert(sheetPart).second)
            throw Exception("El libro " + package.Label() + " está dañado: dos hojas nombran la parte '" + sheetPart +
                            "'.");

        pugi::xml_document sheetXml;
        if (!ReadXmlPart(package, sheetPart, sheetXml))
            throw Exception("El fichero no es un libro xlsx: falta '" + sheetPart + "'.");
        const pugi::xml_node worksheet = sheetXml.document_element();
        for (pugi::xml_node rowNode : ChildByLocalName(worksheet, "sheetData").children()) {
            for (pugi::xml_node c : rowNode.children()) {
                uint32_t row = 0, col = 0;
                if (c.type() != pugi::node_element || !ParseCellRef(c.attribute("r").value(), row, col)) continue;
                const std::string_view type = c.attribute("t").value();
                const std::string_view value = ChildByLocalName(c, "v").text().get();
                // Each cell holds a copy of its text: a shared string is paid
                // for by every cell that names it.
                std::string text;
                const bool isText = type == "s" || type == "inlineStr" || type == "str" || type == "e" || type == "d";
                if (type == "s") {
                    // An index past the list (or no number) reads as an empty text.
                    const double index = ToNumber(value);
                    if (index >= 0 && index < double(strings.size())) text = strings[size_t(index)];
                } else if (type == "inlineStr") {
                    text = StringItemText(ChildByLocalName(c, "is"));
                } else if (isText) {
                    text = value;
                }
                budget.Cells(1, text.size());
                if (isText) {
                    sheet.WriteText(row, col, std::move(text));
                } else if (type == "b") {
                    sheet.WriteBool(row, col, value == "1");
                } else if (!ChildByLocalName(c, "v")) {
                    sheet.WriteCell(row, col, TsCell());
                } else {
                    const size_t style = c.attribute("s").as_uint();
                    if (style < dateStyles.size() && dateStyles[style]) sheet.WriteDate(row, col, ToNumber(value));
                    else sheet.WriteNumber(row, col, ToNumber(value));
                }
            }
        }
        const auto sheetRels = ReadRelationships(package, sheetPart);
        for (pugi::xml_node link : ChildByLocalName(worksheet, "hyperlinks").children()) {
            uint32_t row = 0, col = 0;
            if (link.type() != pugi::node_element || !ParseCellRef(link.attribute("ref").value(), row, col)) continue;
            const auto target = sheetRels.find(AttributeByLocalName(link, "r:id").value());
            std::string hyperlink;
            if (target != sheetRels.end()) hyperlink = target->second.Target;
            else if (!link.attribute("location").empty()) hyperlink = std::string("#") + link.attribute("location").value();
            else continue;
            budget.Cells(1, hyperlink.size());
            sheet.WriteHyperlink(row, col, std::move(hyperlink));
        }
        for (const auto& [id, sheetRelationship] : sheetRels)
            if (sheetRelationship.Type == kRelComments) ReadComments(package, sheetRelationship.Target, sheet, budget);

        if (passThrough) passThrough_->SheetRead(*this, sheet, package, resolved);
    }
    if (passThrough) passThrough_->WorkbookRead(*this, package);

    for (pugi::xml_node name : ChildByLocalName(root, "definedNames").children())
        if (name.type() == pugi::node_element) {
            book.DefinedNames().push_back({name.attribute("name").value(), name.text().get()});
            budget.Bytes(sizeof(TsDefinedName) + book.DefinedNames().back().Name.size() +
                         book.DefinedNames().back().Formula.size());
        }
}

}  // namespace zor::sheet

#include "platform/spreadsheet/odsreader.h"

#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/spreadsheet/packageparts.h"
#include "platform/spreadsheet/readbudget.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zor::sheet {

namespace {

// Repeats beyond the sheet's size only pad a sheet; they hold nothing.
constexpr uint64_t kMaxRows = 1u << 20;
constexpr uint64_t kMaxCols = 1u << 14;

bool Named(const pugi::xml_node& node, const char* name) { return std::string_view(node.name()) == name; }

// At most a sheet's worth, so that positions never overflow.
uint64_t Repeat(const pugi::xml_node& node, const char* attribute, uint64_t sheetSize) {
    const uint64_t count = node.attribute(attribute).as_ullong(1);
    return count == 0 ? 1 : std::min(count, sheetSize);
}

// The length of the node's XML text.
uint64_t XmlSize(const pugi::xml_node& node) {
    struct Counter : pugi::xml_writer {
        uint64_t size = 0;
        void write(const void*, size_t bytes) override { size += bytes; }
    } counter;
    node.print(counter, "", pugi::format_raw);
    return counter.size;
}

// A date "yyyy-mm-dd" with an optional time "Thh:nn:ss.zzz"; 0 when it is
// none.
double ParseDate(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    const std::string copy(text);
    const int got = std::sscanf(copy.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second);
    if (got < 3) return 0;
    const auto date = TryEncodeDate(year, month, day);
    if (!date) return 0;
    // Seconds out of a minute make no time (and no integer either).
    if (!(second >= 0 && second < 60)) return *date;
    const auto time = TryEncodeTime(hour, minute, int(second), int((second - int(second)) * 1000 + 0.5) % 1000);
    return ComposeDateTime(*date, time ? *time : 0);
}

// The text of a paragraph, with its spaces, tabs and line breaks. Parts
// nest a bounded number of levels (ReadXmlPart), which bounds the recursion.
void AppendParagraphText(const pugi::xml_node& node, std::string& text, std::string& link, WorkbookReadBudget& budget) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) text += child.value();
        else if (Named(child, "text:s")) {
            const uint64_t spaces = child.attribute("text:c").as_ullong(1);
            budget.Bytes(spaces);
            text.append(size_t(spaces), ' ');
        } else if (Named(child, "text:tab")) text += '\t';
        else if (Named(child, "text:line-break")) text += '\n';
        else if (child.type() == pugi::node_element) {
            if (Named(child, "text:a") && link.empty()) link = child.attribute("xlink:href").value();
            AppendParagraphText(child, text, link, budget);
        }
    }
}

std::string ParagraphsText(const pugi::xml_node& node, std::string& link, WorkbookReadBudget& budget) {
    std::string text;
    bool first = true;
    for (pugi::xml_node p : node.children("text:p")) {
        if (!first) text += '\n';
        first = false;
        AppendParagraphText(p, text, link, budget);
    }
    return text;
}

}  // namespace

bool TsSpreadOpenDocReader::PassThroughOn() const {
    return Workbook().HasOption(boPassThrough) && passThrough_ != nullptr;
}

void TsSpreadOpenDocReader::ReadFromFile(const std::filesystem::path& path) { ReadPackage(ZipReader::OpenFile(path)); }

void TsSpreadOpenDocReader::ReadFromMemory(std::string bytes) {
    ReadPackage(ZipReader::OpenMemory(std::move(bytes)));
}

void TsSpreadOpenDocReader::ODSReadDrawFrame(const ZipReader& package, const pugi::xml_node& node, TsWorksheet& sheet,
                                             int64_t row, int64_t col, WorkbookReadBudget& budget) {
    if (!Named(node, "draw:frame") && !Named(node, "draw:a")) return;
    if (PassThroughOn()) {
        passThrough_->FrameRead(*this, sheet, node, row, col);
        return;
    }
    // The model keeps a frame's picture; a linked frame's picture too.
    const pugi::xml_node frame = Named(node, "draw:a") ? node.child("draw:frame") : node;
    const std::string href = frame.child("draw:image").attribute("xlink:href").value();
    TsEmbeddedImage image;
    if (href.empty() || href.find("://") != std::string::npos || !package.Extract(href, image.Data)) return;
    budget.Bytes(image.Data.size());
    const size_t dot = href.rfind('.');
    image.Extension = dot == std::string::npos ? "" : href.substr(dot + 1);
    Workbook().EmbeddedImages().push_back(std::move(image));
    TsSheetImage placed;
    placed.Row = row < 0 ? 0 : uint32_t(row);
    placed.Col = col < 0 ? 0 : uint32_t(col);
    placed.ImageIndex = Workbook().EmbeddedImages().size() - 1;
    const auto millimetres = [](const char* text, double fallback) {
        double value = 0;
        return std::sscanf(text, "%lfmm", &value) == 1 ? value : fallback;
    };
    placed.WidthMm = millimetres(frame.attribute("svg:width").value(), placed.WidthMm);
    placed.HeightMm = millimetres(frame.attribute("svg:height").value(), placed.HeightMm);
    sheet.Images().push_back(placed);
}

void TsSpreadOpenDocReader::ReadTable(const ZipReader& package, const pugi::xml_node& table, TsWorksheet& sheet,
                                      WorkbookReadBudget& budget) {
    uint64_t row = 0;
    auto readCell = [&](const pugi::xml_node& cell, uint64_t rows, uint64_t col, uint64_t cols) {
        std::string link;
        const std::string text = ParagraphsText(cell, link, budget);
        const std::string_view type = cell.attribute("office:value-type").value();
        TsCell value;
        if (type == "float" || type == "percentage" || type == "currency")
            value = TsCell::OfNumber(cell.attribute("office:value").as_double());
        else if (type == "boolean")
            value = TsCell::OfBool(std::string_view(cell.attribute("office:boolean-value").value()) == "true");
        else if (type == "date")
            value = TsCell::OfDate(ParseDate(cell.attribute("office:date-value").value()));
        else if (!type.empty() || !text.empty())
            value = TsCell::OfText(text);
        const pugi::xml_node note = cell.child("office:annotation");
        std::string comment;
        if (note) {
            std::string ignored;
            comment = ParagraphsText(note, ignored, budget);
        }
        const uint64_t lastRow = std::min(row + rows, kMaxRows);
        const uint64_t lastCol = std::min(col + cols, kMaxCols);
        // Every copy is paid for, with the frames the store keeps a copy of
        // for each.
        uint64_t frames = 0;
        for (pugi::xml_node child : cell.children())
            if (Named(child, "draw:frame") || Named(child, "draw:a")) frames += XmlSize(child);
        const uint64_t copies = (lastRow - row) * (lastCol - col);
        budget.Cells(copies, text.size() + comment.size() + link.size() + frames);
        for (uint64_t r = row; r < lastRow; ++r)
            for (uint64_t c = col; c < lastCol; ++c) {
                if (value.Type != TsCellType::Blank || note || !link.empty()) {
                    TsCell& stored = sheet.WriteCell(uint32_t(r), uint32_t(c), value);
                    if (note) stored.Comment = comment;
                    stored.Hyperlink = link;
                }
                for (pugi::xml_node child : cell.children())
                    ODSReadDrawFrame(package, child, sheet, int64_t(r), int64_t(c), budget);
            }
    };
    auto readRow = [&](const pugi::xml_node& rowNode) {
        const uint64_t rows = Repeat(rowNode, "table:number-rows-repeated", kMaxRows);
        uint64_t col = 0;
        for (pugi::xml_node cell : rowNode.children()) {
            if (!Named(cell, "table:table-cell") && !Named(cell, "table:covered-table-cell")) continue;
            const uint64_t cols = Repeat(cell, "table:number-columns-repeated", kMaxCols);
            // Repeats past the sheet's last row or column pad it and hold nothing.
            const bool hasContent = !std::string_view(cell.attribute("office:value-type").value()).empty() || cell.first_child();
            if (hasContent && row < kMaxRows && col < kMaxCols) readCell(cell, rows, col, cols);
            col = std::min(col + cols, kMaxCols);
        }
        row = std::min(row + rows, kMaxRows);
    };
    for (pugi::xml_node child : table.children()) {
        if (Named(child, "table:shapes")) {
            for (pugi::xml_node shape : child.children()) ODSReadDrawFrame(package, shape, sheet, -1, -1, budget);
        } else if (Named(child, "table:table-row")) {
            readRow(child);
        } else if (Named(child, "table:table-rows") || Named(child, "table:table-header-rows") ||
                   Named(child, "table:table-row-group")) {
            for (pugi::xml_node rowNode : child.children("table:table-row")) readRow(rowNode);
        }
    }
}

void TsSpreadOpenDocReader::ReadPackage(const ZipReader& package) {
    TsWorkbook& book = Workbook();
    pugi::xml_document content;
    if (!ReadXmlPart(package, "content.xml", content))
        throw Exception("El fichero no es una hoja de cálculo ods: falta 'content.xml'.");
    const bool passThrough = PassThroughOn();
    if (passThrough) {
        passThrough_->PackageRead(*this, package);
        passThrough_->ContentRootRead(*this, content.document_element());
    }
    const pugi::xml_node root = content.document_element();
    if (passThrough)
        for (pugi::xml_node style : root.child("office:automatic-styles").children("style:style")) {
            const std::string_view family = style.attribute("style:family").value();
            if (family == "graphic" || family == "paragraph") passThrough_->AutomaticStyleRead(*this, style);
        }
    WorkbookReadBudget budget(package.Label());
    for (pugi::xml_node table : root.child("office:body").child("office:spreadsheet").children("table:table")) {
        if (table.child("table:table-source")) continue;
        budget.Sheet(std::string_view(table.attribute("table:name").value()).size());
        TsWorksheet& sheet = book.AddWorksheet(table.attribute("table:name").value());
        if (passThrough) passThrough_->SheetAdded(*this, sheet);
        ReadTable(package, table, sheet, budget);
    }
}

}  // namespace zor::sheet

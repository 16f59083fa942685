#include "platform/spreadsheet/odswriter.h"

#include "platform/core/datetime.h"
#include "platform/spreadsheet/odsnames.h"
#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zor::sheet {

namespace {

constexpr char kXmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Default sizes LibreOffice gives columns and rows, to place own pictures.
constexpr double kColumnWidthMm = 22.58;
constexpr double kRowHeightMm = 4.52;

std::string RootAttributes() {
    std::string out;
    for (const auto& [prefix, uri] : ods::kNamespaces) out += std::string(" xmlns:") + prefix + "=\"" + uri + "\"";
    return out;
}

std::string Millimetres(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2fmm", value);
    return buffer;
}

std::string DateText(double value, bool withTime) {
    const DateParts date = DecodeDate(value);
    char buffer[40];
    if (!withTime) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    } else {
        const TimeParts time = DecodeTime(value);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                      time.hour, time.minute, time.second);
    }
    return buffer;
}

void AppendParagraphs(std::string& out, std::string_view text) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        out += "<text:p>";
        AppendXmlEscaped(out, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        out += "</text:p>";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace

bool TsSpreadOpenDocWriter::PassThroughOn() const {
    return Workbook().HasOption(boPassThrough) && passThrough_ != nullptr;
}

bool TsSpreadOpenDocWriter::StoreWorkbook() const { return PassThroughOn() && passThrough_->WorkbookActive(*this); }

bool TsSpreadOpenDocWriter::StoreSheet(const TsWorksheet& sheet) const {
    return PassThroughOn() && passThrough_->SheetActive(*this, sheet);
}

// The sheet's own pictures are written whenever no active store takes their place.
bool TsSpreadOpenDocWriter::OwnPictures(const TsWorksheet& sheet) const {
    return sheet.HasImages() && !StoreSheet(sheet);
}

// Own automatic styles take names the kept styles do not use.
std::string TsSpreadOpenDocWriter::FreeStyleName(const std::string& prefix) {
    for (int n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (styleNames_.insert(name).second) return name;
    }
}

std::string TsSpreadOpenDocWriter::Manifest() const {
    std::string out = kXmlHeader;
    out += std::string("<manifest:manifest xmlns:manifest=\"") + ods::kManifestNs + "\" manifest:version=\"1.2\">\n";
    out += std::string(" <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"") +
           ods::kMimeType + "\"/>\n";
    for (const char* part : {"content.xml", "styles.xml", "meta.xml", "settings.xml"})
        out += std::string(" <manifest:file-entry manifest:full-path=\"") + part +
               "\" manifest:media-type=\"text/xml\"/>\n";
    if (StoreWorkbook()) passThrough_->WriteManifest(*this, out);
    const TsWorkbook& book = Workbook();
    for (size_t i = 0; i < pictureNames_.size(); ++i)
        if (!pictureNames_[i].empty())
            out += " <manifest:file-entry manifest:full-path=\"" + XmlEscape(pictureNames_[i]) +
                   "\" manifest:media-type=\"" + ooxml::ImageContentType(book.EmbeddedImages()[i].Extension) + "\"/>\n";
    out += "</manifest:manifest>";
    return out;
}

// rowHasFrames: the sheet's store is active and the row holds kept frames;
// the caller asks once per row, not once per cell.
std::string TsSpreadOpenDocWriter::ODSWriteCellAnnotation(const TsWorksheet& sheet, int64_t row, int64_t col,
                                                          const TsCell& cell, bool rowHasFrames) const {
    std::string out;
    if (!cell.Comment.empty()) {
        out += "<office:annotation>";
        AppendParagraphs(out, cell.Comment);
        out += "</office:annotation>";
    }
    // The cell's frames follow its annotation, before its text.
    if (row >= 0 && col >= 0 && rowHasFrames) out += passThrough_->GetCellXML(sheet, row, col);
    return out;
}

void TsSpreadOpenDocWriter::WriteCell(std::string& out, const TsWorksheet& sheet, uint32_t row, uint32_t col,
                                      const TsCell& cell, bool rowHasFrames) {
    std::string text;
    out += "<table:table-cell";
    switch (cell.Type) {
    case TsCellType::Blank: break;
    case TsCellType::Number:
        text = NumberText(cell.Number);
        out += " office:value-type=\"float\" office:value=\"" + text + "\"";
        break;
    case TsCellType::Bool:
        text = cell.Bool ? "VERDADERO" : "FALSO";
        out += std::string(" office:value-type=\"boolean\" office:boolean-value=\"") + (cell.Bool ? "true" : "false") + "\"";
        break;
    case TsCellType::Date: {
        const bool withTime = cell.Number != std::floor(cell.Number);
        text = DateText(cell.Number, withTime);
        out += " table:style-name=\"" + (withTime ? dateTimeStyle_ : dateStyle_) +
               "\" office:value-type=\"date\" office:date-value=\"" + text + "\"";
        break;
    }
    case TsCellType::Text:
        text = cell.Text;
        out += " office:value-type=\"string\"";
        break;
    }
    out += ">";
    out += ODSWriteCellAnnotation(sheet, row, col, cell, rowHasFrames);
    if (cell.Type != TsCellType::Blank || !cell.Hyperlink.empty()) {
        out += "<text:p>";
        if (!cell.Hyperlink.empty()) {
            out += "<text:a xlink:type=\"simple\" xlink:href=\"" + XmlEscape(cell.Hyperlink) + "\">";
            AppendXmlEscaped(out, text);
            out += "</text:a>";
        } else {
            AppendXmlEscaped(out, text);
        }
        out += "</text:p>";
    }
    out += "</table:table-cell>";
}

void TsSpreadOpenDocWriter::ODSWriteShapes(TempPartFile& out, const TsWorksheet& sheet) {
    if (StoreSheet(sheet)) {
        const std::string shapes = passThrough_->GetCellXML(sheet, -1, -1);
        if (!shapes.empty()) out += "<table:shapes>" + shapes + "</table:shapes>";
        return;
    }
    if (!OwnPictures(sheet)) return;
    std::string shapes = "<table:shapes>";
    int n = 1;
    for (const TsSheetImage& image : sheet.Images()) {
        shapes += "<draw:frame draw:z-index=\"" + std::to_string(n - 1) + "\" draw:name=\"Imagen " + std::to_string(n) +
                  "\" draw:style-name=\"" + graphicStyle_ + "\" svg:width=\"" + Millimetres(image.WidthMm) +
                  "\" svg:height=\"" + Millimetres(image.HeightMm) + "\" svg:x=\"" +
                  Millimetres(image.Col * kColumnWidthMm) + "\" svg:y=\"" + Millimetres(image.Row * kRowHeightMm) +
                  "\"><draw:image xlink:href=\"" + XmlEscape(pictureNames_.at(image.ImageIndex)) +
                  "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"><text:p/></draw:image>"
                  "</draw:frame>";
        ++n;
    }
    out += shapes + "</table:shapes>";
}

// Empty rows are folded into one repeated row, except rows holding kept
// frames, which are written with their cells.
void TsSpreadOpenDocWriter::WriteEmptyRows(TempPartFile& out, const TsWorksheet& sheet, uint32_t first, uint32_t count) {
    const bool store = StoreSheet(sheet);
    uint32_t run = 0;
    auto flush = [&] {
        if (run == 1) out += "<table:table-row><table:table-cell/></table:table-row>";
        else if (run > 1)
            out += "<table:table-row table:number-rows-repeated=\"" + std::to_string(run) +
                   "\"><table:table-cell/></table:table-row>";
        run = 0;
    };
    for (uint64_t row = first; row < uint64_t(first) + count; ++row) {
        if (!store || passThrough_->RowIsEmpty(sheet, int64_t(row))) {
            ++run;
            continue;
        }
        flush();
        std::string line = "<table:table-row>";
        const int64_t last = passThrough_->GetLastCol(sheet, int64_t(row));
        for (int64_t col = 0; col <= last; ++col) {
            const std::string frames = passThrough_->GetCellXML(sheet, int64_t(row), col);
            line += frames.empty() ? "<table:table-cell/>" : "<table:table-cell>" + frames + "</table:table-cell>";
        }
        out += line + "</table:table-row>";
    }
    flush();
}

void TsSpreadOpenDocWriter::WriteSheet(TempPartFile& out, const TsWorksheet& sheet) {
    const bool store = StoreSheet(sheet);
    out += "<table:table table:name=\"" + XmlEscape(sheet.Name()) + "\">";
    ODSWriteShapes(out, sheet);
    out += "<table:table-column/>";
    uint32_t next = 0;
    std::string line;
    ForEachRow(sheet, [&](uint32_t row, const RowCells& cells) {
        if (row > next) WriteEmptyRows(out, sheet, next, row - next);
        next = row + 1;
        const bool frames = store && !passThrough_->RowIsEmpty(sheet, row);
        int64_t last = cells.back().first;
        if (frames) last = std::max(last, passThrough_->GetLastCol(sheet, row));
        line = "<table:table-row>";
        size_t index = 0;
        uint32_t emptyRun = 0;
        for (int64_t col = 0; col <= last; ++col) {
            if (index < cells.size() && cells[index].first == col) {
                if (emptyRun) {
                    line += emptyRun == 1 ? "<table:table-cell/>"
                                          : "<table:table-cell table:number-columns-repeated=\"" +
                                                std::to_string(emptyRun) + "\"/>";
                    emptyRun = 0;
                }
                WriteCell(line, sheet, row, uint32_t(col), *cells[index++].second, frames);
                continue;
            }
            const std::string kept = frames ? passThrough_->GetCellXML(sheet, row, col) : std::string();
            if (kept.empty()) {
                ++emptyRun;
                continue;
            }
            if (emptyRun) {
                line += emptyRun == 1 ? "<table:table-cell/>"
                                      : "<table:table-cell table:number-columns-repeated=\"" +
                                            std::to_string(emptyRun) + "\"/>";
                emptyRun = 0;
            }
            line += "<table:table-cell>" + kept + "</table:table-cell>";
        }
        line += "</table:table-row>";
        out += line;
    });
    const int64_t lastFrameRow = store ? passThrough_->LastFrameRow(sheet) : -1;
    if (lastFrameRow >= int64_t(next)) WriteEmptyRows(out, sheet, next, uint32_t(lastFrameRow + 1 - next));
    // A table holds at least one row.
    else if (next == 0) WriteEmptyRows(out, sheet, 0, 1);
    out += "</table:table>";
}

void TsSpreadOpenDocWriter::WriteContent(TempPartFile& out) {
    const TsWorkbook& book = Workbook();
    out += kXmlHeader;
    out += "<office:document-content" + RootAttributes();
    if (StoreWorkbook()) {
        std::set<std::string> declared;
        for (const auto& entry : ods::kNamespaces) declared.insert(entry.first);
        std::string more;
        passThrough_->WriteNamespaces(*this, more, declared);
        out += more;
    }
    out += " office:version=\"1.2\"><office:automatic-styles>";
    out += "<number:date-style style:name=\"" + dateStyle_ + "N\"><number:year number:style=\"long\"/>"
           "<number:text>-</number:text><number:month number:style=\"long\"/><number:text>-</number:text>"
           "<number:day number:style=\"long\"/></number:date-style>";
    out += "<number:date-style style:name=\"" + dateTimeStyle_ + "N\"><number:year number:style=\"long\"/>"
           "<number:text>-</number:text><number:month number:style=\"long\"/><number:text>-</number:text>"
           "<number:day number:style=\"long\"/><number:text> </number:text><number:hours number:style=\"long\"/>"
           "<number:text>:</number:text><number:minutes number:style=\"long\"/><number:text>:</number:text>"
           "<number:seconds number:style=\"long\"/></number:date-style>";
    out += "<style:style style:name=\"" + dateStyle_ + "\" style:family=\"table-cell\" style:data-style-name=\"" +
           dateStyle_ + "N\"/>";
    out += "<style:style style:name=\"" + dateTimeStyle_ + "\" style:family=\"table-cell\" style:data-style-name=\"" +
           dateTimeStyle_ + "N\"/>";
    out += "<style:style style:name=\"" + graphicStyle_ +
           "\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" draw:fill=\"none\"/>"
           "</style:style>";
    if (StoreWorkbook()) {
        std::string kept;
        passThrough_->WriteAutomaticStyles(*this, kept);
        out += kept;
    }
    out += "</office:automatic-styles><office:body><office:spreadsheet>";
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) WriteSheet(out, book.GetWorksheetByIndex(s));
    out += "</office:spreadsheet></office:body></office:document-content>";
}

void TsSpreadOpenDocWriter::WriteToFile(const std::filesystem::path& path) {
    const TsWorkbook& book = Workbook();
    const bool storeWorkbook = StoreWorkbook();
    styleNames_ = storeWorkbook ? passThrough_->StyleNames(*this) : std::set<std::string>();
    // The data styles are named after their cell styles plus "N"; both
    // names are kept clear of the retained styles.
    auto cellStyle = [&] {
        for (;;) {
            std::string name = FreeStyleName("ce");
            if (styleNames_.insert(name + "N").second) return name;
        }
    };
    dateStyle_ = cellStyle();
    dateTimeStyle_ = cellStyle();
    graphicStyle_ = FreeStyleName("gr");

    const std::set<std::string> taken = storeWorkbook ? passThrough_->WorkbookPartNames(*this) : std::set<std::string>();
    pictureNames_.assign(book.EmbeddedImages().size(), std::string());
    size_t number = 1;
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        if (!OwnPictures(sheet)) continue;
        for (const TsSheetImage& image : sheet.Images()) {
            std::string& name = pictureNames_.at(image.ImageIndex);
            while (name.empty() || taken.count(name))
                name = "Pictures/image" + std::to_string(number++) + "." + book.EmbeddedImages()[image.ImageIndex].Extension;
        }
    }

    ZipWriter zip(path);
    // The package format wants "mimetype" first and stored, so that a
    // program can recognise the file from its first bytes.
    zip.AddBytes("mimetype", ods::kMimeType, false);
    zip.AddBytes("meta.xml", std::string(kXmlHeader) + "<office:document-meta" + RootAttributes() +
                                 " office:version=\"1.2\"><office:meta><meta:generator>zorvo</meta:generator>"
                                 "</office:meta></office:document-meta>");
    zip.AddBytes("settings.xml", std::string(kXmlHeader) + "<office:document-settings" + RootAttributes() +
                                     " office:version=\"1.2\"/>");
    zip.AddBytes("styles.xml", std::string(kXmlHeader) + "<office:document-styles" + RootAttributes() +
                                   " office:version=\"1.2\"><office:styles><style:style style:name=\"Default\" "
                                   "style:family=\"table-cell\"/></office:styles></office:document-styles>");
    TempPartFile content;
    WriteContent(content);
    content.AddTo(zip, "content.xml");
    zip.AddBytes("META-INF/manifest.xml", Manifest());
    if (storeWorkbook) passThrough_->WriteWorkbookParts(*this, zip);
    for (size_t i = 0; i < pictureNames_.size(); ++i)
        if (!pictureNames_[i].empty()) zip.AddBytes(pictureNames_[i], book.EmbeddedImages()[i].Data, false);
    zip.Close();
}

}  // namespace zor::sheet

#include "platform/spreadsheet/xlsxwriter.h"

#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <cmath>
#include <set>
#include <unordered_map>

namespace zor::sheet {

using namespace ooxml;

namespace {

constexpr char kXmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr double kEmuPerMm = 36000;
// Cell formats of styles.xml: 0 general, 1 date, 2 date and time.
constexpr int kStyleDate = 1;
constexpr int kStyleDateTime = 2;

std::string SheetPart(size_t index) { return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml"; }
std::string N(size_t index) { return std::to_string(index + 1); }

void Relationship(std::string& out, int id, const std::string& target, const char* type, bool external = false) {
    out += "  <Relationship Id=\"rId" + std::to_string(id) + "\" Target=\"" + XmlEscape(target) +
           "\" Type=\"" + type + "\"" + (external ? " TargetMode=\"External\"" : "") + " />\r\n";
}

const char* kStylesXml =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

}  // namespace

bool TsSpreadOOXMLWriter::PassThroughOn() const {
    return Workbook().HasOption(boPassThrough) && passThrough_ != nullptr;
}

bool TsSpreadOOXMLWriter::StoreDrawing(const TsWorksheet& sheet) const {
    return PassThroughOn() && passThrough_->SheetActive(*this, sheet);
}

// The sheet's own pictures are written whenever no active store takes their
// place, so a sheet never refers to a drawing that is not in the package.
bool TsSpreadOOXMLWriter::OwnDrawing(const TsWorksheet& sheet) const {
    return sheet.HasImages() && !StoreDrawing(sheet);
}

bool TsSpreadOOXMLWriter::StoreWorkbook() const { return PassThroughOn() && passThrough_->WorkbookActive(*this); }

TsSpreadOOXMLWriter::RelIds TsSpreadOOXMLWriter::OOXMLGetRelIds(const TsWorksheet& sheet) const {
    RelIds ids;
    int next = 1;
    if (sheet.HasComments()) {
        ids.Comments = 1;
        next = 3;  // rId2 is the comments' vml drawing
    }
    if (StoreDrawing(sheet) || OwnDrawing(sheet)) ids.Drawing = next++;
    if (sheet.HasHeaderFooterImages()) ids.HeaderFooterVml = next++;
    if (sheet.HasHyperlinks()) ids.FirstHyperlink = next;
    return ids;
}

void TsSpreadOOXMLWriter::CollectSharedStrings() {
    sharedStrings_.clear();
    sharedStringIndex_.clear();
    const TsWorkbook& book = Workbook();
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s)
        ForEachRow(book.GetWorksheetByIndex(s), [&](uint32_t, const RowCells& cells) {
            for (const auto& [col, cell] : cells)
                if (cell->Type == TsCellType::Text &&
                    sharedStringIndex_.emplace(cell->Text, sharedStrings_.size()).second)
                    sharedStrings_.push_back(cell->Text);
        });
}

// Own media are named after the kept ones, never over them.
void TsSpreadOOXMLWriter::PlanMedia(const std::set<std::string>& taken) {
    const TsWorkbook& book = Workbook();
    std::vector<bool> used(book.EmbeddedImages().size(), false);
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        if (OwnDrawing(sheet))
            for (const TsSheetImage& image : sheet.Images()) used.at(image.ImageIndex) = true;
        for (const TsHeaderFooterImage& image : sheet.HeaderFooterImages()) used.at(image.ImageIndex) = true;
    }
    mediaNames_.assign(used.size(), std::string());
    size_t number = 1;
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        std::string name;
        do {
            name = "xl/media/image" + std::to_string(number++) + "." + book.EmbeddedImages()[i].Extension;
        } while (taken.count(name) != 0);
        mediaNames_[i] = name;
    }
}

std::string TsSpreadOOXMLWriter::ContentTypes() const {
    const TsWorkbook& book = Workbook();
    std::string out = kXmlHeader;
    out += std::string("<Types xmlns=\"") + kContentTypesNs + "\">\r\n";
    std::set<std::string> declared{"rels", "xml"};
    out += std::string("<Default Extension=\"rels\" ContentType=\"") + kTypeRels + "\"/>\r\n";
    out += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\r\n";
    bool vml = false;
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        vml = vml || sheet.HasComments() || sheet.HasHeaderFooterImages();
    }
    if (vml) {
        out += std::string("<Default Extension=\"vml\" ContentType=\"") + kTypeVml + "\"/>\r\n";
        declared.insert("vml");
    }
    for (size_t i = 0; i < mediaNames_.size(); ++i) {
        const std::string& extension = book.EmbeddedImages()[i].Extension;
        if (mediaNames_[i].empty() || !declared.insert(extension).second) continue;
        out += "<Default Extension=\"" + XmlEscape(extension) + "\" ContentType=\"" +
               ImageContentType(extension) + "\"/>\r\n";
    }
    out += std::string("<Override PartName=\"/xl/workbook.xml\" ContentType=\"") + kTypeWorkbook + "\"/>\r\n";
    out += std::string("<Override PartName=\"/xl/styles.xml\" ContentType=\"") + kTypeStyles + "\"/>\r\n";
    out += std::string("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"") + kTypeSharedStrings +
           "\"/>\r\n";
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        out += "<Override PartName=\"/" + SheetPart(s) + "\" ContentType=\"" + kTypeWorksheet + "\"/>\r\n";
        if (sheet.HasComments())
            out += "<Override PartName=\"/xl/comments" + N(s) + ".xml\" ContentType=\"" + kTypeComments + "\"/>\r\n";
        // Drawings from a store are typed too: a part without a content
        // type makes the package invalid.
        if (OwnDrawing(sheet) || (StoreDrawing(sheet) && passThrough_->SheetHasDrawing(*this, sheet)))
            out += "<Override PartName=\"/xl/drawings/drawing" + N(s) + ".xml\" ContentType=\"" + kTypeDrawing +
                   "\"/>\r\n";
    }
    if (StoreWorkbook()) passThrough_->WriteContentTypes(*this, out, declared);
    out += "</Types>";
    return out;
}

std::string TsSpreadOOXMLWriter::WorkbookXml() const {
    const TsWorkbook& book = Workbook();
    std::string out = kXmlHeader;
    out += std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    out += "<bookViews><workbookView/></bookViews><sheets>";
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s)
        out += "<sheet name=\"" + XmlEscape(book.GetWorksheetByIndex(s).Name()) + "\" sheetId=\"" + N(s) +
               "\" r:id=\"rId" + N(s) + "\"/>";
    out += "</sheets>";
    if (!book.DefinedNames().empty()) {
        out += "<definedNames>";
        for (const TsDefinedName& name : book.DefinedNames())
            out += "<definedName name=\"" + XmlEscape(name.Name) + "\">" + XmlEscape(name.Formula) + "</definedName>";
        out += "</definedNames>";
    }
    out += "</workbook>";
    return out;
}

std::string TsSpreadOOXMLWriter::WorkbookRels() const {
    const size_t count = Workbook().GetWorksheetCount();
    std::string out = kXmlHeader;
    out += std::string("<Relationships xmlns=\"") + kPackageRelNs + "\">\r\n";
    for (size_t s = 0; s < count; ++s) Relationship(out, int(s + 1), "worksheets/sheet" + N(s) + ".xml", kRelWorksheet);
    Relationship(out, int(count + 1), "styles.xml", kRelStyles);
    Relationship(out, int(count + 2), "sharedStrings.xml", kRelSharedStrings);
    out += "</Relationships>";
    return out;
}

std::string TsSpreadOOXMLWriter::SharedStringsXml() const {
    std::string out = kXmlHeader;
    out += std::string("<sst xmlns=\"") + kMainNs + "\" count=\"" + std::to_string(sharedStrings_.size()) +
           "\" uniqueCount=\"" + std::to_string(sharedStrings_.size()) + "\">";
    for (std::string_view text : sharedStrings_) {
        out += "<si><t xml:space=\"preserve\">";
        AppendXmlEscaped(out, text);
        out += "</t></si>";
    }
    out += "</sst>";
    return out;
}

std::string TsSpreadOOXMLWriter::OOXMLWriteWorksheet(const TsWorksheet& sheet) {
    const RelIds ids = OOXMLGetRelIds(sheet);
    std::string out = kXmlHeader;
    out += std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheetData>";
    struct Link {
        std::string Ref, Target;
    };
    std::vector<Link> links;
    ForEachRow(sheet, [&](uint32_t row, const RowCells& cells) {
        out += "<row r=\"";
        out += std::to_string(uint64_t(row) + 1);
        out += "\">";
        for (const auto& [col, cell] : cells) {
            const std::string ref = CellRef(row, col);
            if (!cell->Hyperlink.empty()) links.push_back({ref, cell->Hyperlink});
            out += "<c r=\"";
            out += ref;
            out += '"';
            switch (cell->Type) {
            case TsCellType::Blank: out += "/>"; continue;
            case TsCellType::Number:
                out += "><v>";
                out += NumberText(cell->Number);
                break;
            case TsCellType::Date:
                out += " s=\"";
                out += std::to_string(cell->Number == std::floor(cell->Number) ? kStyleDate : kStyleDateTime);
                out += "\"><v>";
                out += NumberText(cell->Number);
                break;
            case TsCellType::Bool: out += cell->Bool ? " t=\"b\"><v>1" : " t=\"b\"><v>0"; break;
            case TsCellType::Text:
                out += " t=\"s\"><v>";
                out += std::to_string(sharedStringIndex_.at(cell->Text));
                break;
            }
            out += "</v></c>";
        }
        out += "</row>";
    });
    out += "</sheetData>";
    if (!links.empty()) {
        out += "<hyperlinks>";
        int id = ids.FirstHyperlink;
        for (const Link& link : links) {
            if (link.Target.starts_with('#'))
                out += "<hyperlink ref=\"" + link.Ref + "\" location=\"" + XmlEscape(link.Target.substr(1)) + "\"/>";
            else
                out += "<hyperlink ref=\"" + link.Ref + "\" r:id=\"rId" + std::to_string(id++) + "\"/>";
        }
        out += "</hyperlinks>";
    }
    out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    if (sheet.HasHeaderFooterImages()) {
        std::string header, footer;
        for (const TsHeaderFooterImage& image : sheet.HeaderFooterImages()) {
            const std::string code = std::string("&") + image.Section[0] + "&G";
            (image.Section[1] == 'H' ? header : footer) += code;
        }
        out += "<headerFooter>";
        if (!header.empty()) out += "<oddHeader>" + XmlEscape(header) + "</oddHeader>";
        if (!footer.empty()) out += "<oddFooter>" + XmlEscape(footer) + "</oddFooter>";
        out += "</headerFooter>";
    }
    // The schema's order: headerFooter, breaks, drawing, legacyDrawing,
    // legacyDrawingHF, tableParts. Excel refuses any other.
    if (ids.Drawing > 0) out += "<drawing r:id=\"rId" + std::to_string(ids.Drawing) + "\"/>";
    if (ids.Comments > 0) out += "<legacyDrawing r:id=\"rId2\"/>";
    if (ids.HeaderFooterVml > 0) out += "<legacyDrawingHF r:id=\"rId" + std::to_string(ids.HeaderFooterVml) + "\"/>";
    out += "</worksheet>";
    return out;
}

std::string TsSpreadOOXMLWriter::OOXMLWriteSheetRels(const TsWorksheet& sheet) const {
    const RelIds ids = OOXMLGetRelIds(sheet);
    if (ids.Comments < 0 && ids.Drawing < 0 && ids.HeaderFooterVml < 0 && ids.FirstHyperlink < 0) return {};
    const std::string n = N(sheet.Index());
    std::string out = kXmlHeader;
    out += std::string("<Relationships xmlns=\"") + kPackageRelNs + "\">\r\n";
    if (ids.Comments > 0) {
        Relationship(out, ids.Comments, "../comments" + n + ".xml", kRelComments);
        Relationship(out, ids.Comments + 1, "../drawings/vmlDrawing" + n + ".vml", kRelVmlDrawing);
    }
    if (ids.FirstHyperlink > 0) {
        int id = ids.FirstHyperlink;
        for (const auto& [key, cell] : sheet.Cells())
            if (!cell.Hyperlink.empty() && !cell.Hyperlink.starts_with('#'))
                Relationship(out, id++, cell.Hyperlink, kRelHyperlink, true);
    }
    if (ids.Drawing > 0) Relationship(out, ids.Drawing, "../drawings/drawing" + n + ".xml", kRelDrawing);
    if (ids.HeaderFooterVml > 0)
        Relationship(out, ids.HeaderFooterVml, "../drawings/vmlDrawingHF" + n + ".vml", kRelVmlDrawing);
    out += "</Relationships>";
    return out;
}

std::string TsSpreadOOXMLWriter::CommentsXml(const TsWorksheet& sheet) const {
    std::string out = kXmlHeader;
    out += std::string("<comments xmlns=\"") + kMainNs + "\"><authors><author></author></authors><commentList>";
    for (const auto& [key, cell] : sheet.Cells()) {
        if (cell.Comment.empty()) continue;
        out += "<comment ref=\"" + CellRef(key.first, key.second) +
               "\" authorId=\"0\"><text><r><t xml:space=\"preserve\">" + XmlEscape(cell.Comment) + "</t></r></text></comment>";
    }
    out += "</commentList></comments>";
    return out;
}

std::string TsSpreadOOXMLWriter::CommentsVml(const TsWorksheet& sheet) const {
    std::string out =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
        "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>\r\n";
    int shape = 1025;
    for (const auto& [key, cell] : sheet.Cells()) {
        if (cell.Comment.empty()) continue;
        out += "<v:shape id=\"_x0000_s" + std::to_string(shape++) +
               "\" type=\"#_x0000_t202\" style=\"position:absolute;width:108pt;height:59.25pt;"
               "z-index:1;visibility:hidden\" fillcolor=\"#ffffe1\"><v:textbox/>"
               "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:AutoFill>False</x:AutoFill>"
               "<x:Row>" + std::to_string(key.first) + "</x:Row><x:Column>" + std::to_string(key.second) +
               "</x:Column></x:ClientData></v:shape>\r\n";
    }
    out += "</xml>";
    return out;
}

std::string TsSpreadOOXMLWriter::HeaderFooterVml(const TsWorksheet& sheet) const {
    std::string out =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n"
        "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\" o:preferrelative=\"t\" "
        "path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\"><v:stroke joinstyle=\"miter\"/>"
        "<o:lock v:ext=\"edit\" aspectratio=\"t\"/></v:shapetype>\r\n";
    int id = 1;
    for (const TsHeaderFooterImage& image : sheet.HeaderFooterImages()) {
        out += "<v:shape id=\"" + XmlEscape(image.Section) + "\" o:spid=\"_x0000_s" + std::to_string(2048 + id) +
               "\" type=\"#_x0000_t75\" style=\"position:absolute;margin-left:0;margin-top:0;width:40pt;height:"
               "40pt;z-index:1\"><v:imagedata o:relid=\"rId" + std::to_string(id) +
               "\" o:title=\"\"/><o:lock v:ext=\"edit\" rotation=\"t\"/></v:shape>\r\n";
        ++id;
    }
    out += "</xml>";
    return out;
}

std::string TsSpreadOOXMLWriter::HeaderFooterVmlRels(const TsWorksheet& sheet) const {
    std::vector<size_t> images;
    for (const TsHeaderFooterImage& image : sheet.HeaderFooterImages()) images.push_back(image.ImageIndex);
    return ImageRels(images);
}

// Relationships rId1, rId2... to the media of the images, in their order.
std::string TsSpreadOOXMLWriter::ImageRels(const std::vector<size_t>& images) const {
    std::string out = kXmlHeader;
    out += std::string("<Relationships xmlns=\"") + kPackageRelNs + "\">\r\n";
    int id = 1;
    for (size_t image : images) Relationship(out, id++, "../media/" + mediaNames_.at(image).substr(9), kRelImage);
    out += "</Relationships>";
    return out;
}

std::string TsSpreadOOXMLWriter::DrawingXml(const TsWorksheet& sheet) const {
    std::string out = kXmlHeader;
    out += "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"";
    out += kRelNs;
    out += "\">";
    int id = 1;
    for (const TsSheetImage& image : sheet.Images()) {
        const std::string n = std::to_string(id);
        out += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(image.Col) +
               "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(image.Row) +
               "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"" +
               std::to_string(std::llround(image.WidthMm * kEmuPerMm)) + "\" cy=\"" +
               std::to_string(std::llround(image.HeightMm * kEmuPerMm)) +
               "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id + 1) + "\" name=\"Imagen " + n +
               "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
               "<xdr:blipFill><a:blip r:embed=\"rId" + n + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
               "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
               "<xdr:clientData/></xdr:oneCellAnchor>";
        ++id;
    }
    out += "</xdr:wsDr>";
    return out;
}

std::string TsSpreadOOXMLWriter::DrawingRels(const TsWorksheet& sheet) const {
    std::vector<size_t> images;
    for (const TsSheetImage& image : sheet.Images()) images.push_back(image.ImageIndex);
    return ImageRels(images);
}

void TsSpreadOOXMLWriter::WriteToFile(const std::filesystem::path& path) {
    const TsWorkbook& book = Workbook();
    CollectSharedStrings();
    ZipWriter zip(path);
    const bool storeWorkbook = StoreWorkbook();
    PlanMedia(storeWorkbook ? passThrough_->WorkbookPartNames(*this) : std::set<std::string>());
    zip.AddBytes("[Content_Types].xml", ContentTypes());
    {
        std::string rels = kXmlHeader;
        rels += std::string("<Relationships xmlns=\"") + kPackageRelNs + "\">\r\n";
        Relationship(rels, 1, "xl/workbook.xml", kRelOfficeDocument);
        rels += "</Relationships>";
        zip.AddBytes("_rels/.rels", std::move(rels));
    }
    zip.AddBytes("xl/workbook.xml", WorkbookXml());
    zip.AddBytes("xl/_rels/workbook.xml.rels", WorkbookRels());
    zip.AddBytes("xl/styles.xml", std::string(kXmlHeader) + kStylesXml);
    zip.AddBytes("xl/sharedStrings.xml", SharedStringsXml());
    if (storeWorkbook) passThrough_->WriteWorkbookParts(*this, zip);
    for (size_t i = 0; i < mediaNames_.size(); ++i)
        if (!mediaNames_[i].empty()) zip.AddBytes(mediaNames_[i], book.EmbeddedImages()[i].Data, false);
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        zip.AddBytes(SheetPart(s), OOXMLWriteWorksheet(sheet));
        if (sheet.HasComments()) {
            zip.AddBytes("xl/comments" + N(s) + ".xml", CommentsXml(sheet));
            zip.AddBytes("xl/drawings/vmlDrawing" + N(s) + ".vml", CommentsVml(sheet));
        }
        if (sheet.HasHeaderFooterImages()) {
            zip.AddBytes("xl/drawings/vmlDrawingHF" + N(s) + ".vml", HeaderFooterVml(sheet));
            zip.AddBytes("xl/drawings/_rels/vmlDrawingHF" + N(s) + ".vml.rels", HeaderFooterVmlRels(sheet));
        }
        std::string rels = OOXMLWriteSheetRels(sheet);
        if (!rels.empty()) zip.AddBytes("xl/worksheets/_rels/sheet" + N(s) + ".xml.rels", std::move(rels));
    }
    for (size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        if (StoreDrawing(sheet)) {
            passThrough_->WriteSheetParts(*this, sheet, zip);
        } else if (OwnDrawing(sheet)) {
            zip.AddBytes("xl/drawings/drawing" + N(s) + ".xml", DrawingXml(sheet));
            zip.AddBytes("xl/drawings/_rels/drawing" + N(s) + ".xml.rels", DrawingRels(sheet));
        }
    }
    zip.Close();
}

}  // namespace zor::sheet

/*
 * Builds the package as a list of part names with their contents, in the order the entries are
 * added, for tests that change a part, write the list to disk and read it back. The constants hold
 * the parts that a reader has to reach through relationships: the sheet named Dos leads to the
 * drawing, the drawing to the chart and the first picture, and the chart to the second picture.
 * ChartPackage() joins them with the workbook, its sheets and the content types. Part names,
 * relationship targets and content type entries repeat one another as plain text, so a part
 * renamed in one place must be renamed in the others.
 */
#pragma once
// An xlsx package written by hand: two sheets, "Uno" without drawing and
// "Dos" with a bar chart and a picture. Its "[Content_Types].xml" starts
// with a byte-order mark and has CR LF between elements; png media are typed
// by a Default entry, one picture also by an Override. With sheetsSwapped,
// "Uno" lives in sheet2.xml and "Dos" in sheet1.xml, as after sheets were
// reordered in a spreadsheet program.

#include "tests/support/packagefiles.h"

#include <string>

namespace zor::test {

// The length is given because the data holds zero bytes: built from the literal alone, the string
// would end at the first of them, after 8 bytes instead of 69. A change to the bytes needs a new
// count here.
inline const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00"
    "\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9"
    "\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

// The series points at Dos!$A$1:$A$3 and caches 1, 2 and 3, the values that ChartPackage() puts in
// those cells, so the cache and the sheet agree. The two axes name each other by the ids 10 and
// 20, and the bar chart lists both; the ids must change together.
inline const std::string kChartXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\r\n"
    "  <c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Ventas</a:t></a:r></a:p></c:rich></c:tx>"
    "<c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/>"
    "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>"
    "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef><c:f>Dos!$A$1:$A$3</c:f>"
    "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"3\"/>"
    "<c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt><c:pt idx=\"2\"><c:v>3</c:v></c:pt>"
    "</c:numCache></c:numRef></c:val></c:ser><c:axId val=\"10\"/><c:axId val=\"20\"/></c:barChart>"
    "<c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"b\"/><c:crossAx val=\"20\"/></c:catAx>"
    "<c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
    "<c:axPos val=\"l\"/><c:crossAx val=\"10\"/></c:valAx></c:plotArea><c:plotVisOnly val=\"1\"/></c:chart>\r\n"
    "</c:chartSpace>";

// The chart's own XML does not mention rId1, so image2.png can be found only by following this
// list. The target is relative to the folder of the chart part: from xl/charts,
// ../media/image2.png is xl/media/image2.png.
inline const std::string kChartRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"../media/image2.png\"/></Relationships>";

// rId1 and rId2 are resolved by kDrawingRels, the first for the chart and the second for the
// picture. Anchor columns and rows count from zero: the chart runs from column 2, row 1, which is
// C2, to column 8, row 15, which is I16, and the picture starts at A6. The picture's extent of
// 360000 EMU is 10 mm a side. The accented name makes the part hold text beyond ASCII.
inline const std::string kDrawingXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">\r\n"
    "<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>"
    "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff>"
    "<xdr:row>15</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=\"\">"
    "<xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"Gráfico 1\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
    "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
    "<c:chart r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>\r\n"
    "<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row>"
    "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"360000\" cy=\"360000\"/><xdr:pic><xdr:nvPicPr>"
    "<xdr:cNvPr id=\"3\" name=\"Imagen 1\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId2\"/>"
    "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/>"
    "</a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>\r\n"
    "</xdr:wsDr>";

// The ids must match those used in kDrawingXml. Relationship ids are local to the part that owns
// the list, so rId1 is the chart here and a picture in kChartRels.
inline const std::string kDrawingRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
    "Target=\"../charts/chart1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"../media/image1.png\"/></Relationships>";

// The flag exchanges the file names of the two sheets and nothing else: names, sheet order,
// relationship ids and contents stay the same. A reader that pairs sheets with files by number is
// right without the flag and wrong with it.
inline PackageParts ChartPackage(bool sheetsSwapped = false) {
    // With sheetsSwapped, Uno is sheet2.xml and Dos is sheet1.xml. The relationship targets, the
    // sheet entries and the name of the drawing's relationship list below are built from these two
    // strings, so they move together.
    const std::string uno = sheetsSwapped ? "sheet2.xml" : "sheet1.xml";
    const std::string dos = sheetsSwapped ? "sheet1.xml" : "sheet2.xml";
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    PackageParts parts;
    // The byte-order mark has to come before the XML declaration, hence the literal in front of
    // header. Both sheets have the same content type, so this part does not depend on
    // sheetsSwapped. image1.png gets its type from the png Default, while image2.png has an
    // Override as well.
    parts.emplace_back("[Content_Types].xml",
        "\xEF\xBB\xBF" + header +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r\n"
        "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\r\n"
        "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\r\n"
        "  <Default Extension=\"png\" ContentType=\"image/png\"/>\r\n"
        "  <Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\r\n"
        "  <Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\r\n"
        "  <Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\r\n"
        "  <Override PartName=\"/xl/drawings/drawing1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>\r\n"
        "  <Override PartName=\"/xl/charts/chart1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>\r\n"
        "  <Override PartName=\"/xl/media/image2.png\" ContentType=\"image/png\"/>\r\n"
        "</Types>");
    parts.emplace_back("_rels/.rels", header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // The ids run against the order of the sheets: Uno comes first with rId7 and Dos second with
    // rId3. The defined name refers to the sheet by its name, so it holds wherever the file of Dos
    // lies.
    parts.emplace_back("xl/workbook.xml", header + "<workbook " + main +
        "><sheets><sheet name=\"Uno\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Dos\" sheetId=\"2\" r:id=\"rId3\"/>"
        "</sheets><definedNames><definedName name=\"Serie\">Dos!$A$1:$A$3</definedName></definedNames></workbook>");
    // Lists rId3 before rId7, the reverse of the sheet order, so the position in this list does
    // not tell the sheet either. With the flag set, rId7 leads to worksheets/sheet2.xml and Uno is
    // still the first sheet.
    parts.emplace_back("xl/_rels/workbook.xml.rels", header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId3\" Type=\"" + rel + "worksheet\" Target=\"worksheets/" + dos + "\"/>"
        "<Relationship Id=\"rId7\" Type=\"" + rel + "worksheet\" Target=\"worksheets/" + uno + "\"/>"
        "</Relationships>");
    parts.emplace_back("xl/worksheets/" + uno, header + "<worksheet " + main +
        "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Hoja sin gráfico</t></is></c></row>"
        "</sheetData></worksheet>");
    // A1 to A3 hold the numbers the chart has cached. The drawing element's rId1 is looked up in
    // the sheet's own list, added next.
    parts.emplace_back("xl/worksheets/" + dos, header + "<worksheet " + main +
        "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row></sheetData><drawing r:id=\"rId1\"/></worksheet>");
    // The list must carry the file name of its sheet: sheet2.xml.rels normally, sheet1.xml.rels
    // when swapped. Under the other name the drawing would belong to Uno.
    parts.emplace_back("xl/worksheets/_rels/" + dos + ".rels", header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "drawing\" Target=\"../drawings/drawing1.xml\"/>"
        "</Relationships>");
    parts.emplace_back("xl/drawings/drawing1.xml", kDrawingXml);
    parts.emplace_back("xl/drawings/_rels/drawing1.xml.rels", kDrawingRels);
    parts.emplace_back("xl/charts/chart1.xml", kChartXml);
    parts.emplace_back("xl/charts/_rels/chart1.xml.rels", kChartRels);
    parts.emplace_back("xl/media/image1.png", kPng);
    // The suffix makes this part 75 bytes long against 69 for image1.png, so a test that compares
    // contents notices when one picture is taken for the other.
    parts.emplace_back("xl/media/image2.png", kPng + "second");
    return parts;
}

}  // namespace zor::test

/*
 * Supplies the text of each frame and style as a constant and puts the same constants into
 * content.xml, so a test can compare what the store kept, or what a writer gave back, with the
 * exact input. OdsPackage() returns the parts in a fixed order, and tests pick some of them by
 * position. The frames name styles by style name and parts by path, and their prefixes are
 * declared on the root of content.xml, not in the fragments. The picture bytes come from the xlsx
 * test package.
 */
#pragma once
// An ods package written by hand, as LibreOffice writes one: an embedded
// chart object with its replacement picture, a picture, and frames in
// content.xml that use the loext:, calcext: and officeooo: prefixes. Sheet
// "Hoja1": A1 holds 10, a comment and two frames; B3 holds only a picture;
// A11 holds 7; a picture lies on the sheet itself. The kept automatic
// styles are named ce1, gr1 and P1, the names a writer picks first.

#include "tests/spreadsheetstore/chartpackage.h"
#include "tests/support/packagefiles.h"

#include <string>

namespace zor::test {

// The text is compared byte for byte, so attribute order and spacing matter. It has the lower
// z-index of the two frames in A1, although it is placed second in the cell.
inline const std::string kOdsFrameA =
    "<draw:frame draw:z-index=\"1\" draw:name=\"A\" draw:style-name=\"gr1\" svg:width=\"10mm\" svg:height=\"5mm\" "
    "svg:x=\"1mm\" svg:y=\"1mm\" loext:decorative=\"false\"><draw:text-box><text:p text:style-name=\"P1\">"
    "<text:span>uno</text:span></text:p></draw:text-box></draw:frame>";
// Refers to two parts, the object's folder and its replacement picture, both with a leading ./
// that the entry names in the package do not have.
inline const std::string kOdsFrameB =
    "<draw:frame draw:z-index=\"2\" draw:name=\"B\" draw:style-name=\"gr1\" svg:width=\"10mm\" svg:height=\"5mm\" "
    "svg:x=\"2mm\" svg:y=\"2mm\"><draw:object xlink:href=\"./Object 1\" xlink:type=\"simple\" xlink:show=\"embed\" "
    "xlink:actuate=\"onLoad\"/><draw:image xlink:href=\"./ObjectReplacements/Object 1\" xlink:type=\"simple\" "
    "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
// Here the path has no leading ./, and the loext: attribute needs a namespace that the fragment
// does not declare itself.
inline const std::string kOdsFrameB3 =
    "<draw:frame draw:z-index=\"3\" draw:name=\"Imagen B3\" draw:style-name=\"gr1\" svg:width=\"8mm\" "
    "svg:height=\"8mm\" svg:x=\"0mm\" svg:y=\"0mm\"><draw:image xlink:href=\"Pictures/pic1.png\" "
    "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\" loext:mime-type=\"image/png\"><text:p/>"
    "</draw:image></draw:frame>";
// Uses the same picture part as the frame in B3, so one part in the package serves two frames.
inline const std::string kOdsShape =
    "<draw:frame draw:z-index=\"4\" draw:name=\"Hoja\" draw:style-name=\"gr1\" svg:width=\"8mm\" svg:height=\"8mm\" "
    "svg:x=\"60mm\" svg:y=\"30mm\"><draw:image xlink:href=\"Pictures/pic1.png\" xlink:type=\"simple\" "
    "xlink:show=\"embed\" xlink:actuate=\"onLoad\"><text:p/></draw:image></draw:frame>";
// Carries the officeooo: and calcext: prefixes, so a writer that gives the style back must declare
// both on its root.
inline const std::string kOdsGraphicStyle =
    "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" "
    "draw:fill=\"none\" officeooo:rel-width-rel=\"page\" calcext:note-like=\"false\"/></style:style>";
inline const std::string kOdsParagraphStyle =
    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/>"
    "</style:style>";
// The value as it reads after parsing, with plain quotes. The manifest below has the same text
// with the quotes escaped, so a change to one must be made in the other.
inline const std::string kOdsReplacementType = "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"";

// Position 3 is the object's content.xml and position 4 its replacement picture; the tests index
// the result with these numbers, so a new part belongs after them.
inline PackageParts OdsPackage() {
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string ns =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
        " xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\""
        " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\""
        " xmlns:officeooo=\"http://openoffice.org/2009/office\"";
    PackageParts parts;
    // The format wants this entry first in the package, so it opens the list.
    parts.emplace_back("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    // The rows add up to A11: one row with the value 10, one empty, one with the picture in its
    // second cell, then seven repeated empty ones, which makes ten, so the value 7 stands in row
    // 11. In A1, frame B is put before frame A on purpose for the order tests. The second table
    // has a table source, which marks it as a link to another document and not a sheet.
    parts.emplace_back("content.xml", header + "<office:document-content" + ns + " office:version=\"1.3\">"
        "<office:automatic-styles>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties fo:color=\"#ff0000\"/>"
        "</style:style>" + kOdsGraphicStyle + kOdsParagraphStyle +
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Hoja1\">"
        "<table:shapes>" + kOdsShape + "</table:shapes>"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"10\" calcext:value-type=\"float\">"
        "<office:annotation><dc:creator>Ana</dc:creator><text:p>Revisar</text:p></office:annotation>" +
        kOdsFrameB + kOdsFrameA + "<text:p>10</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"3\"/></table:table-row>"
        "<table:table-row><table:table-cell/><table:table-cell>" + kOdsFrameB3 + "</table:table-cell>"
        "<table:table-cell/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"7\"><table:table-cell table:number-columns-repeated=\"3\"/>"
        "</table:table-row>"
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"7\"><text:p>7</text:p>"
        "</table:table-cell></table:table-row>"
        "</table:table>"
        "<table:table table:name=\"Enlace\"><table:table-source xlink:href=\"otro.ods\"/></table:table>"
        "</office:spreadsheet></office:body></office:document-content>");
    parts.emplace_back("styles.xml", header + "<office:document-styles" + ns + " office:version=\"1.3\"/>");
    parts.emplace_back("Object 1/content.xml", header + "<office:document-content" + ns +
        " office:version=\"1.3\"><office:body><office:chart><chart:chart chart:class=\"chart:bar\"/></office:chart>"
        "</office:body></office:document-content>");
    // The line break and the control bytes show up in a comparison if the part is treated as text
    // on its way through.
    parts.emplace_back("ObjectReplacements/Object 1", "GDIMetaFile bytes\r\n\x01\x02");
    parts.emplace_back("Pictures/pic1.png", kPng);
    // Seven entries, four of which concern the embedded object, its replacement and the picture.
    // The folder Object 1/ has an entry of its own that gives the object's type, though the
    // package has no part of that name; a list rebuilt from the parts alone would lose it.
    parts.emplace_back("META-INF/manifest.xml", header +
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
        " <manifest:file-entry manifest:full-path=\"Object 1/content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"Object 1/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.chart\"/>\n"
        " <manifest:file-entry manifest:full-path=\"ObjectReplacements/Object 1\" manifest:media-type=\"" +
        "application/x-openoffice-gdimetafile;windows_formatname=&quot;GDIMetaFile&quot;\"/>\n"
        " <manifest:file-entry manifest:full-path=\"Pictures/pic1.png\" manifest:media-type=\"image/png\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>");
    return parts;
}

}  // namespace zor::test

// An ods package with frames, an embedded object and pictures read with
// boPassThrough and written again: frames back in their cells and on their
// sheet, their styles and namespaces declared, the kept parts and manifest
// entries unchanged, and the package open in odfpy and LibreOffice.

#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/odswriter.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"
#include "tests/spreadsheetstore/odspackage.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace zor::test {
namespace {

using namespace zor::sheet;
namespace fs = std::filesystem;

// Reads the package and writes it again on construction, so a test starts with the book, the
// written parts and the parsed content.xml in place. Members are destroyed in reverse order, so
// the book goes before the directory that its input came from.
struct OdsRoundTrip {
    TempDir dir;
    TsWorkbook book;
    std::map<std::string, std::string> written;
    std::vector<std::string> names;
    pugi::xml_document content;

    // The options are set before the read because they decide whether the stores are filled; 0
    // gives the library's behaviour without them.
    explicit OdsRoundTrip(uint32_t options = boPassThrough) {
        WritePackage(dir / "in.ods", OdsPackage());
        book.Options = options;
        TsSpreadOpenDocReader(book, &PTStoreHooksOpenDoc()).ReadFromFile(dir / "in.ods");
        Write();
    }
    // May be called again after a change to the book: it overwrites out.ods and replaces names,
    // written and content. Nodes taken from content before the call are no longer valid after it.
    // A failed assertion here leaves this method only, and the test goes on.
    void Write() {
        TsSpreadOpenDocWriter(book, &PTStoreHooksOpenDoc()).WriteToFile(dir / "out.ods");
        names.clear();
        written = ReadPackage(dir / "out.ods", &names);
        const std::string& xml = written.at("content.xml");
        // Text made of white space alone is kept as nodes, so the tree shows what the writer put
        // between elements.
        ASSERT_TRUE(content.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    }
    pugi::xml_node Table() const {
        return content.document_element().child("office:body").child("office:spreadsheet").child("table:table");
    }
    // The element of a cell, repeats expanded, and the row element holding it.
    std::pair<pugi::xml_node, pugi::xml_node> Cell(uint64_t row, uint64_t col) const {
        // r is the first row that the current element covers. With repeats of 1, 1, 1, 7 and 1, as
        // in the input, r is 10 when the fifth element is reached, so row 10, which is A11, is
        // found there. A missing repeat attribute counts as 1.
        uint64_t r = 0;
        for (pugi::xml_node rowNode : Table().children("table:table-row")) {
            const uint64_t rows = rowNode.attribute("table:number-rows-repeated").as_ullong(1);
            if (row < r + rows) {
                uint64_t c = 0;
                for (pugi::xml_node cell : rowNode.children("table:table-cell")) {
                    const uint64_t cols = cell.attribute("table:number-columns-repeated").as_ullong(1);
                    if (col < c + cols) return {cell, rowNode};
                    c += cols;
                }
                // The row exists but ends before this column: the cell is empty and the row is
                // still returned. A row past the end of the table gives two empty nodes.
                return {{}, rowNode};
            }
            r += rows;
        }
        return {};
    }
};

// Lists the child elements in document order and skips text. An element with a draw:name gets it
// after a space, so two frames can be told apart.
std::vector<std::string> ChildNames(const pugi::xml_node& node) {
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            names.push_back(std::string(child.name()) + (child.attribute("draw:name") ? std::string(" ") + child.attribute("draw:name").value() : ""));
    return names;
}

TEST(OdsPassThrough, ReaderFillsTheStores) {
    OdsRoundTrip trip;
    ASSERT_EQ(trip.book.GetWorksheetCount(), 1u) << "a table with a table source is no sheet";
    const auto* bookStore = dynamic_cast<const TPTWBStoreOpenDoc*>(trip.book.PTStore());
    ASSERT_NE(bookStore, nullptr);
    // The object, its replacement and the picture are kept. The main content.xml, styles.xml,
    // mimetype and the manifest are absent, since the writer makes its own.
    EXPECT_EQ(bookStore->EntryNames(),
              (std::set<std::string>{"Object 1/content.xml", "ObjectReplacements/Object 1", "Pictures/pic1.png"}));
    // The kept parts have three entries, and the folder Object 1/ has the fourth.
    EXPECT_EQ(bookStore->Manifest().size(), 4u);
    // Three automatic styles are in the input, but the cell style ce1 is not among those kept.
    ASSERT_EQ(bookStore->Estilos().size(), 2u);
    EXPECT_EQ(bookStore->Estilos()[0].Xml, kOdsGraphicStyle);
    EXPECT_EQ(bookStore->Estilos()[0].Family, 1);
    EXPECT_EQ(bookStore->Estilos()[1].Xml, kOdsParagraphStyle);
    EXPECT_EQ(bookStore->Estilos()[1].Family, 2);
    const auto* sheetStore = dynamic_cast<const TPTWSStoreOpenDoc*>(trip.book.GetWorksheetByIndex(0).PTStore());
    ASSERT_NE(sheetStore, nullptr);
    // The input has B before A, so this checks the store's order and not that of the file.
    EXPECT_EQ(sheetStore->GetCellXML(0, 0), kOdsFrameA + kOdsFrameB);
    EXPECT_EQ(sheetStore->GetCellXML(2, 1), kOdsFrameB3);
    // The pair -1, -1 stands for the sheet itself, the place of the frames in table:shapes.
    EXPECT_EQ(sheetStore->GetCellXML(-1, -1), kOdsShape);
    EXPECT_TRUE(trip.book.EmbeddedImages().empty()) << "the store takes the pictures";
    // The frames and the comment share the cell with its value, so this shows that taking the
    // frames out does not disturb the rest.
    const TsCell* a1 = trip.book.GetWorksheetByIndex(0).FindCell(0, 0);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->Number, 10);
    EXPECT_EQ(a1->Comment, "Revisar");
    EXPECT_EQ(trip.book.GetWorksheetByIndex(0).FindCell(10, 0)->Number, 7);
}

TEST(OdsPassThrough, FramesComeBackInTheirCells) {
    OdsRoundTrip trip;
    // B3 holds no value; its frame is written inside it, on a row of its own.
    const auto [b3, row3] = trip.Cell(2, 1);
    ASSERT_TRUE(b3);
    EXPECT_EQ(ChildNames(b3), std::vector<std::string>{"draw:frame Imagen B3"});
    // The row has no values and lies between empty ones. Folded into a repeated row, its frame
    // would be shown once for each repeat.
    EXPECT_FALSE(row3.attribute("table:number-rows-repeated")) << "row 3 folded into the empty rows";
    EXPECT_FALSE(b3.attribute("table:number-columns-repeated"));
    // Annotation first, then the two frames in their sorted order, then the text.
    const auto [a1, row1] = trip.Cell(0, 0);
    EXPECT_EQ(ChildNames(a1), (std::vector<std::string>{"office:annotation", "draw:frame A", "draw:frame B", "text:p"}));
    EXPECT_EQ(std::string(trip.Cell(10, 0).first.child("text:p").text().get()), "7");
    // The sheet's own shape.
    const pugi::xml_node shapes = trip.Table().child("table:shapes");
    EXPECT_EQ(ChildNames(shapes), std::vector<std::string>{"draw:frame Hoja"});
    // The shapes must come before the columns and rows in the table, so their position is checked
    // as well as their content.
    EXPECT_EQ(std::string(trip.Table().first_element_by_path(".").first_child().name()), "table:shapes");
}

TEST(OdsPassThrough, StylesAndNamespacesResolve) {
    OdsRoundTrip trip;
    const pugi::xml_node root = trip.content.document_element();
    // Every prefix the kept fragments use is declared on the root.
    for (const char* prefix : {"xmlns:loext", "xmlns:calcext", "xmlns:officeooo", "xmlns:draw", "xmlns:svg"})
        EXPECT_TRUE(root.attribute(prefix)) << prefix;
    const pugi::xml_node styles = root.child("office:automatic-styles");
    std::set<std::string> names;
    for (pugi::xml_node style : styles.children()) {
        const std::string name = style.attribute("style:name").value();
        // insert() reports whether the name was new, which exposes a kept style that clashes with
        // one of the writer's.
        EXPECT_TRUE(names.insert(name).second) << "two automatic styles named " << name;
    }
    EXPECT_TRUE(names.count("gr1") && names.count("P1"));
    EXPECT_EQ(NodeToXMLString(styles.find_child_by_attribute("style:name", "gr1")), kOdsGraphicStyle);
    // Each frame's style is among the automatic styles; a date cell's style
    // is the writer's own, clear of the kept names.
    for (pugi::xpath_node frame : root.select_nodes("//draw:frame"))
        EXPECT_TRUE(names.count(frame.node().attribute("draw:style-name").value()));
    // Row index 4 is A5, inside the run of empty rows, and a date needs a cell style that the
    // writer has to create and name itself.
    trip.book.GetWorksheetByIndex(0).WriteDate(4, 0, 45292);
    // Parses content anew, so root and styles above must not be used from here on; the checks
    // below start again from trip.content.
    trip.Write();
    const pugi::xml_node date = trip.Cell(4, 0).first;
    const std::string dateStyle = date.attribute("table:style-name").value();
    EXPECT_NE(dateStyle, "gr1");
    EXPECT_NE(dateStyle, "P1");
    EXPECT_TRUE(trip.content.document_element().child("office:automatic-styles").find_child_by_attribute(
        "style:style", "style:name", dateStyle.c_str()));
}

TEST(OdsPassThrough, PackageEntriesAndManifest) {
    OdsRoundTrip trip;
    ASSERT_FALSE(trip.names.empty());
    EXPECT_EQ(trip.names.front(), "mimetype");
    // Stored, so its text stands at offset 38 of the file.
    const std::string bytes = ReadFile(trip.dir / "out.ods");
    // A zip entry starts with 30 fixed bytes, followed by its name. The name has 8 characters, so
    // the data begins at 38 if the entry has no extra field, and the 46 characters of the type
    // follow uncompressed.
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
    // Positions 3 and 4 of the package list are the object's content.xml and its replacement
    // picture.
    EXPECT_EQ(trip.written.at("Object 1/content.xml"), OdsPackage()[3].second);
    EXPECT_EQ(trip.written.at("ObjectReplacements/Object 1"), OdsPackage()[4].second);
    EXPECT_EQ(trip.written.at("Pictures/pic1.png"), kPng);

    pugi::xml_document manifest;
    ASSERT_TRUE(manifest.load_string(trip.written.at("META-INF/manifest.xml").c_str()));
    // Looking up a missing path with [] gives an empty type, so a lost entry fails its own
    // comparison and the others are still checked.
    std::map<std::string, std::string> types;
    for (pugi::xml_node entry : manifest.document_element().children("manifest:file-entry"))
        types[entry.attribute("manifest:full-path").value()] = entry.attribute("manifest:media-type").value();
    EXPECT_EQ(types["Object 1/"], "application/vnd.oasis.opendocument.chart");
    EXPECT_EQ(types["ObjectReplacements/Object 1"], kOdsReplacementType);
    EXPECT_EQ(types["Pictures/pic1.png"], "image/png");
}

TEST(OdsPassThrough, OptionOffWritesTheLibrarysOwnPictures) {
    OdsRoundTrip trip(0);
    EXPECT_EQ(trip.book.PTStore(), nullptr);
    // Both frames use the same part, yet each one counts as an image here. The replacement picture
    // of the object is not among them.
    ASSERT_EQ(trip.book.EmbeddedImages().size(), 2u) << "B3's picture and the sheet's";
    EXPECT_EQ(trip.book.EmbeddedImages()[0].Data, kPng);
    const auto& images = trip.book.GetWorksheetByIndex(0).Images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].Row, 2u) << "the sheet's picture comes first";
    EXPECT_EQ(images[1].Col, 1u);
    const pugi::xml_node shapes = trip.Table().child("table:shapes");
    // Without the stores, the picture of B3 is written with the sheet's shapes and not inside its
    // cell, and both get names from the writer.
    EXPECT_EQ(ChildNames(shapes), (std::vector<std::string>{"draw:frame Imagen 1", "draw:frame Imagen 2"}));
    EXPECT_EQ(trip.written.count("Object 1/content.xml"), 0u);
    EXPECT_EQ(trip.written.at("Pictures/image1.png"), kPng);
    // Stores left on the book change nothing while the option is off.
    OdsRoundTrip kept;
    // This book was read with the option on, so its stores are filled and it has no images of its
    // own. It gets the images of the other book, which leaves the stores as the difference between
    // the two; equal output then shows that the writer ignores them.
    kept.book.Options = 0;
    kept.book.EmbeddedImages() = trip.book.EmbeddedImages();
    kept.book.GetWorksheetByIndex(0).Images() = images;
    kept.Write();
    EXPECT_EQ(kept.written.at("content.xml"), trip.written.at("content.xml"));
    EXPECT_EQ(kept.written.at("META-INF/manifest.xml"), trip.written.at("META-INF/manifest.xml"));
}

TEST(OdsPassThrough, OtherProgramsOpenTheOutput) {
    OdsRoundTrip trip;
    const fs::path kept = trip.dir / "kept.ods";
    // Both round trips write an out.ods in their own directory. The copy gives this one a name
    // that can be recognised after the conversion.
    fs::copy_file(trip.dir / "out.ods", kept);
    OdsRoundTrip plain(0);
    // The script prints the number of tables in each file. One for each means that the linked
    // table of the input is not written back, with or without the option.
    const CommandResult odf = RunCommand(
        std::string(ZOR_SYSTEM_PYTHON) + " -c \"import sys\nfrom odf.opendocument import load\nfrom odf import table\n"
        "for name in sys.argv[1:]:\n"
        "    doc = load(name)\n"
        "    print(len(doc.spreadsheet.getElementsByType(table.Table)))\" '" +
        kept.string() + "' '" + (plain.dir / "out.ods").string() + "'");
    EXPECT_EQ(odf.Status, 0) << odf.Output;
    EXPECT_EQ(odf.Output, "1\n1\n");

    // LibreOffice saves the package again; the picture is still in B3.
    const fs::path out = trip.dir / "lo";
    // The home and profile folders lie in the test's directory, so the run does not depend on the
    // user's settings or on an instance already open. The output goes to a folder of its own,
    // since the converted file has the same name as its source.
    const CommandResult soffice = RunCommand(
        "HOME='" + trip.dir.Path().string() + "' soffice --headless --norestore '-env:UserInstallation=file://" +
        (trip.dir / "profile").string() + "' --convert-to ods --outdir '" + out.string() + "' '" + kept.string() + "'");
    // Judged by the file it should have produced, with the program's output shown if there is
    // none.
    ASSERT_TRUE(fs::exists(out / "kept.ods")) << soffice.Output;
    TsWorkbook again;
    again.Options = boPassThrough;
    TsSpreadOpenDocReader(again, &PTStoreHooksOpenDoc()).ReadFromFile(out / "kept.ods");
    const auto* store = dynamic_cast<const TPTWSStoreOpenDoc*>(again.GetWorksheetByIndex(0).PTStore());
    ASSERT_NE(store, nullptr);
    // LibreOffice writes the frame in its own wording, so the frame is looked for by name and not
    // compared with kOdsFrameB3.
    EXPECT_NE(store->GetCellXML(2, 1).find("Imagen B3"), std::string::npos) << store->GetCellXML(2, 1);
}

}  // namespace
}  // namespace zor::test

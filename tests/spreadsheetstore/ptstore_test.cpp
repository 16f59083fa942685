// The store classes and unit routines on their own: part streams, the
// construction checks, when a store is active, the frame index of an ods
// sheet store and the XML helpers.

#include "spreadsheetstore/ptstore.h"

#include "platform/core/exception.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/xlsxwriter.h"
#include "platform/spreadsheet/zippackage.h"
#include "tests/support/messageof.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zor::test {
namespace {

using namespace zor::sheet;
namespace fs = std::filesystem;

const std::type_info* kWriter = &typeid(TsSpreadOOXMLWriter);
const std::type_info* kReader = &typeid(TsSpreadOOXMLReader);

// Points the temporary folder at a private one for the test's life.
class PrivateTmp {
public:
    // Members are initialised before this body runs, so dir_ already exists and setenv can copy
    // its path. The old value is kept first, empty if there was none.
    PrivateTmp() : old_(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "") { setenv("TMPDIR", dir_.Path().c_str(), 1); }
    ~PrivateTmp() {
        if (old_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", old_.c_str(), 1);
    }
    size_t FileCount() const {
        return size_t(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()));
    }

private:
    std::string old_;
    TempDir dir_;
};

TEST(CreatePTStream, KindFollowsTheStreamOptions) {
    struct Case {
        uint32_t options;
        TPTStreamKind kind;
    } const cases[] = {
        {0, TPTStreamKind::Memory},
        {boPassThrough, TPTStreamKind::Memory},
        {boBufStream, TPTStreamKind::Buffered},
        {boFileStream, TPTStreamKind::File},
        {boFileStream | boBufStream, TPTStreamKind::File},  // the file stream wins
    };
    PrivateTmp tmp;
    for (const Case& c : cases) {
        TsWorkbook book;
        book.Options = c.options;
        auto stream = CreatePTStream(book);
        EXPECT_EQ(stream->Kind(), c.kind) << c.options;
        // The two writes must join with the line ending untouched: 5 and 3 bytes come back as 8,
        // read from the start although writing stopped at the end.
        stream->Write("abc\r\n", 5);
        stream->Write("def", 3);
        EXPECT_EQ(stream->ReadAll(), "abc\r\ndef") << c.options;
    }
}

TEST(CreatePTStream, TemporaryFilesGoWithTheStore) {
    PrivateTmp tmp;
    TsWorkbook book;
    book.Options = boPassThrough | boFileStream;
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    {
        TPTWSStoreOOXML store(&sheet, kWriter, kReader);
        TPTWBStoreOOXML bookStore(&book, kWriter, kReader);
        auto one = CreatePTStream(book);
        auto two = CreatePTStream(book);
        EXPECT_EQ(tmp.FileCount(), 2u);
    }
    // Leaving the block destroyed both streams, and their files must go with them, without a
    // separate call.
    EXPECT_EQ(tmp.FileCount(), 0u);
}

TEST(TPTStore, ConstructionErrorsHaveTheirTexts) {
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    const std::string classes = "You must call the constructor Create(..., AReaderClass, AWriterClass) with valid classes.";
    const std::string workbook =
        "You must call the constructor Create(ws/wb: TsBasicWorkbook/TsBasicWorksheet, ...) with a valid workbook or worksheet.";
    const std::string worksheet = "You must call the constructor Create(ws: TsBasicWorksheet) with a valid worksheet ws.";
    // Either class missing gives the same text. Messages are compared whole, so a change of
    // wording in a constructor has to be repeated here.
    EXPECT_EQ(MessageOf([&] { TPTWBStoreOOXML store(&book, nullptr, kReader); }), classes);
    EXPECT_EQ(MessageOf([&] { TPTWBStoreOOXML store(&book, kWriter, nullptr); }), classes);
    EXPECT_EQ(MessageOf([&] { TPTWBStoreOOXML store(nullptr, kWriter, kReader); }), workbook);
    // A missing sheet is reported before missing classes.
    EXPECT_EQ(MessageOf([&] { TPTWSStoreOOXML store(nullptr, nullptr, nullptr); }), worksheet);
    EXPECT_EQ(MessageOf([&] { TPTWSStoreOpenDoc store(&sheet, nullptr, kReader); }), classes);
    EXPECT_NO_THROW(TPTWSStoreOpenDoc(&sheet, kWriter, kReader));
}

// A reader of another format: the store must not serve it.
class OtherFormatWriter : public TsBasicSpreadReaderWriter {
public:
    using TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter;
};

TEST(PTStoreActivo, OnlyTheFullCombinationIsActive) {
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    TsSpreadOOXMLWriter writer(book);
    TsSpreadOOXMLReader reader(book);
    // It shares the base class with the OOXML writer, but its type is neither of the two given to
    // the store, so the common base is not enough.
    OtherFormatWriter other(book);
    TPTWSStoreOpenDoc filled(&sheet, kWriter, kReader);
    filled.AddFrame(0, 0, "<draw:frame/>");
    TPTWSStoreOpenDoc empty(&sheet, kWriter, kReader);

    book.Options = boPassThrough;
    EXPECT_TRUE(PTStoreActivo(writer, &filled));
    EXPECT_TRUE(PTStoreActivo(reader, &filled));
    EXPECT_FALSE(PTStoreActivo(writer, nullptr)) << "no store";
    EXPECT_FALSE(PTStoreActivo(other, &filled)) << "another format's writer";
    EXPECT_FALSE(PTStoreActivo(writer, &empty)) << "empty store";
    // The assignment replaces the whole option set, so only a stream option is left. The stores
    // were built earlier: the answer follows the options at the time of the call.
    book.Options = boFileStream;
    EXPECT_FALSE(PTStoreActivo(writer, &filled)) << "option off";
    // A store of the model's own kind, not one of ours: it serves nobody.
    book.Options = boPassThrough;
    TsPassThroughStore foreign;
    EXPECT_FALSE(PTStoreActivo(writer, &foreign));
}

TEST(TPTWSStoreOpenDoc, FramesByRowAndColumn) {
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    TPTWSStoreOpenDoc store(&sheet, kWriter, kReader);
    EXPECT_TRUE(store.IsEmpty());
    // This goes in before "<a/>" for the same cell, so the result at (2, 1) shows the order of the
    // sorted strings and not that of the calls.
    store.AddFrame(2, 1, "<b/>");
    store.AddFrame(2, 1, "<a/>");
    store.AddFrame(2, 3, "<c/>");
    store.AddFrame(3, 0, "<d/>");
    store.AddFrame(10, 1, "<e/>");  // "0000000010" sorts after "0000000003"
    // As an unsigned 32-bit number -1 is 4294967295, ten digits like the padded keys, so this
    // entry sorts behind the cell frames.
    store.AddFrame(-1, -1, "<shape/>");
    EXPECT_FALSE(store.IsEmpty());

    EXPECT_EQ(FrameKey(-1, -1), "4294967295=4294967295:");
    EXPECT_EQ(FrameKey(2, 1), "0000000002=0000000001:");
    EXPECT_EQ(*store.Frames().rbegin(), "4294967295=4294967295:<shape/>");

    // Both entries start with "0000000002=0000000001:", which is cut off the result. The next
    // entry, for column 3, has another key and is left out.
    EXPECT_EQ(store.GetCellXML(2, 1), "<a/><b/>") << "sorted order, then stop at the next column";
    EXPECT_EQ(store.GetCellXML(2, 2), "");
    EXPECT_EQ(store.GetCellXML(2, 3), "<c/>");
    EXPECT_EQ(store.GetCellXML(1, 1), "");
    EXPECT_EQ(store.GetCellXML(-1, -1), "<shape/>");
    // Row 2 has frames in columns 1 and 3, hence 3. A row without frames gives -1, which keeps it
    // apart from row 3, whose only frame is in column 0.
    EXPECT_EQ(store.GetLastCol(2), 3);
    EXPECT_EQ(store.GetLastCol(3), 0);
    EXPECT_EQ(store.GetLastCol(4), -1);
    EXPECT_EQ(store.GetLastCol(10), 1);
    EXPECT_EQ(store.GetLastCol(1), -1);
    for (int64_t row : {2, 3, 10, -1}) EXPECT_FALSE(store.RowIsEmpty(row)) << row;
    // Row 11 lies after the last cell frame, yet the -1 entry still follows it in the set, so
    // finding some later key does not make a row filled. Row 1 must not match row 10 either.
    for (int64_t row : {0, 1, 4, 9, 11}) EXPECT_TRUE(store.RowIsEmpty(row)) << row;
    store.Clear();
    EXPECT_TRUE(store.IsEmpty());
}

TEST(PTReadXML, KeepsByteOrderMarkedPartsAndWhitespaceNodes) {
    TsWorkbook book;
    auto stream = CreatePTStream(book);
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<r>\r\n  <x:Relationship Target=\"a/b/c.xml\" "
                            "Type=\"t1\"/>\r\n  <x:Relationship Target=\"d\\e.xml\" Type=\"t2\"/></r>";
    stream->Write(xml.data(), xml.size());
    pugi::xml_document document;
    PTReadXML(document, *stream);
    // By default pugixml drops text nodes of white space only and turns CR LF into LF, so this
    // equality needs other parse flags in PTReadXML. The XML declaration lies outside the document
    // element and does not appear.
    EXPECT_EQ(NodeToXMLString(document.document_element()),
              "<r>\r\n  <x:Relationship Target=\"a/b/c.xml\" Type=\"t1\"/>\r\n  "
              "<x:Relationship Target=\"d\\e.xml\" Type=\"t2\"/></r>");
    EXPECT_EQ(NodeToXMLString(pugi::xml_node()), "");

    const pugi::xml_node first = FindRootChild("Relationship", document);
    ASSERT_TRUE(first) << "found under its x: prefix";
    // The last argument chooses between the whole target and the name after the last separator:
    // "a/b/c.xml" becomes "c.xml". A backslash separates too, so "d\e.xml" becomes "e.xml". An
    // unknown type gives an empty string.
    EXPECT_EQ(FindRelTarget("t1", first, "Type", false), "c.xml");
    EXPECT_EQ(FindRelTarget("t1", first, "Type", true), "a/b/c.xml");
    EXPECT_EQ(FindRelTarget("t2", first, "Type", false), "e.xml");
    EXPECT_EQ(FindRelTarget("t3", first, "Type", false), "");
    // The white space between the two elements is a node of its own, so it takes two steps to get
    // from the first Relationship to the second.
    EXPECT_EQ(FindRelTarget("t1", first.next_sibling().next_sibling(), "Type", false), "") << "only following siblings";

    auto broken = CreatePTStream(book);
    // The end tag of a arrives while b is still open. The failure must come as Exception, with the
    // routine's name in front of the text.
    broken->Write("<a><b></a>", 10);
    try {
        PTReadXML(document, *broken);
        ADD_FAILURE() << "read";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "PTReadXML: la etiqueta de cierre no corresponde a la de apertura");
    }
}

TEST(TPTWBStoreOOXML, ContentTypesAreWrittenEscaped) {
    TempDir dir;
    // Of the two Override parts, "a&b.bin" is in the package and "sheet1.xml" is not. The first
    // name is escaped in the XML but plain in the zip, so it is decoded on reading and has to be
    // escaped again on writing.
    WritePackage(dir / "p.xlsx",
                 {{"[Content_Types].xml",
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"EMF\" ContentType=\"image/x-emf\"/>"
                   "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
                   "<Override PartName=\"/xl/media/a&amp;b.bin\" ContentType=\"x/y;q=&quot;1&quot;\"/>"
                   "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"t\"/></Types>"},
                  {"xl/media/a&b.bin", "1"},
                  {"xl/media/image1.emf", "2"}});
    TsWorkbook book;
    TPTWBStoreOOXML store(&book, kWriter, kReader);
    store.ReadFromStream(ZipReader::OpenFile(dir / "p.xlsx"));
    std::string out;
    // Holds the extensions that already have a Default. WriteContentTypes adds those it writes, so
    // passing the same set again keeps an extension from being declared twice.
    std::set<std::string> declared{"xml", "rels"};
    store.WriteContentTypes(out, declared);
    // The Default of a kept extension, whatever its case; none for gif, which no kept part has.
    EXPECT_EQ(out,
              "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>\r\n"
              "<Override PartName=\"/xl/media/a&amp;b.bin\" ContentType=\"x/y;q=&quot;1&quot;\"/>\r\n");
    out.clear();
    store.WriteContentTypes(out, declared);
    EXPECT_EQ(out.find("<Default"), std::string::npos) << "emf was declared by the first call";
}

}  // namespace
}  // namespace zor::test

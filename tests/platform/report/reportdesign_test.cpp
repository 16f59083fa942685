// The design model reads the settings of pages, bands and views where the
// engine writes them, and writes them back in place.

#include <gtest/gtest.h>

#include "platform/report/reportdesign.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/messageof.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using namespace zor::report;

ReportDesign Load(const std::filesystem::path& path) { return ReportDesign::FromText(ReadFile(path)); }

// Each block takes one kind of object from the same hand-written design. The ASSERTs on sizes stop
// the test before an index could go past the end of a vector.
TEST(ReportDesign, ReadsPagesBandsAndViews) {
    const ReportDesign design = Load(HandWrittenDesigns() / "good" / "all_bands.xml");
    EXPECT_EQ(design.Title(), "Todas las bandas & objetos");
    EXPECT_EQ(design.Version(), "31");
    EXPECT_TRUE(design.DoublePass());

    const std::vector<DesignPage> pages = design.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Width(), 2100);
    EXPECT_EQ(pages[0].Height(), 2970);
    EXPECT_EQ(pages[0].PaperSize(), 9);
    EXPECT_FALSE(pages[0].Landscape());
    EXPECT_EQ(pages[0].MarginLeft(), 36);
    EXPECT_EQ(pages[0].MarginBottom(), 36);
    EXPECT_TRUE(pages[1].Landscape());
    EXPECT_EQ(pages[1].PaperSize(), 11);
    ASSERT_EQ(pages[1].Objects().size(), 1u);

    // Views stand among the bands in the page's object list. Leaving them out lets the comparison
    // check the bands' kinds and their order in the design at once.
    std::vector<BandType> bands;
    for (const DesignObject& object : pages[0].Objects())
        if (object.Kind() == ObjectKind::Band) bands.push_back(object.BandKind());
    EXPECT_EQ(bands, (std::vector<BandType>{BandType::ReportTitle, BandType::PageHeader, BandType::MasterHeader,
                                            BandType::GroupHeader, BandType::MasterData, BandType::DetailHeader,
                                            BandType::DetailData, BandType::DetailFooter, BandType::GroupFooter,
                                            BandType::MasterFooter, BandType::ReportSummary, BandType::PageFooter,
                                            BandType::Child}));

    // The name is given in lower case here and as GroupHeader1 further down: both must find the
    // band, since lookup ignores case.
    const DesignObject group = design.FindObject("groupheader1");
    EXPECT_EQ(group.Condition(), "[LinDatos.\"FAMILIA\"]");
    EXPECT_EQ(design.FindObject("MasterData1").DatasetStr(), "frDBDSetDatos");
    // Flags is a set of bits, so each setting is tested with its own mask; the group header shows
    // that a bit not set reads as false.
    const uint32_t footerFlags = design.FindObject("GroupFooter1").Flags();
    EXPECT_TRUE(footerFlags & kBandNewPageAfter);
    EXPECT_TRUE(footerFlags & kBandOnFirstPage);
    EXPECT_FALSE(design.FindObject("GroupHeader1").Flags() & kBandNewPageAfter);

    const DesignObject memo = design.FindObject("Memo1");
    EXPECT_EQ(memo.Kind(), ObjectKind::Memo);
    // The memo's text keeps a line end after every line, the last one included. Code that prints a
    // memo has to allow for that trailing \r\n.
    EXPECT_EQ(memo.Memo(), "Importe: [LinDatos.\"IMPORTE\"]\r\nSegunda línea\r\n");
    EXPECT_EQ(memo.Format(), 16843308u);
    EXPECT_EQ(memo.Font().name, "Arial");
    EXPECT_EQ(memo.Font().style, "fsBold");
    EXPECT_EQ(memo.Alignment(), "taRightJustify");
    EXPECT_EQ(memo.Left(), 36);
    EXPECT_EQ(memo.Height(), 18);

    const DesignObject picture = design.FindObject("Picture1");
    EXPECT_EQ(picture.Kind(), ObjectKind::Picture);
    EXPECT_EQ(picture.PictureType(), "png");
    // The data is just the eight-byte PNG signature, enough to show that the hexadecimal text
    // became bytes, line ends and control characters included.
    EXPECT_EQ(picture.PictureData(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));

    const DesignObject line = design.FindObject("Line1");
    EXPECT_EQ(line.Kind(), ObjectKind::Line);
    EXPECT_EQ(line.Frame().color, "clGray");
    EXPECT_EQ(line.Frame().width, 2);

    // A shape is drawn; what the layer does not read of it (a memo here)
    // is kept as it is.
    const DesignObject shape = design.FindObject("Shape1");
    EXPECT_EQ(shape.Kind(), ObjectKind::Shape);
    EXPECT_EQ(shape.ClassName(), "TfrShapeView");
    EXPECT_EQ(shape.Memo(), "[Desconocido]\n");
    // A name the design lacks gives an object that tests as false, not an exception, so callers
    // can check the result before using it.
    EXPECT_FALSE(design.FindObject("NoExiste"));
}

TEST(ReportDesign, ReadsTheReferenceDesignsVariablesPicturesAndBarcodes) {
    const ReportDesign params = Load(ReferenceDesigns() / "params_title" / "design.xml");
    const std::vector<DesignVariable> variables = params.Variables();
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].name, "IVA");
    // An expression variable holds its whole formula in field, brackets included. A field variable
    // is split instead: the dataset's name in dataset and the bare column in field.
    EXPECT_EQ(variables[0].kind, DesignVariable::Kind::Expression);
    EXPECT_EQ(variables[0].field, "[LinDatos.\"IMPORTE\"] * 0.21");
    EXPECT_EQ(variables[1].name, "Empresa");
    EXPECT_EQ(variables[1].kind, DesignVariable::Kind::Field);
    EXPECT_EQ(variables[1].dataset, "LinParams");
    EXPECT_EQ(variables[1].field, "EMPRESA");

    const ReportDesign pictures = Load(ReferenceDesigns() / "picture_lines" / "design.xml");
    const std::vector<uint8_t> png = pictures.FindObject("Picture1").PictureData();
    EXPECT_EQ(png.size(), 179u) << "the Size the engine stored";
    EXPECT_EQ(png[1], 'P');

    const ReportDesign barcodes = Load(ReferenceDesigns() / "barcode" / "design.xml");
    EXPECT_EQ(barcodes.FindObject("BarCode1").Kind(), ObjectKind::Barcode);
    EXPECT_EQ(barcodes.FindObject("BarCode1").BarcodeSetting("BarType"), "bcCodeEAN13");
}

// Changes are made through objects that FindObject returns by value, then checked twice: in the
// text written, and in a second design read from that text.
TEST(ReportDesign, WritesSettingsInPlace) {
    ReportDesign design = Load(HandWrittenDesigns() / "good" / "all_bands.xml");
    DesignObject picture = design.FindObject("Picture1");
    // The bytes 00 and FF show that each byte is written as two upper-case digits: four bytes give
    // 424D00FF and a Size of 4.
    picture.SetPicture("bmp", {0x42, 0x4D, 0x00, 0xFF});
    picture.SetBounds(10, 20, 30, 40);
    // The object here is a temporary, yet the flags must reach the design: SetFlags writes to the
    // design's own data and not to a copy.
    design.FindObject("Memo2").SetFlags(kMemoWordWrap | kMemoHideZeros);
    design.SetTitle("Nuevo título");

    const std::string text = design.ToText();
    EXPECT_NE(text.find("<Type Ext=\"bmp\" Value=\"255\"/>"), std::string::npos);
    // The line break and indentation are part of the searched text, so Size must come directly
    // before Data and at the same depth.
    EXPECT_NE(text.find("<Size Value=\"4\"/>\n            <Data Value=\"424D00FF\"/>"), std::string::npos);
    const ReportDesign reread = ReportDesign::FromText(text);
    EXPECT_EQ(reread.Title(), "Nuevo título");
    // SetBounds takes left, top, width and height in that order: 10, 20, 30, 40 reads back as Top
    // 20 and Height 40.
    EXPECT_EQ(reread.FindObject("Picture1").Top(), 20);
    EXPECT_EQ(reread.FindObject("Picture1").Height(), 40);
    EXPECT_EQ(reread.FindObject("Memo2").Flags(), kMemoWordWrap | kMemoHideZeros);

    // A setting the object lacked is added at the end of its group.
    DesignObject memo9 = design.FindObject("Memo9");
    memo9.SetFlags(3);
    memo9.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(ReportDesign::FromText(design.ToText()).FindObject("Memo9").Width(), 3);
}

// "0G" fails for a character that is no digit, "ABC" for its odd length, which leaves half a byte.
// Lower-case digits are accepted, but writing always gives upper case, so 00ff10 comes back as
// 00FF10.
TEST(ReportDesign, RefusesPictureDataThatIsNoHexadecimal) {
    EXPECT_EQ(MessageOf([] { HexToBytes("0G"); }), "Los datos hexadecimales de la imagen son erróneos.");
    EXPECT_EQ(MessageOf([] { HexToBytes("ABC"); }), "Los datos hexadecimales de la imagen son erróneos.");
    EXPECT_EQ(BytesToHex(HexToBytes("00ff10")), "00FF10");
}

}  // namespace
}  // namespace zor::test

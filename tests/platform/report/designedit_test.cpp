// Adding and removing objects: the new object has its class's settings in
// the engine's layout, the page's numbering and count follow, and every
// object that was not touched keeps its text.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/report/designedit.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using namespace zor::report;

// Edits designs through page and object handles and checks the XML underneath. The handles refer
// to the design's own tree: what AddBand, AddView and RemoveObject do to a page shows in the
// design's text and in later lookups. The tests therefore take their snapshots as strings before
// an edit and compare them afterwards, and write the design out and read it again to see that the
// result holds.
std::string NodeText(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out);
    return out.str();
}

// The texts come in page order and include each element's own name, such as Object3, so an object
// that was only renumbered would also compare as different.
std::vector<std::string> ObjectTexts(const DesignPage& page) {
    std::vector<std::string> texts;
    for (const DesignObject& object : page.Objects()) texts.push_back(NodeText(object.Node()));
    return texts;
}

TEST(DesignEdit, NewDesignIsOneBlankA4Page) {
    const ReportDesign design = NewDesign();
    ASSERT_EQ(design.Pages().size(), 1u);
    const DesignPage page = design.Pages()[0];
    EXPECT_EQ(page.PixelWidth(), 752);
    EXPECT_EQ(page.PixelHeight(), 1071);
    EXPECT_EQ(page.MarginTop(), 36);
    EXPECT_TRUE(page.Objects().empty());
    // Written and read again unchanged.
    EXPECT_EQ(ReportDesign::FromText(design.ToText()).ToText(), design.ToText());
}

TEST(DesignEdit, AddsAtTheEndAndLeavesTheOthersAsTheyWere) {
    ReportDesign design =
        ReportDesign::FromText(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"));
    DesignPage page = design.Pages()[0];
    const std::vector<std::string> before = ObjectTexts(page);

    const DesignObject band = AddBand(page, BandType::MasterFooter, "MasterFooter1", 160, 24);
    const DesignObject memo = AddView(page, ObjectKind::Memo, "Memo9", 36, 162, 100, 18);
    const DesignObject line = AddView(page, ObjectKind::Line, "Line1", 36, 184, 600, 0);
    const DesignObject picture = AddView(page, ObjectKind::Picture, "Picture1", 640, 162, 60, 60);

    std::vector<std::string> after = ObjectTexts(page);
    ASSERT_EQ(after.size(), before.size() + 4);
    // Cut back to the old length, the list must equal the snapshot, which proves that the four new
    // objects went in after the existing ones.
    after.resize(before.size());
    EXPECT_EQ(after, before);
    // The design starts with 11 objects, and 4 more make 15.
    EXPECT_EQ(std::string(page.Node().child("ObjectCount").attribute("Value").value()), "15");
    EXPECT_STREQ(picture.Node().name(), "Object15");
    // New objects are inserted before ObjectCount, which has to remain the page's last child.
    EXPECT_STREQ(page.Node().last_child().name(), "ObjectCount");

    EXPECT_EQ(band.BandKind(), BandType::MasterFooter);
    // AddBand is given no width: the band gets 752, the same as the pixel width of the blank A4
    // page.
    EXPECT_EQ(band.Width(), 752);
    EXPECT_EQ(band.Flags(), kBandOnFirstPage | kBandOnLastPage);
    EXPECT_EQ(memo.Kind(), ObjectKind::Memo);
    EXPECT_EQ(memo.Flags(), kMemoStretched | kMemoWordWrap);
    EXPECT_EQ(memo.Font().name, "Arial");
    EXPECT_EQ(line.Kind(), ObjectKind::Line);
    EXPECT_EQ(picture.Flags(), kPictureStretched | kPictureKeepRatio);
    EXPECT_TRUE(picture.PictureData().empty());
    // Bands are made by AddBand only. The count of 15 after rereading also shows that this refused
    // call left nothing behind.
    EXPECT_THROW(AddView(page, ObjectKind::Band, "X", 0, 0, 1, 1), EReportError);

    // The text goes out and comes back with the same objects.
    const ReportDesign reread = ReportDesign::FromText(design.ToText());
    // Added as Memo9 and found as memo9: lookup by name ignores case.
    EXPECT_EQ(reread.FindObject("memo9").Top(), 162);
    EXPECT_EQ(reread.Pages()[0].Objects().size(), 15u);
}

TEST(DesignEdit, RemovesAndRenumbers) {
    ReportDesign design =
        ReportDesign::FromText(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"));
    DesignPage page = design.Pages()[0];
    // Only the band goes, from 11 objects to 10; the memos placed on it stay in the page.
    RemoveObject(page, design.FindObject("MasterData1"));
    const std::vector<DesignObject> objects = page.Objects();
    ASSERT_EQ(objects.size(), 10u);
    EXPECT_EQ(objects[1].Name(), "PageFooter1");
    // The list counts from 0 and the element names from 1, so index 1 is Object2. The objects
    // behind the removed band move up to close the gap.
    EXPECT_STREQ(objects[1].Node().name(), "Object2");
    EXPECT_STREQ(objects[9].Node().name(), "Object10");
    EXPECT_EQ(std::string(page.Node().child("ObjectCount").attribute("Value").value()), "10");
    EXPECT_FALSE(design.FindObject("MasterData1"));
}

TEST(DesignEdit, UniqueNamesSkipTheUsedOnes) {
    ReportDesign design =
        ReportDesign::FromText(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"));
    EXPECT_EQ(UniqueObjectName(design, "Memo"), "Memo9");
    EXPECT_EQ(UniqueObjectName(design, "MasterData"), "MasterData2");
    EXPECT_EQ(UniqueObjectName(design, "Line"), "Line1");
    // The name is given in capitals to show that LINE1 makes Line1 count as used, so the next free
    // name is Line2.
    AddView(design.Pages()[0], ObjectKind::Line, "LINE1", 0, 0, 10, 0);
    EXPECT_EQ(UniqueObjectName(design, "Line"), "Line2");
}

TEST(EnsurePage, ADesignWithoutPageGetsTheBlankOne) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t pages;
    };
    const Case cases[] = {
        {"no Pages element",
         "<?xml version=\"1.0\"?><CONFIG><LazReport><Title Value=\"T\"/></LazReport></CONFIG>", 1},
        {"Pages without a page",
         "<?xml version=\"1.0\"?><CONFIG><LazReport><Pages><PageCount Value=\"0\"/></Pages></LazReport></CONFIG>",
         1},
    };
    for (const Case& c : cases) {
        ReportDesign design = ReportDesign::FromText(c.text);
        EnsurePage(design);
        ASSERT_EQ(design.Pages().size(), c.pages) << c.what;
        // The added page is measured against NewDesign rather than a fixed number, so both have to
        // agree on what a blank page is.
        EXPECT_EQ(design.Pages().front().PixelWidth(), NewDesign().Pages().front().PixelWidth()) << c.what;
        // The first letter of the description picks the expected title: only the case starting
        // with a small n has one, and it must survive. Rewording the descriptions can break this.
        EXPECT_EQ(design.Title(), c.what[0] == 'n' ? "T" : "") << c.what;
    }
    ReportDesign two = NewDesign();
    // The band makes this page differ from a blank one; without it, a page wrongly replaced by a
    // new blank one would go unnoticed.
    AddBand(two.Pages().front(), BandType::MasterData, "MasterData1", 100, 20);
    const std::string before = two.ToText();
    EnsurePage(two);
    EXPECT_EQ(two.ToText(), before) << "a design with a page stays as it is";
}

}  // namespace
}  // namespace zor::test

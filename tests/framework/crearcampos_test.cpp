// Input fields built from the fields of an open dataset: the column
// placement of the worked example, the pages a page control gets, the grid
// mode and the errors of a closed dataset or an unusable container.

#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/dialogs/crearcampos.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/controlsfixture.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// A memory dataset of count integer fields CAMPO1... with one record.
void AbrirCampos(MemoryData& dataSet, int count, FieldType type = FieldType::Integer) {
    // Field numbers start at 1, so Fields(0) is CAMPO1. Only strings get a size, 20 here; the
    // other types are declared with 0.
    for (int index = 1; index <= count; ++index)
        dataSet.GetFieldDefs().Add("CAMPO" + std::to_string(index), type, type == FieldType::String ? 20 : 0);
    dataSet.Open();
    // One blank record is posted, so a test can Edit() it and fill in just the value it needs.
    dataSet.Append();
    dataSet.Post();
}

// The tests index the result by field position, so they depend on the edits coming back in the
// order they were created.
std::vector<TZorDBEdit*> Edits(const QWidget* container) {
    return Descendants<TZorDBEdit>(container);
}

// Holds what CrearCamposFromDataset needs: a container on a form and a source bound to a dataset
// that each test defines and opens itself. The form owns the panel, and through it the generated
// controls. The source is declared after the dataset it points to, so it is destroyed first.
class CrearCamposTest : public ::testing::Test {
protected:
    ControlForm form{"Campos", {560, 300}};
    QWidget* panel = new QWidget(&form);
    MemoryData dataSet;
    DataSource source;
    void SetUp() override {
        // The panel is deliberately smaller than what the tests generate. Its 200 by 100 are the
        // figures subtracted when the extra width and height are checked.
        panel->setGeometry(0, 0, 200, 100);
        source.SetDataSet(&dataSet);
    }
};

TEST_F(CrearCamposTest, WorkedExamplePlacesTenFieldsInTwoColumns) {
    AbrirCampos(dataSet, 10);
    const TamanoExtra extra = CrearCamposFromDataset(source, panel, false);
    const auto edits = Edits(panel);
    ASSERT_EQ(edits.size(), 10U);
    // Nine fields fit the first column. The ninth has its top at 4 + 24 * 8 = 196 and needs a
    // bottom of 196 + 20 + 4 = 220. A tenth would start at 220 and need 244, past the column
    // height of 240, so it goes to the top of another column.
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(edits[index]->geometry(), QRect(129, 4 + 24 * index, 120, 20)) << "field " << index + 1;
    EXPECT_EQ(edits[9]->geometry(), QRect(403, 4, 120, 20));
    // The result is the room lacking, not the total size. The last edit needs 403 + 120 + 6 = 529
    // in width and the ninth 220 in height, less the panel's present 200 and 100.
    EXPECT_EQ(extra.anchura, 529 - 200);
    EXPECT_EQ(extra.altura, 220 - 100);
    // Each edit has its label, showing the field's name, beside it.
    const auto labels = Descendants<TZorLabel>(panel);
    ASSERT_EQ(labels.size(), 10U);
    EXPECT_TRUE(labels[0]->text().startsWith("CAMPO1"));
    EXPECT_LT(labels[0]->geometry().right(), 129);
    // x = 130 lies just inside the edit, whose left is 129, so only the height of the label's
    // centre decides the check.
    EXPECT_TRUE(edits[0]->geometry().contains(130, labels[0]->geometry().center().y()))
        << "the label stands on its edit's line";
    // Resized only after the measurements, because the extra room was worked out against the small
    // panel. The new 540 by 240 holds the needed 529 by 220, so the picture shows every field.
    form.resize(560, 260);
    panel->resize(540, 240);
    form.Show();
    GrabShot(&form);
}

// A label longer than the standard room shows whole: the room grows to the
// widest label and the columns move right, so no label meets an edit.
TEST_F(CrearCamposTest, LongLabelsShowWholeBesideTheirEdits) {
    AbrirCampos(dataSet, 10);
    // One long label falls in the first column (third field) and one in the second (tenth field),
    // so both columns have to make room.
    dataSet.Fields(2).SetDisplayLabel("Destinatario de los errores del envío");
    dataSet.Fields(9).SetDisplayLabel("Fecha de la última ejecución repetida");
    const TamanoExtra extra = CrearCamposFromDataset(source, panel, false);
    const auto edits = Edits(panel);
    const auto labels = Descendants<TZorLabel>(panel);
    ASSERT_EQ(edits.size(), 10U);
    ASSERT_EQ(labels.size(), 10U);
    for (std::size_t index = 0; index < labels.size(); ++index) {
        const TZorLabel& label = *labels[index];
        const QString name = QString::fromStdString(dataSet.Fields(static_cast<int>(index)).DisplayName());
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(label.text().startsWith(name));
        // The measure includes a dot after the name because the label's text goes on past the
        // field's name. Measuring the name alone would let a label with its tail cut off pass.
        EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(name + ".")) << "the whole text and a dot";
        EXPECT_GE(label.x(), 0);
        // Each label is compared with every edit, not just its own, since a wide label of the
        // second column could run into the edits of the first.
        for (const TZorDBEdit* edit : edits)
            EXPECT_FALSE(label.geometry().intersects(edit->geometry())) << "meets the edit at " << edit->x();
    }
    EXPECT_GT(edits[0]->x(), 129) << "the column moved right";
    // QRect::right() is the last pixel inside, x + width - 1, hence the + 1 before the margin of
    // 6.
    EXPECT_EQ(extra.anchura, edits[9]->geometry().right() + 1 + 6 - panel->width());
    form.resize(edits[9]->geometry().right() + 20, 260);
    panel->resize(form.width() - 10, 240);
    form.Show();
    GrabShot(&form);
}

TEST_F(CrearCamposTest, AllFieldsInvisibleCreateNothing) {
    AbrirCampos(dataSet, 3);
    for (int index = 0; index < 3; ++index) dataSet.Fields(index).Visible = false;
    const TamanoExtra extra = CrearCamposFromDataset(source, panel, false);
    // With nothing placed the extra room is 0, not the negative difference from the panel's own
    // 200 by 100.
    EXPECT_EQ(extra.anchura, 0);
    EXPECT_EQ(extra.altura, 0);
    EXPECT_TRUE(panel->children().isEmpty());
}

TEST_F(CrearCamposTest, EditSizeFollowsTheContainersPointSize) {
    struct Case {
        const char* what;
        QFont font;
        QSize size;
    };
    // A QFont set by pixel size returns -1 from pointSize(), so an edit size worked out from
    // points needs a fallback. The third case expects the same 120 by 20 as 8 points.
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(11);
    const Case cases[] = {
        {"8 points", QFont("DejaVu Sans", 8), {120, 20}},
        {"10 points", QFont("DejaVu Sans", 10), {150, 22}},
        {"a pixel size reports no points: the default", pixels, {120, 20}},
    };
    AbrirCampos(dataSet, 1);
    for (const Case& c : cases) {
        // A fresh container for each case keeps earlier edits from affecting the placement, and
        // makes at(0) the edit just created.
        QWidget container;
        container.setFont(c.font);
        CrearCamposFromDataset(source, &container, false);
        EXPECT_EQ(Edits(&container).at(0)->size(), c.size) << c.what;
    }
}

// A date with its time shows whole in its generated edit.
TEST_F(CrearCamposTest, ADateTimeEditFitsTheWholeDateAndTime) {
    AbrirCampos(dataSet, 1, FieldType::DateTime);
    dataSet.Edit();
    // The time has non-zero hours, minutes and seconds, so the text is not shortened by a part
    // that happens to be zero.
    dataSet.Fields(0).SetAsDateTime(EncodeDate(2026, 11, 30) + EncodeTime(7, 30, 40, 0));
    dataSet.Post();
    QWidget container;
    container.setFont(QFont("DejaVu Sans", 9));
    CrearCamposFromDataset(source, &container, false);
    TZorDBEdit* edit = Edits(&container).at(0);
    const QString text = edit->Edit()->text();
    // An empty text measures 0 and would let the width check below pass without proving anything.
    ASSERT_FALSE(text.isEmpty());
    // The 8 pixels on top of the text's advance allow for the line edit's frame and inner margins.
    EXPECT_GE(edit->width(), edit->Edit()->fontMetrics().horizontalAdvance(text) + 8) << text.toStdString();
}

TEST_F(CrearCamposTest, MemoGetsItsOwnPageOnAPageControlAndFillsAPanel) {
    dataSet.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    dataSet.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    // Opened without a record: the controls are built from the field definitions, so an empty
    // dataset is enough.
    dataSet.Open();
    dataSet.Fields(1).SetDisplayLabel("Notas del cliente");

    widgets::PageControl pages;
    pages.resize(400, 200);
    CrearCamposFromDataset(source, &pages, false);
    ASSERT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.tabText(0), "General");
    // The General page holds the edit for NOMBRE, yet its tab is not visible after the call. The
    // memo's page takes the display label as its caption.
    EXPECT_FALSE(pages.TabVisible(pages.Page(0)));
    EXPECT_EQ(Edits(pages.Page(0)).size(), 1U);
    EXPECT_EQ(pages.tabText(1), "Notas del cliente");
    EXPECT_EQ(Descendants<TZorDBMemo>(pages.Page(1)).size(), 1U);

    // A second call reuses the pages and goes on below the first edit.
    CrearCamposFromDataset(source, &pages, false);
    EXPECT_EQ(pages.PageCount(), 2);
    ASSERT_EQ(Edits(pages.Page(0)).size(), 2U);
    // The first edit occupies 4 to 24, and the gap of 4 puts the next one at 28. The edits of the
    // earlier call stay, so the new ones have to be placed around them.
    EXPECT_EQ(Edits(pages.Page(0))[1]->geometry().top(), 28);

    // A plain panel has no pages to add, so the same memo field is expected to cover the panel's
    // whole area instead.
    CrearCamposFromDataset(source, panel, false);
    auto* memo = Descendants<TZorDBMemo>(panel).at(0);
    ASSERT_NE(memo, nullptr);
    // The geometry is read once the form is shown and active, so that any pending layout has run.
    form.Show();
    EXPECT_EQ(memo->geometry(), panel->rect());
}

TEST_F(CrearCamposTest, GridModeMakesOneGridAndReusesIt) {
    AbrirCampos(dataSet, 2);
    EXPECT_EQ(CrearCamposFromDataset(source, panel, true).anchura, 0);
    // A second source with another dataset shows that the existing grid is bound again. Repeating
    // the call with the first source could not tell that from a grid left untouched.
    MemoryData other;
    AbrirCampos(other, 1);
    DataSource otherSource;
    otherSource.SetDataSet(&other);
    CrearCamposFromDataset(otherSource, panel, true);
    const auto grids = Descendants<grid::TZorDBGrid>(panel);
    ASSERT_EQ(grids.size(), 1U);
    EXPECT_EQ(grids[0]->objectName(), "ZorDBGrid0");
    EXPECT_EQ(grids[0]->GetDataSource(), &otherSource);
}

TEST_F(CrearCamposTest, ClosedDatasetAndUnusableContainerRaise) {
    // The definition exists but the dataset is not opened, so it is the closed state that raises
    // and not a lack of fields.
    dataSet.GetFieldDefs().Add("CAMPO1", FieldType::Integer);
    try {
        CrearCamposFromDataset(source, panel, false);
        // ADD_FAILURE records the failure without throwing, so the catch below sees only what the
        // call itself raised.
        ADD_FAILURE() << "a closed dataset was accepted";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(),
                     "Solo se puede crear los campos de introducida desde un dataset abierto "
                     "(ZorvoUtilsWin.CrearCamposFromDataset)");
    }
    // Opened now, so that the container is the only thing left to object to in the second call.
    dataSet.Open();
    QLineEdit edit;
    try {
        CrearCamposFromDataset(source, &edit, false);
        ADD_FAILURE() << "a line edit was accepted as container";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "No se puede usar controles de tipo QLineEdit en la función GetInsWinCtl");
    }
}

// Placement around controls already in the container.
TEST(PosicionNuevoCampoTest, PlacementRules) {
    // One placement: the controls already present, the size of the new field, and the expected
    // result. A case that gives no label width uses 123, which puts column 0 at 123 + 6 = 129.
    struct Case {
        const char* what;
        std::vector<std::pair<QRect, bool>> children;  // geometry, visible
        int width;
        int height;
        // QRect serves here as a holder of four numbers. Its width and height slots carry the
        // needed right and bottom edges, so {129, 4, 255, 28} means right 129 + 120 + 6 and bottom
        // 4 + 20 + 4.
        QRect place;  // left, top, needed right, needed bottom
        int labelWidth = 123;
    };
    // In the invisible case the hidden control ends at 28 + 40 = 68, so the field starts at 72 and
    // needs 72 + 20 + 4 = 96. In the wrapping case the field would start at 224 and need 248, over
    // 240, so it moves to the next column. The needed bottom stays 224, because the old control
    // still counts.
    const Case cases[] = {
        {"empty container: column 0", {}, 120, 20, {129, 4, 255, 28}},
        {"a width of 300 needs a right edge of 435", {}, 300, 20, {129, 4, 435, 28}},
        {"below the last control of the column", {{{129, 4, 120, 20}, true}}, 120, 20, {129, 28, 255, 52}},
        {"an invisible control does not choose the column but pushes down",
         {{{129, 4, 120, 20}, true}, {{200, 28, 40, 40}, false}},
         120,
         20,
         {129, 72, 255, 96}},
        {"a field as tall as the column minus 8 never wraps",
         {{{129, 4, 120, 20}, true}},
         120,
         232,
         {129, 28, 255, 264}},
        {"a full column wraps to the next", {{{129, 200, 120, 20}, true}}, 120, 20, {266, 4, 392, 224}},
        {"a label room 20 wider moves column 0 by 20", {}, 120, 20, {149, 4, 275, 28}, 143},
        {"and the next column by 40", {{{149, 200, 120, 20}, true}}, 120, 20, {306, 4, 432, 224}, 143},
    };
    for (const Case& c : cases) {
        QWidget container;
        for (const auto& [box, visible] : c.children) {
            auto* child = new QWidget(&container);
            child->setGeometry(box);
            // The container itself is never shown, so isVisible() would be false for each child.
            // What tells the cases apart is whether the child was explicitly shown or hidden.
            child->setVisible(visible);
            if (!visible) child->hide();
        }
        // The fixed arguments are the gap of 4 above and below a field, the margin of 6 to its
        // right, and the column height of 240.
        const PosicionCampo place = PosicionNuevoCampo(&container, c.labelWidth, c.width, c.height, 4, 6, 240);
        EXPECT_EQ(QRect(place.left, place.top, place.right, place.bottom), c.place) << c.what;
    }
}

}  // namespace
}  // namespace zor::test

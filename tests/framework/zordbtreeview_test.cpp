// The data-aware tree view over memory datasets: the tree built in both
// modes (codes and parent field), children read before their parents,
// orphans and cycles; the record and the node moving together; colours;
// the selection mirrored with a multi-select grid; the key map agreeing
// with a scan of the nodes; the keys of the tree itself.

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "framework/grid/zordbgrid.h"
#include "framework/tree/zordbtreeview.h"
#include "framework/tree/zordbtreeviewdrop.h"
#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/guard.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::tree;
using namespace zor::test;

namespace {

// CODIGO, PADRE, NOMBRE, ROJO, AZUL.
struct Row {
    const char* code;
    const char* parent;  // null: NULL
    const char* name;
    // Both colour flags default to "N", so only the colour test needs to give them.
    const char* red = "N";
    const char* blue = "N";
};

// Expects a dataset that is still closed and without fields, since the definitions are added
// before Open.
void Fill(MemoryData& data, const std::vector<Row>& rows) {
    data.GetFieldDefs().Add("CODIGO", FieldType::String, 20);
    data.GetFieldDefs().Add("PADRE", FieldType::String, 20);
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    data.GetFieldDefs().Add("ROJO", FieldType::String, 1);
    data.GetFieldDefs().Add("AZUL", FieldType::String, 1);
    data.Open();
    for (const Row& row : rows) {
        data.Append();
        data.FieldByName("CODIGO").SetAsString(row.code);
        // Without a parent the field is left unassigned, so it stays NULL and the record becomes a
        // root.
        if (row.parent != nullptr) data.FieldByName("PADRE").SetAsString(row.parent);
        data.FieldByName("NOMBRE").SetAsString(row.name);
        data.FieldByName("ROJO").SetAsString(row.red);
        data.FieldByName("AZUL").SetAsString(row.blue);
        data.Post();
    }
    // Back to the first record, so that binding finds a known current record; the tests expect its
    // node to be the current one.
    data.First();
}

// The tree as text: one line per node, indented two blanks a level.
std::string Shape(const QTreeWidget& tree) {
    std::string text;
    // The iterator's constructor takes a non-const pointer, but the tree is only read here.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) ++depth;
        text += std::string(static_cast<std::size_t>(2 * depth), ' ') + (*it)->text(0).toStdString() + "\n";
    }
    return text;
}

// A form with a tree, and a grid beside it on request, both owned by the form. The source is
// declared last and so destroyed first, while the dataset comes from outside and must outlive this
// object; the tests declare it earlier for that reason.
struct TreeForm {
    QWidget form;
    grid::TZorDBGrid* grid = nullptr;
    TZorDBTreeView* tree;
    DataSource source;

    TreeForm(DataSet& data, bool codes, bool withGrid = false) {
        form.setWindowTitle("Familias");
        form.resize(560, 300);
        auto* layout = new QHBoxLayout(&form);
        tree = new TZorDBTreeView(&form);
        layout->addWidget(tree);
        if (withGrid) {
            grid = new grid::TZorDBGrid(&form);
            grid->MultiSelect = true;
            layout->addWidget(grid);
        }
        source.SetDataSet(&data);
        tree->KeyFieldName = "CODIGO";
        // This is the only setting that differs between the modes: with no parent field, the tree
        // takes the hierarchy from the codes.
        tree->RefFieldName = codes ? "" : "PADRE";
        tree->LabelFieldName = "NOMBRE";
    }
    // Binding the tree last builds it once, with every setting in place.
    void Bind() {
        // The grid goes first, so that it already hangs on the source when the tree is linked and
        // looks for a grid sharing it.
        if (grid != nullptr) grid->SetDataSource(&source);
        tree->SetDataSource(&source);
    }
};

// The four records of the codes example, as codes or with a parent field.
std::vector<Row> Example(bool codes) {
    // Both lists describe the same tree, Clavos and Tornillos under Ferretería: "01|02" carries
    // its parent in the code, while "12" names "01" in PADRE.
    if (codes)
        return {{"01", nullptr, "Ferretería"}, {"01|01", nullptr, "Clavos"}, {"01|02", nullptr, "Tornillos"},
                {"02", nullptr, "Pintura"}};
    return {{"01", nullptr, "Ferretería"}, {"11", "01", "Clavos"}, {"12", "01", "Tornillos"},
            {"02", nullptr, "Pintura"}};
}

// The parameter is true for codes and false for the parent field.
class TreeModes : public ::testing::TestWithParam<bool> {};

TEST_P(TreeModes, TwoRootsAndChildTextsFromTheLastSegment) {
    const bool codes = GetParam();
    MemoryData data;
    Fill(data, Example(codes));
    TreeForm view(data, codes);
    view.tree->JoinIdAndLabel = true;
    view.Bind();
    // In code mode a child shows the last segment only, "01|02" as "02 - Tornillos". With a parent
    // field the key has no segments and is shown whole, as in "12 - Tornillos".
    const std::string expected = codes ? "01 - Ferretería\n  01 - Clavos\n  02 - Tornillos\n02 - Pintura\n"
                                       : "01 - Ferretería\n  11 - Clavos\n  12 - Tornillos\n02 - Pintura\n";
    EXPECT_EQ(Shape(*view.tree), expected);
    EXPECT_EQ(view.tree->topLevelItemCount(), 2);
    EXPECT_TRUE(view.tree->topLevelItem(0)->isExpanded());
    // The current record's node is the current node.
    EXPECT_EQ(view.tree->currentItem(), view.tree->FindNodeByKey(Variant("01")));
    GrabShot(&view.form, codes ? "codes" : "parent");
}

TEST_P(TreeModes, ChildBeforeParentOnceAndOrphanAsRoot) {
    const bool codes = GetParam();
    MemoryData data;
    if (codes)
        Fill(data, {{"01|01", nullptr, "Clavos"}, {"09|01", nullptr, "Huérfano"}, {"01", nullptr, "Ferretería"}});
    else
        Fill(data, {{"11", "01", "Clavos"}, {"91", "09", "Huérfano"}, {"01", nullptr, "Ferretería"}});
    TreeForm view(data, codes);
    view.Bind();
    EXPECT_EQ(Shape(*view.tree), "Huérfano\nFerretería\n  Clavos\n");
    EXPECT_EQ(view.tree->FindNodeByKey(Variant("09")), nullptr) << "no node for the missing parent";
}

INSTANTIATE_TEST_SUITE_P(BothModes, TreeModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Codes" : "ParentField"; });

// A names B and B names A, so neither can be reached from a root, and the same goes for C naming
// itself. Binding reports the error without throwing it to the caller, whereas a direct BuildTree
// throws; both ways are tried.
TEST(TreeView, CyclesAndSelfParentsNameTheirKeysAndControlsComeBack) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"two records naming each other", {{"01", nullptr, "Raíz"}, {"A", "B", "a"}, {"B", "A", "b"}}, {"A", "B"}},
        {"a record naming itself", {{"01", nullptr, "Raíz"}, {"C", "C", "c"}}, {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryData data;
        Fill(data, c.rows);
        TreeForm view(data, false);
        {
            // Lives only in this block, so it gathers the errors of binding and is gone before
            // BuildTree is called directly.
            ReportedErrors caught;
            view.Bind();
            ASSERT_FALSE(caught.messages.empty()) << "binding reports the cycle";
        }
        try {
            view.tree->BuildTree();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            const std::string message = error.Message();
            const std::string head = kDependenciaCiclica;
            ASSERT_EQ(message.substr(0, head.size()), head);
            // The message is the fixed head followed by the list of keys, which is cut off and
            // split. Sorting keeps the check from depending on the order in which the cycle was
            // walked.
            std::vector<std::string> keys = SplitFieldNames(message.substr(head.size()));
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(keys, c.keys);
        }
        // The build must enable the controls again even when it leaves by an exception, or
        // everything bound to the dataset would stay frozen.
        EXPECT_FALSE(data.ControlsDisabled());
        // Raíz does not belong to the cycle and keeps its node.
        EXPECT_EQ(Shape(*view.tree), "Raíz\n") << "what could be placed stays";
    }
}

// A label change touches just the text of the existing node, while a parent change alters the
// structure and needs a rebuild.
TEST(TreeView, LabelEditInPlaceParentChangeRebuilds) {
    MemoryData data;
    Fill(data, Example(false));
    TreeForm view(data, false);
    view.Bind();
    ASSERT_TRUE(data.Locate("CODIGO", Variant("12")));
    TZorDBTVNode* node = view.tree->FindNodeByKey(Variant("12"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(view.tree->currentItem(), node) << "a scroll selects the record's node";
    data.Edit();
    data.FieldByName("NOMBRE").SetAsString("Tuercas");
    EXPECT_EQ(view.tree->FindNodeByKey(Variant("12")), node) << "the same node";
    EXPECT_EQ(node->text(0).toStdString(), "Tuercas");
    data.FieldByName("PADRE").SetAsString("02");
    // The parent change discards the nodes, so the pointer held in node must not be used from here
    // on. The tree stays empty until Post, after which Tuercas appears under Pintura.
    EXPECT_EQ(view.tree->FindNodeByKey(Variant("12")), nullptr) << "rebuilt while editing: empty";
    data.Post();
    EXPECT_EQ(Shape(*view.tree), "Ferretería\n  Clavos\nPintura\n  Tuercas\n");
}

TEST(TreeView, NodeAndRecordMoveTogether) {
    MemoryData data;
    Fill(data, Example(true));
    TreeForm view(data, true);
    view.Bind();
    view.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.form));
    TZorDBTVNode* paint = view.tree->FindNodeByKey(Variant("02"));
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree widget.
    QTest::mouseClick(view.tree->viewport(), Qt::LeftButton, {}, view.tree->visualItemRect(paint).center());
    EXPECT_EQ(data.FieldByName("CODIGO").AsString(), "02");
    data.First();
    EXPECT_EQ(view.tree->currentItem(), view.tree->FindNodeByKey(Variant("01")));
    // Ctrl+End goes to the last node of the level, and the record follows.
    QTest::keyClick(view.tree, Qt::Key_End, Qt::ControlModifier);
    // From "01" the last node of the same level is "02"; the child "01|02" is not on that level.
    EXPECT_EQ(data.FieldByName("CODIGO").AsString(), "02");
    // Esc cancels a pending edit first.
    data.Edit();
    data.FieldByName("NOMBRE").SetAsString("Otra");
    QTest::keyClick(view.tree, Qt::Key_Escape);
    // Esc has to leave the edit state and also bring back the stored name, so both are checked.
    EXPECT_EQ(data.State(), DataSetState::Browse);
    EXPECT_EQ(data.FieldByName("NOMBRE").AsString(), "Pintura");
}

// Record 1 meets both rules and must come out red; the others meet one rule or none.
TEST(TreeView, RedBeatsBlue) {
    MemoryData data;
    Fill(data, {{"1", nullptr, "Las dos", "S", "S"}, {"2", nullptr, "Azul", "N", "S"},
                {"3", nullptr, "Ninguna", "N", "N"}, {"4", nullptr, "Roja", "S", "N"}});
    TreeForm view(data, true);
    // Each rule is written as field=value and is set before binding, so the first build already
    // colours the nodes.
    view.tree->SetRedFieldNameValue("ROJO=S");
    view.tree->SetBlueFieldNameValue("AZUL=S");
    view.Bind();
    const auto colour = [&](const char* key) {
        return view.tree->FindNodeByKey(Variant(key))->foreground(0).color();
    };
    EXPECT_EQ(colour("1"), QColor(Qt::red));
    EXPECT_EQ(colour("2"), QColor(Qt::blue));
    // The brush style is checked here, because an unset brush still reports a colour.
    EXPECT_EQ(view.tree->FindNodeByKey(Variant("3"))->foreground(0).style(), Qt::NoBrush);
    EXPECT_EQ(colour("4"), QColor(Qt::red));
    // A changed rule field repaints the node.
    ASSERT_TRUE(data.Locate("CODIGO", Variant("2")));
    data.Edit();
    data.FieldByName("ROJO").SetAsString("S");
    // Record 2 now meets both rules and turns red while the edit is still open, without a Post.
    EXPECT_EQ(colour("2"), QColor(Qt::red));
    GrabShot(&view.form);
}

TEST(TreeView, SelectionMirrorsAMultiSelectGrid) {
    MemoryData data;
    std::vector<Row> rows;
    const char* codes[] = {"1", "2", "3", "4", "5", "6"};
    for (const char* code : codes) rows.push_back({code, nullptr, code});
    Fill(data, rows);
    TreeForm view(data, true, true);
    // The grid is bound by hand instead of through Bind, because rows must be picked in it before
    // the tree is linked.
    view.grid->SetDataSource(&view.source);
    // Rows 3 and 5 picked in the grid before the tree is linked.
    for (int row : {2, 4}) view.grid->SelectRow(data.BookmarkOfRow(row), true);
    view.tree->SetDataSource(&view.source);
    ASSERT_EQ(view.tree->Grid(), view.grid) << "the grid of the same source is found";
    EXPECT_EQ(view.tree->selectionMode(), QAbstractItemView::MultiSelection);
    std::vector<std::string> selected;
    for (QTreeWidgetItem* item : view.tree->selectedItems()) selected.push_back(item->text(0).toStdString());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"3", "5"}));
    // Taking over the grid's selection must not make any node current.
    EXPECT_EQ(view.tree->currentItem(), nullptr);

    view.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.form));
    TZorDBTVNode* first = view.tree->FindNodeByKey(Variant("1"));
    QTest::mouseClick(view.tree->viewport(), Qt::LeftButton, {}, view.tree->visualItemRect(first).center());
    // In multi-selection a click adds to what is selected: "1" joins "3" and "5".
    EXPECT_EQ(view.tree->selectedItems().size(), 3);
    std::vector<Bookmark> expected{data.BookmarkOfRow(0), data.BookmarkOfRow(2), data.BookmarkOfRow(4)};
    std::vector<Bookmark> picked = view.grid->SelectedRows();
    const auto order = [](Bookmark a, Bookmark b) { return a.value < b.value; };
    // Neither list promises an order, so both are sorted by bookmark value before comparing.
    std::sort(picked.begin(), picked.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(picked, expected);
    // The click on the tree must also reach the grid: row 0 is now picked, and row 1 was never
    // touched.
    EXPECT_TRUE(view.grid->Model().RowPicked(0));
    EXPECT_FALSE(view.grid->Model().RowPicked(1));
    GrabShot(&view.form);
}

// The plain scan in display order is the reference that the key lookup must match. Key "03" has no
// node, so scanned stays null and the lookup must return null too.
TEST(TreeView, KeyMapAgreesWithAScanOfTheNodes) {
    MemoryData data;
    // Key 01|01 twice: both become nodes, the first in display order wins.
    Fill(data, {{"01", nullptr, "a"}, {"01|01", nullptr, "b"}, {"02", nullptr, "c"}, {"02|01", nullptr, "d"},
                {"01|01", nullptr, "e"}, {"02|01|05", nullptr, "f"}});
    TreeForm view(data, true);
    view.Bind();
    for (const char* key : {"01", "01|01", "02", "02|01", "02|01|05", "03"}) {
        SCOPED_TRACE(key);
        QTreeWidgetItem* scanned = nullptr;
        for (QTreeWidgetItemIterator it(view.tree); *it != nullptr; ++it) {
            // The cast relies on the tree holding only nodes of its own type.
            if (static_cast<TZorDBTVNode*>(*it)->Data()->Clave == Variant(key)) {
                scanned = *it;
                break;
            }
        }
        EXPECT_EQ(view.tree->FindNodeByKey(Variant(key)), scanned);
    }
    // The two "01|01" nodes share one data object, so reading "e" also replaces the text "b" of
    // the first.
    EXPECT_EQ(Shape(*view.tree), "a\n  e\n  e\nc\n  d\n    f\n") << "one node data per key: the later text";
}

TEST(TreeView, TextsAndKeys) {
    TZorDBTreeView tree;
    // The parent is whatever stands before the last separator: "01|05|07" gives "01|05". A code
    // without a separator has no parent and gives null.
    EXPECT_EQ(tree.GetParentKey(Variant("01|05|07")), Variant("01|05"));
    EXPECT_TRUE(tree.GetParentKey(Variant("01")).IsNull());
    tree.NodeSeparator = '.';
    EXPECT_EQ(tree.GetParentKey(Variant("1.2")), Variant("1"));
    // With JoinIdAndLabel still off, the whole text is the label and the id stays empty, even
    // though it holds a separator.
    EXPECT_EQ(tree.SplitIdAndLabel("07 - Tornillos"), (std::pair<std::string, std::string>{"", "07 - Tornillos"}));
    tree.JoinIdAndLabel = true;
    // The split is made at the first separator only, so a label may contain " - " itself. With no
    // separator at all, everything is label.
    EXPECT_EQ(tree.SplitIdAndLabel("07 - Tornillos - M3"),
              (std::pair<std::string, std::string>{"07", "Tornillos - M3"}));
    EXPECT_EQ(tree.SplitIdAndLabel("Tornillos"), (std::pair<std::string, std::string>{"", "Tornillos"}));
    tree.IdAndLabelSeparator.clear();
    // With joining on, an empty separator leaves no place to split, so it raises an error instead
    // of returning a guess.
    EXPECT_THROW(tree.SplitIdAndLabel("x"), Exception);
}

// No modifier drops below the target and Ctrl alone beside it. The keypad flag counts as no
// modifier, and Shift, Alt or Ctrl with Shift do nothing.
TEST(TreeView, DropModifiers) {
    EXPECT_EQ(AccionDeSoltar(Qt::NoModifier), DropAction::Debajo);
    EXPECT_EQ(AccionDeSoltar(Qt::KeypadModifier), DropAction::Debajo);
    EXPECT_EQ(AccionDeSoltar(Qt::ControlModifier), DropAction::AlLado);
    EXPECT_EQ(AccionDeSoltar(Qt::ShiftModifier), DropAction::Nada);
    EXPECT_EQ(AccionDeSoltar(Qt::AltModifier), DropAction::Nada);
    EXPECT_EQ(AccionDeSoltar(Qt::ControlModifier | Qt::ShiftModifier), DropAction::Nada);
}

}  // namespace

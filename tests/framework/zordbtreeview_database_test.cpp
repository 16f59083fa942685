// The tree view writing a company database opened with the embedded
// engine: a child node typed in place becomes a record, Esc leaves none; a
// branch of codes moves with one statement that touches nothing outside
// it (codes holding "_", "%" or a quote included); a drop into the moved
// branch, a taken key and a failing statement leave the database and the
// tree as they were; incremental keys take their children along.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zoribtable.h"
#include "database/zorleedicint.h"
#include "framework/tree/zordbtreeview.h"
#include "framework/tree/zordbtreeviewdrop.h"
#include "platform/data/datasource.h"
#include "tests/database/schemafixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::tree;
using namespace zor::test;

namespace {

// Each node's depth is found by climbing to its root, so a top-level node gets no indent and "07 -
// Tornillos" under "01" gets two blanks. The iterator visits a parent before its children, and
// collapsed nodes too.
std::string Shape(QTreeWidget& tree) {
    std::string text;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) ++depth;
        text += std::string(static_cast<std::size_t>(2 * depth), ' ') + (*it)->text(0).toStdString() + "\n";
    }
    return text;
}

// Each test gets its own form, tree, table and transaction on the database that Schema provides. A
// test calls Codes (or Numbers in the derived class) once; that fills a table and ends in Open,
// which binds the tree. The tree belongs to form_, so nothing here deletes it.
class TreeDatabase : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
        form_.setWindowTitle("Familias");
        form_.resize(420, 360);
        auto* layout = new QVBoxLayout(&form_);
        tree_ = new TZorDBTreeView(&form_);
        layout->addWidget(tree_);
    }

    void TearDown() override {
        // The tree lets go of the source first: source_ and table_ are declared after form_ and so
        // destroyed before it, while the tree lives until the form goes. Then the table closes,
        // the open transaction is committed, and only after that does the base class clean up.
        tree_->SetDataSource(nullptr);
        table_.Close();
        if (transaction_.Active()) transaction_.Commit();
        Schema::TearDown();
    }

    // A code tree: CODIGO is the path, NOMBRE the label.
    void Codes(const std::vector<std::pair<const char*, const char*>>& rows) {
        Execute("create table FAMILIA (CODIGO varchar(40) not null primary key, NOMBRE varchar(40))");
        for (const auto& [code, name] : rows) Execute("insert into FAMILIA values (?, ?)", {Variant(code), Variant(name)});
        // Set before Open, because binding builds the node texts: "01" and "Ferretería" become "01
        // - Ferretería".
        tree_->JoinIdAndLabel = true;
        Open("FAMILIA", "");
    }

    void Open(const char* table, const char* parentField) {
        table_.SetDatabase(&database_);
        table_.SetTransaction(&transaction_);
        table_.SetTableName(table);
        table_.Open();
        // Wrapping the literal in std::string compares characters; two const char* would compare
        // addresses.
        tree_->KeyFieldName = table == std::string("FAMILIA") ? "CODIGO" : "ID";
        // An empty parent field selects the code mode, where the parent is read from the key
        // itself ("01|02" lies under "01"). "PADRE" selects the parent-field mode.
        tree_->RefFieldName = parentField;
        tree_->LabelFieldName = "NOMBRE";
        source_.SetDataSet(&table_);
        // Binding comes after the field names, since it builds the tree from them.
        tree_->SetDataSource(&source_);
        form_.show();
        // Clicks, item rectangles and the visibility check in Editor need a window that is really
        // on screen. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    }

    QPoint At(const char* key) {
        TZorDBTVNode* node = tree_->FindNodeByKey(Variant(key));
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // A missing key is reported and an empty point returned.
        EXPECT_NE(node, nullptr) << key;
        return node != nullptr ? tree_->visualItemRect(node).center() : QPoint();
    }

    // The open editor of a node (closed ones wait hidden for deletion).
    QLineEdit* Editor() {
        // The search is recursive, so it also reaches an editor placed under the tree's viewport.
        for (QLineEdit* edit : tree_->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }

    void Select(const char* key) { tree_->setCurrentItem(tree_->FindNodeByKey(Variant(key))); }

    // Moves the node of `from` under (or beside) the node of `to`.
    bool Move(const char* from, const char* to, bool beside = false) {
        Select(from);
        // MoveNode receives only the target point, so the node to move must already be current.
        // The point is taken after Select because making a node current can scroll the view and
        // shift its coordinates.
        const QPoint target = At(to);
        return tree_->MoveNode(target.x(), target.y(), beside);
    }

    std::vector<Row> Familias() { return Rows("select CODIGO, NOMBRE from FAMILIA order by CODIGO"); }

    QWidget form_;
    TZorDBTreeView* tree_ = nullptr;
    FbTransaction transaction_;
    TZorIBTable table_;
    DataSource source_;
};

TEST_F(TreeDatabase, ChildTypedInPlaceIsWrittenEscLeavesNoRecord) {
    Codes({{"01", "Ferretería"}, {"02", "Pintura"}});
    Select("01");
    ASSERT_TRUE(tree_->InsertarNodo(-2, -2, true, Variant::Null(), ""));
    auto* editor = Editor();
    ASSERT_NE(editor, nullptr) << "the new node's editor is open";
    EXPECT_EQ(editor->text().toStdString(), kTextoNodoNuevo);
    // Selecting everything makes the typed text replace the initial text instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, "07 - Tornillos");
    GrabShot(&form_, "editing");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate closes its editor queued
    // The typed text is split into id "07" and label "Tornillos"; the id is joined to the parent's
    // key "01", giving the code "01|07".
    EXPECT_EQ(Familias(), (std::vector<Row>{{"01", "Ferretería"}, {"01|07", "Tornillos"}, {"02", "Pintura"}}));
    EXPECT_EQ(Shape(*tree_), "01 - Ferretería\n  07 - Tornillos\n02 - Pintura\n");
    EXPECT_NE(tree_->FindNodeByKey(Variant("01|07")), nullptr);

    // Renaming with another id changes the label only.
    Select("01|07");
    tree_->editItem(tree_->currentItem(), 0);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "99 - Tuercas");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate closes its editor queued
    // The typed "99" is dropped: the key stays "01|07", the label becomes "Tuercas", and the
    // node's text is put together again from the two.
    EXPECT_EQ(Familias(), (std::vector<Row>{{"01", "Ferretería"}, {"01|07", "Tuercas"}, {"02", "Pintura"}}));
    EXPECT_EQ(tree_->currentItem()->text(0).toStdString(), "07 - Tuercas");
    EXPECT_TRUE(form_.isVisible()) << "the editor's Enter is no Enter of the tree";

    // Esc: the node stays as "Cambiar", no record is written.
    Select("02");
    ASSERT_TRUE(tree_->InsertarNodo(-2, -2, true, Variant::Null(), ""));
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "03 - Rodillos");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shape(*tree_), "01 - Ferretería\n  07 - Tuercas\n02 - Pintura\n  Cambiar\n");
    EXPECT_EQ(Value("select count(*) from FAMILIA"), "3");
    GrabShot(&form_);
}

// The neighbours are chosen to catch a loose match. "01|020" begins with "01|02" but is no child
// of it; read as a pattern, "A_B" would also match "AXB", and "P%" would match "PZ|01". All of
// these must keep their codes.
TEST_F(TreeDatabase, BranchOfCodesMovesAndNothingElse) {
    Codes({{"01", "Ferretería"}, {"01|02", "Tornillos"}, {"01|02|07", "M3"}, {"01|020", "Vecino"},
           {"05", "Pintura"}, {"A_B", "Guion"}, {"A_B|01", "Hijo"}, {"AXB", "Equis"}, {"AXB|01", "Otro hijo"},
           {"Q'1", "Comilla"}, {"Q'1|01", "Hijo comilla"}, {"P%", "Porcentaje"}, {"PZ|01", "Zeta"}});
    EXPECT_TRUE(Move("01|02", "05"));
    EXPECT_TRUE(Move("A_B", "05"));
    EXPECT_TRUE(Move("Q'1", "05"));
    EXPECT_TRUE(Move("P%", "05"));
    // Beside a top-level node, a top-level node stays as it is.
    EXPECT_TRUE(Move("AXB", "01", true));
    // Only the part up to the moved node's last segment changes: "01|02|07" becomes "05|02|07",
    // and "A_B|01" becomes "05|A_B|01".
    EXPECT_EQ(Rows("select CODIGO from FAMILIA order by CODIGO"),
              (std::vector<Row>{{"01"}, {"01|020"}, {"05"}, {"05|02"}, {"05|02|07"}, {"05|A_B"}, {"05|A_B|01"},
                                {"05|P%"}, {"05|Q'1"}, {"05|Q'1|01"}, {"AXB"}, {"AXB|01"}, {"PZ|01"}}));
    // Back to the top, beside 01.
    EXPECT_TRUE(Move("05|02", "01", true));
    // Going back to the top drops the prefix "05|" from the node and from its child, so both rows
    // must be found.
    EXPECT_EQ(Value("select count(*) from FAMILIA where CODIGO in ('02', '02|07')"), "2");
    EXPECT_EQ(tree_->currentItem(), tree_->FindNodeByKey(Variant("02"))) << "the moved record stays current";
    GrabShot(&form_);
}

TEST_F(TreeDatabase, RefusedAndFailedMovesChangeNothing) {
    Codes({{"01", "Ferretería"}, {"01|02", "Tornillos"}, {"01|02|07", "M3"}, {"05", "Pintura"},
           {"05|02", "Ocupado"}});
    const std::vector<Row> before = Familias();
    const std::string shape = Shape(*tree_);
    struct Case {
        const char* from;
        const char* to;
        const char* message;  // null: the server's own
    };
    // The first case drops a branch into its own grandchild, the second drops a node on itself.
    // All three run on the same tree, so each relies on the one before having changed nothing.
    const Case cases[] = {
        {"01", "01|02|07", kMoverDentroDeSiMismo},
        {"01|02", "01|02", kMoverDentroDeSiMismo},
        {"01|02", "05", nullptr},  // 05|02 is taken: the primary key refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        try {
            Move(c.from, c.to);
            ADD_FAILURE() << "moved";
        } catch (const Exception& error) {
            // For the server's refusal any Exception will do, as its wording is not ours to fix.
            if (c.message != nullptr) {
                EXPECT_EQ(error.Message(), c.message);
            }
        }
        EXPECT_EQ(Familias(), before);
        EXPECT_EQ(Shape(*tree_), shape);
    }
}

class IncrementalTree : public TreeDatabase {
protected:
    void Numbers(const std::vector<std::tuple<int, int, const char*>>& rows) {
        Execute("create table NODO (ID integer not null primary key, PADRE integer, NOMBRE varchar(40))");
        for (const auto& [id, parent, name] : rows)
            Execute("insert into NODO values (?, ?, ?)",
                    {Variant(id), parent == 0 ? Variant::Null() : Variant(parent), Variant(name)});
        table_.CampoInc = "ID";
        Open("NODO", "PADRE");
    }
};

TEST_F(IncrementalTree, MovedNodeTakesAFreeNumberAndItsChildrenFollow) {
    Numbers({{10, 0, "Diez"}, {20, 0, "Veinte"}, {30, 20, "Hijo de veinte"}, {40, 0, "Cuarenta"}});
    ASSERT_TRUE(tree_->EsClaveIncremental());
    EXPECT_TRUE(Move("20", "10"));
    // Moving 20 under 10 gives it 15, halfway between 10 and the next key 20. Record 30 follows,
    // its PADRE going from 20 to 15. The coalesce shows the roots' NULL parent as 0.
    EXPECT_EQ(Rows("select ID, coalesce(PADRE, 0) from NODO order by ID"),
              (std::vector<Row>{{"10", "0"}, {"15", "10"}, {"30", "15"}, {"40", "0"}}));
    EXPECT_EQ(Shape(*tree_), "Diez\n  Veinte\n    Hijo de veinte\nCuarenta\n");
    // After the last node: lower bound + 10000.
    EXPECT_TRUE(Move("15", "40", true));
    // 40 is the highest key, so there is no upper bound: 40 + 10000 = 10040, and the child's PADRE
    // changes with it.
    EXPECT_EQ(Value("select ID from NODO where NOMBRE = 'Veinte'"), "10040");
    EXPECT_EQ(Value("select PADRE from NODO where NOMBRE = 'Hijo de veinte'"), "10040");
}

// Under 10 the new key would have to lie between 10 and 11, where no integer exists, so the move
// is refused before any row changes.
TEST_F(IncrementalTree, NoFreeNumberRefusesTheMove) {
    Numbers({{10, 0, "Diez"}, {11, 0, "Once"}, {12, 0, "Doce"}});
    const std::vector<Row> before = Rows("select ID, coalesce(PADRE, 0) from NODO order by ID");
    try {
        Move("12", "10");
        ADD_FAILURE() << "moved";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "No queda ningún número libre entre 10 y 11 para mover el elemento.");
    }
    EXPECT_EQ(Rows("select ID, coalesce(PADRE, 0) from NODO order by ID"), before);
}

TEST(TreeMoveStatement, ParametersAndQuotedNames) {
    // The equality catches the node itself and "starting with" its descendants; the latter knows
    // no wildcards, so "_" and "%" in a code are plain characters. The cast gives the first
    // parameter a type, with the width passed as the third argument.
    EXPECT_EQ(SentenciaMoverCodigos("FAMILIA", "CODIGO", 40),
              "update \"FAMILIA\" set \"CODIGO\" = cast(? as varchar(40)) || F_MID(\"CODIGO\", ?, "
              "F_STRINGLENGTH(\"CODIGO\") - ?) where \"CODIGO\" = ? or \"CODIGO\" starting with ?");
    // A name that already carries its quotes is not quoted again. The 18 characters run up to the
    // blank after the table name.
    EXPECT_EQ(SentenciaMoverCodigos("\"Mi tabla\"", "CODIGO", 10).substr(0, 18), "update \"Mi tabla\" ");
}

}  // namespace

// The database-bound form on a real database: refresh notices queued while
// the form is inactive reopen its dataset once on activation, on the same
// record; a notice for another table reopens nothing; the deferred post
// after a lookup posts, commits keeping the transaction open and reopens a
// dataset with manual insertion, unless the field delays the post.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>

#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "framework/ui/unitformbase.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"
#include "tests/support/fbfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// These tests drive a form, TFormLotes, bound to a table of three lots in a real embedded
// database. The fixture makes the table, sets this pointer and then has the form factory build the
// form, whose constructor takes just an owner and so reads the database from here. Messages are
// posted to the form and the event loop is run at once, so a test sees their effect on the next
// line. The results are read from the dataset's state, from a count of its openings, and through a
// second connection that sees committed data.
FbDatabase* baseDeDatos = nullptr;

class TFormLotes : public TFormBase {
public:
    explicit TFormLotes(QWidget* owner)
        : TFormBase(owner), lotes(Componente<TZorIBDataSet>()), source(Componente<DataSource>()) {
        setWindowTitle("Lotes");
        (new QVBoxLayout(this))->addWidget(new QLabel("Lotes de envío", this));
        IBT().SetDefaultDatabase(baseDeDatos);
        lotes.SetDatabase(baseDeDatos);
        lotes.SetTransaction(&IBT());
        lotes.SetSelectSQL("select ID, NOMBRE from SS_LOTE order by ID");
        lotes.ModifySQL = "update SS_LOTE set NOMBRE = :NOMBRE where ID = :OLD_ID";
        // Reopening on the same record leaves no other trace, so the tests count openings here.
        // The first one comes while the factory creates the form: the count is already 1 before it
        // is shown.
        lotes.AfterOpen = [this](DataSet&) { ++aperturas; };
        source.SetDataSet(&lotes);
        RefrescarDatasets = true;
    }
    void DoAbrirDatasets() override { lotes.Open(); }
    TZorIBDataSet& lotes;
    DataSource& source;
    int aperturas = 0;
};

class FormBaseData : public FbClientFixture {
protected:
    FormBaseData() : FbClientFixture(FbAccess::Embedded) {}
    void SetUp() override {
        FbClientFixture::SetUp();
        Execute({"create table SS_LOTE (ID integer not null primary key, NOMBRE varchar(30))",
                 "insert into SS_LOTE values (1, 'Facturas')", "insert into SS_LOTE values (2, 'Albaranes')",
                 "insert into SS_LOTE values (3, 'Pedidos')"});
        baseDeDatos = &database_;
        widgets::FormFactory::Instance().Register<TFormLotes>(
            "TFormLotes", {"TFormLotes", "TFormBase", "TZorFormBase", "TForm"});
        form = static_cast<TFormLotes*>(widgets::FormFactory::Instance().Create("TFormLotes", nullptr));
    }
    // Runs before the fixture's members are destroyed, so the form goes while the database it
    // points to still exists.
    void TearDown() override { delete form; }
    // The first line of the text names the table; a further line, as in "ID=2", may follow after a
    // line break. Events are processed before returning, so callers can check the result directly.
    void Avisar(const std::string& text) {
        widgets::PostFormEvent(form, new widgets::FormEvent(widgets::UWM_FORM_REFRESCO, text));
        QApplication::processEvents();
    }
    // std::any remembers the exact static type it was given, so callers must pass a Field* or a
    // DataSet* and not a pointer to a derived class.
    void PostDiferido(std::any target) {
        auto* event = new widgets::FormEvent(widgets::UWM_POSTDATASET);
        event->Data = std::move(target);
        widgets::PostFormEvent(form, event);
        QApplication::processEvents();
    }
    // The name another attachment sees for the row.
    std::string Comprometido(int id) {
        // A connection and transaction of its own: read through the form's transaction, a change
        // not yet committed would show too.
        FbDatabase other;
        Configure(other);
        other.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&other);
        transaction.StartTransaction();
        FbStatement query(&other, &transaction);
        query.SetSQL("select NOMBRE from SS_LOTE where ID = " + std::to_string(id));
        query.ExecQuery();
        const std::string name = query.Fields(0).AsString();
        query.Close();
        transaction.Commit();
        return name;
    }
    TFormLotes* form = nullptr;
};

TEST_F(FormBaseData, NoticesWhileInactiveReopenOnceOnActivation) {
    ASSERT_EQ(form->aperturas, 1);
    // Moves to ID 2, so that staying on the record can be told from landing on the first one after
    // a reopening.
    form->lotes.Next();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QTRY_VERIFY(otra.isActiveWindow() && !form->isActiveWindow());
    Avisar("SS_LOTE\r\nID=2");
    Avisar("SS_LOTE\r\nID=2");
    Avisar("SS_OTRA");
    EXPECT_EQ(form->aperturas, 1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QApplication::processEvents();
    // Two notices for the table were waiting, yet the count goes from 1 to 2, not 3.
    EXPECT_EQ(form->aperturas, 2);
    EXPECT_EQ(form->lotes.FieldByName("ID").AsInteger(), 2);
    // Active: another table's notice changes nothing, its own reopens.
    Avisar("SS_OTRA");
    EXPECT_EQ(form->aperturas, 2);
    Avisar("SS_LOTE");
    EXPECT_EQ(form->aperturas, 3);
    GrabShot(form);
}

TEST_F(FormBaseData, DeferredPostAfterALookup) {
    Field& nombre = form->lotes.FieldByName("NOMBRE");
    auto* delay = dynamic_cast<TZorFieldDelayPost*>(&nombre);
    ASSERT_NE(delay, nullptr);
    form->lotes.Edit();
    nombre.SetAsString("Facturas de marzo");
    delay->DelayPost = true;
    PostDiferido(&nombre);
    EXPECT_EQ(form->lotes.State(), DataSetState::Edit);

    delay->DelayPost = false;
    PostDiferido(&nombre);
    EXPECT_EQ(form->lotes.State(), DataSetState::Browse);
    // Still active although the other connection sees the new name: the commit kept the
    // transaction open.
    EXPECT_TRUE(form->IBT().Active());
    EXPECT_EQ(Comprometido(1), "Facturas de marzo");
    EXPECT_EQ(form->aperturas, 1);

    form->lotes.InsercionManual = true;
    form->lotes.Next();
    form->lotes.Edit();
    form->lotes.FieldByName("NOMBRE").SetAsString("Albaranes de abril");
    // The cast matters: without it the std::any would hold a TZorIBDataSet*, a different type to
    // whoever unpacks it.
    PostDiferido(static_cast<DataSet*>(&form->lotes));
    EXPECT_EQ(Comprometido(2), "Albaranes de abril");
    EXPECT_EQ(form->aperturas, 2);
    EXPECT_EQ(form->lotes.FieldByName("ID").AsInteger(), 2);
}

}  // namespace
}  // namespace zor::test

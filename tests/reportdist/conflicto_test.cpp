// Two users on one batch database (the loopback server): the program's
// batch form in this process, and another user's post in flight as a
// second attachment of the test whose transaction holds the rows it wrote.
// A post that meets that lock, in the record view, in a grid, or in the
// numbering series of a new batch, says in Spanish that another user is
// changing the record and keeps what was typed with the focus on it, and
// posts once the other user is done.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/reportdist/fichalotes.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

constexpr const char* kConflicto = "MsgError: Otro usuario está modificando este registro: vuelva a intentarlo "
                                   "dentro de un momento. Lo que ha escrito sigue en el formulario.";

// Another user's work in flight: what it writes stays locked until it
// commits (or goes, which rolls back).
class OtroUsuario {
public:
    explicit OtroUsuario(const DataModuleFixture& fixture) {
        fixture.Connect(database_);
        transaction_.SetDefaultDatabase(&database_);
        transaction_.Params().SetText("write\nread_committed\nrec_version\nnowait");
        transaction_.StartTransaction();
    }
    // The first column of the first row the statement gives, "" when none.
    std::string Ejecutar(const std::string& sql) {
        FbStatement statement(&database_, &transaction_);
        statement.SetSQL(sql);
        statement.ExecQuery();
        const std::string value =
            statement.FieldCount() > 0 && !statement.Eof() ? statement.Fields(0).AsString() : std::string();
        statement.Close();
        return value;
    }
    void Confirmar() { transaction_.Commit(); }

private:
    FbDatabase database_;
    FbTransaction transaction_;
};

class ConflictoLoopback : public FichaLotes<FbAccess::Loopback> {
protected:
    // The one message shown since the last call is the conflict's, with the
    // server's text after the Spanish line.
    void ConflictoMostrado() {
        ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
        EXPECT_THAT(prompter_.Asked[0], ::testing::StartsWith(kConflicto));
        EXPECT_GT(prompter_.Asked[0].size(), std::string(kConflicto).size()) << "the server's text follows";
        prompter_.Asked.clear();
    }
};

// The batch's name changed in the record view while another user's update
// of the batch is in flight.
TEST_F(ConflictoLoopback, AHeldRowInTheRecordViewKeepsTheTypedName) {
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    OtroUsuario otro(*this);
    // A change that writes the row as it was: only its lock matters here.
    otro.Ejecutar("update SS_LOTE set NOMBRE = NOMBRE where CODIGO = '1'");

    const std::string antes = form->Cab.FieldByName("NOMBRE").AsString();
    form->EdtNOMBRE->setFocus();
    QTest::keyClick(form->EdtNOMBRE->Edit(), Qt::Key_End);
    QTest::keyClicks(form->EdtNOMBRE->Edit(), " revisado");
    Tecla(Qt::Key_Return);
    // Enter took the focus on to the next field, and the failure gives it
    // back from the event queue: leaving that field on the way back is no
    // second post, and no second message.
    for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
    ConflictoMostrado();
    EXPECT_EQ(form->Cab.State(), DataSetState::Edit);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "1") << "still the batch being changed";
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), antes + " revisado");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtNOMBRE->Edit()));
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '1'"), antes);
    GrabShot(form);

    // The other user is done: the same key posts it.
    otro.Confirmar();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prompter_.Asked.empty()) << prompter_.Asked.front();
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '1'"), antes + " revisado");
}

// A task's name changed in the tasks grid while another user's update of
// the task is in flight.
TEST_F(ConflictoLoopback, AHeldRowInTheGridKeepsTheTypedCell) {
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    OtroUsuario otro(*this);
    otro.Ejecutar("update SS_TAREA set NOMBRE = NOMBRE where COD_LOTE = '1'");

    grid::TZorDBGrid* grid = form->GridLinGeneral;
    const int nombre = grid->Model().ColumnOfField(form->Lin.FindField("NOMBRE"));
    ASSERT_GE(nombre, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->Model().index(0, nombre)).center());
    for (QChar character : QString("Tarea nueva"))
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid, QString(character));
    ASSERT_EQ(form->Lin.State(), DataSetState::Edit);
    Tecla(Qt::Key_Return);
    ConflictoMostrado();
    EXPECT_EQ(form->Lin.State(), DataSetState::Edit);
    EXPECT_EQ(form->Lin.FieldByName("NOMBRE").AsString(), "Tarea nueva");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), nombre);
    EXPECT_TRUE(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(Value("select NOMBRE from SS_TAREA where COD_LOTE = '1'"), "Ventas de la semana");
    GrabShot(form);

    otro.Confirmar();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prompter_.Asked.empty()) << prompter_.Asked.front();
    EXPECT_EQ(form->Lin.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select NOMBRE from SS_TAREA where COD_LOTE = '1'"), "Tarea nueva");
}

// Two new batches at once: the other user's insert has taken the series'
// next number and not committed yet. Leaving the empty code of the new
// batch posts it with the series' code.
TEST_F(ConflictoLoopback, ANewBatchWhoseSeriesIsHeldStaysNewAndTakesTheNextCode) {
    // The series row exists, as after the first batch a company numbers.
    Execute("execute procedure XJ4_GEN_NRO_TABLA 'SS_LOTE'");
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    const std::string anterior = form->Cab.FieldByName("CODIGO").AsString();
    const std::string nombreAnterior = form->Cab.FieldByName("NOMBRE").AsString();
    OtroUsuario otro(*this);
    const std::string delOtro = otro.Ejecutar("execute procedure XJ4_GEN_NRO_TABLA 'SS_LOTE'");
    ASSERT_FALSE(delOtro.empty());

    Tecla(Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    Tecla(Qt::Key_Return);
    ConflictoMostrado();
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert) << "not back on batch " << anterior;
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtCODIGO->Edit()));
    EXPECT_EQ(form->EdtCODIGO->Edit()->text().toStdString(), "") << "the new batch's code, not " << anterior;

    // The other user is done: the same key posts the new batch with the
    // next code, and what is typed next goes into it.
    otro.Ejecutar("insert into SS_LOTE (CODIGO, NOMBRE) values ('" + delOtro + "', 'Del otro usuario')");
    otro.Confirmar();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prompter_.Asked.empty()) << prompter_.Asked.front();
    const std::string nuevo = std::to_string(std::stoi(delOtro) + 1);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), nuevo);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtNOMBRE->Edit()));
    QTest::keyClicks(QApplication::focusWidget(), "Lote a la vez");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(prompter_.Asked.empty()) << prompter_.Asked.front();
    EXPECT_EQ(Rows("select CODIGO, NOMBRE from SS_LOTE where CODIGO in ('" + anterior + "', '" + delOtro + "', '" +
                   nuevo + "') order by CODIGO"),
              (std::vector<Row>{{anterior, nombreAnterior}, {delOtro, "Del otro usuario"}, {nuevo, "Lote a la vez"}}));
}

}  // namespace
}  // namespace zor::test

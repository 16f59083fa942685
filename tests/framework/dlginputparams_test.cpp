// The parameter dialogs: the execution-date expression composed from the
// six spin edits, the calendar and memo pages, accepting and cancelling the
// one-parameter dialog; and the dialog that asks a statement's parameters
// on the demo database (no dialog without parameters, the simulation
// parameter hidden and filled, the values copied by position, a cancel
// leaving them alone).

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "database/zordb.h"
#include "database/zoribquery.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlginputparam.h"
#include "framework/dialogs/unitdlginputparams.h"
#include "platform/core/datetime.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// TextoFechaEjec does two things: it returns the text and it clamps the fixed day and month in the
// structure it is given. Both results are checked.
TEST(TextoFechaEjec, ComposesTheExecutionDateExpression) {
    struct Case {
        const char* what;
        // The six numbers are the relative day, month and year, then the fixed day, month and
        // year.
        TFechaEjec partes;
        const char* expected;
        int diaFijo, mesFijo;  // after clamping
    };
    // Each part is decided on its own: a fixed value above zero is written without a sign,
    // otherwise the relative one is written with its sign; if nothing is set the text is the bare
    // "_FE". So {5, 0, 0, -3, 13, 0} gives day -3 clamped to 0, hence +5; month 13 clamped to 12;
    // and year +0.
    const Case cases[] = {
        {"all relative zero", {}, "_FE", 0, 0},
        {"a day back", {-1, 0, 0, 0, 0, 0}, "_FE(-1/+0/+0)", 0, 0},
        {"first day of last month", {0, -1, 0, 1, 0, 0}, "_FE(1/-1/+0)", 1, 0},
        {"a fixed date", {0, 0, 0, 31, 12, 2024}, "_FE(31/12/2024)", 31, 12},
        {"a fixed day of 40 is 31", {0, 0, 0, 40, 0, 0}, "_FE(31/+0/+0)", 31, 0},
        {"a fixed month of 13 is 12, a negative day 0", {5, 0, 0, -3, 13, 0}, "_FE(+5/12/+0)", 0, 12},
        {"a year back without bounds", {0, 0, -INT_MAX, 0, 0, 0}, "_FE(+0/+0/-2147483647)", 0, 0},
        {"fixed zero falls back to the relative value", {2, 3, 4, 0, 0, 0}, "_FE(+2/+3/+4)", 0, 0},
    };
    for (const Case& c : cases) {
        // A copy, because the call changes the parts and the table is const.
        TFechaEjec partes = c.partes;
        EXPECT_EQ(TextoFechaEjec(partes), c.expected) << c.what;
        EXPECT_EQ(partes.DiaFijo, c.diaFijo) << c.what;
        EXPECT_EQ(partes.MesFijo, c.mesFijo) << c.what;
    }
}

// Types the value into the spin edit as the user does: select all, type,
// Enter is left out so that the dialog stays open.
void TeclearEnSpin(QSpinBox* spin, const QString& text) {
    // The editable text of a spin box is a child line edit, and the keys go there. With the old
    // value selected, the first key replaces it.
    QLineEdit* line = spin->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, text);
}

// For the one-parameter dialog, which needs no database. PedirParametro blocks while the dialog is
// open, so each test prepares a script first; its steps act inside the dialog, and the result is
// checked after the call returns.
class DlgInputParamTest : public ::testing::Test {
protected:
    void SetUp() override { widgets::FrameworkKeyFilter::Install(); }
};

TEST_F(DlgInputParamTest, RelativeAndFixedPartsExcludeEachOther) {
    Variant value = Variant("sin tocar");
    DialogScript<TDlgInputParam> script({[](TDlgInputParam& dialog) {
        EXPECT_EQ(dialog.PCTipos->currentWidget(), dialog.TSFechaEjec);
        // The bound is -INT_MAX and not INT_MIN, so the year's range is symmetric; the relative
        // day and month are held to 400.
        EXPECT_EQ(dialog.EdtAnoVar->minimum(), -INT_MAX);
        EXPECT_EQ(dialog.EdtAnoVar->maximum(), INT_MAX);
        EXPECT_EQ(dialog.EdtDiaVar->minimum(), -400);
        EXPECT_EQ(dialog.EdtMesVar->maximum(), 400);

        // Value and message follow the typing at once, with no Enter and no change of focus.
        TeclearEnSpin(dialog.EdtDiaVar, "-1");
        EXPECT_EQ(VarToStr(dialog.Valor), "_FE(-1/+0/+0)");
        EXPECT_EQ(dialog.MemoMsg->toPlainText().toStdString(), "_FE(-1/+0/+0)");

        // The fixed day 1 sets the relative day from -1 back to 0. The month is a separate part,
        // so it can still be relative: "_FE(1/-1/+0)".
        TeclearEnSpin(dialog.EdtDiaFijo, "1");
        EXPECT_EQ(dialog.EdtDiaVar->value(), 0) << "a fixed day resets the relative one";
        TeclearEnSpin(dialog.EdtMesVar, "-1");
        EXPECT_EQ(VarToStr(dialog.Valor), "_FE(1/-1/+0)");

        // Now the other way round: the fixed month 3 clears the relative -1, and then the relative
        // day 2 clears the fixed 1, which leaves "_FE(+2/3/+0)".
        TeclearEnSpin(dialog.EdtMesFijo, "3");
        EXPECT_EQ(dialog.EdtMesVar->value(), 0);
        TeclearEnSpin(dialog.EdtDiaVar, "2");
        EXPECT_EQ(dialog.EdtDiaFijo->value(), 0) << "a relative day resets the fixed one";
        EXPECT_EQ(VarToStr(dialog.Valor), "_FE(+2/3/+0)");

        // The spin edit accepts 40, and the clamped 31 is written back into it. The fixed day also
        // displaces the relative 2, so the text becomes "_FE(31/3/+0)".
        dialog.EdtDiaFijo->setValue(40);
        EXPECT_EQ(dialog.EdtDiaFijo->value(), 31);
        EXPECT_EQ(VarToStr(dialog.Valor), "_FE(31/3/+0)");
        GrabShot(&dialog);
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }});
    ASSERT_TRUE(PedirParametro(nullptr, value));
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(VarToStr(value), "_FE(31/3/+0)");
}

// One script serves two calls, one step for each. The second call starts with the date the first
// one left in value and replaces it with text.
TEST_F(DlgInputParamTest, CalendarGivesADateAndTheMemoItsText) {
    Variant value;
    DialogScript<TDlgInputParam> script({
        [](TDlgInputParam& dialog) {
            // The page in front decides what is returned, so the step changes page before it gives
            // the value.
            dialog.PCTipos->setCurrentWidget(dialog.TSFechaFija);
            dialog.Calendar1->setSelectedDate(QDate(2026, 2, 28));
            EXPECT_EQ(dialog.MemoMsg->toPlainText().toStdString(), "28/02/2026");
            GrabShot(&dialog, "calendario");
            QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
        },
        [](TDlgInputParam& dialog) {
            dialog.PCTipos->setCurrentWidget(dialog.TSMemo);
            // The memo does not start empty, so its text is selected for the typing to replace it.
            EXPECT_EQ(dialog.MemoParam->toPlainText().toStdString(), "MemoParam");
            dialog.MemoParam->selectAll();
            QTest::keyClicks(dialog.MemoParam, "Zona norte");
            GrabShot(&dialog, "memo");
            QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
        },
    });
    ASSERT_TRUE(PedirParametro(nullptr, value));
    // The calendar page gives a real date value; the day/month/year text is just what the message
    // shows.
    EXPECT_EQ(value.Type(), varDate);
    EXPECT_EQ(value.AsDateTime(), EncodeDate(2026, 2, 28));
    ASSERT_TRUE(PedirParametro(nullptr, value));
    EXPECT_EQ(VarToStr(value), "Zona norte");
}

// Accepting without an edit returns true and clears the value, so the old "_FE" is lost.
// Cancelling returns false and keeps the old value, even though -5 had been typed.
TEST_F(DlgInputParamTest, AcceptingUntouchedGivesEmptyAndCancelKeepsTheValue) {
    Variant value = Variant("_FE");
    DialogScript<TDlgInputParam> script({
        [](TDlgInputParam& dialog) { QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton); },
        [](TDlgInputParam& dialog) {
            TeclearEnSpin(dialog.EdtDiaVar, "-5");
            QTest::keyClick(dialog.EdtDiaVar->findChild<QLineEdit*>(), Qt::Key_Escape);
        },
    });
    ASSERT_TRUE(PedirParametro(nullptr, value));
    EXPECT_TRUE(value.IsEmpty()) << "nothing edited: no value";
    value = Variant("_FE(-1/+0/+0)");
    EXPECT_FALSE(PedirParametro(nullptr, value));
    EXPECT_EQ(VarToStr(value), "_FE(-1/+0/+0)");
    EXPECT_EQ(script.Shown(), 2);
}

// --- the statement's parameters on the demo database ---------------------------------

class PedirParametrosTest : public FormsDeDatos {
protected:
    // The base comes first because the query takes its connection from the session of the module,
    // and its transaction from the module too.
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FrameworkKeyFilter::Install();
        query_.SetDatabase(Modulo().Sesion()->Connection());
        query_.SetTransaction(&Modulo().IBTrProdRW());
    }
    // The query is a member and is destroyed only after TearDown, so it is closed here while the
    // base fixture is still up.
    void TearDown() override {
        query_.Close();
        FormsDeDatos::TearDown();
    }
    TZorIBQuery query_;
};

// Three cases without a question: no data set, a query with no SQL, and a statement with no
// parameters. The script has no steps, so a dialog that did appear would fail the test.
TEST_F(PedirParametrosTest, NoDialogWithoutParametersOrStatement) {
    DialogScript<TDlgInputParams> script({});
    PedirParametrosConsulta(ventana_.data(), static_cast<DataSet*>(nullptr), "", "");
    PedirParametrosConsulta(ventana_.data(), &query_, "", "");
    query_.SetSQL("select CODIGO from SS_LOTE");
    PedirParametrosConsulta(ventana_.data(), &query_, "", "");
    // The script polls every 10 ms, so 50 ms gives it several chances to notice a dialog.
    QTest::qWait(50);
    EXPECT_EQ(script.Shown(), 0);
}

TEST_F(PedirParametrosTest, SimulationHiddenAndValuesCopiedByPosition) {
    // The statement compares P_SIM with 3, so the row at the end is found only if the dialog
    // filled that parameter with kSimulacionPrueba.
    Modulo().SetSimulacion(TDM::kSimulacionPrueba);
    // The quotes let a parameter name contain blanks; it is looked up later without them.
    query_.SetSQL("select CODIGO, NOMBRE from SS_LOTE where CODIGO = :CODIGO and NOMBRE starting with :\"Nombre "
                  "del lote\" and cast(:P_SIM as integer) = 3");
    // The owner's window off the screen's middle: the dialog opens over it.
    ventana_->setGeometry(40, 60, 700, 500);
    ventana_->show();
    // Read after show(), and captured by value in the step, which compares the dialog's middle
    // with it.
    const QRect dueno = ventana_->geometry();
    DialogScript<TDlgInputParams> script({[dueno](TDlgInputParams& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Lotes");
        EsperaCentrado(dialog, dueno);
        EXPECT_EQ(dialog.LblMsg->text().toStdString(), "Elija el lote");
        // The edits are found in creation order, which must match the order of the parameters in
        // the statement.
        const auto edits = Descendants<TZorDBEdit>(dialog.PanelCenter);
        ASSERT_EQ(edits.size(), 2U) << "no control for P_SIM";
        EXPECT_EQ(edits[0]->GetDataField(), "CODIGO");
        EXPECT_EQ(edits[1]->GetDataField(), "Nombre del lote");
        QLineEdit* codigo = edits[0]->findChild<QLineEdit*>();
        QTest::mouseClick(codigo, Qt::LeftButton);
        QTest::keyClicks(codigo, "1");
        QLineEdit* nombre = edits[1]->findChild<QLineEdit*>();
        QTest::mouseClick(nombre, Qt::LeftButton);
        QTest::keyClicks(nombre, "Ventas");
        GrabShot(&dialog);
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }});
    PedirParametrosConsulta(ventana_.data(), &query_, "Lotes", "Elija el lote");
    ASSERT_EQ(script.Shown(), 1);
    EXPECT_EQ(query_.ParamByName("CODIGO").AsString(), "1");
    EXPECT_EQ(query_.ParamByName("Nombre del lote").AsString(), "Ventas");
    EXPECT_EQ(query_.ParamByName("P_SIM").Value.AsInteger(), TDM::kSimulacionPrueba);
    // Opening the query shows that the values work together: code 1, a name starting with "Ventas"
    // and the simulation number select one known lot.
    query_.Open();
    ASSERT_FALSE(query_.IsEmpty());
    EXPECT_EQ(query_.FieldByName("NOMBRE").AsString(), "Ventas semanales a clientes");
}

// The parameter holds 2 beforehand and 3 is typed in the dialog; after the cancel it must still be
// 2, so edits may reach the query only on accepting.
TEST_F(PedirParametrosTest, CancelLeavesTheParametersAlone) {
    query_.SetSQL("select CODIGO from SS_LOTE where CODIGO = :CODIGO");
    query_.ParamByName("CODIGO").SetAsString("2");
    DialogScript<TDlgInputParams> script({[](TDlgInputParams& dialog) {
        const auto edits = Descendants<TZorDBEdit>(dialog.PanelCenter);
        ASSERT_EQ(edits.size(), 1U);
        QLineEdit* codigo = edits[0]->findChild<QLineEdit*>();
        QTest::mouseClick(codigo, Qt::LeftButton);
        QTest::keyClicks(codigo, "3");
        QTest::mouseClick(dialog.BtnCancelar, Qt::LeftButton);
    }});
    PedirParametrosConsulta(ventana_.data(), &query_, "", "");
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(query_.ParamByName("CODIGO").AsString(), "2");
}

}  // namespace
}  // namespace zor::test

// The program cut off from its database and back: the batch form works on
// the loopback server through a TCP forwarder the tests stop and start. A
// batch typed while the network is gone stays in the form and is posted
// after the reconnection the user accepts, without a restart; the message
// dialog shows with the connection down, and a form opens again once
// reconnected; going to the last of 100,000 batches while the connection
// goes keeps the rows read in the grid, and the whole list after
// reconnecting.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/guard.h"
#include "tests/framework/dialogscript.h"
#include "tests/reportdist/fichalotes.h"
#include "tests/support/tcpforwarder.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

constexpr const char* kConexionPerdida = "Se ha perdido la conexión con la base de datos.";

class ConexionPerdidaLoopback : public FichaLotes<FbAccess::Loopback> {
protected:
    std::string ConexionDelPrograma() const override {
        return "127.0.0.1/" + std::to_string(red_.Port()) + ":" + file_.FilePath().string();
    }

    TcpForwarder red_{kPuertoServidor};
};

TEST_F(ConexionPerdidaLoopback, ABatchTypedWhileTheNetworkIsGoneIsPostedAfterReconnecting) {
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    // Leaving the batch for its tasks posts it.
    const auto aLasTareas = [form] {
        form->GridLinGeneral->setFocus();
        QApplication::processEvents();
    };
    Tecla(Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtCODIGO->Edit()));
    QTest::keyClicks(QApplication::focusWidget(), "C-1");

    // The post fails: the record stays as typed, the user is told, and
    // declines to reconnect while the network is still gone.
    red_.Stop();
    prompter_.Queue(false);
    aLasTareas();
    ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_THAT(prompter_.Asked[0], ::testing::StartsWith(std::string("MsgSiNo: ") + kConexionPerdida));
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "C-1");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->EdtCODIGO->Edit()))
        << "back on the field left, in the new batch";
    EXPECT_EQ(form->EdtCODIGO->Edit()->text().toStdString(), "C-1");
    GrabShot(form, "sin-red");

    // The network back: the next post meets the dead attachment; the user
    // reconnects, and the form is on its data again with the batch as typed.
    red_.Start();
    prompter_.Queue(true);
    aLasTareas();
    ASSERT_EQ(prompter_.Asked.size(), 2u) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_THAT(prompter_.Asked[1], ::testing::StartsWith(std::string("MsgSiNo: ") + kConexionPerdida));
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "C-1");
    EXPECT_EQ(form->EdtCODIGO->Edit()->text().toStdString(), "C-1");

    // Posted without a restart: by the exit the reconnection answered, or by
    // leaving the batch again; the other batches are read again.
    if (form->Cab.State() == DataSetState::Insert) {
        form->EdtCODIGO->setFocus();
        aLasTareas();
    }
    EXPECT_EQ(prompter_.Asked.size(), 2u) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select count(*) from SS_LOTE where CODIGO = 'C-1'"), "1");
    EXPECT_EQ(form->Cab.RowCount(), 4);
    GrabShot(form, "reconectado");
}

// The real message dialog, not the test's prompter: made with the
// connection down, it shows; the user answers with the mouse.
TEST_F(ConexionPerdidaLoopback, TheMessageDialogShowsWithTheConnectionDownAndAFormOpensAfterReconnecting) {
    TDlgMsgPrompter dialogos;
    QAction* lotes = ventana_->findChild<QAction*>("Lotes");
    ASSERT_NE(lotes, nullptr);
    Mostrar(ventana_.data());
    // Batches from the menu: one question, answered with the button; the
    // text it showed.
    const auto abrirRespondiendo = [&](TZorBitBtn* TDlgMsg::*boton, const char* shot) {
        std::string mostrado;
        DialogScript<TDlgMsg> script({[&](TDlgMsg& dialog) {
            mostrado = dialog.LblMsg->text().toStdString();
            EXPECT_EQ(dialog.TipoMensaje(), TDlgMsg::kPregunta);
            GrabShot(&dialog, shot);
            QTest::mouseClick(dialog.*boton, Qt::LeftButton);
        }});
        widgets::Guarded([&] { ventana_->EjecutarMenu(lotes); });
        EXPECT_EQ(script.Shown(), 1);
        return mostrado;
    };

    // No: nothing opens, nothing else is asked.
    red_.Stop();
    std::string mostrado = abrirRespondiendo(&TDlgMsg::BtnCancelar, "sin-red");
    EXPECT_THAT(mostrado, ::testing::StartsWith(kConexionPerdida));
    EXPECT_TRUE(Abiertos("TFormLote").empty());

    // The network back, "Si" reconnects; the menu opens the form. Between
    // two user actions the event loop runs, which ends the first.
    QApplication::processEvents();
    red_.Start();
    mostrado = abrirRespondiendo(&TDlgMsg::BtnAceptar, "reconectar");
    EXPECT_THAT(mostrado, ::testing::StartsWith(kConexionPerdida));
    if (Abiertos("TFormLote").empty()) {
        ASSERT_TRUE(ventana_->EjecutarMenu(lotes));
    }
    const std::vector<QWidget*> abiertos = Abiertos("TFormLote");
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_EQ(dynamic_cast<TFormLote*>(abiertos.front())->Cab.RowCount(), 3);
}

TEST_F(ConexionPerdidaLoopback, GoingToTheLastRowWhenTheConnectionIsLostKeepsTheRowsReadUntilReconnected) {
    constexpr int kLotes = 100000;
    Execute("execute block as declare i integer = 100; begin while (i < " + std::to_string(100 + kLotes) +
            ") do begin insert into SS_LOTE (CODIGO, NOMBRE) values (:i, 'Lote ' || :i); i = i + 1; end end");
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    ASSERT_TRUE(form->GetModoLista());
    form->GridLista->setFocus();
    const int antes = form->Cab.RowCount();

    red_.Stop();
    prompter_.Queue(false);
    // "Último" on the list, as Ctrl+End does it: the dataset goes to its
    // last row, fetching all the others on the way.
    widgets::Guarded([&] { principal_->EjecutarAccion("DBUltimo"); });
    QApplication::processEvents();
    // The batch's tasks, synchronised on their own a moment after the move,
    // meet the same lost connection: the user, who has just said no, is not
    // asked again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->TimerNivelActivo(0); }, 5000));
    QApplication::processEvents();
    const int leidas = form->Cab.RowCount();
    EXPECT_GE(leidas, antes);
    EXPECT_LT(leidas, kLotes + 3);
    ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
    const std::string& mensaje = prompter_.Asked[0];
    EXPECT_THAT(mensaje, ::testing::StartsWith(std::string("MsgSiNo: ") + kConexionPerdida));
    // The user is told the list is short, and by how much.
    EXPECT_THAT(mensaje, ::testing::HasSubstr("No se han podido leer todas las filas; se muestran las " +
                                              std::to_string(leidas) + "."));
    EXPECT_EQ(form->GridLista->model()->rowCount(), leidas) << "the grid shows the rows that were read";

    // Reconnected, the list is read whole again.
    red_.Start();
    Modulo().Reconectar();
    form->Cab.Last();
    EXPECT_EQ(form->Cab.RowCount(), kLotes + 3);
}

}  // namespace
}  // namespace zor::test

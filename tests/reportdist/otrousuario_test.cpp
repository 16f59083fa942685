// The program's forms and another user on the same database (a second
// attachment of the test, on the loopback server). A post to a column the
// other user changed since it was read says so and keeps what was typed,
// which the same key then posts on purpose; after its own post a form shows
// the row as stored (the dates and users the triggers set, the other
// user's changes), unless the dictionary says a field is not re-read; a
// line posted to a header the other user deleted takes the header off the
// screen and out of the caption.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "reportdist/unitformlistadest.h"
#include "tests/reportdist/fichalotes.h"
#include "tests/support/messageof.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

constexpr const char* kCambiado = "MsgError: Otro usuario ha cambiado este registro después de que usted lo leyera";

class OtroUsuarioLoopback : public FichaLotes<FbAccess::Loopback> {
protected:
    void SetUp() override {
        FichaLotes<FbAccess::Loopback>::SetUp();
        widgets::FormFactory::Instance().Register<TFormListaDest>(
            "TFormListaDest", {"TFormListaDest", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    // Clicks a cell of the grid and types into it.
    static void TeclearEnRejilla(grid::TZorDBGrid* grid, DataSet& dataSet, const char* campo, const QString& texto) {
        const int columna = grid->Model().ColumnOfField(dataSet.FindField(campo));
        ASSERT_GE(columna, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->Model().index(grid->currentIndex().row(), columna)).center());
        for (QChar character : texto)
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid, QString(character));
    }
};

// The batch's name in the record view and a task's name in the grid, each
// changed by the other user first: told, kept, and posted by the same key.
TEST_F(OtroUsuarioLoopback, APostOverAnotherUsersChangeIsToldAndTheTypingKept) {
    TFormLote* form = LotesEnFicha();
    ASSERT_NE(form, nullptr);
    struct Caso {
        const char* what;
        DataSet* dataSet;
        const char* otro;
        std::function<void()> teclear;
        const char* tecleado;
        const char* consulta;
    };
    const std::vector<Caso> casos = {
        {"the batch in the record view", &form->Cab,
         "update SS_LOTE set NOMBRE = 'Del otro', ERROR_EMAIL_REMITENTE = 'otro@example.com' where CODIGO = '1'",
         [&] {
             form->EdtNOMBRE->setFocus();
             QTest::keyClick(form->EdtNOMBRE->Edit(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(form->EdtNOMBRE->Edit(), "Mi nombre");
         },
         "Mi nombre", "select NOMBRE from SS_LOTE where CODIGO = '1'"},
        {"a task in the grid", &form->Lin,
         "update SS_TAREA set NOMBRE = 'Tarea del otro' where COD_LOTE = '1'",
         [&] { TeclearEnRejilla(form->GridLinGeneral, form->Lin, "NOMBRE", "Mi tarea"); }, "Mi tarea",
         "select NOMBRE from SS_TAREA where COD_LOTE = '1'"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.what);
        Execute(caso.otro);
        caso.teclear();
        ASSERT_EQ(caso.dataSet->State(), DataSetState::Edit);
        QWidget* foco = QApplication::focusWidget();
        Tecla(Qt::Key_Return);
        for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
        ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
        EXPECT_THAT(prompter_.Asked[0], ::testing::StartsWith(kCambiado));
        EXPECT_THAT(prompter_.Asked[0], ::testing::HasSubstr("(Nombre)"));
        prompter_.Asked.clear();
        EXPECT_EQ(caso.dataSet->State(), DataSetState::Edit);
        EXPECT_EQ(caso.dataSet->FieldByName("NOMBRE").AsString(), caso.tecleado);
        EXPECT_EQ(Value(caso.consulta), std::string(caso.dataSet == &form->Cab ? "Del otro" : "Tarea del otro"));
        EXPECT_TRUE(QApplication::focusWidget() == foco || foco->isAncestorOf(QApplication::focusWidget()) ||
                    (QApplication::focusWidget() != nullptr && QApplication::focusWidget()->isAncestorOf(foco)))
            << "the focus stays where the typing is";
        if (caso.dataSet == &form->Cab)
            EXPECT_EQ(form->Cab.FieldByName("ERROR_EMAIL_REMITENTE").AsString(), "otro@example.com")
                << "the rest as it is now";
        GrabShot(form, caso.dataSet == &form->Cab ? "ficha" : "rejilla");

        // The same key again: the user means it.
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
        EXPECT_EQ(caso.dataSet->State(), DataSetState::Browse);
        EXPECT_EQ(Value(caso.consulta), caso.tecleado);
    }
}

// After its own post the record view shows the row as stored: the user and
// date the trigger sets and another user's change to a column this user
// left alone. A field the dictionary marks as not re-read keeps the row as
// it was typed.
TEST_F(OtroUsuarioLoopback, AfterItsOwnPostTheFormShowsTheStoredRow) {
    struct Caso {
        const char* what;
        const char* refrescar;  // Z_DIC_CAMPOS.REFRESCAR of NOMBRE
        bool releida;
    };
    for (const Caso& caso : {Caso{"no mark", nullptr, true}, Caso{"marked S", "S", true},
                             Caso{"marked N: not re-read", "N", false}}) {
        SCOPED_TRACE(caso.what);
        Execute(std::string("update Z_DIC_CAMPOS set REFRESCAR = ") +
                (caso.refrescar ? std::string("'") + caso.refrescar + "'" : "null") +
                " where NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'NOMBRE'");
        Execute("update SS_LOTE set FECHA_MODIFICAR = null, USUARIO_MODIFICAR = null, TRG_OFF = 'S', "
                "ERROR_EMAIL_REMITENTE = null where CODIGO = '1'");
        TFormLote* form = LotesEnFicha();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "1");
        ASSERT_TRUE(form->Cab.FieldByName("FECHA_MODIFICAR").IsNull());
        Execute("update SS_LOTE set ERROR_EMAIL_REMITENTE = 'otro@example.com', TRG_OFF = 'S' where CODIGO = '1'");

        form->EdtNOMBRE->setFocus();
        QTest::keyClick(form->EdtNOMBRE->Edit(), Qt::Key_End);
        QTest::keyClicks(form->EdtNOMBRE->Edit(), " revisado");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
        ASSERT_EQ(form->Cab.State(), DataSetState::Browse);
        const Row guardada =
            Rows("select FECHA_MODIFICAR, USUARIO_MODIFICAR from SS_LOTE where CODIGO = '1'").front();
        ASSERT_NE(guardada[0], "<null>") << "the trigger set it";
        if (caso.releida) {
            EXPECT_FALSE(form->Cab.FieldByName("FECHA_MODIFICAR").IsNull());
            EXPECT_EQ(form->Cab.FieldByName("USUARIO_MODIFICAR").AsString(), guardada[1]);
            EXPECT_FALSE(form->EdtFECHA_MODIFICAR->Edit()->text().isEmpty()) << "shown in its box";
            EXPECT_EQ(form->Cab.FieldByName("ERROR_EMAIL_REMITENTE").AsString(), "otro@example.com");
            GrabShot(form);
        } else {
            EXPECT_TRUE(form->Cab.FieldByName("FECHA_MODIFICAR").IsNull());
            EXPECT_TRUE(form->Cab.FieldByName("ERROR_EMAIL_REMITENTE").IsNull());
        }
        delete form;
    }
}

// A line posted (or deleted) while the other user deleted its header: the
// message says the record is gone, the header is read again, the lines
// follow the header now current, and the caption no longer names the
// deleted one. For batches and their tasks, recipient lists and their
// static recipients.
TEST_F(OtroUsuarioLoopback, ALineOfAHeaderAnotherUserDeletedTakesTheHeaderOffTheScreen) {
    struct Caso {
        const char* what;
        std::function<TFormCabLinDet*()> abrir;
        std::function<DataSet&(TFormCabLinDet*)> lineas;
        const char* campo;
        bool borrar;
        bool tituloDelRegistro;  // the caption names the current header
    };
    const std::vector<Caso> casos = {
        {"a task of a deleted batch",
         [&]() -> TFormCabLinDet* { return LotesEnFicha(); },
         [](TFormCabLinDet* f) -> DataSet& { return static_cast<TFormLote*>(f)->Lin; }, "NOMBRE", false, true},
        {"a task of a deleted batch, deleted",
         [&]() -> TFormCabLinDet* { return LotesEnFicha(); },
         [](TFormCabLinDet* f) -> DataSet& { return static_cast<TFormLote*>(f)->Lin; }, "NOMBRE", true, true},
        {"a recipient of a deleted list",
         [&]() -> TFormCabLinDet* {
             auto* form = Abrir<TFormListaDest>("TFormListaDest", "");
             if (form == nullptr) return nullptr;
             Mostrar(form);
             form->SetModoLista(false);
             QTest::qWait(500);
             return form;
         },
         [](TFormCabLinDet* f) -> DataSet& { return static_cast<TFormListaDest*>(f)->LinEstatica; }, "RAZON_SOCIAL",
         false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.what);
        TFormCabLinDet* form = caso.abrir();
        ASSERT_NE(form, nullptr);
        DataSet& lineas = caso.lineas(form);
        ASSERT_TRUE(lineas.Active());
        ASSERT_FALSE(lineas.IsEmpty());
        const std::string cabecera = form->Cab.FieldByName("CODIGO").AsString();
        const std::string nombre = form->Cab.FieldByName("NOMBRE").AsString();
        const std::string tabla = form->Cab.FindField("ESTATICA") != nullptr ? "SS_LISTA_DEST" : "SS_LOTE";
        QApplication::processEvents();
        if (caso.tituloDelRegistro) ASSERT_THAT(form->windowTitle().toStdString(), ::testing::HasSubstr(nombre));

        Execute("delete from " + tabla + " where CODIGO = '" + cabecera + "'");
        std::string mensaje;
        if (caso.borrar) {
            mensaje = MessageOf([&] { lineas.Delete(); });
        } else {
            lineas.Edit();
            lineas.FieldByName(caso.campo).SetAsString("Tecleado");
            mensaje = MessageOf([&] { lineas.Post(); });
        }
        EXPECT_THAT(mensaje, ::testing::HasSubstr("El registro ya no existe: otro usuario lo ha borrado"));
        EXPECT_FALSE(form->Cab.Locate("CODIGO", Variant(cabecera))) << "the header as the table is now";
        EXPECT_NE(form->Cab.FieldByName("CODIGO").AsString(), cabecera);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->TimerNivelActivo(0); }, 5000));
        QApplication::processEvents();
        const std::string deCabecera =
            lineas.IsEmpty() ? std::string()
                             : lineas.FieldByName(lineas.FindField("COD_LOTE") ? "COD_LOTE" : "COD_LISTA").AsString();
        EXPECT_TRUE(deCabecera.empty() || deCabecera == form->Cab.FieldByName("CODIGO").AsString())
            << "the lines follow the header now current: " << deCabecera;
        EXPECT_THAT(form->windowTitle().toStdString(), ::testing::Not(::testing::HasSubstr(nombre)));
        if (caso.tituloDelRegistro)
            EXPECT_THAT(form->windowTitle().toStdString(),
                        ::testing::HasSubstr(form->Cab.FieldByName("NOMBRE").AsString()))
                << "the header now current";
        GrabShot(form, QString::fromStdString(tabla));
        delete form;
        // The next case finds the batch again.
        if (tabla == "SS_LOTE") {
            Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('" + cabecera + "', '" + nombre + "')");
            Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('" + cabecera +
                    "', 10000, 'Otra tarea')");
        }
    }
}

}  // namespace
}  // namespace zor::test

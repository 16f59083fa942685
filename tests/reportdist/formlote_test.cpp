// The batch form on the demo company's database: "Formularios > Lotes"
// opens it with the batches and their tasks 300 ms later; a new batch keeps
// what was typed and takes its code from the numbering series; confirming,
// duplicating, the results and the task form; moving tasks, also of a
// batch whose code holds a quote; the task grid neither edits what it does
// not write nor writes back stale e-mail bodies. On the loopback server, a
// second attachment sees a new batch, and a batch another program inserts
// shows after its refresh notice.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/zordatasource.h"
#include "database/zorfilter.h"
#include "database/zoribdataset.h"
#include "framework/base/parametroform.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/support/messageof.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Counts the openings of the tasks.
class TFormLoteContado : public TFormLote {
public:
    using TFormLote::TFormLote;
    void DoAfterOpen(DataSet& dataSet) override {
        if (&dataSet == &Lin) ++aperturasLin;
        TFormLote::DoAfterOpen(dataSet);
    }
    int aperturasLin = 0;
};

// Stands in for the task form, which later work builds: it keeps the
// parameter text it was opened with.
class TFormTareaDoble : public TZorFormBase {
public:
    explicit TFormTareaDoble(QWidget* owner) : TZorFormBase(owner) {}
};

template <FbAccess access>
class FormLoteBase : public FormsPdf<access> {
protected:
    void SetUp() override {
        FormsPdf<access>::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        factory.Register<TFormLoteContado>(
            "TFormLoteContado",
            {"TFormLoteContado", "TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }
    // Waits for the tasks of the current batch.
    static void EsperarTareas(TFormLote* form) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Lin.Active() && !form->TimerNivelActivo(0); }, 5000));
    }
    // A batch whose code holds a quote, with three tasks and a document on
    // the first.
    void LoteConComilla() {
        this->Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('O''Brien', 'Con comilla')");
        for (const char* task : {"10000, 'Primera'", "20000, 'Segunda'", "30000, 'Tercera'"})
            this->Execute(std::string("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('O''Brien', ") +
                          task + ")");
        this->Execute(
            "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('O''Brien', 10000, 10000, 'Doc')");
    }
    TFormLoteContado* AbrirLote(const std::string& code) {
        return this->template Abrir<TFormLoteContado>("TFormLoteContado",
                                                      ParametroForm("CODIGO", FiltroValoresIguales({code})));
    }
};

using FormLote = FormLoteBase<FbAccess::Embedded>;
using FormLoteLoopback = FormLoteBase<FbAccess::Loopback>;

TEST_F(FormLote, MenuOpensTheBatchesAndTheTasksFollow300msLater) {
    QElapsedTimer reloj;
    reloj.start();
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), ventana_.data());
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(form->Lin.Active());
    EsperarTareas(form);
    EXPECT_GE(reloj.elapsed(), 250);
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Ventas de la semana"}));
    EXPECT_EQ(Columna(form->LinLotesEx, "COD_LOTE_EX"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Columna(form->LinLotesEx, "NOM_LOTE_EX"), (std::vector<std::string>{"Cierre mensual"}));

    // The menu: the inherited "Confirmar", then the form's own.
    std::vector<std::string> registro;
    for (QAction* item : form->Registro1->actions())
        if (item->isVisible()) registro.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    EXPECT_EQ(registro, (std::vector<std::string>{"Confirmar", "Duplicar", "-", "Resultados"}));
    EXPECT_TRUE(form->Registro1->menuAction()->isVisible());
    EXPECT_EQ(form->PCLin->count(), 2);
    EXPECT_EQ(form->PCLin->tabText(1).toStdString(), "Lotes exclusivos");

    Mostrar(form);
    EXPECT_TRUE(form->GetModoLista()) << "several batches open in the list";
    GrabShot(form);
    form->SetModoLista(false);
    GrabShot(form, "ficha");
    form->PCLin->setCurrentWidget(form->TSLinLotesEx);
    form->PCCab->setCurrentWidget(form->TSCabDescripcion);
    GrabShot(form, "exclusivos");
}

TEST_F(FormLote, NewBatchKeepsWhatWasTypedAndTakesTheSeriesCode) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    // Posted without leaving the first field: the name is stored too, and
    // the columns with a default take it.
    form->Cab.Insert();
    form->Cab.FieldByName("NOMBRE").SetAsString("Lote nuevo");
    form->Cab.FieldByName("MAX_NRO_SUSPENDIDO").SetAsInteger(4);
    form->Cab.Post();
    const std::string codigo = form->Cab.FieldByName("CODIGO").AsString();
    EXPECT_EQ(codigo, "4");
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "Lote nuevo");
    EXPECT_EQ(Rows("select CODIGO, NOMBRE, MAX_NRO_SUSPENDIDO, CONFIRMADO, SUSPENDIDO, TRG_OFF, USUARIO_CREAR "
                   "from SS_LOTE where CODIGO = '4'"),
              (std::vector<Row>{{"4", "Lote nuevo", "4", "N", "N", "N", "SYSDBA"}}));
    // What the database's trigger set shows on the record at once.
    EXPECT_EQ(form->Cab.FieldByName("USUARIO_CREAR").AsString(), "SYSDBA");
    EXPECT_FALSE(form->Cab.FieldByName("FECHA_CREAR").IsNull());
    EXPECT_EQ(form->EdtUSUARIO_CREAR->Edit()->text().toStdString(), "SYSDBA");
    EXPECT_FALSE(form->EdtFECHA_CREAR->Edit()->text().isEmpty());

    // A typed code is kept, even the series' next number and a code that
    // holds a quote; the series steps over a code already in use.
    struct Caso {
        const char* typed;
        const char* stored;
        const char* literal;  // the stored code in SQL
    };
    for (const Caso& caso : {Caso{"5", "5", "'5'"}, Caso{"", "6", "'6'"}, Caso{"L'9;X", "L'9;X", "'L''9;X'"}}) {
        SCOPED_TRACE(caso.typed);
        form->Cab.Insert();
        form->Cab.FieldByName("CODIGO").SetAsString(caso.typed);
        form->Cab.FieldByName("NOMBRE").SetAsString(std::string("Lote ") + caso.stored);
        form->Cab.Post();
        EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), caso.stored);
        EXPECT_EQ(Value(std::string("select NOMBRE from SS_LOTE where CODIGO = ") + caso.literal),
                  std::string("Lote ") + caso.stored);
    }
    // The new batch's lines follow it.
    EsperarTareas(form);
    EXPECT_TRUE(form->Lin.IsEmpty());
}

// The new batch typed into the list as a user does (F3, Tab, the name, Up
// to post; the name's entry asks for no re-read): the record view shows who
// created it and when, as the database's trigger set them.
TEST_F(FormLote, ANewBatchPostedFromTheListShowsItsCreatorInTheRecordView) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    ASSERT_TRUE(form->GetModoLista());
    QTest::mouseClick(form->GridLista->viewport(), Qt::LeftButton, {},
                      form->GridLista->visualRect(form->GridLista->model()->index(0, 0)).center());
    const auto tecla = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    tecla(Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    tecla(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "Lote de prueba");
    tecla(Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "Lote de prueba");
    EXPECT_EQ(form->Cab.FieldByName("USUARIO_CREAR").AsString(), "SYSDBA");
    form->SetModoLista(false);
    EXPECT_EQ(form->EdtNOMBRE->Edit()->text().toStdString(), "Lote de prueba");
    EXPECT_EQ(form->EdtUSUARIO_CREAR->Edit()->text().toStdString(), "SYSDBA");
    EXPECT_FALSE(form->EdtFECHA_CREAR->Edit()->text().isEmpty());
    GrabShot(form);
}

// A new batch still being typed when its form goes is posted with the
// series' code, whether the user closes the form or the form is freed (the
// program frees every form when it ends): the form's own handlers run on
// the whole form, never from a base destructor.
TEST_F(FormLote, ANewBatchBeingTypedIsPostedWhenTheFormClosesOrIsFreed) {
    struct Caso {
        const char* como;
        void (*terminar)(TFormLote*);
        const char* codigo;
    };
    for (const Caso& caso : {Caso{"cerrado", [](TFormLote* form) { form->close(); }, "4"},
                             Caso{"liberado", [](TFormLote* form) { delete form; }, "5"}}) {
        SCOPED_TRACE(caso.como);
        QPointer<TFormLote> form = AbrirLotesDesdeMenu();
        ASSERT_FALSE(form.isNull());
        Mostrar(form);
        form->Cab.Insert();
        form->Cab.FieldByName("NOMBRE").SetAsString(caso.como);
        caso.terminar(form.data());
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
        EXPECT_EQ(Value(std::string("select NOMBRE from SS_LOTE where CODIGO = '") + caso.codigo + "'"), caso.como);
    }
}

TEST_F(FormLote, ConfirmAsksAndToggles) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    prompter_.Queue(true);
    form->Confirmar1->trigger();
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "S");
    prompter_.Queue(false);
    form->Confirmar1->trigger();
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "S");
    prompter_.Queue(true);
    form->Confirmar1->trigger();
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "N");
    EXPECT_EQ(prompter_.Asked,
              (std::vector<std::string>{"MsgSiNo: ¿Confirmar el lote 1?", "MsgSiNo: ¿Desconfirmar el lote 1?",
                                        "MsgSiNo: ¿Desconfirmar el lote 1?"}));
}

TEST_F(FormLote, DuplicateOpensAnotherFormOnTheCopyOnly) {
    TFormLote* primero = AbrirLotesDesdeMenu();
    TFormLote* segundo = AbrirLotesDesdeMenu();
    ASSERT_NE(primero, nullptr);
    ASSERT_NE(segundo, primero);
    segundo->Duplicar1->trigger();
    const std::vector<QWidget*> forms = Abiertos("TFormLote");
    ASSERT_EQ(forms.size(), 3u);
    auto* copia = dynamic_cast<TFormLote*>(forms.back());
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->parentWidget(), ventana_.data());
    EXPECT_EQ(copia->Id(), -1);
    EXPECT_EQ(copia->Code(), "CODIGO==4");
    EXPECT_EQ(Columna(copia->Cab, "CODIGO"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(Columna(copia->Cab, "NOMBRE"), (std::vector<std::string>{"Ventas semanales a clientes"}));
    EsperarTareas(copia);
    EXPECT_EQ(Columna(copia->Lin, "NOMBRE"), (std::vector<std::string>{"Ventas de la semana"}));
    EXPECT_EQ(Value("select count(*) from SS_DOC where COD_LOTE = '4'"), "1");

    // A series whose code holds the parameter text's separators and a
    // quote: the new form still shows that batch alone.
    Execute("CREATE OR ALTER PROCEDURE XJ4_GEN_NRO_TABLA (TABLA VARCHAR(31)) RETURNS (S_CODIGO VARCHAR(20)) AS "
            "BEGIN S_CODIGO = 'D;1=''X'; END");
    segundo->Duplicar1->trigger();
    const std::vector<QWidget*> conRaro = Abiertos("TFormLote");
    ASSERT_EQ(conRaro.size(), 4u);
    auto* rara = dynamic_cast<TFormLote*>(conRaro.back());
    ASSERT_NE(rara, nullptr);
    EXPECT_EQ(Columna(rara->Cab, "CODIGO"), (std::vector<std::string>{"D;1='X"}));
}

TEST_F(FormLote, ResultsOpenFilteredOnTheCurrentBatchOnly) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    form->Cab.Next();  // batch 2
    form->Resultados1->trigger();
    std::vector<QWidget*> resultados = Abiertos("TFormResultado");
    ASSERT_EQ(resultados.size(), 1u);
    auto* filtrado = dynamic_cast<TFormResultado*>(resultados[0]);
    ASSERT_NE(filtrado, nullptr);
    EXPECT_EQ(filtrado->parentWidget(), ventana_.data());
    EXPECT_EQ(filtrado->DSCab.GetFiltro("COD_LOTE"), "=2");

    // No current batch: an empty list of batches.
    TFormLote* vacio = Abrir<TFormLote>("TFormLote", ParametroForm("CODIGO", "=NO EXISTE"));
    ASSERT_NE(vacio, nullptr);
    ASSERT_TRUE(vacio->Cab.IsEmpty());
    vacio->Resultados1->trigger();
    resultados = Abiertos("TFormResultado");
    ASSERT_EQ(resultados.size(), 2u);
    EXPECT_EQ(dynamic_cast<TFormResultado*>(resultados[1])->DSCab.GetFiltro("COD_LOTE"), "");

    // A code holding the filter's signs still filters on that batch alone.
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('R=1|''X', 'Raro')");
    Execute("insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, RESULTADO) "
            "values ('R=1|''X', 10000, '2026-12-03 10:00:00', 'Error')");
    TFormLote* raro = AbrirLote("R=1|'X");
    ASSERT_NE(raro, nullptr);
    ASSERT_EQ(Columna(raro->Cab, "CODIGO"), std::vector<std::string>{"R=1|'X"});
    raro->Resultados1->trigger();
    resultados = Abiertos("TFormResultado");
    ASSERT_EQ(resultados.size(), 3u);
    EXPECT_EQ(Columna(dynamic_cast<TFormResultado*>(resultados[2])->Cab, "COD_LOTE"),
              std::vector<std::string>{"R=1|'X"});
}

TEST_F(FormLote, TasksButtonOpensTheTaskFormOnTheBatch) {
    widgets::FormFactory::Instance().Register<TFormTareaDoble>("TFormTarea",
                                                               {"TFormTarea", "TZorFormBase", "TForm"});
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('a;b''c', 'Código raro')");
    TFormLote* form = AbrirLote("a;b'c");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"a;b'c"}));
    QTest::mouseClick(form->BtnAbrirTareas, Qt::LeftButton);
    const std::vector<QWidget*> tareas = Abiertos("TFormTarea");
    ASSERT_EQ(tareas.size(), 1u);
    auto* tarea = static_cast<TZorFormBase*>(tareas[0]);
    EXPECT_EQ(tarea->parentWidget(), form);
    EXPECT_EQ(tarea->Parametros().Values("COD_LOTE"), "a;b'c");
}

TEST_F(FormLote, MovesRelocateTheTaskAlsoForACodeWithAQuote) {
    LoteConComilla();
    TFormLoteContado* form = AbrirLote("O'Brien");
    ASSERT_NE(form, nullptr);
    EsperarTareas(form);
    ASSERT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Primera", "Segunda", "Tercera"}));
    const int aperturas = form->aperturasLin;

    QTest::mouseClick(form->UpDownLinAbajo, Qt::LeftButton);
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Segunda", "Primera", "Tercera"}));
    EXPECT_EQ(form->Lin.FieldByName("NOMBRE").AsString(), "Primera");
    EXPECT_EQ(form->Lin.FieldByName("NRO_LINEA").AsString(), "20000");
    EXPECT_EQ(form->aperturasLin, aperturas + 1);
    // The document went with its task.
    EXPECT_EQ(Value("select NRO_LIN_TAREA from SS_DOC where COD_LOTE = 'O''Brien'"), "20000");

    QTest::mouseClick(form->UpDownLinAbajo, Qt::LeftButton);
    QTest::mouseClick(form->UpDownLinArriba, Qt::LeftButton);
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Segunda", "Primera", "Tercera"}));
    EXPECT_EQ(form->Lin.FieldByName("NOMBRE").AsString(), "Primera");
    // The other batches' tasks did not move.
    EXPECT_EQ(Value("select NRO_LINEA from SS_TAREA where COD_LOTE = '1'"), "10000");
}

TEST_F(FormLote, AMoveThatReturnsNothingDoesNotReopen) {
    LoteConComilla();
    Execute(
        "CREATE OR ALTER PROCEDURE UT_MOVER_NRO_LINEA (TABLA VARCHAR(31), CAMPO VARCHAR(31), NRO_LINEA INTEGER, "
        "CONDICION VARCHAR(2000), DIRECCION INTEGER) RETURNS (S_NRO_LINEA INTEGER) AS BEGIN S_NRO_LINEA = NULL; END");
    TFormLoteContado* form = AbrirLote("O'Brien");
    ASSERT_NE(form, nullptr);
    EsperarTareas(form);
    form->Lin.Next();
    const int aperturas = form->aperturasLin;
    QTest::mouseClick(form->UpDownLinArriba, Qt::LeftButton);
    EXPECT_EQ(form->aperturasLin, aperturas);
    EXPECT_EQ(form->Lin.FieldByName("NOMBRE").AsString(), "Segunda");
}

TEST_F(FormLote, TaskGridEditsOnlyWhatItWritesAndKeepsSavedBodies) {
    TFormLote* form = AbrirLote("1");
    ASSERT_NE(form, nullptr);
    EsperarTareas(form);
    for (const char* column :
         {"COD_LOTE", "NRO_LINEA", "TIPO_TAREA", "ACTIVO", "COD_SERVIDOR_SMTP", "EMAIL_DE", "EMAIL_CONTESTAR_A"}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(form->Lin.FieldByName(column).CanModify());
    }
    for (const char* column : {"NOMBRE", "EMAIL_ASUNTO", "EMAIL_CUERPO", "CON_USUARIO"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(form->Lin.FieldByName(column).CanModify());
    }
    EXPECT_FALSE(form->LinLotesEx.FieldByName("COD_LOTE").CanModify());
    EXPECT_TRUE(form->LinLotesEx.FieldByName("COD_LOTE_EX").CanModify());

    // The task form saved a new body meanwhile; renaming the task here
    // leaves it alone.
    Execute("update SS_TAREA set EMAIL_CUERPO = 'Guardado en la tarea', EMAIL_CUERPO_FIRMA = 'Firma' "
            "where COD_LOTE = '1'");
    form->Lin.Edit();
    form->Lin.FieldByName("NOMBRE").SetAsString("Ventas semanales");
    form->Lin.Post();
    EXPECT_EQ(Rows("select NOMBRE, EMAIL_CUERPO, EMAIL_CUERPO_FIRMA from SS_TAREA where COD_LOTE = '1'"),
              (std::vector<Row>{{"Ventas semanales", "Guardado en la tarea", "Firma"}}));
    // A body edited here is written, and only that one.
    Execute("update SS_TAREA set EMAIL_CUERPO_FIRMA = 'Otra firma' where COD_LOTE = '1'");
    form->Lin.Edit();
    form->Lin.FieldByName("EMAIL_CUERPO").SetAsString("Escrito en la rejilla");
    form->Lin.Post();
    EXPECT_EQ(Rows("select EMAIL_CUERPO, EMAIL_CUERPO_FIRMA from SS_TAREA where COD_LOTE = '1'"),
              (std::vector<Row>{{"Escrito en la rejilla", "Otra firma"}}));
    // A cancelled edit of a body is forgotten.
    form->Lin.Edit();
    form->Lin.FieldByName("EMAIL_CUERPO").SetAsString("Descartado");
    form->Lin.Cancel();
    Execute("update SS_TAREA set EMAIL_CUERPO = 'De nuevo en la tarea' where COD_LOTE = '1'");
    form->Lin.Edit();
    form->Lin.FieldByName("EMAIL_ASUNTO").SetAsString("Asunto");
    form->Lin.Post();
    EXPECT_EQ(Value("select EMAIL_CUERPO from SS_TAREA where COD_LOTE = '1'"), "De nuevo en la tarea");
}

TEST_F(FormLoteLoopback, NewBatchIsSeenByASecondAttachment) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    form->Cab.Insert();
    form->Cab.FieldByName("NOMBRE").SetAsString("Desde el formulario");
    form->Cab.Post();
    EXPECT_EQ(Rows("select CODIGO, NOMBRE from SS_LOTE where NOMBRE = 'Desde el formulario'"),
              (std::vector<Row>{{"4", "Desde el formulario"}}));
}

TEST_F(FormLoteLoopback, RefreshNoticeShowsTheBatchAnotherProgramInserted) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    UdpHolder sender;
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('90', 'De otro programa')");
    sender.SendTo(Modulo().Puerto(), "RA:SS_LOTE");
    ASSERT_TRUE(form->GetModoLista());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Columna(form->Cab, "CODIGO").size() == 4; }, 10000));
    EXPECT_EQ(Columna(form->Cab, "NOMBRE").back(), "De otro programa");
    QApplication::processEvents();
    EXPECT_EQ(form->GridLista->model()->rowCount(), 4) << "the list shows it";
    GrabShot(form, "aviso");

    // Inactive, the form refreshes when it is activated again.
    Mostrar(ventana_.data());
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('91', 'Mientras tanto')");
    sender.SendTo(Modulo().Puerto(), "RA:SS_LOTE");
    QTest::qWait(500);
    EXPECT_EQ(Columna(form->Cab, "CODIGO").size(), 4u);
    Mostrar(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Columna(form->Cab, "CODIGO").size() == 5; }, 10000));
}

// Two users on one batch: this user's form in the test, the other user a
// second attachment. A post to a batch the other user deleted fails with the
// reason and the form shows the batches as they are; a post of this user's
// change to the name keeps the other user's change to the sender.
TEST_F(FormLoteLoopback, AnotherUsersDeleteOrChangeOfTheBatchIsNeitherIgnoredNorOverwritten) {
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('70', 'Sin tareas')");
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Cab.Locate("CODIGO", Variant("70")));
    form->Cab.Edit();
    form->Cab.FieldByName("NOMBRE").SetAsString("Tecleado");
    Execute("delete from SS_LOTE where CODIGO = '70'");
    const std::string message = MessageOf([&] { form->Cab.Post(); });
    EXPECT_NE(message.find("El registro ya no existe: otro usuario lo ha borrado"), std::string::npos) << message;
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"1", "2", "3"})) << "the rows as they are";
    EXPECT_EQ(Value("select count(*) from SS_LOTE where CODIGO = '70'"), "0");

    ASSERT_TRUE(form->Cab.Locate("CODIGO", Variant("1")));
    Execute("update SS_LOTE set ERROR_EMAIL_REMITENTE = 'otra@example.com' where CODIGO = '1'");
    form->Cab.Edit();
    form->Cab.FieldByName("NOMBRE").SetAsString("Nombre nuevo");
    form->Cab.Post();
    EXPECT_EQ(Rows("select NOMBRE, ERROR_EMAIL_REMITENTE from SS_LOTE where CODIGO = '1'"),
              (std::vector<Row>{{"Nombre nuevo", "otra@example.com"}}));
}

// Sitting open, the form lets the server's oldest active transaction and
// oldest snapshot move on, and keeps its batches, tasks, positions and its
// commit on post. Measured in the monitoring tables from another attachment.
TEST_F(FormLoteLoopback, AFormSittingOpenLetsTheOldestActiveTransactionMoveOn) {
    struct Intervalo {
        int antes = TFormChild::IntervaloRenovarTransaccion;
        ~Intervalo() { TFormChild::IntervaloRenovarTransaccion = antes; }
    } intervalo;
    TFormChild::IntervaloRenovarTransaccion = 200;
    const auto oldest = [this] {
        const Row row = Rows("select MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT from MON$DATABASE").front();
        return std::pair{std::stoll(row[0]), std::stoll(row[1])};
    };
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    form->Cab.Next();
    EsperarTareas(form);
    form->Lin.Last();
    const std::string lote = form->Cab.FieldByName("CODIGO").AsString();
    const int tarea = form->Lin.RecNo();
    const auto before = oldest();
    for (const char* codigo : {"80", "81", "82"})
        Execute(std::string("insert into SS_LOTE (CODIGO, NOMBRE) values ('") + codigo + "', 'Otro usuario')");

    ASSERT_TRUE(QTest::qWaitFor([&] { return oldest().first > before.first; }, 5000))
        << "held at " << before.first;
    EXPECT_GT(oldest().second, before.second);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), lote);
    EXPECT_EQ(form->Lin.RecNo(), tarea);
    EXPECT_TRUE(form->Lin.Active());

    form->Cab.Edit();
    form->Cab.FieldByName("NOMBRE").SetAsString("Tras la espera");
    form->Cab.Post();
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '" + lote + "'"), "Tras la espera")
        << "committed on post";
}

}  // namespace
}  // namespace zor::test

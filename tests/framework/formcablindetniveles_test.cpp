// The header/lines/detail form's levels on the demo company's database,
// with the real timers: the lines follow the header 300 ms after its first
// scroll, the detail 300 ms later; parameters come from the levels above,
// the form's parameters and the module's variables; designed handlers keep
// running beside the form's; statements that are no SELECT are executed
// and kept or undone; a record is confirmed and unconfirmed.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "platform/widgets/guard.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Batches, their tasks and the tasks' documents, each level bound to the
// one above by its parameters; the openings of the lower levels are
// counted by handlers of the form's own, as a designed form wires them.
class TFormNivelesPrueba : public TFormCabLinDet {
public:
    explicit TFormNivelesPrueba(QWidget* owner) : TFormCabLinDet(owner) {
        Titulo = "Lotes";
        Cab.SetSelectSQL("select CODIGO, NOMBRE, CONFIRMADO from SS_LOTE order by CODIGO");
        Cab.InsertSQL = "insert into SS_LOTE (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)";
        Cab.ModifySQL = "update SS_LOTE set NOMBRE = :NOMBRE, CONFIRMADO = :CONFIRMADO where CODIGO = :OLD_CODIGO";
        Lin.SetSelectSQL("select COD_LOTE, NRO_LINEA, NOMBRE from SS_TAREA where COD_LOTE = :CODIGO");
        Lin.InsertSQL = "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values (:COD_LOTE, :NRO_LINEA, :NOMBRE)";
        Det.SetSelectSQL(
            "select COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE from SS_DOC where COD_LOTE = :\"Cab.CODIGO\" "
            "and NRO_LIN_TAREA = :NRO_LINEA");
        Cab.AfterScroll = [this](DataSet&) { ++scrollsPropios; };
        Lin.AfterOpen = [this](DataSet&) { aperturasLin.push_back(reloj.elapsed()); };
        Det.AfterOpen = [this](DataSet&) { aperturasDet.push_back(reloj.elapsed()); };
        reloj.start();
    }
    QElapsedTimer reloj;
    std::vector<qint64> aperturasLin, aperturasDet;
    int scrollsPropios = 0;
};

// Only lines, and a dataset whose parameters come from the form and the
// module.
class TFormSoloLineas : public TFormCabLinDet {
public:
    explicit TFormSoloLineas(QWidget* owner) : TFormCabLinDet(owner) {
        Lin.SetSelectSQL(
            "select COD_LOTE, NRO_LINEA, cast(:EmpresaNombre as varchar(60)) as EMPRESA, "
            "cast(:NO_EXISTE as varchar(10)) as NADA from SS_TAREA where COD_LOTE = :CODIGO");
    }
};

// A statement executed as its level opens, kept without asking.
class TFormSentencia : public TFormCabLinDet {
public:
    explicit TFormSentencia(QWidget* owner) : TFormCabLinDet(owner) {
        Cab.SetSelectSQL("update SS_LOTE set NOMBRE = 'Ejecutado' where CODIGO = :CODIGO");
    }
    // The base's creation resets the flag: a designed form sets it after.
    void FormCreate() override {
        TFormCabLinDet::FormCreate();
        AutoConfirmar = confirmar;
    }
    static inline bool confirmar = false;
};

// Two edits of the header's fields, as a designed form places them; the
// form's exits are counted by control.
class TFormSalidasCab : public TFormNivelesPrueba {
public:
    explicit TFormSalidasCab(QWidget* owner) : TFormNivelesPrueba(owner) {
        codigo = Edit("EdtCODIGO", "CODIGO", 10);
        nombre = Edit("EdtNOMBRE", "NOMBRE", 40);
    }
    void DBControlOnExit(QObject* sender) override {
        salidas.push_back(sender->objectName().toStdString());
        TFormNivelesPrueba::DBControlOnExit(sender);
    }
    TZorDBEdit* codigo;
    TZorDBEdit* nombre;
    std::vector<std::string> salidas;

private:
    TZorDBEdit* Edit(const char* name, const char* field, int top) {
        auto* edit = new TZorDBEdit(TSCabGeneral);
        edit->setObjectName(name);
        edit->SetDataSource(&DSCab);
        edit->SetDataField(field);
        edit->setGeometry(10, top, 200, 24);
        return edit;
    }
};

class FormCabLinDetNiveles : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        const std::vector<std::string> chain = {"TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"};
        const auto registrar = [&]<class T>(const char* name) {
            if (factory.IsRegistered(name)) return;
            std::vector<std::string> own = chain;
            own.insert(own.begin(), name);
            factory.Register<T>(name, own);
        };
        registrar.template operator()<TFormNivelesPrueba>("TFormNivelesPrueba");
        registrar.template operator()<TFormSoloLineas>("TFormSoloLineas");
        registrar.template operator()<TFormSentencia>("TFormSentencia");
        registrar.template operator()<TFormSalidasCab>("TFormSalidasCab");
    }
    // Lets the timers run for that long.
    static void Esperar(int ms) { QTest::qWait(ms); }
    // A form of several batches opens in the list view, where the lower
    // levels wait: the levels are watched in the record view.
    static void EnFicha(TFormCabLinDet* form) {
        QApplication::processEvents();
        form->SetModoLista(false);
    }

};

TEST_F(FormCabLinDetNiveles, LowerLevelsFollowTheFirstScrollAfter300ms) {
    auto* form = Abrir<TFormNivelesPrueba>("TFormNivelesPrueba", "");
    ASSERT_NE(form, nullptr);
    EnFicha(form);
    Esperar(900);
    ASSERT_EQ(form->aperturasLin.size(), 1u);
    ASSERT_EQ(form->aperturasDet.size(), 1u);
    EXPECT_EQ(Columna(form->Lin, "COD_LOTE"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Columna(form->Det, "NOMBRE"), (std::vector<std::string>{"Resumen de ventas"}));

    // Five scrolls at once: one opening of the lines, 300 ms after the first.
    form->aperturasLin.clear();
    form->aperturasDet.clear();
    const int propios = form->scrollsPropios;
    const qint64 inicio = form->reloj.elapsed();
    for (int i = 0; i < 5; ++i) i % 2 == 0 ? form->Cab.Next() : form->Cab.Prior();
    form->Cab.Next();
    EXPECT_EQ(form->scrollsPropios, propios + 6);
    EXPECT_TRUE(form->TimerNivelActivo(0));
    Esperar(900);
    ASSERT_EQ(form->aperturasLin.size(), 1u);
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(form->aperturasLin[0] - inicio, 270);
    ASSERT_EQ(form->aperturasDet.size(), 1u);
    EXPECT_GE(form->aperturasDet[0] - form->aperturasLin[0], 270);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "3");
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Facturas del mes"}));

    // A scroll while the timer runs does not restart it: the lines follow
    // 300 ms after the first scroll, not after the last one.
    form->aperturasLin.clear();
    const qint64 primero = form->reloj.elapsed();
    form->Cab.Prior();
    Esperar(150);
    ASSERT_TRUE(form->aperturasLin.empty());
    const qint64 segundo = form->reloj.elapsed();
    form->Cab.Prior();
    Esperar(900);
    ASSERT_EQ(form->aperturasLin.size(), 1u);
    EXPECT_GE(form->aperturasLin[0] - primero, 270);
    EXPECT_LT(form->aperturasLin[0] - segundo, 240) << "the second scroll restarted the timer";

    // Inserting a header re-opens the lines for it, with none yet: they no
    // longer show the header it came from. Posting it re-opens them again,
    // under the key it was given.
    form->aperturasLin.clear();
    form->Cab.Insert();
    Esperar(500);
    EXPECT_EQ(form->aperturasLin.size(), 1u);
    EXPECT_TRUE(Columna(form->Lin, "NOMBRE").empty());
    form->Cab.FieldByName("CODIGO").SetAsString("90");
    form->Cab.FieldByName("NOMBRE").SetAsString("Lote de prueba");
    form->Cab.Post();
    Esperar(500);
    EXPECT_EQ(form->aperturasLin.size(), 2u);
    EXPECT_TRUE(Columna(form->Lin, "NOMBRE").empty());

    // A new task takes its batch from the header; a filled key stays.
    form->Lin.Insert();
    EXPECT_EQ(form->Lin.FieldByName("COD_LOTE").AsString(), "90");
    form->Lin.Cancel();
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormCabLinDetNiveles, SwitchingAutoRefreshOffAndOnResynchronises) {
    auto* form = Abrir<TFormNivelesPrueba>("TFormNivelesPrueba", "");
    ASSERT_NE(form, nullptr);
    EnFicha(form);
    Esperar(900);
    form->SetAutoRefreshDatasets(false);
    EXPECT_TRUE(form->Cab.ControlsDisabled());
    EXPECT_TRUE(form->Lin.ControlsDisabled());
    form->aperturasLin.clear();
    form->Cab.Last();
    Esperar(500);
    EXPECT_TRUE(form->aperturasLin.empty());
    form->SetAutoRefreshDatasets(true);
    EXPECT_FALSE(form->Cab.ControlsDisabled());
    EXPECT_FALSE(form->Lin.ControlsDisabled());
    Esperar(500);
    ASSERT_EQ(form->aperturasLin.size(), 1u);
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Facturas del mes"}));
}

TEST_F(FormCabLinDetNiveles, ParametersFromTheFormAndTheModule) {
    // Level 0 is empty: level 1 opens at once and nothing follows it.
    auto* form = Abrir("TFormSoloLineas", "CODIGO=2");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Lin.Active());
    EXPECT_EQ(form->CountNiveles(), 0);
    EXPECT_EQ(Columna(form->Lin, "COD_LOTE"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(form->Lin.FieldByName("EMPRESA").AsString(), "Distribuciones Ñandú, S.L.");
    EXPECT_TRUE(form->Lin.FieldByName("NADA").IsNull());
    form->Lin.First();
    form->Lin.Next();
    EXPECT_FALSE(form->TimerNivelActivo(1));

    // The form's parameters filter the datasets of its own openings only.
    auto* lotes = Abrir<TFormNivelesPrueba>("TFormNivelesPrueba", "CODIGO=2;NRO_LINEA=20000");
    ASSERT_NE(lotes, nullptr);
    Esperar(900);
    EXPECT_EQ(Columna(lotes->Cab, "CODIGO"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(lotes->DSCab.Filtros().Count(), 1);
    EXPECT_EQ(lotes->DSLin.Filtros().Count(), 0);
    EXPECT_EQ(Columna(lotes->Lin, "NRO_LINEA"), (std::vector<std::string>{"10000"}));
}

TEST_F(FormCabLinDetNiveles, StatementsAreKeptOrUndone) {
    const std::string original = Value("select NOMBRE from SS_LOTE where CODIGO = '1'");
    const std::string pregunta =
        "MsgSiNo: ¡Instrucción ejecutada!\r\n(update SS_LOTE set NOMBRE = 'Ejecutado' where CODI...)"
        "\r\n¿Quiere guardar los cambios?";
    // Opened with a parameter text, the form runs it after construction and
    // again with the text: No twice undoes both.
    TFormSentencia::confirmar = false;
    prompter_.Queue(false);
    prompter_.Queue(false);
    QPointer<TFormCabLinDet> form = Abrir("TFormSentencia", "CODIGO=1");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{pregunta, pregunta}));
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '1'"), original);

    // Yes keeps it and closes the form.
    prompter_.Queue(true);
    form->AbrirDataSetsNivel(0, false);
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '1'"), "Ejecutado");
    Execute("update SS_LOTE set NOMBRE = 'Otro' where CODIGO = '1'");

    // AutoConfirmar keeps it without asking.
    TFormSentencia::confirmar = true;
    prompter_.Asked.clear();
    form = Abrir("TFormSentencia", "CODIGO=1");
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(prompter_.Asked.empty());
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '1'"), "Ejecutado");
}

TEST_F(FormCabLinDetNiveles, ConfirmingARecordAsksAndToggles) {
    auto* form = Abrir<TFormNivelesPrueba>("TFormNivelesPrueba", "");
    ASSERT_NE(form, nullptr);
    Field& confirmado = form->Cab.FieldByName("CONFIRMADO");
    confirmado.ReadOnly = true;
    prompter_.Queue(true);
    form->ConfirmarRegistro("", nullptr, "NOMBRE");
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "S");
    EXPECT_TRUE(confirmado.ReadOnly);
    prompter_.Queue(false);
    form->ConfirmarRegistro("lote uno", nullptr, "");
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "S");
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{"MsgSiNo: ¿Confirmar Ventas semanales a clientes?",
                                                         "MsgSiNo: ¿Desconfirmar lote uno?"}));

    // A post that fails leaves the record as it was and the field read-only.
    form->Cab.ModifySQL = "update SS_LOTE set CONFIRMADO = :CONFIRMADO where NO_HAY = :OLD_CODIGO";
    prompter_.Queue(true);
    EXPECT_THROW(form->ConfirmarRegistro("", nullptr, ""), std::exception);
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_TRUE(confirmado.ReadOnly);
    EXPECT_EQ(Value("select CONFIRMADO from SS_LOTE where CODIGO = '1'"), "S");
}

TEST_F(FormCabLinDetNiveles, TabOutOfAnEditReachesDBControlOnExitOnce) {
    auto* form = Abrir<TFormSalidasCab>("TFormSalidasCab", "");
    ASSERT_NE(form, nullptr);
    EnFicha(form);
    Esperar(900);
    Mostrar(form);
    form->codigo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->codigo->Edit()));
    form->salidas.clear();
    // The focus sits on each edit's inner line edit; Tab moves it on.
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    tab();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->nombre->Edit()));
    EXPECT_EQ(form->salidas, std::vector<std::string>{"EdtCODIGO"});
    GrabShot(form);
    tab();
    EXPECT_FALSE(form->nombre->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form->salidas, (std::vector<std::string>{"EdtCODIGO", "EdtNOMBRE"}));
    // Shift+Tab walks back: one exit of the name.
    form->nombre->setFocus();
    form->salidas.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->codigo->Edit()));
    EXPECT_EQ(form->salidas, std::vector<std::string>{"EdtNOMBRE"});
}

// The batches' table refuses a name holding "#", as a company's own
// trigger would.
class FormCabLinDetSalidaFallida : public FormCabLinDetNiveles {
protected:
    void PrepararBase() override {
        Execute("CREATE EXCEPTION E_PRUEBA_NOMBRE_LOTE 'El nombre de un lote no puede llevar #.'");
        Execute("CREATE TRIGGER PRUEBA_SS_LOTE_BU FOR SS_LOTE ACTIVE BEFORE UPDATE POSITION 90 AS BEGIN "
                "IF (NEW.NOMBRE CONTAINING '#') THEN EXCEPTION E_PRUEBA_NOMBRE_LOTE; END");
    }
};

// Leaving an edit with Tab posts the record; when the post fails an edit of
// a stored record goes back to what is stored, while a new record stays as
// typed for the user to correct (Esc drops it); the focus returns to the
// edit it left, and the error reaches the application's handler once.
TEST_F(FormCabLinDetSalidaFallida, AFailingPostOnLeavingAControlRefocusesIt) {
    struct Caso {
        const char* what;
        bool insertar;           // a new record, else the current one changed
        const char* control;     // the edit typed into and left
        const char* tecleado;
        const char* modifySQL;   // null: the form's own
        const char* mensaje;     // part of the error shown
    };
    const Caso casos[] = {
        {"a trigger raises", false, "EdtNOMBRE", "#", nullptr, "El nombre de un lote no puede llevar #."},
        {"the code exists", true, "EdtCODIGO", "1", nullptr, "Clave no válida\rProbablemente CODIGO: 1 ya exista"},
        {"the server refuses the statement", false, "EdtNOMBRE", "X",
         "update SS_LOTE set NOMBRE = :NOMBRE where NO_HAY = :OLD_CODIGO", "NO_HAY"},
    };
    // What reaches the application's exception handler.
    struct Caught {
        std::vector<std::string> messages;
        widgets::ExceptionSink previous = widgets::SetExceptionSink(
            [this](std::exception_ptr error) { messages.push_back(widgets::DescribeException(error).message); });
        ~Caught() { widgets::SetExceptionSink(previous); }
    } caught;
    const std::vector<Row> antes = Rows("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.what);
        auto* form = Abrir<TFormSalidasCab>("TFormSalidasCab", "");
        ASSERT_NE(form, nullptr);
        EnFicha(form);
        Esperar(900);
        Mostrar(form);
        if (caso.modifySQL != nullptr) form->Cab.ModifySQL = caso.modifySQL;
        const int registros = form->Cab.RowCount();
        const std::string nombre = form->Cab.FieldByName("NOMBRE").AsString();
        if (caso.insertar) form->Cab.Insert();
        TZorDBEdit* control = std::string(caso.control) == "EdtCODIGO" ? form->codigo : form->nombre;
        control->setFocus();
        QWidget* edit = control->Edit();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, caso.tecleado);
        ASSERT_EQ(form->Cab.State(), caso.insertar ? DataSetState::Insert : DataSetState::Edit);
        caught.messages.clear();
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(caught.messages.size(), 1u);
        EXPECT_NE(caught.messages.front().find(caso.mensaje), std::string::npos) << caught.messages.front();
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(Rows("select CODIGO, NOMBRE from SS_LOTE order by CODIGO"), antes);
        if (caso.insertar) {
            EXPECT_EQ(form->Cab.State(), DataSetState::Insert) << "the new record stays";
            EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), caso.tecleado);
            EXPECT_EQ(form->codigo->Edit()->text().toStdString(), caso.tecleado);
            GrabShot(form);
            QTest::keyClick(edit, Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
        EXPECT_EQ(form->Cab.RowCount(), registros);
        EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), nombre);
        // The user goes on from the edit: Tab now leaves it for the next.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), edit);
        delete form;
    }
}

}  // namespace
}  // namespace zor::test

// The main module: the connection list, the current module, the exception
// handler, the test mode and the working date, the export file names.

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QEventLoop>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTimer>

#include <ctime>

#include "foundation/zorvariables.h"
#include "framework/datamodules/formadatamodule.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/core/datetime.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"
#include "tests/framework/dmfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Stands in for the main window (a later unit): it keeps the module it is
// given.
class MainWindowDouble : public QWidget, public IFormaDataModule {
public:
    MainWindowDouble() : QWidget(nullptr, Qt::Window) {}
    TDM* GetDataModule() const override { return dataModule_; }
    void SetDataModule(TDM* dataModule) override {
        dataModule_ = dataModule;
        ++assigned;
    }
    void PonerTitulo() override { ++captions; }
    void Notificacion(std::uint8_t, void*) override {}
    int assigned = 0;
    int captions = 0;

private:
    TDM* dataModule_ = nullptr;
};

// Stands in for the login dialog (a later unit): it records each call with
// the number of notices shown before it, and answers from a script.
struct LoginCall {
    std::string conexion;
    int soloLectura;
    std::size_t noticesBefore;
};

// Qt's file dialog names a folder's type in Spanish too, although Qt's own
// Spanish file lacks that text; the module takes its texts away with it.
TEST_F(DataModule, QtsOwnDialogsSpeakSpanish) {
    const QFileInfo carpeta(TestHome());
    {
        std::unique_ptr<TDMPrincipal> principal = CrearPrincipal();
        ASSERT_NE(principal, nullptr);
        EXPECT_EQ(QFileIconProvider().type(carpeta), "Carpeta");
    }
    EXPECT_EQ(QFileIconProvider().type(carpeta), "Folder");
}

TEST_F(DataModule, ConnectionListWithAnEmptyItemGivesThreeLogins) {
    const std::string real = file_.ConnectionString();
    opciones_->BASE_DE_DATOS().Conexion = "a;;b";
    std::vector<LoginCall> calls;
    auto login = [&](std::string& conexion, std::string&, std::string&, std::string&, bool forzar,
                     int soloLectura) {
        EXPECT_FALSE(forzar);
        calls.push_back({conexion, soloLectura, prompter_.Asked.size()});
        // The user corrects the first connection and cancels the others.
        if (conexion == "a") {
            conexion = real;
            return true;
        }
        return false;
    };
    MainWindowDouble window;
    TDMPrincipal principal(Entorno(false), {}, login);
    principal.SetVentanaPrincipal(&window);
    principal.DataModuleCreate();

    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].conexion, "a");
    EXPECT_EQ(calls[1].conexion, "");
    EXPECT_EQ(calls[2].conexion, "b");
    // Nothing logged in before the first; user, role and password read-only
    // after it.
    EXPECT_EQ(calls[0].soloLectura, 0);
    EXPECT_EQ(calls[1].soloLectura, 2 | 4 | 8);
    // The notice once, before the second login.
    EXPECT_EQ(calls[0].noticesBefore, 0u);
    EXPECT_EQ(calls[1].noticesBefore, 1u);
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{std::string("MsgInfo: ") +
                                                        TDMPrincipal::kAvisoVariasInstalaciones});
    // Cancelled items stay in the rewritten option.
    EXPECT_EQ(opciones_->BASE_DE_DATOS().Conexion, real + ";;b");
    EXPECT_TRUE(opciones_->Modified());

    // The first module is current, and the main window has it.
    ASSERT_EQ(principal.CountDM(), 1);
    EXPECT_EQ(principal.IdxDMActual(), 0);
    EXPECT_EQ(principal.GetDMActual(), principal.DM(0));
    EXPECT_EQ(window.GetDataModule(), principal.DM(0));
    EXPECT_EQ(principal.GetConnectionStr(), real);
    EXPECT_EQ(GetVariable("OJEAR_FILTRAR"), "S");
    EXPECT_TRUE(opciones_->INTERFAZ().EulaAceptada);
}

TEST_F(DataModule, AllLoginsCancelledLeavesNoModule) {
    opciones_->BASE_DE_DATOS().Conexion = "a;b";
    MainWindowDouble window;
    TDMPrincipal principal(Entorno(false), {},
                           [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
    principal.SetVentanaPrincipal(&window);
    principal.DataModuleCreate();
    EXPECT_EQ(principal.CountDM(), 0);
    EXPECT_EQ(principal.GetDMActual(), nullptr);
    EXPECT_EQ(window.assigned, 0);
    try {
        principal.GetConnectionStr();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "TDMPrincipal.GetConnectionStr error interno: Index fuera del rango (-1).");
    }
    EXPECT_EQ(opciones_->BASE_DE_DATOS().Conexion, "a;b");
}

// The login without dialog: the start-up's connection is not asked again;
// one with missing credentials counts as cancelled.
TEST_F(DataModule, LoginWithoutDialog) {
    opciones_->BASE_DE_DATOS().Conexion = file_.ConnectionString() + ";" + file_.ConnectionString();
    opciones_->BASE_DE_DATOS().Contrasena = "";
    auto principal = CrearPrincipal();
    EXPECT_EQ(principal->CountDM(), 1);
}

// A foreign-key violation raised by the database inside a guarded handler
// reaches the user with the referenced table's description; the hourglass
// is gone afterwards.
TEST_F(DataModule, ExceptionHandlerTranslatesForeignKeyViolations) {
    auto principal = CrearPrincipal();
    TDM* dm = principal->DM(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    widgets::Guarded([&] {
        TZorQuery* insert = dm->Sesion()->DefaultRWQuery();
        insert->SetSQL("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('NO_EXISTE', 1)");
        insert->ExecQuery();
    });
    dm->Sesion()->RWTransaction()->Rollback();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgError: No existe el código en la tabla 'Planificaciones'"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DataModule, ExceptionHandlerWithoutModuleShowsTheServerText) {
    TDMPrincipal principal(Entorno(false), {},
                           [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
    principal.DataModuleCreate();
    FbDatabase database;
    Connect(database);
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    std::string raw;
    widgets::Guarded([&] {
        transaction.StartTransaction();
        FbStatement insert(&database, &transaction);
        insert.SetSQL("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('NO_EXISTE', 1)");
        try {
            insert.ExecQuery();
        } catch (const Exception& error) {
            raw = error.Message();
            throw;
        }
    });
    transaction.Rollback();
    ASSERT_NE(raw.find("FOREIGN KEY"), std::string::npos) << raw;
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgError: " + raw});
}

// Writing the value the row already holds writes nothing (a trigger counts
// the updates of the connection row).
TEST_F(DataModule, TestModeAndSimulation) {
    Execute("create sequence G_ACTUALIZACIONES");
    Execute("create trigger TPV_DATOS_CONEXION_CUENTA for TPV_DATOS_CONEXION after update as "
            "begin rdb$set_context('USER_SESSION', 'x', gen_id(G_ACTUALIZACIONES, 1)); end");
    const auto updates = [&] { return Value("select gen_id(G_ACTUALIZACIONES, 0) from RDB$DATABASE"); };
    auto principal = CrearPrincipal();
    TDM* dm = principal->DM(0);
    const std::string id = std::to_string(dm->IdConexion());
    const std::string before = updates();

    dm->SetSimulacion(TDM::kSimulacionNormal);
    EXPECT_EQ(updates(), before);

    // A secondary window that will not close blocks the switch; the same
    // value is no switch at all.
    class Stubborn : public QWidget {
    public:
        Stubborn() : QWidget(nullptr, Qt::Window) { widgets::FormRegistry::Instance().Add(this); }
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    {
        Stubborn window;
        window.show();
        principal->SetModoPrueba(false);
        try {
            principal->SetModoPrueba(true);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "Antes de cambiar el modo de prueba hay que cerrar todas las ventanas de la aplicación.");
        }
        EXPECT_FALSE(principal->ModoPrueba());
        EXPECT_EQ(updates(), before);
    }
    principal->SetModoPrueba(true);
    EXPECT_TRUE(principal->ModoPrueba());
    EXPECT_EQ(Value("select SIMULACION from TPV_DATOS_CONEXION where ID_CONEXION = " + id), "3");
    EXPECT_EQ(dm->Simulacion(), TDM::kSimulacionPrueba);

    // Emptying the current module is refused.
    try {
        principal->SetIdxDMActual(-1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Error interno en TDMPrincipal.SetIdxDMActual: se intenta vaciar el datamodule actual.");
    }
    EXPECT_EQ(principal->IdxDMActual(), 0);
}

TEST_F(DataModule, WorkingDateIsTodayUntilSet) {
    TDMPrincipal principal(Entorno(false), {},
                           [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
    principal.DataModuleCreate();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(principal.GetFechaTrabajo(), EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    principal.SetFechaTrabajo(EncodeDate(2026, 2, 28));
    EXPECT_EQ(principal.GetFechaTrabajo(), EncodeDate(2026, 2, 28));
}

TEST_F(DataModule, ExportFileNameKeepsToTheExportFolder) {
    TDMPrincipal principal(Entorno(false), {},
                           [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
    principal.DataModuleCreate();
    opciones_->CARPETA().SetExport("/tmp/exportados");
    QWidget form(nullptr, Qt::Window);
    struct Case {
        const char* caption;
        const char* expected;
    } cases[] = {
        {"Altas/bajas de Ñandú", "/tmp/exportados/Altas_bajas de Nandu"},
        {"..\\fuera", "/tmp/exportados/.._fuera"},
        {"Año señal 2€", "/tmp/exportados/Ano senal 2E2"},
        {"", "/tmp/exportados/Datos exportados"},
    };
    for (const Case& c : cases) {
        form.setWindowTitle(QString::fromUtf8(c.caption));
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_EQ(principal.NombreFicheroExportacion(nullptr), c.expected) << c.caption;
    }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A framework form standing in for the main window (a later unit).
class TFormPrincipalPrueba : public TZorFormBase {
public:
    explicit TFormPrincipalPrueba(QWidget* owner) : TZorFormBase(owner) {}
    void PonerTitulo() override { ++captions; }
    int captions = 0;
};

class TFormHijaPrueba : public TZorFormBase {
public:
    explicit TFormHijaPrueba(QWidget* owner) : TZorFormBase(owner) {}
};

// The first module is current once the main module exists, so a form
// opened from the main window takes that module from it; the idle work
// renews the main window's caption.
TEST_F(DataModule, AFormOpenedFromTheMainWindowFindsTheFirstModule) {
    auto& factory = widgets::FormFactory::Instance();
    factory.Register<TFormHijaPrueba>("TFormHijaPrueba", {"TFormHijaPrueba", "TFormBase", "TZorFormBase", "TForm"});
    TFormPrincipalPrueba window(nullptr);
    SetFormPrincipal(&window);
    TDMPrincipal principal(Entorno());
    principal.SetVentanaPrincipal(&window);
    principal.DataModuleCreate();
    EXPECT_EQ(window.GetDataModule(), principal.DM(0));

    QPointer<QWidget> child = AbrirForm(&window, "TFormHijaPrueba", 0, "");
    EXPECT_EQ(static_cast<TZorFormBase*>(child.data())->GetDataModule(), principal.DM(0));
    // Opened from the main window: no caller to show again.
    EXPECT_EQ(static_cast<TZorFormBase*>(child.data())->Caller(), nullptr);

    // While a form works on the module, switching it off keeps it connected.
    principal.DM(0)->SetConectado(false);
    EXPECT_TRUE(principal.DM(0)->GetConectado());
    delete child;

    const int before = window.captions;
    principal.MarcarIdle();
    // The idle work runs when the loop is about to wait.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(window.captions, before + 1);
    SetFormPrincipal(nullptr);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// Two connections to the one database: switching the current module
// disconnects the one left (its connection row deleted) and connects the
// one chosen again under a new connection id, in the test mode in force.
TEST_F(DataModule, SwitchingTheCurrentModuleReconnects) {
    opciones_->BASE_DE_DATOS().Conexion = file_.ConnectionString() + ";" + file_.ConnectionString();
    Puertos({FreeUdpPort(), FreeUdpPort(), FreeUdpPort()});
    prompter_.Asked.clear();
    auto principal = CrearPrincipal();
    ASSERT_EQ(principal->CountDM(), 2);
    TDM* first = principal->DM(0);
    TDM* second = principal->DM(1);
    const std::string firstId = std::to_string(first->IdConexion());
    principal->SetModoPrueba(true);

    principal->SetIdxDMActual(1);
    EXPECT_FALSE(first->GetConectado());
    EXPECT_TRUE(second->GetConectado());
    EXPECT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION = " + firstId), "0");

    principal->SetIdxDMActual(0);
    EXPECT_TRUE(first->GetConectado());
    EXPECT_FALSE(second->GetConectado());
    const std::string newId = std::to_string(first->IdConexion());
    EXPECT_NE(newId, firstId);
    EXPECT_EQ(newId, std::to_string(first->Sesion()->ConnectionID()));
    EXPECT_EQ(Value("select SIMULACION from TPV_DATOS_CONEXION where ID_CONEXION = " + newId), "3");
    EXPECT_EQ(principal->GetConnectionStr(), file_.ConnectionString());
}

// Stands in for a data-aware control (a later unit): an edit on a source.
class DataAwareEdit : public QLineEdit, public widgets::IDataAwareControl {
public:
    DataAwareEdit(QWidget* parent, DataSource* source) : QLineEdit(parent), source_(source) {}
    DataSource* GetDataSource() const override { return source_; }
    std::string GetDataField() const override { return "NOMBRE"; }
    Field* GetField() const override { return nullptr; }
    FieldDataLink* GetDataLink() override { return nullptr; }

private:
    DataSource* source_;
};

TEST_F(DataModule, LookupsOfTheActiveFormAndControl) {
    TDMPrincipal principal(Entorno(false), {},
                           [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
    principal.DataModuleCreate();
    widgets::FormFactory::Instance().Register<TFormHijaPrueba>(
        "TFormHijaPrueba", {"TFormHijaPrueba", "TFormBase", "TZorFormBase", "TForm"});
    TFormPrincipalPrueba window(nullptr);
    principal.SetVentanaPrincipal(&window);
    QPointer<QWidget> child = AbrirForm(&window, "TFormHijaPrueba", 0, "");
    DataSource source;
    auto* edit = new DataAwareEdit(child, &source);
    edit->show();  // the form is already shown by AbrirForm
    child->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(child));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 5000));

    EXPECT_EQ(principal.GetFormActivo(), child.data());
    EXPECT_EQ(principal.GetFormHijaActiva(), child.data());
    EXPECT_EQ(principal.GetControlActivo(), edit);
    EXPECT_EQ(principal.GetControlFoco(), edit);
    EXPECT_EQ(principal.GetDataSourceActivo(), &source);
    EXPECT_FALSE(principal.DataSetActivo(&source));  // no dataset
    EXPECT_FALSE(principal.DataSetActivo(nullptr));

    // The main window itself is no child form.
    child->hide();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
    EXPECT_EQ(principal.GetFormHijaActiva(), nullptr);
    delete child;
}

}  // namespace
}  // namespace zor::test

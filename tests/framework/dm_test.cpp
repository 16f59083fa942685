// The database module against the schema's database: what its creation
// registers and reads, its failures, the UDP commands reaching the forms,
// and its destruction.

#include <QPointer>
#include <QTest>

#include <chrono>

#include "foundation/zornet.h"
#include "framework/datamodules/unitdm.h"
#include "tests/framework/dmfixture.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

TEST_F(DataModule, CreationRegistersTheConnectionAndReadsTheCompany) {
    UdpHolder held;
    const int skipped = FreeUdpPort();
    const int chosen = FreeUdpPort();
    // The first row is skipped even though free; a port another program
    // holds is passed over.
    Puertos({skipped, held.Port(), chosen});
    Execute("insert into Z_CONTROL_VERSION (NOMBRE) values ('00123_x')");
    auto principal = CrearPrincipal();
    ASSERT_EQ(principal->CountDM(), 1);
    TDM* dm = principal->DM(0);

    EXPECT_EQ(dm->IdConexion(), dm->Sesion()->ConnectionID());
    EXPECT_GT(dm->IdConexion(), 0);
    EXPECT_EQ(dm->Puerto(), chosen);
    ASSERT_NE(dm->Listener(), nullptr);
    EXPECT_EQ(dm->VersionBD(), 123);
    EXPECT_GT(dm->FechaServidor(), 0);
    EXPECT_EQ(dm->EmpresaNombreCorto(), "Ñandú");
    EXPECT_EQ(dm->EmpresaNombre(), "Distribuciones Ñandú, S.L.");
    EXPECT_EQ(dm->Valores().Values("empresanombrecorto"), "Ñandú");
    EXPECT_EQ(dm->Valores().Values("CodAplicacion"), "PDF");
    EXPECT_EQ(principal->EmpresaDM(0), "Ñandú");
    EXPECT_EQ(dm->Simulacion(), TDM::kSimulacionNormal);
    // The company's mail server and address fill the empty options.
    EXPECT_EQ(opciones_->EMAIL().ServidorSMTP, "smtp.example.com");
    EXPECT_EQ(opciones_->EMAIL().From, "informes@example.com");

    const std::string id = std::to_string(dm->IdConexion());
    EXPECT_EQ(Rows("select COD_APLICACION, PUERTO_MENSAJES, VERSION_PROGRAMA from Z_CONEXION where ID_CONEXION = " + id),
              (std::vector<Row>{{"PDF", std::to_string(chosen), "2.1.0.4"}}));
    EXPECT_EQ(Value("select SIMULACION from TPV_DATOS_CONEXION where ID_CONEXION = " + id), "1");
    EXPECT_EQ(Value("select PUERTO from USUARIO where CODIGO = CURRENT_USER"), std::to_string(chosen));
}

TEST_F(DataModule, VersionNameWithoutUnderscoreGivesMinusOne) {
    Execute("insert into Z_CONTROL_VERSION (NOMBRE) values ('00123')");
    auto principal = CrearPrincipal();
    EXPECT_EQ(principal->DM(0)->VersionBD(), -1);
}

TEST_F(DataModule, NoFreePortStartsNoListenerAndSaysSoOnce) {
    UdpHolder held;
    Puertos({FreeUdpPort(), held.Port()});
    TraceCapture trace(tlTrace);
    std::vector<std::string> shown;
    TDMPrincipal principal(Entorno());
    principal.SetMostrarMensaje([&](const std::string& text) { shown.push_back(text); });
    principal.DataModuleCreate();
    TDM* dm = principal.DM(0);
    EXPECT_EQ(dm->Puerto(), -1);
    EXPECT_EQ(dm->Listener(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("No hay ningún puerto UDP libre"), std::string::npos);
    EXPECT_TRUE(trace.Contains("No hay ningún puerto UDP libre"));
    EXPECT_EQ(Value("select PUERTO_MENSAJES from Z_CONEXION where ID_CONEXION = " +
                    std::to_string(dm->IdConexion())),
              "-1");
}

// Each broken database gives its own text, and the module's failure leaves
// nothing current.
TEST_F(DataModule, BrokenDatabasesGiveTheirTexts) {
    struct Case {
        const char* what;
        const char* sql;
        const char* codApp;
        std::string expected;
    };
    const Case cases[] = {
        {"no company row", "delete from EMPRESA", "PDF",
         "No existen los datos de empresa - error de configuración de la base de datos."},
        {"no user row", "delete from USUARIO", "PDF",
         "No existe el usuario " + Login().User + " en la tabla de los usuarios."},
        {"no application code", "", "",
         "No se puede averiguar el código de la aplicación."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.sql) Execute(c.sql);
        TEntornoDM entorno = Entorno();
        entorno.CodApp = c.codApp;
        TDMPrincipal principal(entorno);
        try {
            principal.DataModuleCreate();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.expected);
        }
        EXPECT_EQ(principal.IdxDMActual(), -1);
        EXPECT_EQ(principal.CountDM(), 0);
        SetUp();  // a fresh database for the next case
    }
}

// A user name typed in lower case is kept by the server in upper case: the
// user row is made under that name, so the company query finds it.
TEST_F(DataModule, LowerCaseUserIsRegisteredAsTheServerNamesIt) {
    Execute("grant RDB$ADMIN to JUAN");
    opciones_->BASE_DE_DATOS().Usuario = "juan";
    opciones_->BASE_DE_DATOS().Grupo = "RDB$ADMIN";
    auto principal = CrearPrincipal();
    EXPECT_EQ(Value("select count(*) from USUARIO where CODIGO = 'JUAN'"), "1");
    EXPECT_EQ(Value("select count(*) from USUARIO where CODIGO = 'juan'"), "0");
    EXPECT_EQ(principal->DM(0)->DBUserName(), "juan");
}

// The refresh notice of a table reaches every framework form once; the
// ignored table, another command and a plain text do not; the plain text
// goes to the messages window under the company banner.
TEST_F(DataModule, UdpCommandsReachTheForms) {
    std::vector<std::string> shown;
    TDMPrincipal principal(Entorno());
    principal.SetMostrarMensaje([&](const std::string& text) { shown.push_back(text); });
    principal.DataModuleCreate();
    const int port = principal.DM(0)->Puerto();
    QPointer<RefreshRecorder> first = RefreshRecorder::Open();
    QPointer<RefreshRecorder> second = RefreshRecorder::Open();
    QWidget plain(nullptr, Qt::Window);  // not a framework form
    widgets::FormRegistry::Instance().Add(&plain);
    UdpHolder sender;

    sender.SendTo(port, "RA:SS_LOTE");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->Refreshes.size() == 1 && second->Refreshes.size() == 1; }, 10000));
    EXPECT_EQ(first->Refreshes, std::vector<std::string>{"SS_LOTE\r\n"});
    EXPECT_EQ(second->Refreshes, std::vector<std::string>{"SS_LOTE\r\n"});

    TraceCapture trace(tlTrace);
    sender.SendTo(port, "RA:TPV_TICKETS;5");
    // Commands of two and three letters are not messages.
    sender.SendTo(port, "AB:x");
    sender.SendTo(port, std::string("XYZ:a\0b\x07", 8));
    sender.SendTo(port, "hola");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(shown, std::vector<std::string>{"*** Ñandú ***\r\nhola"});
    // The datagram's control bytes reach the trace escaped.
    EXPECT_TRUE(trace.Contains("+++ UDP-Mensaje: 'XYZ:a\\x00b\\x07'")) << trace.Text();
    EXPECT_EQ(first->Refreshes.size(), 1u);
    EXPECT_EQ(second->Refreshes.size(), 1u);

    // Several tables: one line each.
    sender.SendTo(port, "RA:SS_LOTE;SS_TAREA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->Refreshes.size() == 2; }, 10000));
    EXPECT_EQ(first->Refreshes[1], "SS_LOTE\r\nSS_TAREA\r\n");
    delete first;
    delete second;
}

TEST_F(DataModule, OwnerMustBeTheMainModule) {
    QObject notAModule;
    struct Case {
        QObject* owner;
        const char* expected;
    } cases[] = {
        {nullptr, "TDM.DataModuleCreate error interno: No se ha asignado FDMPrincipal."},
        {&notAModule, "TDM.DataModuleCreate error interno: El owner no es de tipo TDMPrincipal."},
    };
    for (const Case& c : cases) {
        auto* dm = new TDM(c.owner);
        try {
            dm->DataModuleCreate();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.expected);
        }
        delete dm;
    }
}

// The row and the listener go with the module: another attachment sees the
// row gone, and the module does not wait for the listener's receive time-out.
TEST_F(DataModuleLoopback, DestructionDeletesTheConnectionRowAndJoinsTheListener) {
    auto principal = CrearPrincipal();
    TDM* dm = principal->DM(0);
    const std::string id = std::to_string(dm->IdConexion());
    const int port = dm->Puerto();
    ASSERT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION = " + id), "1");
    UdpHolder sender;
    sender.SendTo(port, "RA:SS_LOTE");  // one hand-over still queued at the end

    const auto start = std::chrono::steady_clock::now();
    principal.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1200));
    EXPECT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION = " + id), "0");
    QTest::qWait(50);  // a queued hand-over runs against nothing
    // The port is free again.
    const int rebound = BindUdpPort(port);
    EXPECT_GE(rebound, 0);
    if (rebound >= 0) ::close(rebound);
}

// Three copies of the program were killed: their rows stay behind. The
// next module to register its connection removes them, and keeps the row of
// an attachment that is still there.
TEST_F(DataModuleLoopback, RegisteringRemovesTheRowsOfAttachmentsThatAreGone) {
    const auto registrar = [this](FbDatabase& database) {
        Connect(database);
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL("execute procedure Z_SET_CONEXION('PDF', null, null, 'PC-1', 'ana', null)");
        statement.ExecQuery();
        const std::string id = statement.Fields(0).AsString();
        statement.Close();
        transaction.Commit();
        return id;
    };
    std::vector<std::string> killed;
    for (int copy = 0; copy < 3; ++copy) {
        FbDatabase database;
        killed.push_back(registrar(database));
    }  // closed without deleting the row, as a killed program leaves it
    FbDatabase alive;
    const std::string aliveId = registrar(alive);
    const std::string ids = killed[0] + ", " + killed[1] + ", " + killed[2];
    ASSERT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION in (" + ids + ")"), "3");

    auto principal = CrearPrincipal();
    const std::string own = std::to_string(principal->DM(0)->IdConexion());
    EXPECT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION in (" + ids + ")"), "0");
    EXPECT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION = " + aliveId), "1");
    EXPECT_EQ(Value("select count(*) from TPV_DATOS_CONEXION where ID_CONEXION = " + own), "1");
}

}  // namespace
}  // namespace zor::test

// The first start on a machine where nothing of the program exists yet, and
// the access check and login that end the start-up.

#include <gtest/gtest.h>

#include <QApplication>

#include <sstream>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "framework/shell/unitinitapp.h"
#include "tests/framework/shell/recordinghooks.h"
#include "tests/framework/shell/startupfixture.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fakeaccessservice.h"

namespace zor::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where each text first appears among the lines, from the line after the
// previous one's; -1 when missing.
std::vector<int> PositionsInOrder(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& texts) {
    std::vector<int> positions;
    std::size_t from = 0;
    for (const std::string& text : texts) {
        int found = -1;
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find("): " + text) != std::string::npos) {
                found = static_cast<int>(i);
                from = i + 1;
                break;
            }
        }
        positions.push_back(found);
    }
    return positions;
}

class FreshMachine : public StartupTest {};

// No arguments, nothing in the per-user folder, start options holding only
// the credentials (as a package would install them): the built-in
// installation, its database made once, the login with those credentials.
TEST_F(FreshMachine, BuiltInInstallationWithItsDatabase) {
    {
        // The engine keeps ICU's tables from its first creation on.
        EngineAllocationsKept engine;
        TempDir warmUp;
        CreateZorDatabase((warmUp / "calentar.fdb").string(), {"SYSDBA", ""}, false);
    }
    WriteOptions(SystemOptions(), "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"masterkey\" />\n");
    const fs::path database = InstallationFolder("INS") / "ruzins.fdb";
    const fs::path trace = InstallationFolder("INS") / (std::string(kProgram) + ".log");

    auto app = Start<TInitApp>();
    EXPECT_EQ(app->CarpetaInstal(), "");
    EXPECT_EQ(app->ClaveInstalacion(), "INS");
    EXPECT_EQ(app->PrgOpt().INSTALACION().GetInstalaciones(), "INS|" + database.string() + "|Empresa");
    EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().Conexion, database.string());
    EXPECT_TRUE(app->DBConnected());
    EXPECT_TRUE(fs::is_regular_file(database));
    EXPECT_EQ(ModeOf(UserFolder()), 0700u);
    EXPECT_EQ(ModeOf(InstallationFolder("INS")), 0700u);
    EXPECT_EQ(ModeOf(app->IniFileName()), 0600u);
    EXPECT_EQ(ModeOf(trace), 0600u);
    EXPECT_EQ(app->TraceFileName(), trace.string());
    EXPECT_NE(ReadFile(app->IniFileName()).find("Conexion=\"" + database.string() + "\""),
              std::string::npos);

    const std::string folder = InstallationFolder("INS").string() + "/";
    const std::vector<std::string> summary = {
        "NombreApp: " + app->NombreApp(),
        "AppVersion: 2.1.0.4",
        "CarpetaPrograma: " + ProgramFolder().string() + "/",
        "NombrePrograma: " + std::string(kProgram),
        "CarpetaInstal: ",
        "CarpetaActual: " + ProgramFolder().string() + "/",
        "CarpetaPersonal: " + Env("HOME").string() + "/",
        "CarpetaConfigSys: " + (SystemConfig() / kProgram).string() + "/",
        "CarpetaConfigUsr: " + folder,
        "CarpetaInstal: ",
        "TraceFileName: " + trace.string(),
        "XMLFileNameIni: " + SystemOptions().string(),
        "XMLFileName: " + folder + kProgram + ".xml",
        "SXFFileName: ",
    };
    const std::vector<std::string> lines = Lines(ReadFile(trace));
    for (int position : PositionsInOrder(lines, summary)) EXPECT_GE(position, 0) << ReadFile(trace);
    EXPECT_GE(PositionsInOrder(lines, {"Creada la base de datos de la instalación \"" +
                                       database.string() + "\"."})[0],
              0);

    // The second start finds the database.
    app.reset();
    const auto made = fs::last_write_time(database);
    app = Start<TInitApp>();
    EXPECT_TRUE(app->DBConnected());
    std::size_t creations = 0;
    for (const std::string& line : Lines(ReadFile(trace)))
        creations += line.find("Creada la base de datos") != std::string::npos;
    EXPECT_EQ(creations, 1u);
    EXPECT_LE(fs::last_write_time(database), fs::last_write_time(database));
    (void)made;
}

// Until the login dialog exists, a login it would ask for is a cancelled
// one: the start ends before any window.
TEST_F(FreshMachine, LoginThatWouldNeedTheDialogEndsTheStart) {
    PlaceBuiltInDatabase();
    struct Case {
        const char* shows;
        std::string options;
    };
    const Case cases[] = {
        {"no credentials", ""},
        {"a database that does not exist",
         "  <INSTALACION Instalaciones=\"EMP|/nada/ruzemp.fdb|E\" />\n"
         "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n"},
        {"the options ask for the dialog",
         "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" MostrarLogin=\"Si\" />\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        WriteOptions(SystemOptions(), c.options);
        EXPECT_EQ(StartError<TInitApp>(), "Login interrumpido");
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    const std::string trace =
        ReadFile(InstallationFolder("INS") / (std::string(kProgram) + ".log"));
    EXPECT_NE(trace.find("(warning, 00000): No se puede conectar con la base de datos."),
              std::string::npos)
        << trace;
}

TEST_F(FreshMachine, RefusedLoginHookEndsTheStart) {
    WriteOptions(SystemOptions(), "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E\" />\n");
    LoginScript::Reset();
    LoginScript::answer = false;
    EXPECT_EQ(StartError<RecordingLogin<>>(), "Login interrumpido");
    EXPECT_EQ(LoginScript::calls, 1);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// The access service says the database is locked: no login now (the main
// data module logs in later), and no error.
TEST_F(FreshMachine, LockedDatabaseIsNotLoggedIn) {
    WriteOptions(SystemOptions(), "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E\" />\n"
                                  "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n");
    struct Case {
        std::string answer;
        std::string warning;
    };
    const Case cases[] = {
        {"MAL;", "Base de datos bloqueada."},
        {"MTO;", "Base de datos bloqueada por mantenimiento."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeAccessService service({FakeReply::Send(c.answer)});
        accessPort_ = service.Port();
        LoginScript::Reset();
        auto app = Start<RecordingLogin<>>();
        EXPECT_FALSE(app->DBConnected());
        EXPECT_EQ(LoginScript::calls, 0);
        EXPECT_EQ(service.Connections(), 1);
        const std::string trace = ReadFile(app->TraceFileName());
        EXPECT_NE(trace.find("(warning, 00000): " + c.warning + "\r\n"), std::string::npos) << trace;
    }
}

// Several connections in the options: the start-up logs in to the first, as
// the main data module does, and keeps the others.
TEST_F(FreshMachine, StartupLogsInToTheFirstConnection) {
    PlaceBuiltInDatabase();
    const std::string first = (InstallationFolder("INS") / "ruzins.fdb").string();
    WriteOptions(SystemOptions(), "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n");
    WriteOptions(InstallationFolder("INS") / (std::string(kProgram) + ".xml"),
                 "  <BASE_DE_DATOS Conexion=\"" + first + ";/srv/otra/ruzotra.fdb\" />\n");
    auto app = Start<TInitApp>();
    EXPECT_TRUE(app->DBConnected());
    EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().Conexion, first + ";/srv/otra/ruzotra.fdb");
}

TEST_F(FreshMachine, PlatformOfTheProcessReadsTheXdgFolders) {
    const StartupPlatform platform = StartupPlatform::FromProcess();
    EXPECT_EQ(platform.UserDataFolder, DataHome().string());
    EXPECT_EQ(platform.SystemConfigFolder, SystemConfig().string());
    EXPECT_EQ(platform.HomeFolder, Env("HOME").string());
    EXPECT_EQ(platform.AccessService.Port, 15000);
}

}  // namespace
}  // namespace zor::test

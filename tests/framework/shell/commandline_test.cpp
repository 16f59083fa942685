// The start-up's command line, the installation it selects from it and from
// the options, and the files "-o" and "-d" leave behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/shell/unitinitapp.h"
#include "tests/framework/shell/recordinghooks.h"
#include "tests/framework/shell/startupfixture.h"

namespace zor::test {
namespace {

constexpr const char* kTwoCompanies =
    "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|Empresa;OTRA|/srv/datos/ruzotra.fdb|Otra\" />\n"
    "  <BASE_DE_DATOS ClaveInstalacion=\"OTRA\" Usuario=\"SYSDBA\" Contrasena=\"clave\" />\n";

class CommandLine : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        WriteOptions(SystemOptions(), kTwoCompanies);
        WriteOptions(ProgramFolder() / "otro.XML",
                     "  <INSTALACION Instalaciones=\"TRES|/srv/datos/ruztres.fdb|Tres\" />\n"
                     "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"clave\" />\n");
        WriteOptions(ProgramFolder() / "ajustes.spx", "  <EMAIL From=\"ana@example.com\" />\n");
        WriteOptions(ProgramFolder() / "ajustes.ini", "");
    }
};

TEST_F(CommandLine, ArgumentsTable) {
    struct Case {
        std::vector<std::string> arguments;
        std::string key;
        std::string overlay;  // relative to the program folder
        std::string error;
    };
    const std::string unknown = "La extensión del fichero de opciones " +
                                (ProgramFolder() / "ajustes.ini").string() + " está desconocida.";
    const Case cases[] = {
        {{"-c"}, "", "", "Parametro \"-c\" sin clave de instalación"},
        {{"-t", "-c"}, "", "", "Parametro \"-c\" sin clave de instalación"},
        {{"-c", "EMP", "-c", "OTRA"}, "OTRA", "", ""},
        {{"-c", "EMP"}, "EMP", "", ""},
        // A key differing only in case names no entry: the options' key.
        {{"-c", "emp"}, "OTRA", "", ""},
        {{"-h", "otro.XML"}, "TRES", "", ""},
        {{"-c", "EMP", "ajustes.spx"}, "EMP", "ajustes.spx", ""},
        {{"-c", "EMP", "falta.spx"}, "EMP", "", ""},
        // Only the last argument can be the overlay.
        {{"ajustes.spx", "-c", "EMP"}, "EMP", "", ""},
        {{"-c", "EMP", "ajustes.ini"}, "", "", unknown},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        if (!c.error.empty()) {
            EXPECT_EQ(StartError(c.arguments), c.error);
            continue;
        }
        auto app = Start(c.arguments);
        EXPECT_EQ(app->ClaveInstalacion(), c.key);
        EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().ClaveInstalacion, c.key);
        EXPECT_EQ(app->SXFFileName(), c.overlay.empty() ? "" : (ProgramFolder() / c.overlay).string());
        EXPECT_EQ(app->LineaComando(), Program().string() + " " + shown.substr(0, shown.size() - 1));
    }
}

TEST_F(CommandLine, StartOptionsFileIsFoundInTheSystemFolderThenBesideTheProgram) {
    auto app = Start({"-c", "EMP"});
    EXPECT_EQ(app->IniFileNameIni(), SystemOptions().string());
    EXPECT_EQ(app->IniFileName(), (InstallationFolder("EMP") / (std::string(kProgram) + ".xml")).string());
    EXPECT_EQ(app->CarpetaConfigUsr(), InstallationFolder("EMP").string() + "/");
    EXPECT_EQ(app->CarpetaConfigUsrOld(), UserFolder().string() + "/");
    EXPECT_EQ(app->CarpetaPrograma(), ProgramFolder().string() + "/");
    EXPECT_EQ(app->AppVersion(), "2.1.0.4");
    app.reset();
    fs::remove(SystemOptions());
    PlaceBuiltInDatabase();
    LoginScript::Reset();
    app = Start<RecordingLogin<>>();
    EXPECT_EQ(app->IniFileNameIni(), (ProgramFolder() / (std::string(kProgram) + ".xml")).string());
}

// Without a key anywhere: the hook decides; an empty answer gives the
// built-in installation to a copy outside its installation folder, and the
// installation error to the copy in it.
TEST_F(CommandLine, NoKeyLeavesTheChoiceToTheHook) {
    struct Case {
        const char* shows;
        std::string options;
        std::string key;
        std::string error;
    };
    const std::string here = ProgramFolder().string();
    const std::string credentials = "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"clave\" />\n";
    const std::string twoCompanies =
        "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E;OTRA|/srv/datos/ruzotra.fdb|O\" ";
    const Case cases[] = {
        {"one company", "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E\" />\n" + credentials,
         "EMP", ""},
        {"two companies, no dialog yet", twoCompanies + "/>\n" + credentials, "INS", ""},
        {"no company, outside the installation folder", credentials, "INS", ""},
        {"no company, in the installation folder",
         "  <INSTALACION CarpetaFicheros=\"" + here + "\" />\n" + credentials, "",
         "Error de instalación: No se ha definido ninguna empresa en el fichero de configuración."},
        {"an old file with a connection only",
         "  <BASE_DE_DATOS Conexion=\"/srv/datos/ruzvie.fdb\" Usuario=\"SYSDBA\" Contrasena=\"c\" />\n",
         "VIE", ""},
    };
    PlaceBuiltInDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        WriteOptions(SystemOptions(), c.options);
        if (!c.error.empty()) {
            EXPECT_EQ(StartError<RecordingLogin<TInitApp>>(), c.error);
            continue;
        }
        auto app = Start<RecordingLogin<TInitApp>>();
        EXPECT_EQ(app->ClaveInstalacion(), c.key);
        if (c.key == "INS") {
            EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().Conexion,
                      (InstallationFolder("INS") / "ruzins.fdb").string());
        }
    }
}

TEST_F(CommandLine, KeyWithoutEntryIsAnInternalError) {
    WriteOptions(SystemOptions(),
                 "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E\" />\n"
                 "  <BASE_DE_DATOS ClaveInstalacion=\"NADA\" />\n");
    EXPECT_EQ(StartError(),
              "Error interno: No existe ninguna entrada en FPrgOpt.INSTALACION para la clave NADA");
}

// "-x": the login is never forced by the options; credentials the hook
// changed are written back, unchanged ones leave the options unmarked.
TEST_F(CommandLine, LoginIsForcedByTheOptionsUnlessStartedByTheUpdate) {
    WriteOptions(SystemOptions(), "  <INSTALACION Instalaciones=\"EMP|/srv/datos/ruzemp.fdb|E\" />\n"
                                  "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"clave\" MostrarLogin=\"Si\" />\n");
    LoginScript::Reset();
    auto app = Start<RecordingLogin<>>();
    EXPECT_TRUE(LoginScript::forced);
    EXPECT_TRUE(app->DBConnected());
    app.reset();
    LoginScript::Reset();
    LoginScript::typedPassword = "nueva";
    app = Start<RecordingLogin<>>({"-x"});
    EXPECT_FALSE(LoginScript::forced);
    EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().Contrasena, "nueva");
    const fs::path saved = app->IniFileName();
    app.reset();
    EXPECT_NE(ReadFile(saved).find("Contrasena=\"nueva\""), std::string::npos);
}

TEST_F(CommandLine, PatternFileHoldsEveryOption) {
    auto app = Start({"-c", "EMP", "-o"});
    const fs::path pattern = InstallationFolder("EMP") / (std::string(kProgram) + "_patron.xml");
    const std::string text = ReadFile(pattern);
    EXPECT_NE(text.find("DelaySecs=\"0\""), std::string::npos) << text;
    EXPECT_FALSE(app->PrgOpt().SaveAll);
    EXPECT_EQ(ReadFile(app->IniFileName()).find("DelaySecs"), std::string::npos);
}

// "-d" traces from the first line into the per-user folder; once the
// installation is known the file moves into its folder and goes on there.
TEST_F(CommandLine, StartTraceMovesIntoTheInstallationFolder) {
    auto app = Start({"-d", "-c", "EMP"});
    const fs::path before = UserFolder() / (std::string(kProgram) + ".log");
    const fs::path after = InstallationFolder("EMP") / (std::string(kProgram) + ".log");
    EXPECT_EQ(app->TraceFileName(), after.string());
    EXPECT_FALSE(fs::exists(before));
    const std::string text = ReadFile(after);
    EXPECT_NE(text.find("Leer fichero de configuración \"" + SystemOptions().string() + "\"."),
              std::string::npos);
    EXPECT_NE(text.find("File renamed from \"" + before.string() + "\" to \"" + after.string() + "\"."),
              std::string::npos);
    EXPECT_EQ(ModeOf(after), 0600u);
}

}  // namespace
}  // namespace zor::test

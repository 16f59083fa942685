// The self-update against a company database's table EJECUTABLES: the newer
// program written into the per-installation folder and started from there,
// and the cases that must not touch the database at all.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "foundation/zorbaseutils.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/framework/shell/recordinghooks.h"
#include "tests/framework/shell/startupfixture.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {
namespace {

// A start-up object whose errors are collected instead of raised.
class ShownErrors : public RecordingLogin<> {
public:
    using RecordingLogin<>::RecordingLogin;
    static inline std::vector<std::string> shown;

protected:
    void MostrarError(const std::string& text) override { shown.push_back(text); }
};

class SelfUpdate : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        fs::remove(database_.FilePath());
        {
            EngineAllocationsKept engine;
            CreateZorDatabase(database_.FilePath().string(), {"SYSDBA", ""}, false);
        }
        WriteFile(Program(), RecordingProgram("2.1.0.4"));
        fs::permissions(Program(), fs::perms::owner_all);
        WriteStartOptions("");
        LoginScript::Reset();
    }

    // Start options beside the program, naming its folder as the
    // installation folder: this copy is the launcher.
    void WriteStartOptions(const std::string& extra) const {
        WriteOptions(ProgramFolder() / (std::string(kProgram) + ".xml"),
                     "  <INSTALACION CarpetaFicheros=\"" + ProgramFolder().string() +
                         "\" Instalaciones=\"EMP|" + database_.FilePath().string() + "|E\" " +
                         extra + "/>\n  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n");
    }

    void Store(const std::string& version, const std::string& content) const {
        StoreProgram(database_.FilePath(), "ZORVOPRUEBA", version, content);
    }

    static fs::path Target() { return InstallationFolder("EMP") / kProgram; }

    FbTestDatabase database_;
};

TEST_F(SelfUpdate, NewerStoredVersionIsWrittenAndStarted) {
    Store("2.1.0.5", (RecordingProgram("2.1.0.5")));
    WriteFile(ProgramFolder() / "lista.txt", "lista");
    fs::create_directories(ProgramFolder() / "sub");
    WriteFile(ProgramFolder() / "sub" / "con;punto.txt", "con punto y coma");
    WriteFile(ProgramFolder() / "vieja.txt", "de la instalación");
    fs::create_directories(InstallationFolder("EMP"));
    WriteFile(InstallationFolder("EMP") / "vieja.txt", "más nueva, se queda");
    fs::last_write_time(ProgramFolder() / "vieja.txt",
                        fs::last_write_time(InstallationFolder("EMP") / "vieja.txt") -
                            std::chrono::hours(1));
    WriteStartOptions("FicherosCopiar=\"lista.txt;&quot;sub/con;punto.txt&quot;;falta.txt;vieja.txt\" ");

    auto app = Start<RecordingLogin<>>();
    EXPECT_TRUE(app->Actualizar());
    EXPECT_EQ(ModeOf(Target()), 0755u);
    EXPECT_EQ(GetFileVers(Target().string()), "2.1.0.5");
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n");
    EXPECT_EQ(ReadFile(InstallationFolder("EMP") / "lista.txt"), "lista");
    EXPECT_EQ(ReadFile(InstallationFolder("EMP") / "sub" / "con;punto.txt"), "con punto y coma");
    EXPECT_FALSE(fs::exists(InstallationFolder("EMP") / "falta.txt"));
    EXPECT_EQ(ReadFile(InstallationFolder("EMP") / "vieja.txt"), "más nueva, se queda");
    const std::string trace = ReadFile(app->TraceFileName());
    EXPECT_NE(trace.find("(info   , 00000): Fichero copiado: " + (ProgramFolder() / "lista.txt").string() +
                         "->" + (InstallationFolder("EMP") / "lista.txt").string()),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Arrancando: " + Target().string() + " -x \"" + app->IniFileName() + "\""),
              std::string::npos);
}

TEST_F(SelfUpdate, StartTraceLevelIsPassedOn) {
    Store("2.1.0.5", (RecordingProgram("2.1.0.5")));
    auto app = Start<RecordingLogin<>>({"-t"});
    EXPECT_TRUE(app->Actualizar());
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n-d\n");
}

// The per-user copy is already as new as the database: it is started, not
// written again.
TEST_F(SelfUpdate, CurrentPerUserCopyIsStartedAsItIs) {
    Store("2.1.0.5", (RecordingProgram("2.1.0.5")));
    fs::create_directories(InstallationFolder("EMP"));
    const std::string current = RecordingProgram("2.1.0.5") + "# la copia de antes\n";
    WriteFile(Target(), current);
    fs::permissions(Target(), fs::perms::owner_all);
    auto app = Start<RecordingLogin<>>();
    EXPECT_TRUE(app->Actualizar());
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n");
    EXPECT_EQ(ReadFile(Target()), current);
}

// A per-user copy whose version cannot be read (broken, or not ours) is
// replaced, even when its date says it is as new as the database.
TEST_F(SelfUpdate, PerUserCopyWithoutVersionIsReplaced) {
    Store("2.1.0.5", (RecordingProgram("2.1.0.5")));
    fs::create_directories(InstallationFolder("EMP"));
    WriteFile(Target(), "#!/bin/sh\nexit 1\n");
    fs::permissions(Target(), fs::perms::owner_all);
    auto app = Start<RecordingLogin<>>();
    EXPECT_TRUE(app->Actualizar());
    EXPECT_EQ(GetFileVers(Target().string()), "2.1.0.5");
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n");
}

TEST_F(SelfUpdate, SameVersionGoesOn) {
    Store("2.1.0.4", (RecordingProgram("2.1.0.4")));
    auto app = Start<RecordingLogin<>>();
    EXPECT_FALSE(app->Actualizar());
    EXPECT_FALSE(fs::exists(Target()));
    const std::string trace = ReadFile(app->TraceFileName());
    EXPECT_NE(trace.find("): Actualizar: No tenemos que hacer nada, seguimos funcionando.\r\n"),
              std::string::npos)
        << trace;
}

// A stored copy that cannot be written is reported; the running program
// is copied into the per-user folder and started all the same.
TEST_F(SelfUpdate, FailedWriteIsReportedAndTheProgramStartsAnyway) {
    ExecuteOn(database_.FilePath(), "insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_BINARY) "
                                    "values ('ZORVOPRUEBA', '2.1.0.5', 'no es zlib')");
    auto app = Start<ShownErrors>();
    EXPECT_TRUE(app->Actualizar());
    ASSERT_EQ(ShownErrors::shown.size(), 1u);
    EXPECT_EQ(ShownErrors::shown[0].rfind("Error al actualizar el ejecutable: ", 0), 0u)
        << ShownErrors::shown[0];
    EXPECT_NE(ReadFile(app->TraceFileName()).find("(error  , 00000): Error al actualizar el ejecutable: "),
              std::string::npos);
    EXPECT_EQ(GetFileVers(Target().string()), "2.1.0.4");
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n");
}

// Started by the update, or from another folder than the installation's,
// or a developer's build: the database is never asked (here there is none).
TEST_F(SelfUpdate, NoDatabaseAccessOutsideTheLauncher) {
    struct Case {
        const char* shows;
        std::vector<std::string> arguments;
        std::string installationFolder;
        std::string debug;
    };
    const std::string here = ProgramFolder().string();
    const Case cases[] = {
        {"-x", {"-x"}, here, ""},
        {"another folder", {}, "/opt/zorvo", ""},
        {"developing", {}, here, "  <DEBUG Desarrollando=\"Si\" />\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        WriteOptions(ProgramFolder() / (std::string(kProgram) + ".xml"),
                     "  <INSTALACION CarpetaFicheros=\"" + c.installationFolder +
                         "\" Instalaciones=\"EMP|/nada/ruzemp.fdb|E\" />\n"
                         "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n" + c.debug);
        auto app = Start<RecordingLogin<>>(c.arguments);
        EXPECT_FALSE(app->Actualizar());
        EXPECT_NE(ReadFile(app->TraceFileName()).find("...salir, porque estamos desarrollando ("),
                  std::string::npos);
    }
}

// A link to the installation folder is that folder: the launcher started
// through it still updates.
TEST_F(SelfUpdate, InstallationFolderReachedThroughALink) {
    Store("2.1.0.5", (RecordingProgram("2.1.0.5")));
    const fs::path link = Env("HOME") / "instalacion";
    fs::create_directory_symlink(ProgramFolder(), link);
    WriteOptions(ProgramFolder() / (std::string(kProgram) + ".xml"),
                 "  <INSTALACION CarpetaFicheros=\"" + link.string() + "\" Instalaciones=\"EMP|" +
                     database_.FilePath().string() + "|E\" />\n"
                     "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n");
    auto app = Start<RecordingLogin<>>();
    EXPECT_TRUE(app->Actualizar());
    EXPECT_EQ(ArgumentsOf(Target()), "-x\n" + app->IniFileName() + "\n");
}

}  // namespace
}  // namespace zor::test

// The per-installation options file: taken over from an older per-user file
// on the first start, and kept apart from the overlay file of one run.

#include <gtest/gtest.h>

#include <string>

#include "tests/framework/shell/recordinghooks.h"
#include "tests/framework/shell/startupfixture.h"

namespace zor::test {
namespace {

constexpr const char* kDatabase = "/srv/datos/ruzemp.fdb";

class OptionsFiles : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        WriteOptions(SystemOptions(), std::string("  <INSTALACION Instalaciones=\"EMP|") + kDatabase +
                                          "|Empresa\" />\n");
        LoginScript::Reset();
    }
};

// Older versions kept one file per user in the folder above the
// installations'; they are read in name order until one names this
// installation's database.
TEST_F(OptionsFiles, OldFileNamingTheDatabaseStopsTheSearch) {
    WriteOptions(UserFolder() / "a_vieja.xml",
                 "  <BASE_DE_DATOS Conexion=\"/srv/otra/ruzotra.fdb\" Usuario=\"ANA\" Contrasena=\"a\" />\n"
                 "  <EMAIL ServidorSMTP=\"smtp.a.example\" />\n");
    WriteOptions(UserFolder() / "b_buena.xml",
                 std::string("  <BASE_DE_DATOS Conexion=\"srv/3050:") + kDatabase +
                     "\" Usuario=\"BEA\" Contrasena=\"b\" />\n");
    WriteOptions(UserFolder() / "c_tarde.xml",
                 std::string("  <BASE_DE_DATOS Conexion=\"") + kDatabase +
                     "\" Usuario=\"CARLOS\" />\n  <EMAIL From=\"carlos@example.com\" />\n");
    // "-d": the search happens before the installation's own trace exists.
    auto app = Start<RecordingLogin<>>({"-d"});
    const TZorAppOpt& options = app->PrgOpt();
    EXPECT_EQ(options.BASE_DE_DATOS().Usuario, "BEA");
    EXPECT_EQ(options.EMAIL().ServidorSMTP, "smtp.a.example") << "the values of every file read stay";
    EXPECT_EQ(options.EMAIL().From, "") << "the search stopped before";
    EXPECT_EQ(options.BASE_DE_DATOS().Conexion, kDatabase);
    const std::string trace = ReadFile(app->TraceFileName());
    EXPECT_NE(trace.find("Ini-File \"" + app->IniFileName() +
                         "\" no existe. Buscar por configuraciones antiguas en \"" +
                         UserFolder().string() + "/\"..."),
              std::string::npos);
    EXPECT_NE(trace.find(std::string("Base de datos \"") + kDatabase +
                         "\" encontrado en el fichero de configuración antiguo \"" +
                         (UserFolder() / "b_buena.xml").string() + "\"."),
              std::string::npos)
        << trace;
    // The next start has its own file and searches no more.
    const std::string saved = ReadFile(app->IniFileName());
    EXPECT_NE(saved.find("Usuario=\"BEA\""), std::string::npos) << saved;
    app.reset();
    fs::remove(UserFolder() / "b_buena.xml");
    app = Start<RecordingLogin<>>();
    EXPECT_EQ(app->PrgOpt().BASE_DE_DATOS().Usuario, "BEA");
}

// The overlay is loaded after the per-installation file was saved. Saving
// the options later (at the end of the run) writes the per-installation file
// only, without the overlay's values, and leaves the overlay as it was; what
// the program changed itself is kept.
TEST_F(OptionsFiles, OverlayIsNeitherRewrittenNorSaved) {
    const fs::path overlay = ProgramFolder() / "turno.spx";
    const std::string overlayText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CONFIG>\n"
        "  <BASE_DE_DATOS Usuario=\"OVERLAY\" Contrasena=\"secreto-overlay\" Grupo=\"TURNO\" />\n"
        "  <EMAIL From=\"turno@example.com\" />\n"
        "</CONFIG>\n";
    WriteFile(overlay, overlayText);
    WriteOptions(InstallationFolder("EMP") / (std::string(kProgram) + ".xml"),
                 "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"propia\" />\n");
    auto app = Start<RecordingLogin<>>({overlay.string()});
    TZorAppOpt& options = app->PrgOpt();
    EXPECT_EQ(options.BASE_DE_DATOS().Usuario, "OVERLAY");
    EXPECT_EQ(options.BASE_DE_DATOS().Contrasena, "secreto-overlay");
    // Later in the run the program changes options and marks them.
    options.BASE_DE_DATOS().Grupo = "ADMIN";
    options.DEBUG().ImprimirEnPantalla = true;
    options.SetModified(true);
    const std::string iniFile = app->IniFileName();
    app.reset();

    EXPECT_EQ(ReadFile(overlay), overlayText);
    const std::string saved = ReadFile(iniFile);
    EXPECT_EQ(saved.find("OVERLAY"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("secreto-overlay"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("turno@example.com"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Contrasena=\"propia\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Grupo=\"ADMIN\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("ImprimirEnPantalla"), std::string::npos) << saved;
}

// Options changed during the run never go to the start options file or an
// old per-user file, only to the per-installation file.
TEST_F(OptionsFiles, OnlyThePerInstallationFileIsSaved) {
    const std::string startText = ReadFile(SystemOptions());
    WriteOptions(UserFolder() / "vieja.xml", "  <EMAIL From=\"vieja@example.com\" />\n");
    const std::string oldText = ReadFile(UserFolder() / "vieja.xml");
    auto app = Start<RecordingLogin<>>();
    app->PrgOpt().EMAIL().ToError = "errores@example.com";
    app->PrgOpt().SetModified(true);
    const std::string iniFile = app->IniFileName();
    app.reset();
    EXPECT_EQ(ReadFile(SystemOptions()), startText);
    EXPECT_EQ(ReadFile(UserFolder() / "vieja.xml"), oldText);
    EXPECT_NE(ReadFile(iniFile).find("errores@example.com"), std::string::npos);
}

}  // namespace
}  // namespace zor::test

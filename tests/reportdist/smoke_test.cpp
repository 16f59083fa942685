// The program started in-process on the real start-up path, on the
// embedded default database the start itself creates in the test's own
// HOME and XDG tree, with the credentials in the start options: the main
// window comes up with its caption and user, closing it ends the run with
// exit code 0, the trace holds the start-up in order and no error, and the
// program's connection row is gone.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/trace.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/zorvopdf.h"
#include "tests/reportdist/filasdebase.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

fs::path Env(const char* name) { return std::getenv(name); }

TEST(Smoke, StartsShowsTheMainWindowAndEndsCleanly) {
    KeepEngineForLeakCheck();
    StartupPlatform platform = StartupPlatform::FromProcess();
    const std::string program = fs::path(platform.ExecutablePath).stem().string();
    // The start options a package (or scripts/run) installs: the login only.
    const fs::path opciones = Env("XDG_CONFIG_DIRS") / program / (program + ".xml");
    fs::create_directories(opciones.parent_path());
    WriteFile(opciones, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
                        "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"embebida\" />\n</CONFIG>\n");
    // Nothing answers for the access service.
    platform.AccessService.Port = 1;
    const fs::path instalacion = Env("XDG_DATA_HOME") / program / "INS";

    std::string caption, usuario;
    bool visto = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    QTimer::singleShot(0, [&] {
        watchdog.start(60000);
        auto* ventana = dynamic_cast<TFormPrincipalPdf*>(FormPrincipal());
        ASSERT_NE(ventana, nullptr);
        QApplication::processEvents();
        visto = ventana->isVisible();
        caption = ventana->windowTitle().toStdString();
        usuario = ventana->Panel(0)->text().toStdString();
        ventana->resize(560, 220);
        GrabShot(ventana);
        ventana->SalirClick();
    });
    int exitCode = -1;
    {
        EngineAllocationsKept engine;  // the database is created on this start
        exitCode = EjecutarZorvoPdf(platform);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(visto);
    const fs::path database = instalacion / "ruzins.fdb";
    ASSERT_TRUE(fs::is_regular_file(database));
    const std::vector<std::string> empresa = Filas(database, "select NOMBRE_CORTO from EMPRESA rows 1");
    ASSERT_EQ(empresa.size(), 1u);
    EXPECT_EQ(caption, "ZorvoPdf - " + empresa[0]);
    EXPECT_EQ(usuario, "SYSDBA");
    EXPECT_TRUE(Filas(database, "select ID_CONEXION from TPV_DATOS_CONEXION").empty());

    const std::string trace = ReadFile(instalacion / (program + ".log"));
    std::size_t desde = 0;
    for (const std::string& linea :
         {std::string("Creada la base de datos de la instalación"), std::string("NombreApp: ZorvoPdf")}) {
        const std::size_t at = trace.find(linea, desde);
        EXPECT_NE(at, std::string::npos) << linea << "\n" << trace;
        if (at != std::string::npos) desde = at;
    }
    EXPECT_EQ(trace.find("(error"), std::string::npos) << trace;
}

}  // namespace
}  // namespace zor::test

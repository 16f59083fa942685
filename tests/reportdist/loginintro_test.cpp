// The program's first screen for a user without a stored password: the
// login dialog, which takes the password typed and Enter as every dialog of
// the program does, and the main window then shows.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlgabrirbd.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/modal.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/zorvopdf.h"
#include "tests/framework/dialogscript.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

TEST(LoginIntro, EnterAcceptsTheStartUpLoginAndTheMainWindowShows) {
    KeepEngineForLeakCheck();
    StartupPlatform platform = StartupPlatform::FromProcess();
    const std::string program = fs::path(platform.ExecutablePath).stem().string();
    // The start options hold the user, not the password.
    const fs::path opciones = fs::path(std::getenv("XDG_CONFIG_DIRS")) / program / (program + ".xml");
    fs::remove_all(opciones);
    fs::create_directories(opciones.parent_path());
    WriteFile(opciones, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
                        "  <BASE_DE_DATOS Usuario=\"SYSDBA\" />\n</CONFIG>\n");
    platform.AccessService.Port = 1;
    // The program installs the forms' key filter itself.
    ASSERT_FALSE(widgets::FrameworkKeyFilter::Installed());

    bool enClave = false, aceptado = false, principalVisto = false;
    DialogScript<TDlgAbrirBD> script({[&](TDlgAbrirBD& dialog) {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* foco = QApplication::focusWidget();
        enClave = foco != nullptr && dialog.ZorDBEdit4()->isAncestorOf(foco);
        if (foco == nullptr) foco = &dialog;
        Teclear(foco, "embebida");
        GrabShot(&dialog);
        QPointer<TDlgAbrirBD> abierto(&dialog);
        // The dialog's own routine frees it: no event is processed here.
        QTest::keyClick(foco, Qt::Key_Return);
        aceptado = abierto.isNull() || !abierto->isVisible();
        if (!aceptado) widgets::SetModalResult(abierto.data(), widgets::mrCancel);
    }});
    // Once the main window is up, it is closed.
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* ventana = dynamic_cast<TFormPrincipalPdf*>(FormPrincipal());
        if (ventana == nullptr || !ventana->isVisible()) return;
        vigia.stop();
        principalVisto = true;
        ventana->SalirClick();
    });
    vigia.start();
    int exitCode = -1;
    try {
        EngineAllocationsKept engine;  // the database is created on this start
        exitCode = EjecutarZorvoPdf(platform);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_TRUE(enClave) << "the focus on the missing password";
    EXPECT_TRUE(aceptado) << "Enter accepts the login";
    EXPECT_TRUE(principalVisto);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(widgets::FrameworkKeyFilter::Installed());
}

}  // namespace
}  // namespace zor::test

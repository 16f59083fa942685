// A start that fails before any window, as the program's main runs it: the
// user who started it from the desktop sees the reason in the error dialog,
// which Enter or Space closes as in every dialog of the program, and the
// program ends with exit code 1.

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/modal.h"
#include "reportdist/zorvopdf.h"
#include "tests/framework/dialogscript.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

TEST(ArranqueFallido, TheReasonIsShownInTheErrorDialogAndTheExitCodeIsOne) {
    KeepEngineForLeakCheck();
    struct Case {
        const char* shows;
        const char* shot;
        void (*place)(const fs::path& options);
        const char* reason;  // after the file's name
        Qt::Key answer;      // what closes the error dialog
    };
    const Case cases[] = {
        {"a damaged options file", "danado",
         [](const fs::path& options) {
             WriteFile(options, "<?xml version=\"1.0\"?>\n<CONFIG>\n  <BASE_DE_DATOS Usuario=\"SYS");
         },
         ": atributo mal formado", Qt::Key_Return},
        {"a folder where the options file goes", "carpeta",
         [](const fs::path& options) { fs::create_directories(options); },
         ": no es un fichero", Qt::Key_Space},
    };
    // The program installs the forms' key filter itself.
    ASSERT_FALSE(widgets::FrameworkKeyFilter::Installed());
    const int pausa = TDlgMsg::PausaLetras;
    TDlgMsg::PausaLetras = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        StartupPlatform platform = StartupPlatform::FromProcess();
        const std::string program = fs::path(platform.ExecutablePath).stem().string();
        // The start options the start-up finds without arguments.
        const fs::path options = fs::path(std::getenv("XDG_CONFIG_DIRS")) / program / (program + ".xml");
        fs::remove_all(options);
        fs::create_directories(options.parent_path());
        c.place(options);
        platform.AccessService.Port = 1;

        std::string shown;
        bool isError = false;
        bool closedByKey = false;
        DialogScript<TDlgMsg> script({[&](TDlgMsg& dialog) {
            shown = dialog.LblMsg->text().toStdString();
            isError = dialog.TipoMensaje() == TDlgMsg::kError;
            GrabShot(&dialog, c.shot);
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QPointer<TDlgMsg> open(&dialog);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : &dialog, c.answer);
            QApplication::processEvents();
            closedByKey = open.isNull() || !open->isVisible();
            if (!closedByKey) widgets::SetModalResult(open.data(), widgets::mrCancel);
        }});
        EXPECT_EQ(EjecutarZorvoPdfInformandoErrores(platform), 1);
        EXPECT_EQ(script.Shown(), 1);
        EXPECT_TRUE(closedByKey) << "the key closes the error dialog";
        EXPECT_FALSE(widgets::FrameworkKeyFilter::Installed()) << "and the program's filter goes with it";
        EXPECT_TRUE(isError);
        EXPECT_EQ(shown.rfind("Error al leer el fichero de opciones " + options.string() + c.reason, 0), 0u) << shown;
    }
    TDlgMsg::PausaLetras = pausa;
}

}  // namespace
}  // namespace zor::test

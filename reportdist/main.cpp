// The report distribution program. A start-up that fails ends it before any
// window with exit code 1, its reason shown in the error dialog and on
// stderr.

#include <QCoreApplication>
#include <QWidget>

#include "framework/dialogs/unitdlgmsg.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/zorapplication.h"
#include "reportdist/zorvopdf.h"

int main(int argc, char** argv) {
    zor::widgets::ZorApplication application(argc, argv);
    // Messages and questions of the program go to its own dialogs.
    zor::TDlgMsgPrompter prompter;
    // SIGTERM and SIGINT close the main window, which ends the program as
    // the user's close does; before it exists the start-up's dialogs end.
    zor::widgets::OnTerminationSignals([] {
        QWidget* principal = zor::FormPrincipal();
        if (principal == nullptr || !principal->close()) QCoreApplication::exit(0);
    });
    return zor::EjecutarZorvoPdfInformandoErrores(zor::StartupPlatform::FromProcess());
}

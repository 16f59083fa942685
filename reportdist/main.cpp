// The report distribution program. A start-up that fails ("Login
// interrumpido") ends it before any window, with the reason on stderr.

#include <QCoreApplication>
#include <QWidget>

#include <exception>
#include <iostream>

#include "terminationsignals.h"
#include "unitdlgmsg.h"
#include "unitzorformbase.h"
#include "zorapplication.h"
#include "zorvopdf.h"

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
    try {
        return zor::EjecutarZorvoPdf(zor::StartupPlatform::FromProcess());
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

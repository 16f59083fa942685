// The report distribution program. A start-up that fails ("Login
// interrumpido") ends it before any window, with the reason on stderr.

#include <exception>
#include <iostream>

#include "unitdlgmsg.h"
#include "zorapplication.h"
#include "zorvopdf.h"

int main(int argc, char** argv) {
    zor::widgets::ZorApplication application(argc, argv);
    // Messages and questions of the program go to its own dialogs.
    zor::TDlgMsgPrompter prompter;
    try {
        return zor::EjecutarZorvoPdf(zor::StartupPlatform::FromProcess());
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

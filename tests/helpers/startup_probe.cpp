// The program's start as its main runs it, for the tests that need a process
// of their own. Its arguments are the program's; the application title comes
// from ZOR_PROBE_NOMBRE_APP. It prints "ARRANCADO" when the start goes on to
// the main window and, with ZOR_PROBE_STAY set, then stays until it is
// killed. Exit status: 0 started, 3 ended by the start (another instance, an
// update), 1 failed (the message on the standard error).

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "framework/shell/mainprogram.h"
#include "framework/shell/unitinitapp.h"
#include "tests/support/fbtestdatabase.h"

int main(int argc, char** argv) {
    zor::test::KeepEngineForLeakCheck();
    QCoreApplication application(argc, argv);
    const char* title = std::getenv("ZOR_PROBE_NOMBRE_APP");
    zor::InitAppParams params;
    params.CodApp = "PDF";
    params.NombreApp = title != nullptr ? title : "";
    params.SXFExt = ".spx";
    int status = 1;
    try {
        if (!zor::ArrancarPrograma(params, zor::StartupPlatform::FromProcess())) {
            status = 3;
        } else {
            std::puts("ARRANCADO");
            std::fflush(stdout);
            status = std::getenv("ZOR_PROBE_STAY") != nullptr ? QCoreApplication::exec() : 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    zor::InitApp.reset();
    return status;
}

#pragma once
// What the data modules take from the program's start-up object: the
// options, the application code and version, and whether the start-up has
// logged in to the first connection. The program builds it from InitApp;
// tests from options of their own.

#include <string>

#include "foundation/zorappopt.h"

namespace zor {

class TInitAppBase;

struct TEntornoDM {
    TZorAppOpt* Opciones = nullptr;  // not owned; required
    std::string CodApp;
    std::string AppVersion;
    bool DBConnected = false;
    // When given, its DBConnected follows the main module's logins.
    TInitAppBase* InitApp = nullptr;
};

// The environment of the running program.
TEntornoDM EntornoDeInitApp(TInitAppBase& initApp);

}  // namespace zor

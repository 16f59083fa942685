#pragma once
// The start-up's reading of the program's arguments: trace switches, "-x"
// (started by the self-update), "-o" (write the pattern file), "-c" and an
// installation key, a start options file ending in ".xml", and a last
// argument naming an overlay options file.

#include <string>
#include <vector>

#include "foundation/trace.h"

namespace zor {

struct StartupCommandLine {
    TTraceLevel NivelTraceInicio = tlNone;  // "-t" or "-d": tlAll
    bool ArrancadoPorActualizacion = false;  // "-x"
    bool EscribirPatron = false;             // "-o"
    std::string IniFileNameIni;              // the last ".xml" argument, a full path
    std::string ClaveInstalacion;            // the key after the last "-c"
    std::string SXFFileName;                 // the overlay, a full path, or empty
    std::string LineaComando;                // a blank and each argument
};

// Reads the arguments in order; relative names are taken from
// currentFolder. Raises "Parametro "-c" sin clave de instalación" for a
// "-c" with nothing after it.
StartupCommandLine ReadStartupCommandLine(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder);

}  // namespace zor

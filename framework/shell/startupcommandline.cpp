#include "framework/shell/startupcommandline.h"

#include <filesystem>

#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeyMissing = "Parametro \"-c\" sin clave de instalación";

bool IsStartOptionsFile(const std::string& argument) {
    return Utf8LowerCase(fs::path(argument).extension().string()) == ".xml";
}

std::string FullPath(const std::string& name, const std::string& currentFolder) {
    const fs::path path(name);
    return (path.is_absolute() ? path : fs::path(currentFolder) / path).lexically_normal().string();
}

}  // namespace

StartupCommandLine ReadStartupCommandLine(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder) {
    StartupCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        line.LineaComando += " " + argument;
        const bool last = i + 1 == arguments.size();
        if (argument == "-t" || argument == "-d") {
            line.NivelTraceInicio = tlAll;
        } else if (argument == "-x") {
            line.ArrancadoPorActualizacion = true;
        } else if (argument == "-o") {
            line.EscribirPatron = true;
        } else if (argument == "-h") {
            // accepted, nothing to do
        } else if (IsStartOptionsFile(argument)) {
            line.IniFileNameIni = FullPath(argument, currentFolder);
        } else if (argument == "-c") {
            if (last) throw Exception(kKeyMissing);
            line.ClaveInstalacion = arguments[++i];
            line.LineaComando += " " + line.ClaveInstalacion;
        } else if (last && !argument.starts_with('-')) {
            const std::string overlay = FullPath(argument, currentFolder);
            std::error_code error;
            if (fs::is_regular_file(overlay, error)) line.SXFFileName = overlay;
        }
    }
    return line;
}

}  // namespace zor

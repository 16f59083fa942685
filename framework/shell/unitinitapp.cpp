/*
 * Answers the questions of the start-up sequence through its virtual hooks without opening a
 * window: which installation to use, whether the login succeeds and where an error text goes.
 */
#include "framework/shell/unitinitapp.h"

#include <cstdio>

#include "foundation/trace.h"
#include "framework/shell/probarlogin.h"

namespace zor {

std::unique_ptr<TInitAppBase> InitApp;

std::string TInitApp::SeleccionarInstalacion() {
    const TZorInstalaciones& entries = PrgOpt().INSTALACION().Instalaciones();
    if (entries.Count() == 1) return entries.Items(0).Codigo;
    if (entries.Count() > 1) {
        Trace(tlWarning, "Varias empresas y ningún diálogo para elegir una: no se elige ninguna.");
        // With several entries, an empty key makes the base's selection step replace the list with
        // the built-in installation.
        return {};
    }
    return TInitAppBase::SeleccionarInstalacion();
}

bool TInitApp::PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo,
                          std::string& contrasena, bool forzarDialogo) {
    return AbrirBDSinDialogo(conexion, usuario, grupo, contrasena, forzarDialogo);
}

void TInitApp::MostrarError(const std::string& text) {
    Trace(tlError, text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace zor

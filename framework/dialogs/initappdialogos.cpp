/*
 * Puts dialogs behind the points where the start-up needs an answer from the user or has an error
 * to show. The base class drives the start-up and calls these overrides; CrearTInitAppDialogos
 * makes the object, and MostrarErrorArranque stands apart for errors that end the start-up.
 */
#include "framework/dialogs/initappdialogos.h"

#include <cstdio>

#include "framework/dialogs/unitdlgabrirbd.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "framework/dialogs/unitdlgselempresa.h"
#include "framework/shell/logininterrumpido.h"

namespace zor {

std::string TInitAppDialogos::SeleccionarInstalacion() {
    const TZorInstalaciones& entries = PrgOpt().INSTALACION().Instalaciones();
    // With no choice to offer, the base class decides without a dialog.
    if (entries.Count() < 2) return TInitApp::SeleccionarInstalacion();
    std::string clave;
    SeleccionarEmpresa(entries, NombreApp(), clave);
    return clave;
}

bool TInitAppDialogos::PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo,
                                  std::string& contrasena, bool forzarDialogo) {
    // The final 0 is the read-only mask: no bit set, so all four values can be edited.
    return AbrirBD(conexion, usuario, grupo, contrasena, forzarDialogo, 0);
}

// The self-update has traced the error already.
void TInitAppDialogos::MostrarError(const std::string& text) { MsgError(text); }

void MostrarErrorArranque(const std::exception& error) {
    // Written before the cancelled-login check, so that case still leaves its text here.
    std::fprintf(stderr, "%s\n", error.what());
    if (dynamic_cast<const ELoginInterrumpido*>(&error) != nullptr) return;
    MsgError(error.what());
}

std::unique_ptr<TInitAppBase> CrearTInitAppDialogos(const InitAppParams& params, StartupPlatform platform) {
    return CreateInitApp<TInitAppDialogos>(params, std::move(platform));
}

}  // namespace zor

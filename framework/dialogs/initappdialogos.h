#pragma once
// The start-up object with its dialogs: the company dialog when the options
// hold several installations, the login dialog whenever the credentials
// are missing, wrong or asked for, and the error dialog for the start-up's
// errors (a failed self-update). The program's main passes
// CrearTInitAppDialogos to ArrancarPrograma.

#include <exception>
#include <memory>
#include <string>

#include "framework/shell/mainprogram.h"
#include "framework/shell/unitinitapp.h"

namespace zor {

class TInitAppDialogos : public TInitApp {
public:
    using TInitApp::TInitApp;

protected:
    std::string SeleccionarInstalacion() override;
    bool PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo, std::string& contrasena,
                    bool forzarDialogo) override;
    void MostrarError(const std::string& text) override;
};

// A start-up that failed, as the program's main reports it before it ends:
// on the standard error output, and in the error dialog unless the user
// cancelled the login (who needs no telling).
void MostrarErrorArranque(const std::exception& error);

std::unique_ptr<TInitAppBase> CrearTInitAppDialogos(const InitAppParams& params, StartupPlatform platform);

}  // namespace zor

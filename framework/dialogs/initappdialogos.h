#pragma once
// The start-up object with its dialogs: the company dialog when the options
// hold several installations and the login dialog whenever the credentials
// are missing, wrong or asked for. The program's main passes
// CrearTInitAppDialogos to ArrancarPrograma.

#include <memory>
#include <string>

#include "mainprogram.h"
#include "unitinitapp.h"

namespace zor {

class TInitAppDialogos : public TInitApp {
public:
    using TInitApp::TInitApp;

protected:
    std::string SeleccionarInstalacion() override;
    bool PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo, std::string& contrasena,
                    bool forzarDialogo) override;
};

std::unique_ptr<TInitAppBase> CrearTInitAppDialogos(const InitAppParams& params, StartupPlatform platform);

}  // namespace zor

#pragma once
// The program's start-up object: the start-up sequence with the points where
// the user is asked. The company and login dialogs and the message dialog
// come with the dialogs layer; until then, a question that would open a
// dialog is answered as if the user cancelled it, and errors go to the
// standard error output.

#include <memory>
#include <string>

#include "framework/shell/unitinitappbase.h"

namespace zor {

class TInitApp : public TInitAppBase {
public:
    using TInitAppBase::TInitAppBase;

protected:
    // One installation: its key. Several: the company dialog's choice
    // (until it exists: none). None: the base's.
    std::string SeleccionarInstalacion() override;
    // Complete credentials, not forced: a test connection. Whenever the login
    // dialog would open (credentials missing or wrong, or forced), false
    // until it exists; the reason is traced.
    bool PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo,
                    std::string& contrasena, bool forzarDialogo) override;
    void MostrarError(const std::string& text) override;
};

// The start-up object of the running program, freed at its end.
extern std::unique_ptr<TInitAppBase> InitApp;

}  // namespace zor

#include "framework/shell/probarlogin.h"

#include <exception>

#include "foundation/trace.h"
#include "platform/firebird/fbdatabase.h"

namespace zor {

std::string ProbarLogin(const std::string& conexion, const std::string& usuario,
                        const std::string& grupo, const std::string& contrasena) {
    try {
        FbDatabase database;
        database.SetLoginPrompt(false);
        database.SetDatabaseName(conexion);
        database.ClearParams();
        database.SetParam("user_name", usuario);
        if (!grupo.empty()) database.SetParam("role_name", grupo);
        database.SetParam("password", contrasena);
        database.Open();
        database.Close();
        return {};
    } catch (const std::exception& error) {
        return std::string("Error al abrir la base de datos.\r\n") + error.what();
    }
}

bool AbrirBDSinDialogo(const std::string& conexion, const std::string& usuario,
                       const std::string& grupo, const std::string& contrasena,
                       bool forzarDialogo) {
    std::string motivo;
    if (forzarDialogo) {
        motivo = "Por favor, introduzca sus credenciales.";
    } else if (conexion.empty() || usuario.empty() || contrasena.empty()) {
        motivo = "Faltan datos obligatorios para acceder a la base de datos.";
    } else {
        motivo = ProbarLogin(conexion, usuario, grupo, contrasena);
        if (motivo.empty()) return true;
    }
    // The login dialog would show this and wait for the user.
    Trace(tlWarning, "Login sin diálogo: " + motivo);
    return false;
}

}  // namespace zor

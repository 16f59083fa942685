#pragma once
// The login dialog's test connection: whether a connection text and
// credentials open the database.

#include <string>

namespace zor {

// Connects and at once disconnects with "user_name", "role_name" (only when
// a role is given) and "password". Empty when that succeeded, else "Error
// al abrir la base de datos." + CR LF + the error's message.
std::string ProbarLogin(const std::string& conexion, const std::string& usuario,
                        const std::string& grupo, const std::string& contrasena);

// The login without its dialog: true when the credentials are complete, not
// forced to be asked and connect. Whenever the dialog would open, false
// (as if the user cancelled it), the reason traced.
bool AbrirBDSinDialogo(const std::string& conexion, const std::string& usuario,
                       const std::string& grupo, const std::string& contrasena,
                       bool forzarDialogo);

}  // namespace zor

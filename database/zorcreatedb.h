#pragma once
// Creating a company database from the schema scripts the program carries,
// and the default database of a user.
//
// A database is created with the default character set WIN1252 and filled
// over a WIN1252 connection, like the program's own. It is either complete or
// not there: when a script fails, the half-made database is dropped before
// the error goes on.

#include <filesystem>
#include <string>
#include <vector>

#include "database/embeddedtext.h"

namespace zor {

struct DatabaseLogin {
    std::string User;
    std::string Password;  // the embedded engine ignores it
};

// Creates the database `connection` (a file path for the embedded engine,
// "host/port:path" for a server) and runs the scripts in order. A database
// that already exists is an error and is left alone. Script failures raise
// EScriptError (zorscriptrunner.h), others the client layer's errors.
void CreateDatabaseFromScripts(const std::string& connection, const DatabaseLogin& login,
                               const std::vector<EmbeddedText>& scripts);

// The framework and application schema with its seed rows, and with
// `withDemo` the demo company too.
void CreateZorDatabase(const std::string& connection, const DatabaseLogin& login, bool withDemo);

// $XDG_DATA_HOME/zorvo/zorvo.fdb, or ~/.local/share/zorvo/zorvo.fdb when the
// variable is unset or empty.
std::filesystem::path DefaultDatabasePath();

// The default database, created with the demo company when it does not
// exist yet. It is built under a temporary name beside it and renamed when
// complete, so that an interrupted first start leaves no broken database
// behind. Returns its path.
std::filesystem::path EnsureDefaultDatabase(const DatabaseLogin& login);
// The same for a database at path (the start-up's built-in installation).
std::filesystem::path EnsureDefaultDatabase(const std::filesystem::path& path,
                                            const DatabaseLogin& login);

}  // namespace zor

#pragma once
// Connection texts and identifiers as the database routines use them:
// taking "host/port:path" apart, and giving a table, column or procedure
// name its SQL form or the form the metadata tables store.

#include <string>
#include <string_view>

#include "platform/firebird/fbidentifiers.h"  // QuoteIdentifier, NormalizeIdentifier

namespace zor {

// The service name of Firebird's port when the text names none.
inline constexpr std::string_view kDefaultFirebirdService = "gds_db";

struct ConnectionParts {
    std::string Host;      // "localhost" for a local text
    std::string Port;      // port number or service name, "gds_db" by default
    std::string Folder;    // "." when the path has no folder
    std::string FileName;
    std::string Path;
    bool Local = false;    // the text has no host part
};

// A ":" at position 3 or later ends the host part, so a drive letter ("C:")
// stays in a local path; "/" in the host part separates the port.
ConnectionParts SplitConnectionString(std::string_view connection);


}  // namespace zor

#pragma once
// Connection texts and identifiers as the database routines use them:
// taking "host/port:path" apart, and giving a table, column or procedure
// name its SQL form or the form the metadata tables store.

#include <string>
#include <string_view>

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

// The name in generated SQL: a plain name (first character "$", "_" or a
// letter, then also digits) upper-cased; anything else in double quotes,
// an inner double quote doubled. Lower-case letters count as plain only
// when caseSensitive is false. A name already in double quotes is kept.
std::string QuoteIdentifier(std::string_view name, bool caseSensitive, int unused = 0);

// The name as the metadata tables store it: a quoted name without its
// quotes (an inner doubled quote made single), anything else upper-cased.
std::string NormalizeIdentifier(std::string_view name);

}  // namespace zor

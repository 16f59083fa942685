/*
 * Splits a connection text by position alone: first the host part from the path, then the port out
 * of the host part, and last the folder and file name out of the path.
 */
#include "database/zordbidentifiers.h"

namespace zor {

ConnectionParts SplitConnectionString(std::string_view connection) {
    ConnectionParts parts;
    const std::size_t colon = connection.find(':');
    // Position from 1 greater than 2: index 2 or more.
    if (colon != std::string_view::npos && colon >= 2) {
        parts.Host = connection.substr(0, colon);
        parts.Path = connection.substr(colon + 1);
    } else {
        parts.Host = "localhost";
        parts.Path = connection;
        parts.Local = true;
    }
    const std::size_t slash = parts.Host.find('/');
    if (slash != std::string::npos) {
        parts.Port = parts.Host.substr(slash + 1);
        parts.Host.erase(slash);
    } else {
        parts.Port = kDefaultFirebirdService;
    }
    // A backslash counts only when the path has no "/": "C:\data\app.fdb" gives the folder
    // "C:\data", and "/app.fdb" gives an empty folder, not ".".
    std::size_t split = parts.Path.rfind('/');
    if (split == std::string::npos) split = parts.Path.rfind('\\');
    if (split == std::string::npos) {
        parts.Folder = std::string(1, '.');  // not = ".": GCC 12 -O2 warns falsely (-Wrestrict)
        parts.FileName = parts.Path;
    } else {
        parts.Folder = parts.Path.substr(0, split);
        parts.FileName = parts.Path.substr(split + 1);
    }
    return parts;
}


}  // namespace zor

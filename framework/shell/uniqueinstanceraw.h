#pragma once
// At most one running instance of the program per user: a named local
// server of an earlier instance makes a new one end. The server lives in the
// abstract socket namespace (no file is left behind by a killed instance),
// and its name carries the user's id, so that users of one machine do not
// stop each other. The server only traces what reaches it.

#include <string>
#include <vector>

namespace zor {

// The program's identifier for one user data folder: the title, "_" and
// the first 8 hex digits of the folder's SHA-1. Starts with another HOME or
// XDG tree (a test's, a sandbox) keep other options files and databases,
// so they do not stop each other.
std::string InstanceIdentifier(const std::string& title, const std::string& dataFolder);

// "tuniqueinstance_" + identifier (the running executable's file name when
// empty) + "_" + the user id.
std::string SingleInstanceServerId(const std::string& identifier);

// Each argument followed by "|"; empty for no arguments.
std::string SingleInstanceParams(const std::vector<std::string>& arguments);
// The same for the program's own arguments.
std::string SingleInstanceParams();

// True when another instance's server answers; with sendParams the program's
// arguments are sent to it. Otherwise, with startServer, this process starts
// the server (once) and keeps it to the end of the application object; a
// server started at the same moment by another process counts as another
// instance. Needs the application object.
bool CheckSingleInstance(const std::string& identifier, bool sendParams, bool startServer);

}  // namespace zor

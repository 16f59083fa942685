#pragma once
// What the process and the desktop hand the start-up object: the running
// executable, its arguments and the user's folders. Tests fill one with
// temporary folders; the program takes the process's own.

#include <string>
#include <vector>

#include "database/zoraccessservice.h"

namespace zor {

struct StartupPlatform {
    std::string ExecutablePath;          // as started; links are resolved by the start-up
    std::vector<std::string> Arguments;  // without the program name
    std::string CurrentFolder;
    std::string HomeFolder;
    std::string SystemConfigFolder;  // the first of $XDG_CONFIG_DIRS, /etc/xdg by default
    std::string UserDataFolder;      // $XDG_DATA_HOME, ~/.local/share by default
    AccessServiceSettings AccessService;

    // The running process's: its executable, the arguments Qt left (its own
    // options such as "-platform" removed) and the XDG folders. Needs the
    // application object.
    static StartupPlatform FromProcess();
};

}  // namespace zor

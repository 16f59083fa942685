#include "framework/shell/startupplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace zor {

namespace {

constexpr const char* kDefaultSystemConfig = "/etc/xdg";

}  // namespace

StartupPlatform StartupPlatform::FromProcess() {
    StartupPlatform platform;
    platform.ExecutablePath = QCoreApplication::applicationFilePath().toStdString();
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        platform.Arguments.push_back(arguments[i].toStdString());
    platform.CurrentFolder = QDir::currentPath().toStdString();
    platform.HomeFolder = QDir::homePath().toStdString();
    // The first location is the user's own ($XDG_CONFIG_HOME); the system's
    // follow in the order of $XDG_CONFIG_DIRS.
    const QStringList config = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    platform.SystemConfigFolder = config.size() > 1 ? config[1].toStdString() : kDefaultSystemConfig;
    platform.UserDataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    return platform;
}

}  // namespace zor

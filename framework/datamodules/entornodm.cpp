#include "framework/datamodules/entornodm.h"

#include "framework/shell/unitinitappbase.h"

namespace zor {

TEntornoDM EntornoDeInitApp(TInitAppBase& initApp) {
    TEntornoDM entorno;
    entorno.Opciones = &initApp.PrgOpt();
    entorno.CodApp = initApp.CodApp();
    entorno.AppVersion = initApp.AppVersion();
    entorno.DBConnected = initApp.DBConnected();
    entorno.InitApp = &initApp;
    return entorno;
}

}  // namespace zor

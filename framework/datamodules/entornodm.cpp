#include "entornodm.h"

#include "unitinitappbase.h"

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

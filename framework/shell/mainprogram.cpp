#include "framework/shell/mainprogram.h"

#include <QCoreApplication>
#include <QString>

#include "foundation/trace.h"
#include "framework/shell/uniqueinstanceraw.h"
#include "framework/shell/unitinitapp.h"

namespace zor {

namespace {

constexpr const char* kAlreadyRunning = "Ya estamos funcionando, cerrar.";

}  // namespace

std::unique_ptr<TInitAppBase> CrearTInitApp(const InitAppParams& params, StartupPlatform platform) {
    return CreateInitApp<TInitApp>(params, std::move(platform));
}

bool ArrancarPrograma(const InitAppParams& params, StartupPlatform platform,
                      const InitAppFactory& factory) {
    QCoreApplication::setApplicationName(QString::fromStdString(params.NombreApp));
    InitApp = factory(params, std::move(platform));
    if (InitApp->OtraInstanciaFuncionando()) {
        Trace(tlTrace, kAlreadyRunning);
        return false;
    }
    if (InitApp->Actualizar()) {
        Trace(tlTrace, "Cerrar, porque hemos arrancado otra instancia del programa.");
        return false;
    }
    if (CheckSingleInstance(InitApp->IdInstancia(), false, true)) {
        Trace(tlTrace, kAlreadyRunning);
        return false;
    }
    return true;
}

}  // namespace zor

#pragma once
// The main program's start, up to its first window: the application title,
// the start-up object, the self-update and the single-instance check. The
// program's main (and the end-to-end tests) call it with the application
// object made; no step catches exceptions, so a failing start-up ("Login
// interrumpido") ends the program before any window exists.

#include <functional>
#include <memory>

#include "framework/shell/startupplatform.h"
#include "framework/shell/unitinitappbase.h"

namespace zor {

using InitAppFactory =
    std::function<std::unique_ptr<TInitAppBase>(const InitAppParams&, StartupPlatform)>;

// The program's own start-up object class.
std::unique_ptr<TInitAppBase> CrearTInitApp(const InitAppParams& params, StartupPlatform platform);

// Sets InitApp. True when the program goes on to its main window; false when
// it must end: an updated copy was started, or another instance runs.
bool ArrancarPrograma(const InitAppParams& params, StartupPlatform platform,
                      const InitAppFactory& factory = CrearTInitApp);

}  // namespace zor

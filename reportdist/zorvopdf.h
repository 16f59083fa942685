#pragma once
// The report distribution program as a routine: the main program's steps
// (start-up object, self-update, single instance), then the main window and
// the main data module, then the event loop until the main window closes.
// The executable's main calls it; the end-to-end tests call it in-process.

#include "framework/shell/startupplatform.h"
#include "framework/shell/unitinitappbase.h"

namespace zor {

// "PDF", "ZorvoPdf", ".spx" and the program's options class.
InitAppParams ParametrosZorvoPdf();

// The exit code of the event loop; 0 when the start-up ends the program
// before any window (another instance runs, an updated copy was started).
// Exceptions of the start-up ("Login interrumpido") pass on.
int EjecutarZorvoPdf(StartupPlatform platform, const InitAppParams& params = ParametrosZorvoPdf());

// The program's main: EjecutarZorvoPdf, with a failure shown to the user
// (MostrarErrorArranque) and the exit code 1 for it.
int EjecutarZorvoPdfInformandoErrores(StartupPlatform platform);

}  // namespace zor

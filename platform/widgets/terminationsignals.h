#pragma once
// SIGTERM and SIGINT (a session ending, Ctrl+C in the terminal, a test
// harness stopping the program) end the program the way closing its main
// window does, so that the placement, the options and the database
// connection are put away. The signal handler only writes to a pipe; the
// GUI thread reads it and runs the routine given.

#include <functional>

namespace zor::widgets {

// Installs the handlers (once; a later call replaces the routine). Needs the
// application object, which owns the pipe's reader.
void OnTerminationSignals(std::function<void()> routine);
// Puts the handlers back when they were installed: the database engine sets
// its own when it loads, which would shut the connections down under the
// program's feet instead of letting it close.
void RestoreTerminationSignals();

}  // namespace zor::widgets

#pragma once

#include <functional>

namespace zor::bench {

// The main of a benchmark that needs widgets: an offscreen guarded
// application with the tests' fixed font, the benchmarks run, then
// `beforeExit` while the application still lives (connections, forms).
int RunOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {});

}  // namespace zor::bench

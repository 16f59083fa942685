// The cost of a trace line: one that the level filters out must cost about
// as little as the loop around it and build no text; a written line costs a
// file open, append and close.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/trace.h"

namespace {

void BareLoop(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BareLoop);

void FilteredOutTraceCall(benchmark::State& state) {
    zor::TraceSettings settings;
    settings.Level = zor::tlError;
    settings.FileName = ".";
    zor::SetTrace(settings);
    int counter = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++counter);
        benchmark::DoNotOptimize(zor::Trace(zor::tlAll, "  detalle"));
    }
    zor::SetTrace(zor::TraceSettings{});
}
BENCHMARK(FilteredOutTraceCall);

void FilteredOutGuardedLine(benchmark::State& state) {
    zor::TraceSettings settings;
    settings.Level = zor::tlError;
    settings.FileName = ".";
    zor::SetTrace(settings);
    int counter = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++counter);
        ZTRACE(zor::tlAll, "  fila=" + std::to_string(counter));
    }
    zor::SetTrace(zor::TraceSettings{});
}
BENCHMARK(FilteredOutGuardedLine);

void WrittenLines(benchmark::State& state) {
    auto file = std::filesystem::temp_directory_path() / "zor-bench-trace.log";
    zor::TraceSettings settings;
    settings.Level = zor::tlAll;
    settings.FileName = file.string();
    settings.Keep = -1;
    zor::SetTrace(settings);
    for (auto _ : state) {
        zor::Trace(zor::tlInfo, "una linea de traza de longitud corriente");
    }
    state.SetItemsProcessed(state.iterations());
    zor::SetTrace(zor::TraceSettings{});
    std::filesystem::remove(file);
}
BENCHMARK(WrittenLines);

}  // namespace

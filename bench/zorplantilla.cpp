// The template expander over many fields on one line, beside the same fields
// each on a line of its own (where finding the column costs nothing).

#include <benchmark/benchmark.h>

#include <string>

#include "database/zorplantilla.h"
#include "platform/core/stringlist.h"

namespace {

std::string Fields(int count, const char* between) {
    std::string text;
    for (int index = 0; index < count; ++index) text += std::string("{A|L3}") + between;
    return text;
}

void Expand(benchmark::State& state, const char* between) {
    const std::string plantilla = Fields(static_cast<int>(state.range(0)), between);
    zor::StringList parameters;
    parameters.Add("A='x'");
    for (auto _ : state) {
        std::string result;
        zor::ExpandirPlantilla(plantilla, nullptr, &parameters, result);
        benchmark::DoNotOptimize(result.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlantillaFieldsOnOneLine(benchmark::State& state) { Expand(state, ""); }
void BM_Reference_PlantillaFieldPerLine(benchmark::State& state) { Expand(state, "\n"); }

BENCHMARK(BM_PlantillaFieldsOnOneLine)->Arg(16000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_PlantillaFieldPerLine)->Arg(16000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

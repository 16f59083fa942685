// The check of the data sources a saved design names, over a design of
// about 5 MB with 50,000 bracketed expressions, beside a bare loop that
// only finds every "[" and "]" of the same text: the floor any scan of the
// text pays.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "reportdist/informedocumento.h"

namespace {

// Builds the text in memory, one Memo and one Format element per expression. The quotes around the
// field are written as &quot; because the expression sits inside an XML attribute. Since 5 divides
// 40, a field number goes with one source: i = 3 and i = 43 both give Clientes with CAMPO3. The
// 50,000 expressions therefore come from just 40 distinct ones, and three in five name LinDatos.
std::string LargeDesign() {
    static const char* const kSources[] = {"LinDatos", "LinParams", "LinDatos", "Clientes",
                                           "LinDatos"};
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n  <LazReport>\n";
    for (int i = 0; i < 50000; ++i) {
        text += "          <Memo Value=\"Línea ";
        text += std::to_string(i);
        text += ": [";
        text += kSources[i % 5];
        text += ".&quot;CAMPO";
        text += std::to_string(i % 40);
        text += "&quot;]&#xA;\"/>\n          <Format Value=\"556\"/>\n";
    }
    text += "  </LazReport>\n</CONFIG>\n";
    return text;
}

const std::string& Design() {
    // Built on the first call and kept, so both benchmarks scan the same text and neither timed
    // loop pays for making it.
    static const std::string design = LargeDesign();
    return design;
}

void BM_FuentesDeDatosNoAccesibles(benchmark::State& state) {
    const std::string& design = Design();
    for (auto _ : state) benchmark::DoNotOptimize(zor::FuentesDeDatosNoAccesibles(design));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * design.size()));
    state.counters["bytes"] = static_cast<double>(design.size());
}
BENCHMARK(BM_FuentesDeDatosNoAccesibles)->Unit(benchmark::kMillisecond);

void BM_FindBrackets(benchmark::State& state) {
    const std::string& design = Design();
    for (auto _ : state) {
        std::size_t pairs = 0;
        const char* position = design.data();
        const char* end = design.data() + design.size();
        // Each search resumes just past the previous match, so a "[" inside an open pair is not
        // counted: "[a[b]" gives one pair. At the end of the text the length is zero, memchr finds
        // nothing and the loop stops.
        while (const void* open =
                   std::memchr(position, '[', static_cast<std::size_t>(end - position))) {
            const char* next = static_cast<const char*>(open) + 1;
            const void* close = std::memchr(next, ']', static_cast<std::size_t>(end - next));
            // With no "]" in the rest of the text, no later "[" could close either.
            if (!close) break;
            ++pairs;
            position = static_cast<const char*>(close) + 1;
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * design.size()));
}
BENCHMARK(BM_FindBrackets)->Unit(benchmark::kMillisecond);

}  // namespace

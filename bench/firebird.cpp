// Fetching 100,000 rows of a six-column table (integer, text, numeric,
// timestamp, char, text) through the layer's statement, reading every
// column as the program would, against a bare loop over the OO API that
// fetches the same statement and decodes the same values
// (bench::BareSixColumnFetch). Both run in each iteration, one after the
// other, so the counter "ratio" (the layer's cost) compares them under the
// same load. Goal: within 1.2x. Argument: 0 embedded, 1 loopback.
// Compare medians of "--benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true".

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/benchdatabase.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

using namespace zor;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr const char* kSelect = "select ID, NAME, AMOUNT, STAMP, FLAG, NOTE from T";

bench::DemoDatabase* Database(benchmark::State& state) {
    const bench::Access access = bench::AccessOf(state.range(0));
    std::string error;
    bench::DemoDatabase* demo = bench::Demo(access, error);
    if (demo == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    static bool filled[2] = {false, false};
    if (!filled[static_cast<int>(access)]) {
        demo->Run(
            "create table T (ID integer, NAME varchar(40), AMOUNT numeric(15,2), STAMP "
            "timestamp, FLAG char(1), NOTE varchar(100))");
        demo->Run("execute block as declare i integer = 0; begin while (i < " +
                  std::to_string(kRows) +
                  ") do begin insert into T values (:i, 'Cliente ' || mod(:i * 7919, 1000), "
                  ":i / 4.0, dateadd(:i second to timestamp '2026-01-01 00:00:00'), 'S', "
                  "'Año ' || :i); i = i + 1; end end");
        filled[static_cast<int>(access)] = true;
    }
    state.SetLabel(bench::AccessName(access));
    return demo;
}

void BM_LayerAgainstBare(benchmark::State& state) {
    bench::DemoDatabase* demo = Database(state);
    if (demo == nullptr) return;
    FbStatement select(&demo->database, &demo->transaction);
    select.SetSQL(kSelect);
    double bare = 0;
    double layer = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::int64_t bareRows =
            bench::BareSixColumnFetch(demo->database, demo->transaction, kSelect);
        const Clock::time_point middle = Clock::now();
        std::int64_t rows = 0;
        select.ExecQuery();
        while (!select.Eof()) {
            benchmark::DoNotOptimize(select.Fields(0).AsInteger());
            benchmark::DoNotOptimize(select.Fields(1).AsString());
            benchmark::DoNotOptimize(select.Fields(2).AsCurrency());
            benchmark::DoNotOptimize(select.Fields(3).AsDateTime());
            benchmark::DoNotOptimize(select.Fields(4).AsString());
            benchmark::DoNotOptimize(select.Fields(5).AsString());
            ++rows;
            select.Next();
        }
        select.Close();
        layer += std::chrono::duration<double>(Clock::now() - middle).count();
        bare += std::chrono::duration<double>(middle - start).count();
        if (rows != kRows || bareRows != kRows) state.SkipWithError("wrong row count");
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["layer_ms"] =
        benchmark::Counter(layer * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? layer / bare : 0;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayerAgainstBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

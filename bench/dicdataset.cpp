// Opening the application's tables through TZorIBDataSet (its dictionary
// read, prepared and applied at every fresh open, as a form opening its
// datasets does) against the plain Firebird dataset on the same select.
// Both open in each iteration, one after the other, so the counter "ratio"
// compares them under the same load. Goal: a dictionary open at most 2x a
// plain open for the application's ordinary tables (SS_LOTE, SS_TAREA,
// SS_DOC), embedded and over the loopback server; the widest table of the
// demo database is shown beside them. The counters "statements" and
// "prepares" are what one dictionary open runs and prepares beyond the plain
// open (every statement of the connection).
//
// Arguments: the table (0 SS_LOTE, 1 SS_TAREA, 2 SS_DOC, 3 the widest) and
// the access (0 embedded, 1 loopback). Compare medians of
// "--benchmark_repetitions=8 --benchmark_enable_random_interleaving=true".

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/benchdatabase.h"
#include "database/zoribdataset.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

using namespace zor;
using Clock = std::chrono::steady_clock;

std::string WidestTable(bench::DemoDatabase& demo) {
    FbStatement statement(&demo.database, &demo.transaction);
    statement.SetSQL(
        "select first 1 trim(f.rdb$relation_name) from rdb$relation_fields f join "
        "rdb$relations r on r.rdb$relation_name = f.rdb$relation_name where "
        "coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null group by 1 order by "
        "count(*) desc");
    statement.ExecQuery();
    std::string widest = statement.Fields(0).AsString();
    statement.Close();
    return widest;
}

// A new dataset, as a form opening its datasets makes them: the select
// prepared, and for TZorIBDataSet its dictionary read and applied. Returns
// the seconds it took.
template <class T>
double FreshOpen(bench::DemoDatabase& demo, const std::string& select) {
    const Clock::time_point start = Clock::now();
    T dataSet;
    dataSet.SetDatabase(&demo.database);
    dataSet.SetTransaction(&demo.transaction);
    dataSet.SetSelectSQL(select);
    dataSet.Open();
    benchmark::DoNotOptimize(dataSet.FieldCount());
    dataSet.Close();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DictionaryOpenAgainstPlain(benchmark::State& state) {
    const bench::Access access = bench::AccessOf(state.range(1));
    std::string error;
    bench::DemoDatabase* demo = bench::Demo(access, error);
    if (demo == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    static const char* const kTables[] = {"SS_LOTE", "SS_TAREA", "SS_DOC"};
    const std::string table =
        state.range(0) < 3 ? kTables[state.range(0)] : WidestTable(*demo);
    const std::string select = "select * from " + table;
    // The dictionary statements are prepared once per connection: the
    // first open pays for that, as the first form of a session does.
    FreshOpen<TZorIBDataSet>(*demo, select);
    double plain = 0;
    double dictionary = 0;
    long extraStatements = 0;
    long extraPrepares = 0;
    FbDatabase& database = demo->database;
    for (auto _ : state) {
        const long runAtStart = database.StatementsExecuted();
        const long preparedAtStart = database.StatementsPrepared();
        plain += FreshOpen<FbDataSet>(*demo, select);
        const long runByPlain = database.StatementsExecuted() - runAtStart;
        const long preparedByPlain = database.StatementsPrepared() - preparedAtStart;
        const long runAtMiddle = database.StatementsExecuted();
        const long preparedAtMiddle = database.StatementsPrepared();
        dictionary += FreshOpen<TZorIBDataSet>(*demo, select);
        extraStatements = database.StatementsExecuted() - runAtMiddle - runByPlain;
        extraPrepares = database.StatementsPrepared() - preparedAtMiddle - preparedByPlain;
    }
    state.counters["plain_us"] =
        benchmark::Counter(plain * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["dictionary_us"] =
        benchmark::Counter(dictionary * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = plain > 0 ? dictionary / plain : 0;
    state.counters["statements"] = static_cast<double>(extraStatements);
    state.counters["prepares"] = static_cast<double>(extraPrepares);
    state.SetLabel(table + ", " + bench::AccessName(access));
}

BENCHMARK(BM_DictionaryOpenAgainstPlain)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Opening again: the dictionary kept, applied to the new fields.
template <class T>
void Reopen(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = bench::Demo(bench::Access::Embedded, error);
    if (demo == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    T dataSet;
    dataSet.SetDatabase(&demo->database);
    dataSet.SetTransaction(&demo->transaction);
    dataSet.SetSelectSQL("select * from SS_LOTE");
    for (auto _ : state) {
        dataSet.Open();
        benchmark::DoNotOptimize(dataSet.FieldCount());
        dataSet.Close();
    }
}

void BM_PlainReopen(benchmark::State& state) {
    Reopen<FbDataSet>(state);
}
void BM_DictionaryReopen(benchmark::State& state) {
    Reopen<TZorIBDataSet>(state);
}
BENCHMARK(BM_PlainReopen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryReopen)->Unit(benchmark::kMicrosecond);

}  // namespace

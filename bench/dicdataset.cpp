// Opening the demo database's widest table through TZorIBDataSet (its
// dictionary read, prepared and applied at every open) beside the plain
// Firebird dataset on the same select, on the embedded engine. Goal: the
// dictionary costs under 2x a plain open. The counter "statements" is what
// one dictionary read sends, which must not grow with the columns. On a
// shared machine the spread between runs is wide: compare medians of
// "--benchmark_repetitions=8 --benchmark_enable_random_interleaving=true".

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fbdatabase.h"
#include "fbdataset.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "zorcreatedb.h"
#include "zoribdataset.h"
#include "zorleedicint.h"

namespace {

namespace fs = std::filesystem;
using namespace zor;

struct DemoDatabase {
    fs::path folder = fs::temp_directory_path() / ("zorvo-bench-dic-" + std::to_string(::getpid()));
    FbDatabase database;
    FbTransaction transaction;
    std::string widest;
    int columns = 0;

    DemoDatabase() {
        fs::create_directories(folder);
        const std::string file = (folder / "demo.fdb").string();
        CreateZorDatabase(file, {"SYSDBA", ""}, true);
        database.SetDatabaseName(file);
        database.SetLoginPrompt(false);
        database.AddParam("user_name=SYSDBA");
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL(
            "select first 1 trim(f.rdb$relation_name), count(*) from rdb$relation_fields f join "
            "rdb$relations r on r.rdb$relation_name = f.rdb$relation_name where "
            "coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null group by 1 order by 2 "
            "desc");
        statement.ExecQuery();
        widest = statement.Fields(0).AsString();
        columns = statement.Fields(1).AsInteger();
        statement.Close();
        transaction.Commit();
    }
    ~DemoDatabase() {
        try {
            database.Close();
        } catch (...) {
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

DemoDatabase& Demo() {
    static DemoDatabase demo;
    return demo;
}

// A new dataset each time, as a form opening its datasets makes them: the
// select prepared, and for TZorIBDataSet its dictionary read and applied.
template <class T>
void FreshOpen(benchmark::State& state) {
    DemoDatabase& demo = Demo();
    for (auto _ : state) {
        T dataSet;
        dataSet.SetDatabase(&demo.database);
        dataSet.SetTransaction(&demo.transaction);
        dataSet.SetSelectSQL("select * from " + demo.widest);
        dataSet.Open();
        benchmark::DoNotOptimize(dataSet.FieldCount());
        dataSet.Close();
    }
    state.SetLabel(demo.widest + ", " + std::to_string(demo.columns) + " columns");
}

void BM_PlainOpen(benchmark::State& state) {
    FreshOpen<FbDataSet>(state);
}

void BM_DictionaryOpen(benchmark::State& state) {
    FreshOpen<TZorIBDataSet>(state);
    state.counters["statements"] = LeeDicIntStatementCount();
}

// Opening again: the dictionary kept, applied to the new fields.
template <class T>
void Reopen(benchmark::State& state) {
    DemoDatabase& demo = Demo();
    T dataSet;
    dataSet.SetDatabase(&demo.database);
    dataSet.SetTransaction(&demo.transaction);
    dataSet.SetSelectSQL("select * from " + demo.widest);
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

BENCHMARK(BM_PlainOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReopen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryReopen)->Unit(benchmark::kMicrosecond);

}  // namespace

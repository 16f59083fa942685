// Reading a table to the end through the datasets, every field's value of
// every row, against a bare loop over the OO API that fetches the same
// statement and decodes the same values (bench::BareSixColumnFetch). Both
// run in each iteration, one after the other, so the counter "ratio" compares
// them under the same load; "cpu_ratio" compares their CPU time, steadier
// on a loaded machine (over loopback it leaves out the server's). Goals: the plain dataset within 1.3x, a form's
// dictionary dataset (read-committed transaction, commit points on) within
// 1.2x over the loopback server. Argument: 0 embedded, 1 loopback.
//
// Also the time to the first row of a 1,000-row and a 1,000,000-row table,
// which must not grow with the table (the cache fills as the cursor moves).
//
// Compare medians of "--benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true".

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "bench/support/benchdatabase.h"
#include "bench/support/scratchdatabase.h"
#include "database/zoribdataset.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"

namespace {

using namespace zor;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;

std::string SelectOf(const std::string& table) {
    return "select T.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from " + table + " T order by ID";
}

std::string CreateSixColumns(const std::string& table) {
    return "create table " + table +
           " (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(15,2), "
           "STAMP timestamp, FLAG char(1), NOTE varchar(100))";
}

std::string FillSixColumns(const std::string& table, int rows) {
    return "execute block as declare i integer = 0; begin while (i < " + std::to_string(rows) +
           ") do begin insert into " + table +
           " values (:i, 'Cliente ' || mod(:i * 7919, 1000), :i / 4.0, "
           "dateadd(:i second to timestamp '2026-01-01 00:00:00'), 'S', 'Año ' || :i); "
           "i = i + 1; end end";
}

// The demo database of the access with the 100,000-row table.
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
        demo->Run(CreateSixColumns("T100K"));
        demo->Run(FillSixColumns("T100K", kRows));
        filled[static_cast<int>(access)] = true;
    }
    state.SetLabel(bench::AccessName(access));
    return demo;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The process's CPU time: on a loaded machine the wall time of each part
// depends on how often it was descheduled, its CPU time much less.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class DataSetType>
void WalkAgainstBare(benchmark::State& state) {
    bench::DemoDatabase* demo = Database(state);
    if (demo == nullptr) return;
    const std::string select = SelectOf("T100K");
    DataSetType dataSet;
    dataSet.SetDatabase(&demo->database);
    dataSet.SetTransaction(&demo->transaction);
    dataSet.SetSelectSQL(select);
    double bare = 0;
    double walked = 0;
    double bareCpu = 0;
    double walkedCpu = 0;
    const long commitsBefore = demo->transaction.CommitsSent();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double startCpu = CpuSeconds();
        const std::int64_t bareRows =
            bench::BareSixColumnFetch(demo->database, demo->transaction, select);
        const Clock::time_point middle = Clock::now();
        const double middleCpu = CpuSeconds();
        std::int64_t rows = 0;
        dataSet.Open();
        const std::vector<Field*>& fields = dataSet.FieldList();
        while (!dataSet.Eof()) {
            for (Field* field : fields) benchmark::DoNotOptimize(field->Value());
            ++rows;
            dataSet.Next();
        }
        dataSet.Close();
        walked += Seconds(Clock::now() - middle);
        walkedCpu += CpuSeconds() - middleCpu;
        bare += Seconds(middle - start);
        bareCpu += middleCpu - startCpu;
        if (rows != kRows || bareRows != kRows) state.SkipWithError("wrong row count");
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["dataset_ms"] =
        benchmark::Counter(walked * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? walked / bare : 0;
    state.counters["cpu_ratio"] = bareCpu > 0 ? walkedCpu / bareCpu : 0;
    state.counters["commits"] = benchmark::Counter(
        static_cast<double>(demo->transaction.CommitsSent() - commitsBefore),
        benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainDataSetAgainstBare(benchmark::State& state) {
    WalkAgainstBare<FbDataSet>(state);
}
void BM_FormDataSetAgainstBare(benchmark::State& state) {
    WalkAgainstBare<TZorIBDataSet>(state);
}
BENCHMARK(BM_PlainDataSetAgainstBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormDataSetAgainstBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An embedded database with the two tables, made once for the run.
struct FirstRowDatabase : bench::ScratchDatabase {
    FirstRowDatabase() : ScratchDatabase("dataset") {
        for (const char* table : {"T1K", "T1M"}) Run(CreateSixColumns(table));
        FillSixColumns("T1K", 1000);
        FillSixColumns("T1M", 1000000);
        transaction.StartTransaction();
    }
};

// Open, read the first row, close: the argument is the table's row count.
void BM_DataSetFirstRow(benchmark::State& state) {
    static FirstRowDatabase database;
    FbDataSet dataSet;
    dataSet.SetDatabase(&database.database);
    dataSet.SetTransaction(&database.transaction);
    dataSet.SetSelectSQL(SelectOf(state.range(0) == 1000 ? "T1K" : "T1M"));
    dataSet.Prepare();
    for (auto _ : state) {
        dataSet.Open();
        benchmark::DoNotOptimize(dataSet.FieldByName("NAME").Value());
        dataSet.Close();
    }
}
BENCHMARK(BM_DataSetFirstRow)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

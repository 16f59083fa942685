// The editable dataset against the layer's bare statement, on the embedded
// engine:
// - reading a 100,000-row table to the end through the dataset (every field's
//   value of every row) beside the statement's own fetch loop reading every
//   column as a value (goal: within 1.3x);
// - the time to the first row of a 1,000-row and a 1,000,000-row table,
//   which must not grow with the table (the cache fills as the cursor moves).

#include <benchmark/benchmark.h>

#include <string>

#include "fbdatabase.h"
#include "fbdataset.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "scratchdatabase.h"

namespace {

using namespace zor;

constexpr int kRows = 100000;

// An embedded database with the tables, made once for the run.
struct BenchDatabase : bench::ScratchDatabase {
    BenchDatabase() : ScratchDatabase("dataset") {
        for (const char* table : {"T100K", "T1K", "T1M"})
            Run(std::string("create table ") + table +
                " (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(15,2), "
                "STAMP timestamp, FLAG char(1), NOTE varchar(100))");
        FillSixColumns("T100K", kRows);
        FillSixColumns("T1K", 1000);
        FillSixColumns("T1M", 1000000);
        transaction.StartTransaction();
    }
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

std::string SelectOf(const std::string& table) {
    return "select T.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from " + table + " T order by ID";
}

void Bind(FbDataSet& dataSet, const std::string& table) {
    BenchDatabase& bench = Database();
    dataSet.SetDatabase(&bench.database);
    dataSet.SetTransaction(&bench.transaction);
    dataSet.SetSelectSQL(SelectOf(table));
}

void BM_StatementToTheEnd(benchmark::State& state) {
    BenchDatabase& bench = Database();
    FbStatement select(&bench.database, &bench.transaction);
    select.SetSQL(SelectOf("T100K"));
    for (auto _ : state) {
        int64_t rows = 0;
        select.ExecQuery();
        const int columns = select.FieldCount();
        while (!select.Eof()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(select.Fields(i).AsVariant());
            ++rows;
            select.Next();
        }
        select.Close();
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_StatementToTheEnd)->Unit(benchmark::kMillisecond);

void BM_DataSetToTheEnd(benchmark::State& state) {
    FbDataSet dataSet;
    Bind(dataSet, "T100K");
    for (auto _ : state) {
        int64_t rows = 0;
        dataSet.Open();
        const std::vector<Field*>& fields = dataSet.FieldList();
        while (!dataSet.Eof()) {
            for (Field* field : fields) benchmark::DoNotOptimize(field->Value());
            ++rows;
            dataSet.Next();
        }
        dataSet.Close();
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetToTheEnd)->Unit(benchmark::kMillisecond);

// Open, read the first row, close: the argument is the table's row count.
void BM_DataSetFirstRow(benchmark::State& state) {
    FbDataSet dataSet;
    Bind(dataSet, state.range(0) == 1000 ? "T1K" : "T1M");
    dataSet.Prepare();
    for (auto _ : state) {
        dataSet.Open();
        benchmark::DoNotOptimize(dataSet.FieldByName("NAME").Value());
        dataSet.Close();
    }
}
BENCHMARK(BM_DataSetFirstRow)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

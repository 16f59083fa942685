// A user's filter and sort on 100,000 rows through TZorDataSource: on the
// embedded engine by the "USR" rewrite of the select, and in a memory table
// by its filter list and sort. References in the same run: the same select
// written by hand (the server's own work, which the rewrite should barely
// add to), and a walk over the unfiltered memory table.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "database/zorcreatedb.h"
#include "database/zordatasource.h"
#include "database/zormemorytable.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

namespace fs = std::filesystem;
using namespace zor;

constexpr int kRows = 100'000;
// Shared by the memory copy and both server benchmarks, so they all work on the same rows. The
// column order matters: FillMemory copies by position.
const char* const kSelect = "select ID, NOMBRE, IMPORTE from BENCH_FILAS";

// Holds the table twice, in a database file and in memory. The constructor's order is fixed:
// create the file, connect, create the table, fill it, then copy it to memory.
struct BenchDatabase {
    fs::path folder =
        fs::temp_directory_path() / ("zorvo-bench-source-" + std::to_string(::getpid()));
    FbDatabase database;
    FbTransaction transaction;
    TZorMemoryTable memory;

    BenchDatabase() {
        fs::create_directories(folder);
        const std::string file = (folder / "bench.fdb").string();
        // Schema only, without the demo data; the table measured here is added below.
        CreateZorDatabase(file, {"SYSDBA", ""}, false);
        database.SetDatabaseName(file);
        database.SetLoginPrompt(false);
        database.AddParam("user_name=SYSDBA");
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
        transaction.SetDefaultDatabase(&database);
        // A Run of its own, because Firebird lets statements use a new table only once its
        // creation is committed.
        Run("create table BENCH_FILAS (ID integer not null primary key, NOMBRE varchar(40), "
            "IMPORTE integer)");
        // 100003 is a prime above the row count, so all the names differ and the sort has no ties:
        // i = 13 gives 102947 mod 100003, 'Nombre 2944'. IMPORTE cycles through 0 to 999, so a
        // filter of 500 and up keeps exactly half the rows.
        Run("execute block as declare i integer = 0; begin while (i < " + std::to_string(kRows) +
            ") do begin insert into BENCH_FILAS values (:i, 'Nombre ' || mod(:i * 7919, 100003), "
            "mod(:i, 1000)); "
            "i = i + 1; end end");
        FillMemory();
    }
    ~BenchDatabase() {
        // An exception leaving a destructor would end the program, so failures are swallowed and
        // the folder is still removed. The benchmarks do not commit after their selects, hence the
        // check for an open transaction.
        try {
            memory.Close();
            if (transaction.Active()) transaction.Commit();
            database.Close();
        } catch (...) {
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Runs one statement in a transaction of its own, so the shared transaction must not be active
    // when it is called.
    void Run(const std::string& sql) {
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetParamCheck(false);  // ":i" is the block's variable
        statement.SetSQL(sql);
        statement.ExecQuery();
        statement.Close();
        transaction.Commit();
    }
    void FillMemory() {
        memory.GetFieldDefs().Add("ID", FieldType::Integer);
        memory.GetFieldDefs().Add("NOMBRE", FieldType::String, 40);
        memory.GetFieldDefs().Add("IMPORTE", FieldType::Integer);
        memory.Open();
        FbQuery query;
        query.SetDatabase(&database);
        query.SetTransaction(&transaction);
        query.SetSQL(kSelect);
        query.Open();
        for (; !query.Eof(); query.Next()) {
            memory.Append();
            // Field i of the select goes to field i of the table, so the definitions above must
            // keep the order of kSelect.
            for (int i = 0; i < 3; ++i) memory.Fields(i).SetAsVariant(query.Fields(i).Value());
            memory.Post();
        }
        query.Close();
        transaction.Commit();
    }
};

// Built at the first call and shared by all the benchmarks here. Each calls it before its timed
// loop, so the setup is not measured.
BenchDatabase& Bench() {
    static BenchDatabase bench;
    return bench;
}

// Starts from First because a shared dataset may still stand at its end from the previous walk.
// The count goes into the "rows" counter, where it shows whether the filter took effect: 50,000
// rows with it, 100,000 without.
int WalkAll(DataSet& dataSet) {
    int count = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) ++count;
    return count;
}

// Half the rows, by name descending, from no filter and no sort (the
// clearing is not measured).
void FilterAndSort(benchmark::State& state, TZorDataSource& source) {
    state.PauseTiming();
    source.ClearFiltros();
    source.ClearOrden();
    state.ResumeTiming();
    source.AddFiltro("IMPORTE", ">=500");
    source.SetOrden("NOMBRE", false);
}

void BM_ServerHandWritten(benchmark::State& state) {
    BenchDatabase& bench = Bench();
    FbQuery query;
    query.SetDatabase(&bench.database);
    query.SetTransaction(&bench.transaction);
    // The same condition and order that FilterAndSort asks for, so the results can be compared row
    // for row.
    query.SetSQL(std::string(kSelect) + " where IMPORTE >= 500 order by NOMBRE desc");
    for (auto _ : state) {
        // Opened and closed inside the loop, so each pass pays for running the select as well as
        // for fetching its rows.
        query.Open();
        state.counters["rows"] = WalkAll(query);
        query.Close();
    }
}

void BM_ServerThroughUSR(benchmark::State& state) {
    BenchDatabase& bench = Bench();
    FbQuery query;
    query.SetDatabase(&bench.database);
    query.SetTransaction(&bench.transaction);
    query.SetSQL(kSelect);
    // Opened once, outside the timing; inside the loop the query is driven only through the
    // source's filter and sort.
    query.Open();
    TZorDataSource source;
    source.SetDataSet(&query);
    for (auto _ : state) {
        FilterAndSort(state, source);
        state.counters["rows"] = WalkAll(query);
    }
    query.Close();
}

void BM_MemoryUnfilteredWalk(benchmark::State& state) {
    BenchDatabase& bench = Bench();
    // Relies on the shared table having no filter left on it, which BM_MemoryTable sees to when it
    // ends.
    for (auto _ : state) state.counters["rows"] = WalkAll(bench.memory);
}

void BM_MemoryTable(benchmark::State& state) {
    BenchDatabase& bench = Bench();
    TZorDataSource source;
    source.SetDataSet(&bench.memory);
    for (auto _ : state) {
        FilterAndSort(state, source);
        state.counters["rows"] = WalkAll(bench.memory);
    }
    // The table outlives this source and is used again by other runs; a filter left behind would
    // halve the rows of the unfiltered walk.
    source.ClearFiltros();
    source.ClearOrden();
}

BENCHMARK(BM_ServerHandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerThroughUSR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryUnfilteredWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryTable)->Unit(benchmark::kMillisecond);

}  // namespace

// The record cache against a bare loop over Firebird's OO API that decodes
// the same values (integer, text through the connection's code page, exact
// number, time stamp), on the embedded engine, in the same run:
// - open + read of 100,000 rows x 6 columns through FbDataSet (goal: at most
//   1.15x the bare loop) and TZorIBDataSet (at most 1.3x), by cursor and by
//   row as a grid reads them;
// - the time to the first 1,000 rows of a 10,000-row and a 1,000,000-row
//   table, which must be the same;
// - BM_PeakMemory: the peak resident memory of a process holding 1,000,000
//   fetched rows, raw (every message of the bare loop kept) and in
//   FbDataSet's cache (goal: at most 1.5x raw). Each side runs in a process of
//   its own started from this program; the figures are printed.
// Compare medians of "--benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true" on a shared machine.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "database/zoribdataset.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/firebird/fbvalues.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace zor;

constexpr int kRows = 100000;
constexpr int kMillion = 1000000;
constexpr const char* kPeakFlag = "--peak-rss=";
constexpr const char* kFolderVariable = "ZOR_BENCH_RECORDCACHE_DB";

std::string Select(const std::string& table) { return "select * from " + table; }

void Fill(FbDatabase& database, const std::string& table, int rows) {
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    FbStatement statement(&database, &transaction);
    statement.SetParamCheck(false);
    statement.SetSQL("create table " + table +
                     " (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(15,2), "
                     "STAMP timestamp, FLAG char(1), NOTE varchar(100))");
    statement.ExecQuery();
    transaction.CommitRetaining();
    statement.SetSQL("execute block as declare i integer = 0; begin while (i < " + std::to_string(rows) +
                     ") do begin insert into " + table +
                     " values (:i, 'Cliente ' || mod(:i * 7919, 1000), :i / 4.0, "
                     "dateadd(:i second to timestamp '2026-01-01 00:00:00'), 'S', 'Año ' || :i); "
                     "i = i + 1; end end");
    statement.ExecQuery();
    transaction.Commit();
}

void Connect(FbDatabase& database, const std::string& file) {
    database.SetDatabaseName(file);
    database.SetLoginPrompt(false);
    database.AddParam("user_name=SYSDBA");
    database.AddParam("lc_ctype=WIN1252");
    database.Open();
}

// A framework database (TZorIBDataSet reads its dictionary) with the tables,
// made once for the run; the peak-memory processes attach to the same file.
struct BenchDatabase {
    fs::path folder = fs::temp_directory_path() / ("zorvo-bench-cache-" + std::to_string(::getpid()));
    FbDatabase database;
    FbTransaction transaction;

    BenchDatabase() {
        fs::create_directories(folder);
        const std::string file = File();
        CreateZorDatabase(file, {"SYSDBA", ""}, false);
        Connect(database, file);
        Fill(database, "T100K", kRows);
        Fill(database, "T10K", 10000);
        Fill(database, "T1M", kMillion);
        // The transaction of a form (read committed): a walk with nothing
        // posted has nothing to commit, so TZorIBDataSet's commit after
        // each scroll sends none.
        transaction.SetDefaultDatabase(&database);
        transaction.Params().SetText("write\nread_committed\nrec_version\nnowait");
        transaction.StartTransaction();
    }
    ~BenchDatabase() {
        try {
            if (transaction.Active()) transaction.Commit();
            database.Close();
        } catch (...) {
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string File() const { return (folder / "cache.fdb").string(); }
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

// --- the bare loop -------------------------------------------------------------------

struct Column {
    unsigned type, offset, nullOffset, length;
    int scale;
};

// Runs the select through the OO API and hands each fetched message to
// `row` with the columns' layout.
template <class Row>
void BareFetch(FbDatabase& database, FbTransaction& transaction, const std::string& sql, Row row) {
    auto& status = fb::Status();
    Firebird::IStatement* statement = database.Attachment()->prepare(
        &status, transaction.Handle(), 0, sql.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<Column> columns;
    for (unsigned i = 0; i < meta->getCount(&status); ++i)
        columns.push_back({meta->getType(&status, i) & ~1u, meta->getOffset(&status, i),
                           meta->getNullOffset(&status, i), meta->getLength(&status, i),
                           meta->getScale(&status, i)});
    std::vector<unsigned char> message(meta->getMessageLength(&status));
    Firebird::IResultSet* cursor = statement->openCursor(&status, transaction.Handle(), nullptr, nullptr, meta, 0);
    while (cursor->fetchNext(&status, message.data()) == Firebird::IStatus::RESULT_OK)
        if (!row(message.data(), columns)) break;
    cursor->close(&status);
    meta->release();
    statement->free(&status);
}

template <class T>
T Load(const unsigned char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Every value of one message decoded as a program would use it.
void DecodeMessage(const unsigned char* message, const std::vector<Column>& columns, uint16_t codePage) {
    for (const Column& column : columns) {
        if (Load<int16_t>(message + column.nullOffset) != 0) continue;
        const unsigned char* data = message + column.offset;
        switch (column.type) {
        case SQL_VARYING:
            benchmark::DoNotOptimize(ConvertToSys(
                std::string_view(reinterpret_cast<const char*>(data) + 2, Load<uint16_t>(data)), codePage));
            break;
        case SQL_TEXT: {
            std::string_view text(reinterpret_cast<const char*>(data), column.length);
            while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
            benchmark::DoNotOptimize(ConvertToSys(text, codePage));
            break;
        }
        case SQL_LONG: benchmark::DoNotOptimize(Load<int32_t>(data)); break;
        case SQL_INT64: benchmark::DoNotOptimize(Currency{Load<int64_t>(data) * 100}); break;
        case SQL_TIMESTAMP: {
            const auto stamp = Load<ISC_TIMESTAMP>(data);
            benchmark::DoNotOptimize(
                fb::DecodeServerDate(stamp.timestamp_date) + fb::DecodeServerTime(stamp.timestamp_time));
            break;
        }
        default: break;
        }
    }
}

void BM_BareOOApi(benchmark::State& state) {
    BenchDatabase& bench = Database();
    const uint16_t codePage = bench.database.CodePage();
    for (auto _ : state) {
        int rows = 0;
        BareFetch(bench.database, bench.transaction, Select("T100K"),
                  [&](const unsigned char* message, const std::vector<Column>& columns) {
                      DecodeMessage(message, columns, codePage);
                      ++rows;
                      return true;
                  });
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareOOApi)->Unit(benchmark::kMillisecond);

// --- the datasets ----------------------------------------------------------------------

template <class T>
void Bind(T& dataSet, const std::string& table) {
    BenchDatabase& bench = Database();
    dataSet.SetDatabase(&bench.database);
    dataSet.SetTransaction(&bench.transaction);
    dataSet.SetSelectSQL(Select(table));
}

// Open, every field's value of every row by the cursor, close. With nothing
// posted no commit is sent.
template <class T>
void ByCursor(benchmark::State& state) {
    T dataSet;
    Bind(dataSet, "T100K");
    const long commits = Database().transaction.CommitsSent();
    for (auto _ : state) {
        int rows = 0;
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
    if (Database().transaction.CommitsSent() != commits) state.SkipWithError("a walk sent a commit");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Open, fetch everything, every field's value of every row read by row.
template <class T>
void ByRow(benchmark::State& state) {
    T dataSet;
    Bind(dataSet, "T100K");
    for (auto _ : state) {
        dataSet.Open();
        while (dataSet.CanFetchMore()) dataSet.FetchNext(10000);
        const std::vector<Field*>& fields = dataSet.FieldList();
        const int rows = dataSet.RowCount();
        for (int row = 0; row < rows; ++row)
            for (Field* field : fields) benchmark::DoNotOptimize(dataSet.RowValue(row, *field));
        dataSet.Close();
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FbDataSetByCursor(benchmark::State& state) { ByCursor<FbDataSet>(state); }
void BM_FbDataSetByRow(benchmark::State& state) { ByRow<FbDataSet>(state); }
void BM_ZorIBDataSetByCursor(benchmark::State& state) { ByCursor<TZorIBDataSet>(state); }
void BM_ZorIBDataSetByRow(benchmark::State& state) { ByRow<TZorIBDataSet>(state); }
BENCHMARK(BM_FbDataSetByCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbDataSetByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZorIBDataSetByCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZorIBDataSetByRow)->Unit(benchmark::kMillisecond);

// Open and read the first 1,000 rows as a grid's first screens read them;
// the argument is the table's size.
void BM_FirstThousandRows(benchmark::State& state) {
    FbDataSet dataSet;
    Bind(dataSet, state.range(0) == 10000 ? "T10K" : "T1M");
    dataSet.Prepare();
    for (auto _ : state) {
        dataSet.Open();
        dataSet.FetchNext(1000 - dataSet.FetchedCount());
        for (int row = 0; row < 1000; ++row)
            for (Field* field : dataSet.FieldList()) benchmark::DoNotOptimize(dataSet.RowValue(row, *field));
        dataSet.Close();
    }
}
BENCHMARK(BM_FirstThousandRows)->Arg(10000)->Arg(kMillion)->Unit(benchmark::kMicrosecond);

// --- peak memory ---------------------------------------------------------------------

// Peak resident set of a child process of this program, in MB.
double ChildPeakMB(const std::string& mode) {
    const std::string flag = std::string(kPeakFlag) + mode;
    const std::string variable = std::string(kFolderVariable) + "=" + Database().File();
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, const_cast<char*>(flag.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, environment.data()) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PeakMemory(benchmark::State& state) {
    // The embedded engine lets one process at a time have the file: this one
    // lets go of it while the children measure.
    BenchDatabase& bench = Database();
    bench.transaction.Commit();
    bench.database.Close();
    double raw = 0;
    double cached = 0;
    for (auto _ : state) {
        raw = ChildPeakMB("raw");
        cached = ChildPeakMB("dataset");
    }
    bench.database.Open();
    bench.transaction.StartTransaction();
    if (raw <= 0 || cached <= 0) return state.SkipWithError("a measuring process failed");
    state.counters["raw_MB"] = raw;
    state.counters["dataset_MB"] = cached;
    state.counters["ratio"] = cached / raw;
    std::printf("peak RSS for 1,000,000 rows: raw messages %.1f MB, FbDataSet cache %.1f MB, ratio %.2f\n", raw,
                cached, cached / raw);
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// In a measuring process: attach, fetch a million rows, keep them, end.
int MeasurePeak(const std::string& mode) {
    const char* file = std::getenv(kFolderVariable);
    if (!file) return 2;
    FbDatabase database;
    Connect(database, file);
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    std::size_t kept = 0;
    if (mode == "raw") {
        std::vector<unsigned char> rows;
        BareFetch(database, transaction, Select("T1M"),
                  [&](const unsigned char* message, const std::vector<Column>& columns) {
                      std::size_t length = 0;
                      for (const Column& column : columns)
                          length = std::max<std::size_t>({length, column.offset + column.length, column.nullOffset + 2});
                      if (rows.empty()) rows.reserve(length * kMillion);
                      rows.insert(rows.end(), message, message + length);
                      ++kept;
                      return true;
                  });
    } else {
        FbDataSet dataSet;
        dataSet.SetDatabase(&database);
        dataSet.SetTransaction(&transaction);
        dataSet.SetSelectSQL(Select("T1M"));
        dataSet.Open();
        dataSet.Last();
        kept = static_cast<std::size_t>(dataSet.RecordCount());
    }
    return kept == kMillion ? 0 : 1;
}

}  // namespace

// The measuring processes are this program started with the flag.
int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], kPeakFlag, std::strlen(kPeakFlag)) == 0) {
        try {
            return MeasurePeak(argv[1] + std::strlen(kPeakFlag));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Creating the demo database on the embedded engine (what a user's first
// start does) against creating an empty database with the same parameters
// (the floor: the engine's own work for a new file). The first start should
// take well under 5 s; the ratio shows what the scripts add.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "database/zorcreatedb.h"
#include "platform/firebird/fbdatabase.h"

namespace {

namespace fs = std::filesystem;

const zor::DatabaseLogin kLogin{"SYSDBA", ""};

// A private folder for the one database file, removed at exit.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("zorvo-bench-" + std::to_string(::getpid()));
    BenchFolder() { fs::create_directories(path); }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

fs::path BenchFile() {
    static const BenchFolder folder;
    return folder.path / "bench.fdb";
}

void BM_EmptyDatabase(benchmark::State& state) {
    for (auto _ : state) {
        zor::FbDatabase database;
        database.SetDatabaseName(BenchFile().string());
        database.SetLoginPrompt(false);
        database.SetParam("user_name", kLogin.User);
        database.SetParam("lc_ctype", "WIN1252");
        database.SetParam("set_db_charset", "WIN1252");
        database.SetParam("page_size", "8192");
        database.CreateDatabase();
        database.Close();
        state.PauseTiming();
        fs::remove(BenchFile());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyDatabase)->Unit(benchmark::kMillisecond);

void BM_SchemaDatabase(benchmark::State& state) {
    const bool withDemo = state.range(0) != 0;
    for (auto _ : state) {
        zor::CreateZorDatabase(BenchFile().string(), kLogin, withDemo);
        state.PauseTiming();
        fs::remove(BenchFile());
        state.ResumeTiming();
    }
    state.SetLabel(withDemo ? "schema and demo" : "schema");
}
BENCHMARK(BM_SchemaDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

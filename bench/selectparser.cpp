// The SELECT analysis of the application's statements (parse, then result
// columns, tables and procedure parameters with the metadata read from the
// system tables) against the embedded server's own prepare of the same
// statements, in statements per second. A third run analyses with the
// metadata already in memory, the parser's own share.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fbdatabase.h"
#include "fbselectmetadata.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "parserselect.h"
#include "selectcorpus.h"
#include "zorcreatedb.h"

namespace {

using namespace zor;

// The demo database, made once for the run.
struct BenchDatabase {
    std::filesystem::path file;
    FbDatabase database;
    FbTransaction transaction;

    BenchDatabase() {
        file = std::filesystem::temp_directory_path() /
               ("zorbench-select-" + std::to_string(getpid()) + ".fdb");
        CreateZorDatabase(file.string(), {"SYSDBA", ""}, true);
        database.SetDatabaseName(file.string());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=SYSDBA");
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
    }

    ~BenchDatabase() {
        try {
            if (transaction.Active()) transaction.Commit();
            database.DropDatabase();
        } catch (...) {
        }
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

// What the system tables answered, kept in memory.
class RememberedMetadata : public MetadataSource {
public:
    explicit RememberedMetadata(MetadataSource& source) : source(source) {}
    bool hasDatabase() const override { return true; }
    bool hasTransaction() const override { return true; }
    bool isConnected() const override { return true; }
    std::vector<std::string> relationColumns(const std::string& name) override {
        auto found = columns.find(name);
        if (found == columns.end())
            found = columns.emplace(name, source.relationColumns(name)).first;
        return found->second;
    }
    std::vector<std::string> procedureInputs(const std::string& name) override {
        auto found = inputs.find(name);
        if (found == inputs.end()) found = inputs.emplace(name, source.procedureInputs(name)).first;
        return found->second;
    }

private:
    MetadataSource& source;
    std::map<std::string, std::vector<std::string>> columns;
    std::map<std::string, std::vector<std::string>> inputs;
};

void AnalyseCorpus(benchmark::State& state, MetadataSource& metadata) {
    TSelectParserUserData context(metadata);
    TSelectLexer lexer;
    TSelectParser parser(context, lexer, "");
    int64_t statements = 0;
    for (auto _ : state) {
        for (const char* text : test::kSelectCorpus) {
            parser.Reset(context, lexer, text);
            parser.Execute();
            TSelectExpr& root = *parser.Result();
            benchmark::DoNotOptimize(root.SelectedFieldCount() + root.SelectedTableCount() +
                                     root.ProcParamCount());
            ++statements;
        }
    }
    state.SetItemsProcessed(statements);
}

void BM_AnalyseWithSystemTables(benchmark::State& state) {
    BenchDatabase& bench = Database();
    FbSelectMetadata metadata(&bench.transaction);
    AnalyseCorpus(state, metadata);
}
BENCHMARK(BM_AnalyseWithSystemTables);

void BM_AnalyseWithMetadataInMemory(benchmark::State& state) {
    BenchDatabase& bench = Database();
    FbSelectMetadata database(&bench.transaction);
    RememberedMetadata metadata(database);
    AnalyseCorpus(state, metadata);
}
BENCHMARK(BM_AnalyseWithMetadataInMemory);

void BM_ServerPrepare(benchmark::State& state) {
    BenchDatabase& bench = Database();
    int64_t statements = 0;
    for (auto _ : state) {
        for (const char* text : test::kSelectCorpus) {
            FbStatement statement(&bench.database, &bench.transaction);
            statement.SetSQL(text);
            statement.Prepare();
            benchmark::DoNotOptimize(statement.FieldCount());
            ++statements;
        }
    }
    state.SetItemsProcessed(statements);
}
BENCHMARK(BM_ServerPrepare);

}  // namespace

// The SELECT analysis of the application's statements (parse, then result
// columns, tables and procedure parameters with the metadata read from the
// system tables) against the embedded server's own prepare of the same
// statements, in statements per second. A third run analyses with the
// metadata already in memory, the parser's own share.
//
// BM_AnalysisAgainstPrepare is the whole analysis a dataset's open and a
// user's filter cost, statement by statement beside the server's prepare of
// the text it sends: tokenize, attach a filter and a sort and rewrite
// (TZorParsedSQL), then ParseSelect of the statement (metadata in memory, as
// the dictionary read gives it from the catalogue rows it already read).
// The corpus is the application's statements plus ordinary ones over its
// tables (joins, subselects, 5 to 40 columns). Goal: "ratio" at most 0.25.
// Compare medians of "--benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true".

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/fbselectmetadata.h"
#include "database/parserselect.h"
#include "database/parseselect.h"
#include "database/zorcreatedb.h"
#include "database/zorsqlparser.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/selectcorpus.h"

namespace {

using namespace zor;

// The demo database, made once for the run.
struct BenchDatabase {
    std::filesystem::path file;
    FbDatabase database;
    // Declared after the database, so it is destroyed before it: members go in reverse order of
    // declaration.
    FbTransaction transaction;

    // The transaction started here stays open for the whole run, and the benchmarks below read and
    // prepare through it.
    BenchDatabase() {
        // The process id in the name keeps two runs at the same time from using one file.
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

    // Commits first, so that no work is pending when the database is dropped. Errors are swallowed
    // because an exception leaving a destructor would end the program.
    ~BenchDatabase() {
        try {
            if (transaction.Active()) transaction.Commit();
            database.DropDatabase();
        } catch (...) {
        }
        // After a successful drop the file is already gone. The error_code overload reports a
        // failure without throwing, which a destructor needs.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

// Built on the first call and destroyed at program exit. Should the constructor throw, the next
// call tries again.
BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

// What the system tables answered, kept in memory.
class RememberedMetadata : public MetadataSource {
public:
    // Keeps only a reference, so the source must outlive this object; the benchmarks declare the
    // source first for that reason.
    explicit RememberedMetadata(MetadataSource& source) : source(source) {}
    // These three answers don't consult the source, yet a name not asked before still goes to it,
    // so the source must be usable until the names are known.
    bool hasDatabase() const override { return true; }
    bool hasTransaction() const override { return true; }
    bool isConnected() const override { return true; }
    // Asks the source once per name. An empty answer is remembered too, since the test is whether
    // the key exists. If the source throws, nothing is stored and the next call asks again.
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
    // Separate from the columns, so a table and a procedure with the same name don't get each
    // other's answer.
    std::map<std::string, std::vector<std::string>> inputs;
};

// The timed loop behind both analysis benchmarks; they differ only in the metadata source passed
// in. The context, lexer and parser are built once outside the loop, so their construction is not
// measured.
void AnalyseCorpus(benchmark::State& state, MetadataSource& metadata) {
    TSelectParserUserData context(metadata);
    TSelectLexer lexer;
    TSelectParser parser(context, lexer, "");
    int64_t statements = 0;
    for (auto _ : state) {
        for (const char* text : test::kSelectCorpus) {
            // Reset hands the reused parser its next statement and has to come before Execute.
            parser.Reset(context, lexer, text);
            parser.Execute();
            TSelectExpr& root = *parser.Result();
            // Using the counts keeps the compiler from discarding the work that produces them.
            benchmark::DoNotOptimize(root.SelectedFieldCount() + root.SelectedTableCount() +
                                     root.ProcParamCount());
            ++statements;
        }
    }
    // One iteration is a pass over the whole corpus, so the statements are counted separately to
    // give a rate per statement.
    state.SetItemsProcessed(statements);
}

void BM_AnalyseWithSystemTables(benchmark::State& state) {
    BenchDatabase& bench = Database();
    FbSelectMetadata metadata(&bench.transaction);
    AnalyseCorpus(state, metadata);
}
BENCHMARK(BM_AnalyseWithSystemTables);

// The memory starts empty: the first pass over the corpus still reads through to the database, and
// later passes find their names in the maps.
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
            // A new statement object for each text, so its construction and destruction are part
            // of the measured time.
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

// What ParseSelect reads of a dataset: its text, its transaction, its
// field names (as the server described them) and the catalogue in memory.
class CorpusSubject : public ParseSelectSubject {
public:
    // Text and names are taken by value and moved in. The transaction and the metadata are
    // borrowed and must outlive the subject.
    CorpusSubject(std::string text, FbTransaction* transaction, std::vector<std::string> names,
                  MetadataSource* metadata)
        : text(std::move(text)), transaction(transaction), names(std::move(names)),
          metadata(metadata) {}
    std::string SelectSQL() override { return text; }
    FbTransaction* Transaction() override { return transaction; }
    std::vector<std::string> FieldNames() override { return names; }
    MetadataSource* Metadata() override { return metadata; }

private:
    std::string text;
    FbTransaction* transaction;
    std::vector<std::string> names;
    MetadataSource* metadata;
};

// Returns at most the given number of column names, in their order in the table. The name must be
// written as the catalogue stores it, and trim removes the blanks that pad the system tables'
// names.
std::vector<std::string> ColumnsOf(BenchDatabase& bench, const std::string& table, int most) {
    FbStatement statement(&bench.database, &bench.transaction);
    statement.SetSQL(
        "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '" +
        table + "' order by RDB$FIELD_POSITION");
    std::vector<std::string> columns;
    for (statement.ExecQuery(); !statement.Eof() && static_cast<int>(columns.size()) < most;
         statement.Next())
        columns.push_back(statement.Fields(0).AsString());
    statement.Close();
    return columns;
}

// Builds a select list from a slice of the columns, clipped at the end of the vector. With alias
// t, columns A, B, C, from 1 and count 12 the result is "t.B, t.C".
std::string Qualified(const std::string& alias, const std::vector<std::string>& columns,
                      std::size_t from, std::size_t count) {
    std::string list;
    for (std::size_t i = from; i < columns.size() && i < from + count; ++i)
        list += (list.empty() ? "" : ", ") + alias + "." + columns[i];
    return list;
}

// The application's statements, then ordinary ones over its tables.
std::vector<std::string> Corpus(BenchDatabase& bench) {
    std::vector<std::string> corpus(std::begin(test::kSelectCorpus),
                                    std::end(test::kSelectCorpus));
    // 40 is a ceiling: a table with fewer columns gives all it has.
    const std::vector<std::string> lote = ColumnsOf(bench, "SS_LOTE", 40);
    const std::vector<std::string> tarea = ColumnsOf(bench, "SS_TAREA", 40);
    const std::vector<std::string> doc = ColumnsOf(bench, "SS_DOC", 40);
    corpus.push_back("select " + Qualified("l", lote, 0, 40) +
                     " from SS_LOTE l where l.CONFIRMADO = 'S' order by l.CODIGO");
    corpus.push_back("select " + Qualified("t", tarea, 0, 40) +
                     " from SS_TAREA t where t.COD_LOTE = :COD_LOTE order by t.NRO_LINEA");
    corpus.push_back("select " + Qualified("d", doc, 0, 12) +
                     " from SS_DOC d where d.COD_LOTE = :COD_LOTE and d.NRO_LIN_TAREA = "
                     ":NRO_LINEA order by d.NRO_LINEA");
    // The slice starts at 1 and so leaves out the table's first column. With the two columns of l
    // and the counted subselect this gives up to 15 result columns. Both subselects refer to
    // aliases of the outer query.
    corpus.push_back("select l.CODIGO, l.NOMBRE, " + Qualified("t", tarea, 1, 12) +
                     ", (select count(*) from SS_DOC d where d.COD_LOTE = t.COD_LOTE and "
                     "d.NRO_LIN_TAREA = t.NRO_LINEA) as DOCUMENTOS from SS_LOTE l join SS_TAREA t "
                     "on t.COD_LOTE = l.CODIGO left join SS_PLAN_CAB p on p.CODIGO = l.COD_PLAN "
                     "where l.CONFIRMADO = 'S' and exists (select 1 from SS_DOC x where "
                     "x.COD_LOTE = l.CODIGO and x.ACTIVO = 'S') order by l.CODIGO, t.NRO_LINEA");
    corpus.push_back("select " + Qualified("l", lote, 0, 5) +
                     " from SS_LOTE l where l.CODIGO in (select t.COD_LOTE from SS_TAREA t "
                     "where t.ACTIVO = 'S')");
    // Three columns are called NOMBRE; the aliases TAREA and LOTE give two of them a result name
    // of their own. The sort goes by column position.
    corpus.push_back("select d.COD_LOTE, d.NRO_LIN_TAREA, d.NRO_LINEA, d.NOMBRE, t.NOMBRE as "
                     "TAREA, l.NOMBRE as LOTE from SS_DOC d join SS_TAREA t on t.COD_LOTE = "
                     "d.COD_LOTE and t.NRO_LINEA = d.NRO_LIN_TAREA join SS_LOTE l on l.CODIGO = "
                     "d.COD_LOTE where upper(d.NOMBRE) like 'INF%' order by 1, 2, 3");
    return corpus;
}

// The filter is true for every row and the sort names the first result column, so both additions
// fit any statement of the corpus without knowing its columns.
std::string Rewrite(const std::string& text) {
    TZorParsedSQL parsed(text);
    parsed.SetParam(kParamWhere, "USR", "1 = 1", false);
    parsed.SetParam(kParamOrderBy, "USR", "1", true);
    return parsed.GetModSql();
}

// The setup prepares each rewritten statement once, untimed, to learn the field names that
// ParseSelect will be given. The loop then takes its own clock readings, because analysis and
// prepare alternate within one iteration.
void BM_AnalysisAgainstPrepare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchDatabase& bench = Database();
    FbSelectMetadata database(&bench.transaction);
    RememberedMetadata metadata(database);
    struct Entry {
        std::string text;
        std::vector<std::string> names;
    };
    std::vector<Entry> entries;
    // The temporary vector lives as long as the loop, so each text can be moved into its entry at
    // the end, after Rewrite has read it.
    for (std::string& text : Corpus(bench)) {
        FbStatement statement(&bench.database, &bench.transaction);
        statement.SetSQL(Rewrite(text));
        statement.Prepare();
        std::vector<std::string> names;
        for (int i = 0; i < statement.FieldCount(); ++i) names.push_back(statement.Fields(i).Name());
        entries.push_back({std::move(text), std::move(names)});
    }
    // One statement object serves all the timed prepares, so its construction stays out of the
    // measurement.
    FbStatement prepared(&bench.database, &bench.transaction);
    double analysis = 0;
    double rewrite = 0;
    double prepare = 0;
    int64_t statements = 0;
    for (auto _ : state) {
        for (const Entry& entry : entries) {
            const Clock::time_point start = Clock::now();
            const std::string sent = Rewrite(entry.text);
            const Clock::time_point rewritten = Clock::now();
            // The server gets the rewritten text, ParseSelect the original one. Copying text and
            // names into the subject counts as analysis time.
            CorpusSubject subject(entry.text, &bench.transaction, entry.names, &metadata);
            TZorvoFieldList fields;
            TZorvoTableList tables;
            TZorvoFieldList params;
            const bool analysed = ParseSelect(&subject, &fields, &tables, &params);
            // Ends the analysis and starts the prepare. The lists are destroyed at the end of the
            // block, outside both spans.
            const Clock::time_point middle = Clock::now();
            prepared.SetSQL(sent);
            prepared.Prepare();
            // Unprepare comes before the clock is read again, so releasing the statement counts as
            // prepare time.
            prepared.Unprepare();
            prepare += std::chrono::duration<double>(Clock::now() - middle).count();
            // Measured from start, so the analysis includes the rewrite, which is also summed by
            // itself below.
            analysis += std::chrono::duration<double>(middle - start).count();
            rewrite += std::chrono::duration<double>(rewritten - start).count();
            if (!analysed) state.SkipWithError(("not analysed: " + entry.text).c_str());
            ++statements;
        }
    }
    // kAvgIterations divides by the number of passes, which leaves microseconds per statement. For
    // 0.001 s in total over 2 passes of 10 statements: 1000 / 10 / 2 = 50.
    state.counters["analysis_us"] =
        benchmark::Counter(analysis * 1e6 / static_cast<double>(entries.size()),
                           benchmark::Counter::kAvgIterations);
    state.counters["rewrite_us"] = benchmark::Counter(
        rewrite * 1e6 / static_cast<double>(entries.size()), benchmark::Counter::kAvgIterations);
    state.counters["prepare_us"] = benchmark::Counter(
        prepare * 1e6 / static_cast<double>(entries.size()), benchmark::Counter::kAvgIterations);
    // Both totals cover the same statements and passes, so they divide directly; the test avoids a
    // division by zero.
    state.counters["ratio"] = prepare > 0 ? analysis / prepare : 0;
    state.SetItemsProcessed(statements);
}
// The reported time is for a pass over the whole corpus, whereas the _us counters are per
// statement.
BENCHMARK(BM_AnalysisAgainstPrepare)->Unit(benchmark::kMillisecond);

}  // namespace

// Tokenizing a SELECT and rewriting it with a user filter and sort, as every
// filter of a data-entry form does: a 200-line statement and a 50 KB one.
// Beside them, a bare loop that only counts the brackets of the same text,
// so the ratio shows what the analysis costs per byte and that it grows
// linearly; and the embedded engine preparing the same rewritten statement,
// the reference the analysis is judged against (goal: under a tenth of it).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/scratchdatabase.h"
#include "database/zorsqlparser.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

// A SELECT of the shape the forms use: columns with functions, literals and
// remarks, joins, a WHERE with a subquery, an ORDER BY; grown to at least
// the given number of lines or bytes.
std::string Select(int lines, std::size_t bytes) {
    std::string text = "SELECT t.ID,\n";
    int line = 1;
    for (int i = 0; line < lines - 6 || text.size() < bytes; ++i, ++line) {
        const std::string n = std::to_string(i);
        text += "  COALESCE(t.COL" + n + ", REPLACE(x.NOMBRE" + n + ", '(', '')) AS C" + n +
                ", -- col " + n + "\n";
    }
    text +=
        "  1 AS UNO\n"
        "FROM TABLA t\n"
        "  LEFT JOIN OTRA x ON x.ID = t.ID /* enlace */\n"
        "WHERE t.ESTADO IN (SELECT e.ID FROM ESTADOS e WHERE e.ACTIVO = 'S')\n"
        "  AND t.FECHA >= :DESDE\n"
        "ORDER BY t.ID";
    return text;
}

std::string Rewrite(const std::string& text) {
    zor::TZorParsedSQL parsed(text);
    parsed.SetParam(zor::kParamWhere, "USR", "t.CODIGO STARTING WITH 'A'", false);
    parsed.SetParam(zor::kParamOrderBy, "USR", "t.NOMBRE DESC", true);
    return parsed.GetModSql();
}

void ParseAndRewrite(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Rewrite(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// An embedded database whose tables have every column the statements name,
// made once for the run.
struct BenchDatabase : zor::bench::ScratchDatabase {
    explicit BenchDatabase(int columns) : ScratchDatabase("sql") {
        std::string tabla =
            "create table TABLA (ID integer, ESTADO integer, FECHA date, "
            "CODIGO varchar(10), NOMBRE varchar(40)";
        std::string otra = "create table OTRA (ID integer";
        for (int i = 0; i < columns; ++i) {
            tabla += ", COL" + std::to_string(i) + " integer";
            otra += ", NOMBRE" + std::to_string(i) + " varchar(10)";
        }
        Run(tabla + ")");
        Run(otra + ")");
        Run("create table ESTADOS (ID integer, ACTIVO char(1))");
        transaction.StartTransaction();
    }
};

const std::string& Bytes50K();

BenchDatabase& Database() {
    // The 50 KB statement names the most columns.
    static BenchDatabase database([] {
        int columns = 0;
        for (std::size_t at = 0; (at = Bytes50K().find("-- col ", at)) != std::string::npos; ++at)
            ++columns;
        return columns;
    }());
    return database;
}

// The server's prepare (and description of parameters and columns) of the
// rewritten statement, as a dataset's open sends it.
void ServerPrepare(benchmark::State& state, const std::string& text) {
    BenchDatabase& bench = Database();
    zor::FbStatement statement(&bench.database, &bench.transaction);
    statement.SetSQL(Rewrite(text));
    for (auto _ : state) {
        statement.Prepare();
        statement.Unprepare();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BareScan(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        int depth = 0;
        for (const char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        benchmark::DoNotOptimize(depth);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

const std::string& Lines200() {
    static const std::string text = Select(200, 0);
    return text;
}

const std::string& Bytes50K() {
    static const std::string text = Select(0, 50 * 1024);
    return text;
}

// The fixed cost of one statement: token kinds, operator list, clauses.
void BM_ParseAndRewriteOneLine(benchmark::State& state) {
    static const std::string text = "SELECT A FROM T WHERE X = 1";
    ParseAndRewrite(state, text);
}
void BM_ParseAndRewrite200Lines(benchmark::State& state) {
    ParseAndRewrite(state, Lines200());
}
void BM_ParseAndRewrite50KB(benchmark::State& state) {
    ParseAndRewrite(state, Bytes50K());
}
void BM_BareScan200Lines(benchmark::State& state) {
    BareScan(state, Lines200());
}
void BM_BareScan50KB(benchmark::State& state) {
    BareScan(state, Bytes50K());
}
void BM_ServerPrepare200Lines(benchmark::State& state) {
    ServerPrepare(state, Lines200());
}
void BM_ServerPrepare50KB(benchmark::State& state) {
    ServerPrepare(state, Bytes50K());
}

}  // namespace

BENCHMARK(BM_ParseAndRewriteOneLine);
BENCHMARK(BM_ParseAndRewrite200Lines);
BENCHMARK(BM_BareScan200Lines);
BENCHMARK(BM_ServerPrepare200Lines);
BENCHMARK(BM_ParseAndRewrite50KB);
BENCHMARK(BM_BareScan50KB);
BENCHMARK(BM_ServerPrepare50KB);

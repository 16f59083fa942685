// Fetching 100,000 rows of a six-column table (integer, text, numeric,
// timestamp, char, text) through the layer's statement, reading every
// column as the program would, against a bare loop over the OO API that
// fetches the same messages and copies the same values out raw. The ratio
// of the two is the layer's cost (goal: within 1.2x).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "fbclient.h"
#include "fbdatabase.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "scratchdatabase.h"

namespace {

using namespace zor;

constexpr int kRows = 100000;
constexpr const char* kSelect = "select ID, NAME, AMOUNT, STAMP, FLAG, NOTE from T";

// An embedded database with the table, made once for the run.
struct BenchDatabase : bench::ScratchDatabase {
    BenchDatabase() : ScratchDatabase("client") {
        Run("create table T (ID integer, NAME varchar(40), AMOUNT numeric(15,2), STAMP timestamp, "
            "FLAG char(1), NOTE varchar(100))");
        FillSixColumns("T", kRows);
        transaction.StartTransaction();
    }
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

void BM_FetchThroughLayer(benchmark::State& state) {
    BenchDatabase& bench = Database();
    FbStatement select(&bench.database, &bench.transaction);
    select.SetSQL(kSelect);
    for (auto _ : state) {
        int64_t rows = 0;
        select.ExecQuery();
        while (!select.Eof()) {
            benchmark::DoNotOptimize(select.Fields(0).AsInteger());
            benchmark::DoNotOptimize(select.Fields(1).AsString());
            benchmark::DoNotOptimize(select.Fields(2).AsCurrency());
            benchmark::DoNotOptimize(select.Fields(3).AsDateTime());
            benchmark::DoNotOptimize(select.Fields(4).AsString());
            benchmark::DoNotOptimize(select.Fields(5).AsString());
            ++rows;
            select.Next();
        }
        select.Close();
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchThroughLayer)->Unit(benchmark::kMillisecond);

void BM_FetchBareApi(benchmark::State& state) {
    BenchDatabase& bench = Database();
    Firebird::ThrowStatusWrapper& status = fb::Status();
    Firebird::IAttachment* attachment = bench.database.Attachment();
    Firebird::ITransaction* transaction = bench.transaction.Handle();
    Firebird::IStatement* statement =
        attachment->prepare(&status, transaction, 0, kSelect, SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> row(meta->getMessageLength(&status));
    unsigned offsets[6];
    unsigned nulls[6];
    for (unsigned i = 0; i < 6; ++i) {
        offsets[i] = meta->getOffset(&status, i);
        nulls[i] = meta->getNullOffset(&status, i);
    }
    const unsigned charLength = meta->getLength(&status, 4);
    for (auto _ : state) {
        int64_t rows = 0;
        Firebird::IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, meta, 0);
        while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK) {
            const unsigned char* data = row.data();
            int16_t null = 0;
            for (unsigned i = 0; i < 6; ++i) {
                std::memcpy(&null, data + nulls[i], sizeof null);
                benchmark::DoNotOptimize(null);
            }
            int32_t id = 0;
            std::memcpy(&id, data + offsets[0], sizeof id);
            benchmark::DoNotOptimize(id);
            uint16_t length = 0;
            std::memcpy(&length, data + offsets[1], sizeof length);
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(data + offsets[1] + 2), length));
            int64_t amount = 0;
            std::memcpy(&amount, data + offsets[2], sizeof amount);
            benchmark::DoNotOptimize(amount);
            ISC_TIMESTAMP stamp{};
            std::memcpy(&stamp, data + offsets[3], sizeof stamp);
            benchmark::DoNotOptimize(stamp);
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(data + offsets[4]), charLength));
            std::memcpy(&length, data + offsets[5], sizeof length);
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(data + offsets[5] + 2), length));
            ++rows;
        }
        cursor->close(&status);
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    meta->release();
    statement->free(&status);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchBareApi)->Unit(benchmark::kMillisecond);

}  // namespace

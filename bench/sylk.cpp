// SYLK export of 100,000 records (rows/s) against the floor of the same
// work: walking the dataset and reading every exported field's value.

#include "database/zorsylk.h"
#include "platform/core/datetime.h"
#include "platform/data/memorydata.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

namespace {

using namespace zor;

constexpr int kRows = 100'000;

// Takes every byte and keeps none, so the benchmark measures the export.
class DiscardBuffer : public std::streambuf {
protected:
    // Returning eof would make the ostream set badbit; not_eof gives another value even when c
    // itself is eof.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Claims the full count, since a shorter one counts as a failed write.
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

MemoryData& Data() {
    static MemoryData data;
    // Filled at the first call only: Open makes the dataset active, so later calls reuse the same
    // rows.
    if (!data.Active()) {
        data.GetFieldDefs().Add("ID", FieldType::Integer);
        data.GetFieldDefs().Add("CLIENTE", FieldType::String, 40);
        data.GetFieldDefs().Add("IMPORTE", FieldType::Float);
        data.GetFieldDefs().Add("FECHA", FieldType::DateTime);
        data.GetFieldDefs().Add("NOTAS", FieldType::String, 60);
        data.Open();
        const TDateTime start = EncodeDate(2024, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            data.Append();
            data.Fields(0).SetAsInteger(i);
            data.Fields(1).SetAsString("Cliente Núñez " + std::to_string((i * 7919) % 1000));
            // The LL keeps the product in 64 bits, as 99,999 * 104,729 passes the int range. Row 5
            // gives 523,645 % 500,000 = 23,645, so 236.45.
            data.Fields(2).SetAsFloat(static_cast<double>((i * 104729LL) % 500000) / 100);
            // A date-time counts days, so each row is one hour later and row 24 falls on 2
            // January.
            data.Fields(3).SetAsDateTime(start + i / 24.0);
            // Every third row gets a note with a semicolon (the SYLK field separator), a line
            // break and a non-ASCII character; the others leave it unset.
            if (i % 3 == 0) data.Fields(4).SetAsString("pedido; revisar\r\nllamar €");
            data.Post();
        }
    }
    return data;
}

void BM_ReadEveryValue(benchmark::State& state) {
    MemoryData& data = Data();
    for (auto _ : state) {
        // The previous pass ended at Eof, so each one starts again from First.
        for (data.First(); !data.Eof(); data.Next())
            for (int i = 0; i < data.FieldCount(); ++i)
                benchmark::DoNotOptimize(data.Fields(i).Value());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadEveryValue)->Unit(benchmark::kMillisecond);

void BM_DataSetToSYLK(benchmark::State& state) {
    MemoryData& data = Data();
    DiscardBuffer discard;
    std::ostream stream(&discard);
    for (auto _ : state) benchmark::DoNotOptimize(DataSetToSYLK(data, stream, false));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetToSYLK)->Unit(benchmark::kMillisecond);

}  // namespace

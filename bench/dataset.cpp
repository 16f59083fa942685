// The memory dataset against a plain std::vector of structs (the floor):
// appending a million records, sorting 100,000 on two fields, and scrolling
// through a million with a data link attached, as a grid would be.

#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace zor;

// One record as the floor keeps it, with the same three fields that DefineFields gives the memory
// dataset.
struct Row {
    int id;
    std::string name;
    double amount;
};

std::string NameOf(int i) { return "Cliente " + std::to_string((i * 7919) % 1000); }
// The LL makes the product 64-bit, which it needs from i = 20,506 on. Amounts run from 0 to
// 1249.75 in steps of 0.25, so a double holds each one exactly: i = 1 gives 104729 % 5000 = 4729,
// then 1182.25.
double AmountOf(int i) { return static_cast<double>((i * 104729LL) % 5000) / 4; }

void DefineFields(MemoryData& data) {
    data.GetFieldDefs().Add("ID", FieldType::Integer);
    data.GetFieldDefs().Add("NAME", FieldType::String, 40);
    data.GetFieldDefs().Add("AMOUNT", FieldType::Float);
}

// Needs a dataset that is already open with the fields of DefineFields. The fields are looked up
// once, since each Field works on whichever record is current; a lookup by name per row would add
// to the timed append.
void Fill(MemoryData& data, int count) {
    Field& id = data.FieldByName("ID");
    Field& name = data.FieldByName("NAME");
    Field& amount = data.FieldByName("AMOUNT");
    for (int i = 0; i < count; ++i) {
        data.Append();
        id.SetAsInteger(i);
        name.SetAsString(NameOf(i));
        amount.SetAsFloat(AmountOf(i));
        data.Post();
    }
}

// What a grid's link does on each notice: look at the current record.
class CountingLink : public DataLink {
public:
    long notices = 0;

protected:
    void RecordChanged(Field*) override { ++notices; }
};

void BM_VectorAppend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Nothing is reserved, so the floor includes the vector's regrowth; freeing the rows at
        // the end of each pass is timed too.
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) rows.push_back({i, NameOf(i), AmountOf(i)});
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VectorAppend)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_MemoryDataAppend(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Built anew in each pass, so defining the fields, opening and destroying the dataset are
        // timed along with the appends.
        MemoryData data;
        DefineFields(data);
        data.Open();
        Fill(data, count);
        benchmark::DoNotOptimize(data.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MemoryDataAppend)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_VectorSortTwoFields(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Row> source;
    for (int i = 0; i < count; ++i) source.push_back({i, NameOf(i), AmountOf(i)});
    for (auto _ : state) {
        // The sort works in place, so each pass needs its own unsorted copy, made off the clock.
        state.PauseTiming();
        std::vector<Row> rows = source;
        state.ResumeTiming();
        // Among 100,000 rows each of the 1,000 names occurs 100 times, so the amount often
        // decides. A name has only 5 different amounts, 20 rows of each, and stable_sort leaves
        // those ties in the order added.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.name != b.name) return a.name < b.name;
            return a.amount < b.amount;
        });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VectorSortTwoFields)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_MemoryDataSortTwoFields(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MemoryData data;
    DefineFields(data);
    data.Open();
    Fill(data, count);
    for (auto _ : state) {
        // Without this reset the second pass would sort rows that are already in order.
        state.PauseTiming();
        data.SortOnFields("");  // back to the order added
        state.ResumeTiming();
        data.SortOnFields("NAME;AMOUNT", false);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MemoryDataSortTwoFields)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_VectorScroll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({i, NameOf(i), AmountOf(i)});
    for (auto _ : state) {
        double total = 0;
        for (const Row& row : rows) total += row.amount;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VectorScroll)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_MemoryDataScrollWithLink(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MemoryData data;
    DefineFields(data);
    data.Open();
    Fill(data, count);
    // Attached after Fill, so the appends raise no notices here. Being declared after data, the
    // source and the link are also destroyed before it.
    DataSource source;
    source.SetDataSet(&data);
    CountingLink link;
    link.SetDataSource(&source);
    Field& amount = data.FieldByName("AMOUNT");
    for (auto _ : state) {
        double total = 0;
        // The one Field reference yields the amount of each record as the cursor moves. First
        // rewinds, because the previous pass ended at Eof.
        for (data.First(); !data.Eof(); data.Next()) total += amount.AsFloat();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // A total over all iterations of the run, not a figure per pass.
    state.counters["notices"] = static_cast<double>(link.notices);
}
BENCHMARK(BM_MemoryDataScrollWithLink)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

// The grid's copy of a whole dataset to the clipboard: 100,000 records of
// 20 fields (integers, texts, amounts and dates) in a memory dataset, each
// copy also handing the text to the clipboard. Beside it, the floor: the
// same values read by row into one string, with no cursor move and no
// clipboard. Counters: the text's size and the growth of the process's peak
// resident memory over the run (the copy keeps one buffer, sized from the
// first record, and the clipboard's UTF-16 copy).

#include <QApplication>
#include <QClipboard>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"

using namespace zor;

namespace {

constexpr int kRecords = 100000;
constexpr int kFields = 20;

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Five columns each of integers, texts, amounts and dates.
MemoryData& Data() {
    static MemoryData data;
    if (data.Active()) return data;
    for (int field = 0; field < kFields; ++field) {
        const std::string name = "C" + std::to_string(field);
        switch (field % 4) {
        case 0: data.GetFieldDefs().Add(name, FieldType::Integer); break;
        case 1: data.GetFieldDefs().Add(name, FieldType::String, 30); break;
        case 2: data.GetFieldDefs().Add(name, FieldType::Float); break;
        default: data.GetFieldDefs().Add(name, FieldType::Date); break;
        }
    }
    data.Open();
    for (int record = 0; record < kRecords; ++record) {
        data.Append();
        for (int field = 0; field < kFields; ++field) {
            Field& target = data.Fields(field);
            switch (field % 4) {
            case 0: target.SetAsInteger(record * kFields + field); break;
            case 1: target.SetAsString("Cliente " + std::to_string(record) + " calle " + std::to_string(field)); break;
            case 2: target.SetAsFloat(record * 1.25 + field); break;
            default: target.SetAsDateTime(45000 + record % 3650); break;
            }
        }
        data.Post();
    }
    data.First();
    return data;
}

void BM_CopiarAlPortapapeles(benchmark::State& state) {
    MemoryData& data = Data();
    DataSource source;
    source.SetDataSet(&data);
    grid::TZorDBGrid view;
    view.SetDataSource(&source);
    const long before = PeakKb();
    for (auto _ : state) {
        view.CopiarAlPortapapeles();
        benchmark::DoNotOptimize(QApplication::clipboard()->text().size());
    }
    state.counters["text_bytes"] = static_cast<double>(QApplication::clipboard()->text().toUtf8().size());
    state.counters["peak_growth_kb"] = static_cast<double>(PeakKb() - before);
    view.SetDataSource(nullptr);
}
BENCHMARK(BM_CopiarAlPortapapeles)->Unit(benchmark::kMillisecond);

void BM_ReadValuesByRow(benchmark::State& state) {
    MemoryData& data = Data();
    for (auto _ : state) {
        std::string text;
        for (int row = 0; row < data.RowCount(); ++row) {
            for (int field = 0; field < kFields; ++field) {
                text += data.RowText(row, data.Fields(field));
                text += '\t';
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReadValuesByRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

// The totals action over 1,000,000 rows of five float columns, on a memory
// dataset and on a Firebird dataset (embedded), each shown in a data-aware
// grid as on a form. Beside each, the floor: a bare loop summing the same
// values held in a std::vector (counter "ratio" = totals / bare loop).
// Counters "afterscroll" and "paints" must stay 0: the totals move no
// cursor and repaint nothing while they run, whatever the row count.
// The Firebird dataset is read to the end before the first run, so the
// times compare the sums, not the fetch (reported once as "fetch_ms").

#include <QApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/scratchdatabase.h"
#include "database/zoribdataset.h"
#include "framework/actions/accionestotales.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"

using namespace zor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 5;

double Valor(int row, int column) { return (row % 1000) * 0.25 + column; }

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    long paints = 0;
};

// The dataset in a grid on screen, its scrolls counted.
struct Shown {
    explicit Shown(DataSet& dataSet) {
        source.SetDataSet(&dataSet);
        grid.SetDataSource(&source);
        grid.resize(600, 400);
        grid.show();
        grid.viewport()->installEventFilter(&counter);
        dataSet.AfterScroll = [this](DataSet&) { ++scrolls; };
        QApplication::processEvents();
    }
    DataSource source;
    grid::TZorDBGrid grid;
    PaintCounter counter;
    long scrolls = 0;
};

double BareSum(const std::vector<double>& values) {
    std::vector<double> sums(kColumns, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) sums[i % kColumns] += values[i];
    double total = 0;
    for (double sum : sums) total += sum;
    return total;
}

void Measure(benchmark::State& state, DataSet& dataSet) {
    std::vector<double> bare;
    bare.reserve(static_cast<std::size_t>(kRows) * kColumns);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) bare.push_back(Valor(row, column));
    Shown shown(dataSet);
    const long paintsBefore = shown.counter.paints;
    double totals = 0, floor = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const TTotales result = CalcularTotales(dataSet);
        QApplication::processEvents();
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(BareSum(bare));
        floor += std::chrono::duration<double>(Clock::now() - middle).count();
        totals += std::chrono::duration<double>(middle - start).count();
        if (result.Registros != kRows || result.Sumas.size() != kColumns) state.SkipWithError("wrong totals");
    }
    state.counters["totals_ms"] = benchmark::Counter(totals * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(floor * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floor > 0 ? totals / floor : 0;
    state.counters["afterscroll"] = static_cast<double>(shown.scrolls);
    state.counters["paints"] = static_cast<double>(shown.counter.paints - paintsBefore);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_TotalesMemoria(benchmark::State& state) {
    MemoryData data;
    for (int column = 0; column < kColumns; ++column)
        data.GetFieldDefs().Add("F" + std::to_string(column + 1), FieldType::Float);
    data.Open();
    {
        ControlsDisabledScope quiet(data);
        for (int row = 0; row < kRows; ++row) {
            data.Append();
            for (int column = 0; column < kColumns; ++column) data.Fields(column).SetAsFloat(Valor(row, column));
            data.Post();
        }
    }
    data.First();
    Measure(state, data);
}
BENCHMARK(BM_TotalesMemoria)->Unit(benchmark::kMillisecond)->Iterations(3);

struct FloatDatabase : bench::ScratchDatabase {
    FloatDatabase() : ScratchDatabase("totales") {
        Run("create table T5F (ID integer not null primary key, F1 double precision, F2 double precision, "
            "F3 double precision, F4 double precision, F5 double precision)");
        Run("execute block as declare i integer = 0; declare v double precision; begin while (i < " +
            std::to_string(kRows) +
            ") do begin v = mod(i, 1000) * 0.25; insert into T5F values (:i, :v, :v + 1, :v + 2, :v + 3, :v + 4); "
            "i = i + 1; end end");
        transaction.StartTransaction();
    }
};

void BM_TotalesFirebird(benchmark::State& state) {
    static FloatDatabase database;
    TZorIBDataSet data;
    data.SetDatabase(&database.database);
    data.SetTransaction(&database.transaction);
    data.SetSelectSQL("select F1, F2, F3, F4, F5 from T5F order by ID");
    data.Open();
    const Clock::time_point start = Clock::now();
    {
        ControlsDisabledScope quiet(data);
        while (data.CanFetchMore()) data.FetchNext(kRows);
    }
    state.counters["fetch_ms"] = std::chrono::duration<double>(Clock::now() - start).count() * 1000;
    Measure(state, data);
    data.Close();
}
BENCHMARK(BM_TotalesFirebird)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

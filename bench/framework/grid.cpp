// The data-aware grid over SS_RESULTADO with 10,000, 100,000 and 1,000,000
// rows: the time from opening the dataset to the first painted rows (must
// not grow with the table), 100 PageDowns near the top and after 200,000
// fetched rows (equal), the memory the grid adds to the record cache, and
// one painted frame with both marker fields set. Beside each, the floor: a
// QTableView over a QStandardItemModel holding the same fetched rows, and
// for the loopback server isql-fb fetching the first 50 rows.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/benchdatabase.h"
#include "database/zoribdataset.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"

using namespace zor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kSelect =
    "select R.ID, R.COD_LOTE, R.NRO_LIN_TAREA, R.FECHA, R.RESULTADO, R.RESULTADO_ENVIO, "
    "iif(mod(R.ID, 3) = 0, 'S', 'N') as ROJO, iif(mod(R.ID, 2) = 0, 'S', 'N') as AZUL "
    "from SS_RESULTADO R order by R.ID";

// SS_RESULTADO holding `rows` rows. The table only grows (the benchmarks
// run in order of size): deleted rows would leave the engine's garbage
// collector working through the timed opens that follow.
bench::DemoDatabase* Results(bench::Access access, std::int64_t rows, std::string& error) {
    bench::DemoDatabase* demo = bench::Demo(access, error);
    if (demo == nullptr) return nullptr;
    static std::map<bench::Access, std::int64_t> filled;
    if (filled[access] == 0) demo->Run("delete from SS_RESULTADO");
    if (filled[access] < rows) {
        demo->Run(
            "insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, RESULTADO, RESULTADO_ENVIO) "
            "with recursive N as (select 0 as I from RDB$DATABASE union all select I + 1 from N where I < 999) "
            "select 'LOTE' || mod(A.I, 50), A.I * 1000 + B.I, current_timestamp, 'Correcto', 'Enviado' "
            "from N A cross join N B where A.I * 1000 + B.I >= " +
            std::to_string(filled[access]) + " and A.I * 1000 + B.I < " + std::to_string(rows));
        filled[access] = rows;
    }
    return demo;
}

void Render(QTableView& view) {
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

struct Grid {
    TZorIBDataSet results;
    DataSource source;
    grid::TZorDBGrid view;
    explicit Grid(bench::DemoDatabase& demo) {
        results.SetDatabase(&demo.database);
        results.SetTransaction(&demo.transaction);
        results.SetSelectSQL(kSelect);
        source.SetDataSet(&results);
        view.resize(900, 600);
        view.SetNombreCampoRojo("ROJO");
        view.SetNombreCampoAzul("AZUL");
    }
    // Renders the viewport as a frame on screen would be painted.
    void Paint() { Render(view); }
};

// The dataset's own part of the open below: open and first block, no grid.
void BM_OpenOnly(benchmark::State& state) {
    std::string error;
    const bench::Access access = bench::AccessOf(state.range(1));
    bench::DemoDatabase* demo = Results(access, state.range(0), error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        Grid grid(*demo);
        grid.results.Open();
        benchmark::DoNotOptimize(grid.results.RowCount());
        state.PauseTiming();
        grid.results.Close();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(bench::AccessName(access)) + ", " + std::to_string(state.range(0)) + " rows");
}

// By size, the dataset alone beside the grid, for both accesses.
void BM_OpenToFirstPaintedRows(benchmark::State& state) {
    std::string error;
    const bench::Access access = bench::AccessOf(state.range(1));
    bench::DemoDatabase* demo = Results(access, state.range(0), error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        Grid grid(*demo);
        grid.view.SetDataSource(&grid.source);
        grid.view.show();
        grid.results.Open();
        grid.Paint();
        benchmark::DoNotOptimize(grid.view.Model().rowCount());
        state.PauseTiming();
        grid.results.Close();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(bench::AccessName(access)) + ", " + std::to_string(state.range(0)) + " rows");
}
// The peer: isql-fb started, attached over the loopback server and showing
// the first 50 rows of the same select. (The embedded engine holds its file
// for the benchmark's own process, so isql-fb has only the server.)
void BM_IsqlFirst50Rows(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = Results(bench::Access::Loopback, state.range(0), error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    const char* password = std::getenv("ZOR_FB_PASSWORD");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Through the environment: a password on the command line is seen by
    // every user of the machine.
    environment.insert("ISC_USER", "SYSDBA");
    environment.insert("ISC_PASSWORD", password != nullptr ? password : "");
    const QByteArray script = QByteArray("set heading off;\nselect first 50 ") +
                              QByteArray(kSelect).mid(QByteArray("select ").size()) + ";\n";
    for (auto _ : state) {
        QProcess isql;
        isql.setProcessEnvironment(environment);
        isql.start("isql-fb", {"-q", QString::fromStdString(demo->ConnectionString())});
        isql.write(script);
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
            state.SkipWithError("isql-fb did not run");
            break;
        }
        const QByteArray output = isql.readAllStandardOutput();
        if (output.count("Correcto") != 50) {
            state.SkipWithError("isql-fb did not show 50 rows");
            break;
        }
    }
    state.SetLabel("loopback, " + std::to_string(state.range(0)) + " rows");
}

[[maybe_unused]] const bool registered = [] {
    for (std::int64_t rows : {10000, 100000, 1000000})
        for (std::int64_t access : {0, 1}) {
            benchmark::RegisterBenchmark("BM_OpenOnly", BM_OpenOnly)->Args({rows, access})->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_OpenToFirstPaintedRows", BM_OpenToFirstPaintedRows)
                ->Args({rows, access})
                ->Unit(benchmark::kMillisecond);
        }
    for (std::int64_t rows : {10000, 100000, 1000000})
        benchmark::RegisterBenchmark("BM_IsqlFirst50Rows", BM_IsqlFirst50Rows)->Arg(rows)->Unit(benchmark::kMillisecond);
    return true;
}();

// 100 PageDowns from row `from` (after fetching past it), each painted.
void BM_HundredPageDowns(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = Results(bench::Access::Embedded, 1000000, error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    const int from = static_cast<int>(state.range(0));
    Grid grid(*demo);
    grid.view.SetDataSource(&grid.source);
    grid.view.show();
    grid.results.Open();
    grid.results.FetchNext(from);
    for (auto _ : state) {
        state.PauseTiming();
        grid.results.First();
        grid.results.MoveBy(from);
        state.ResumeTiming();
        for (int page = 0; page < 100; ++page) {
            QTest::keyClick(&grid.view, Qt::Key_PageDown);
            grid.Paint();
        }
    }
    state.SetLabel("from row " + std::to_string(from));
}
BENCHMARK(BM_HundredPageDowns)->Arg(0)->Arg(200000)->Unit(benchmark::kMillisecond);

// Heap bytes of 100,000 fetched rows: the dataset alone against the same
// dataset shown in the grid (the model keeps no copy of the rows).
void BM_MemoryPer100000Rows(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = Results(bench::Access::Embedded, 1000000, error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    double alone = 0;
    double shown = 0;
    for (auto _ : state) {
        {
            Grid grid(*demo);
            const std::size_t before = mallinfo2().uordblks;
            grid.results.Open();
            grid.results.FetchNext(100000);
            alone = static_cast<double>(mallinfo2().uordblks - before);
            grid.results.Close();
        }
        {
            Grid grid(*demo);
            grid.view.SetDataSource(&grid.source);
            grid.view.show();
            const std::size_t before = mallinfo2().uordblks;
            grid.results.Open();
            grid.Paint();
            while (grid.view.Model().rowCount() < 100000 && grid.view.Model().canFetchMore({}))
                grid.view.Model().fetchMore({});
            grid.Paint();
            shown = static_cast<double>(mallinfo2().uordblks - before);
            grid.results.Close();
        }
    }
    state.counters["cache_bytes"] = alone;
    state.counters["grid_bytes"] = shown;
    state.counters["ratio"] = alone > 0 ? shown / alone : 0;
}
BENCHMARK(BM_MemoryPer100000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of 600 pixels with both marker fields read for every row.
void BM_PaintFrameWithMarkers(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = Results(bench::Access::Embedded, 1000000, error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    Grid grid(*demo);
    grid.view.SetDataSource(&grid.source);
    grid.view.show();
    grid.results.Open();
    for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_PaintFrameWithMarkers)->Unit(benchmark::kMicrosecond);

// The floor: the same fetched rows copied into a QStandardItemModel.
void BM_PaintFrameStandardModel(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = Results(bench::Access::Embedded, 1000000, error);
    if (demo == nullptr) return state.SkipWithError(error.c_str());
    Grid grid(*demo);
    grid.results.Open();
    QStandardItemModel copy(grid.results.RowCount(), grid.results.FieldCount());
    for (int row = 0; row < grid.results.RowCount(); ++row)
        for (int column = 0; column < grid.results.FieldCount(); ++column)
            copy.setItem(row, column, new QStandardItem(QString::fromStdString(
                                          grid.results.RowDisplayText(row, grid.results.Fields(column)))));
    QTableView view;
    view.resize(900, 600);
    view.setModel(&copy);
    view.show();
    for (auto _ : state) Render(view);
}
BENCHMARK(BM_PaintFrameStandardModel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

// The input fields' placement and the messages window, offscreen:
// - PosicionNuevoCampo for every field of a container of 50, 200 and 500
//   fields (the search for a free place walks the controls already there),
//   beside making the same widgets at fixed places;
// - 10,000 messages into the messages window (the first line goes once 500
//   are held), beside the same appends into a bare plain-text edit.

#include <benchmark/benchmark.h>
#include <QPlainTextEdit>
#include <QWidget>

#include "bench/guisupport/offscreenbench.h"
#include "framework/dialogs/crearcampos.h"
#include "framework/dialogs/unitdlgmensajes.h"

using namespace zor;

namespace {

void BM_PosicionNuevoCampo(benchmark::State& state) {
    const int fields = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QWidget container;
        for (int index = 0; index < fields; ++index) {
            const PosicionCampo place = PosicionNuevoCampo(&container, 123, 120, 20, 4, 6, 240);
            (new QWidget(&container))->setGeometry(place.left, place.top, 120, 20);
        }
        benchmark::DoNotOptimize(container.children().size());
    }
    state.SetComplexityN(fields);
}
BENCHMARK(BM_PosicionNuevoCampo)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_WidgetsAtFixedPlaces(benchmark::State& state) {
    const int fields = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QWidget container;
        for (int index = 0; index < fields; ++index)
            (new QWidget(&container))->setGeometry(129 + 137 * (index / 9), 4 + 24 * (index % 9), 120, 20);
        benchmark::DoNotOptimize(container.children().size());
    }
}
BENCHMARK(BM_WidgetsAtFixedPlaces)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_AgregarMensaje(benchmark::State& state) {
    for (auto _ : state) {
        TDlgMensajes window(nullptr);
        for (int index = 0; index < 10000; ++index) window.AgregarMensaje(QStringLiteral("Mensaje %1").arg(index));
    }
}
BENCHMARK(BM_AgregarMensaje)->Unit(benchmark::kMillisecond);

void BM_AppendPlainText(benchmark::State& state) {
    for (auto _ : state) {
        QPlainTextEdit edit;
        for (int index = 0; index < 10000; ++index) edit.appendPlainText(QStringLiteral("Mensaje %1").arg(index));
    }
}
BENCHMARK(BM_AppendPlainText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

// What one arrow key costs on a form of 300 edits (ten panels of thirty):
// the walk over every control of the form ranking each with
// ControlMasCercano, beside a plain walk of the same controls reading their
// geometry. The target is well under a millisecond per key.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/guisupport/offscreenbench.h"
#include "framework/base/componentnames.h"
#include "framework/base/zorvoutilswin.h"

using namespace zor;

namespace {

struct BigForm {
    QWidget form;
    QLineEdit* start = nullptr;
    BigForm() {
        form.resize(1400, 900);
        for (int p = 0; p < 10; ++p) {
            auto* panel = new QWidget(&form);
            panel->setGeometry((p % 5) * 280, (p / 5) * 450, 270, 440);
            for (int i = 0; i < 30; ++i) {
                auto* edit = new QLineEdit(panel);
                edit->setGeometry((i % 2) * 130 + 5, (i / 2) * 28 + 5, 120, 22);
                if (p == 2 && i == 14) start = edit;
            }
        }
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) qFatal("the form did not become active");
    }
};

void BM_ArrowKey_NavegarAbajoArriba(benchmark::State& state) {
    BigForm f;
    f.start->setFocus();
    bool down = true;
    for (auto _ : state) {
        QWidget* current = QApplication::focusWidget();
        benchmark::DoNotOptimize(down ? NavegarAbajo(current) : NavegarArriba(current));
        down = !down;
    }
}
BENCHMARK(BM_ArrowKey_NavegarAbajoArriba)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkOfTheSameControls(benchmark::State& state) {
    BigForm f;
    for (auto _ : state) {
        long sum = 0;
        for (QObject* component : FormComponents(&f.form)) {
            if (component->isWidgetType()) sum += static_cast<QWidget*>(component)->geometry().top();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainWalkOfTheSameControls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

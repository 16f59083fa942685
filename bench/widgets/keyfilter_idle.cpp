// What the framework's key filter costs per key press with 40 forms open,
// beside the same key press with no filter installed; and the CPU the idle
// hook takes with 20 forms open and no input, beside the same idle loop
// without the hook.

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "platform/widgets/idlehook.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/zorapplication.h"

using namespace zor::widgets;

namespace {

class Form : public QWidget, public IKeyPreview {
public:
    Form() {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 8; ++i) layout->addWidget(edit = new QLineEdit(this));
    }
    // As a form does for most keys: look at it, let the control have it.
    KeyDisposition FormKeyDown(QWidget*, TShortCut key, const QKeyEvent&) override {
        seen += key != 0;
        return KeyDisposition::Pass;
    }
    QLineEdit* edit;
    long seen = 0;
};

std::vector<std::unique_ptr<Form>> OpenForms(int count) {
    std::vector<std::unique_ptr<Form>> forms;
    for (int i = 0; i < count; ++i) {
        forms.push_back(std::make_unique<Form>());
        forms.back()->show();
    }
    forms.back()->activateWindow();
    QTest::qWait(50);
    forms.back()->edit->setFocus();
    return forms;
}

void KeyPresses(benchmark::State& state, bool withFilter) {
    auto forms = OpenForms(40);
    if (withFilter) FrameworkKeyFilter::Install();
    QLineEdit* edit = forms.back()->edit;
    for (auto _ : state) {
        // F5 (list): a key the edit ignores, so both runs do the same work
        // beside the filter; shortcut override, press and release.
        QTest::keyClick(edit, Qt::Key_F5);
    }
    if (withFilter) FrameworkKeyFilter::Uninstall();
    state.counters["seen_by_form"] = static_cast<double>(forms.back()->seen);
}

void BM_KeyPress_FrameworkFilter(benchmark::State& state) { KeyPresses(state, true); }
void BM_KeyPress_NoFilter(benchmark::State& state) { KeyPresses(state, false); }
BENCHMARK(BM_KeyPress_FrameworkFilter);
BENCHMARK(BM_KeyPress_NoFilter);

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void IdleLoop(benchmark::State& state, bool withHook) {
    auto forms = OpenForms(20);
    long work = 0;
    std::unique_ptr<IdleHook> hook;
    if (withHook) {
        hook = std::make_unique<IdleHook>([&] { ++work; });
        hook->MarkDirty();  // one caption refresh at the start, then nothing
    }
    const int ms = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        double before = CpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += CpuSeconds() - before;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / (static_cast<double>(ms) / 1000.0 * static_cast<double>(state.iterations()));
    state.counters["hook_runs"] = static_cast<double>(work);
}

void BM_Idle_WithHook(benchmark::State& state) { IdleLoop(state, true); }
void BM_Idle_WithoutHook(benchmark::State& state) { IdleLoop(state, false); }
BENCHMARK(BM_Idle_WithHook)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Idle_WithoutHook)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ZorApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 8));
    QApplication::setCursorFlashTime(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

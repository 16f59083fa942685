/*
 * Runs the registered benchmarks under a live application. The platform is chosen before the
 * application is built, since Qt reads it then, and a value already set in the environment wins.
 */
#include "bench/guisupport/offscreenbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>

#include "platform/widgets/zorapplication.h"

namespace zor::bench {

int RunOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::ZorApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 8));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}

}  // namespace zor::bench

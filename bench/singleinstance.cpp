// The single-instance check at start-up: asking when no instance runs (the
// usual start; target under 20 ms) and when one answers (target under
// 5 ms), each beside a bare connect() to an abstract local socket, the
// floor of any such check.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstddef>
#include <cstring>
#include <string>

#include "framework/shell/uniqueinstanceraw.h"

namespace {

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_singleinstance";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// True when something listens on the abstract name.
bool BareConnect(const std::string& name) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(socket);
    return connected;
}

const std::string kAbsent = "bench_ausente_" + std::to_string(::getpid());
const std::string kRunning = "bench_presente_" + std::to_string(::getpid());

void StartServerOnce() {
    static const bool started = [] {
        Application();
        return !zor::CheckSingleInstance(kRunning, false, true);
    }();
    if (!started) throw std::runtime_error("the server did not start");
}

void BM_CheckNoInstance(benchmark::State& state) {
    Application();
    for (auto _ : state) benchmark::DoNotOptimize(zor::CheckSingleInstance(kAbsent, false, false));
}
BENCHMARK(BM_CheckNoInstance)->Unit(benchmark::kMicrosecond);

void BM_BareConnectNoInstance(benchmark::State& state) {
    const std::string name = zor::SingleInstanceServerId(kAbsent);
    for (auto _ : state) benchmark::DoNotOptimize(BareConnect(name));
}
BENCHMARK(BM_BareConnectNoInstance)->Unit(benchmark::kMicrosecond);

void BM_CheckRunningInstance(benchmark::State& state) {
    StartServerOnce();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zor::CheckSingleInstance(kRunning, false, false));
        // The server takes the connection in its event loop, as the
        // program's would between two starts.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckRunningInstance)->Unit(benchmark::kMicrosecond);

void BM_BareConnectRunningInstance(benchmark::State& state) {
    StartServerOnce();
    const std::string name = zor::SingleInstanceServerId(kRunning);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BareConnect(name));
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareConnectRunningInstance)->Unit(benchmark::kMicrosecond);

}  // namespace

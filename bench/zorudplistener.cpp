// The UDP command listener: datagrams parsed per second beside a bare split
// at ";", and a burst of 10,000 datagrams sent while the GUI thread is busy
// for one second. The burst reports how many datagrams reached the listener
// and how many commands it keeps: a Create listener keeps the newest only,
// a CreateMax(0) listener up to 10,000; the listener reads on while the GUI
// thread is busy, and only what its receive buffer cannot hold while it
// falls behind the sender is lost. Datagrams per second parsed come from
// BM_ParseDatagram.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/guiexecutor.h"
#include "foundation/zorudplistener.h"
#include "foundation/zorvocommand.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string>& Datagrams() {
    static const std::vector<std::string> datagrams = [] {
        std::vector<std::string> texts;
        for (int index = 0; index < 1000; ++index) {
            switch (index % 4) {
                case 0:
                    texts.push_back("RA:CLIENTES;@" + std::to_string(index));
                    break;
                case 1:
                    texts.push_back("RA:TPV_TICKETS");
                    break;
                case 2:
                    texts.push_back("MSG:\"Lote " + std::to_string(index) +
                                    " enviado; 3 correos\";\"dijo \"\"ok\"\"\"");
                    break;
                default:
                    texts.push_back("AVISO:uno;dos;tres;cuatro;@" + std::to_string(index));
                    break;
            }
        }
        return texts;
    }();
    return datagrams;
}

void BM_ParseDatagram(benchmark::State& state) {
    const std::vector<std::string>& datagrams = Datagrams();
    std::size_t next = 0;
    zor::TZorvoCommand command;
    for (auto _ : state) {
        command.Parse(datagrams[next], false);
        benchmark::DoNotOptimize(command.Params.Count());
        next = (next + 1) % datagrams.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Reference: the name cut at ":" and the rest split at every ";", no quotes.
void BM_Reference_SplitDatagram(benchmark::State& state) {
    const std::vector<std::string>& datagrams = Datagrams();
    std::size_t next = 0;
    std::vector<std::string> parts;
    for (auto _ : state) {
        const std::string& text = datagrams[next];
        parts.clear();
        const std::size_t colon = text.find(':');
        parts.emplace_back(text, 0, colon);
        std::size_t start = colon + 1;
        for (std::size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
            parts.emplace_back(text, start, at - start);
        parts.emplace_back(text, start);
        benchmark::DoNotOptimize(parts.size());
        next = (next + 1) % datagrams.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// A GUI thread that is busy during the burst and runs what was posted to it
// afterwards.
class BusyGui : public zor::GuiExecutor {
public:
    void Post(std::function<void()> task) override {
        std::lock_guard guard(mutex_);
        tasks_.push_back(std::move(task));
    }
    void RunPosted() {
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard guard(mutex_);
            posted.swap(tasks_);
        }
        for (const auto& task : posted) task();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

int FreeUdpPort() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

constexpr int kBurst = 10000;

void Burst(benchmark::State& state, bool polled) {
    for (auto _ : state) {
        BusyGui gui;
        std::atomic<int> delivered = 0;
        const int port = FreeUdpPort();
        zor::TZorvoUDPListener* current = nullptr;
        auto listener =
            polled ? zor::TZorvoUDPListener::CreateMax(port, gui, {}, 0)
                   : zor::TZorvoUDPListener::Create(port, gui, {}, [&] {
                         delivered += static_cast<int>(current->TakeCommands().size());
                     });
        current = listener.get();
        listener->WaitStarted();

        const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(static_cast<uint16_t>(port));
        const auto start = std::chrono::steady_clock::now();
        for (int index = 0; index < kBurst; ++index) {
            const std::string& text =
                Datagrams()[static_cast<std::size_t>(index) % Datagrams().size()];
            ::sendto(sender, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&target),
                     sizeof target);
        }
        std::this_thread::sleep_until(start + 1s);
        // Until nothing more arrives for a while.
        std::size_t seen = 0;
        for (;;) {
            std::this_thread::sleep_for(200ms);
            gui.RunPosted();
            const std::size_t now =
                polled ? listener->QueuedCount() : static_cast<std::size_t>(delivered.load());
            if (now == seen) break;
            seen = now;
        }
        ::close(sender);
        state.counters["sent"] = kBurst;
        state.counters["received"] = static_cast<double>(seen);
        state.counters["queued"] = static_cast<double>(listener->QueuedCount());
        listener.reset();
    }
}

void BM_Burst10kWhileGuiBusy1s_Create(benchmark::State& state) {
    Burst(state, false);
}
void BM_Burst10kWhileGuiBusy1s_CreateMax0(benchmark::State& state) {
    Burst(state, true);
}

}  // namespace

BENCHMARK(BM_ParseDatagram);
BENCHMARK(BM_Reference_SplitDatagram);
BENCHMARK(BM_Burst10kWhileGuiBusy1s_Create)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst10kWhileGuiBusy1s_CreateMax0)->Iterations(1)->Unit(benchmark::kMillisecond);

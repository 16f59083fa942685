// The access service's answer to TestDB, from a service on 127.0.0.1 that
// sends the input in blocks and closes: only "MTO;" and "MAL;" within the
// first 512 bytes lock the database, anything else (a partial word, no ";",
// a flood, bytes of any code page) reads as free, and the trace shows a
// bounded prefix of it. The first byte chooses the block size.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "database/zoraccessservice.h"
#include "foundation/trace.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Service {
    int listener = -1;
    int port = 0;
};

const Service& Listening() {
    static const Service service = [] {
        Service made;
        made.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        Check(made.listener >= 0 && ::bind(made.listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              ::listen(made.listener, 4) == 0 &&
              ::getsockname(made.listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        made.port = ntohs(address.sin_port);
        return made;
    }();
    return service;
}

// The trace goes to a folder of the run's own, removed when the run ends.
class TraceFolder {
public:
    TraceFolder() : folder_(fs::temp_directory_path() / ("fuzz_accessanswer." + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        zor::TraceSettings settings;
        settings.Level = zor::tlTrace;
        settings.FileName = File().string();
        zor::SetTrace(settings);
    }
    ~TraceFolder() {
        zor::SetTrace(zor::TraceSettings{});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path File() const { return folder_ / "trace.log"; }

private:
    fs::path folder_;
};

fs::path TraceFile() {
    static const TraceFolder folder;
    return folder.File();
}

// Accepts one connection, reads the request line, sends the answer in
// blocks of blockSize bytes, and closes once the client has gone.
void Serve(int listener, std::string_view answer, std::size_t blockSize) {
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int noDelay = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    std::string request;
    char byte;
    while (request.size() < 2 || request.compare(request.size() - 2, 2, "\r\n") != 0) {
        if (::recv(client, &byte, 1, 0) != 1) break;
        request += byte;
    }
    while (!answer.empty()) {
        const std::size_t count = std::min(blockSize, answer.size());
        if (::send(client, answer.data(), count, MSG_NOSIGNAL) <= 0) break;
        answer.remove_prefix(count);
    }
    ::shutdown(client, SHUT_WR);
    while (::recv(client, &byte, 1, 0) > 0) {
    }
    ::close(client);
}

int Expected(std::string_view answer) {
    const std::size_t end = answer.find(';');
    if (end == std::string_view::npos || end > 512) return zor::kDatabaseFree;
    const std::string_view word = answer.substr(0, end);
    if (word == "MTO") return zor::kDatabaseLockedForMaintenance;
    if (word == "MAL") return zor::kDatabaseLocked;
    return zor::kDatabaseFree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Service& service = Listening();
    const fs::path trace = TraceFile();
    const std::size_t blockSize = 1 + data[0] % 64 * (data[0] & 0x80 ? 16 : 1);
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);

    std::error_code error;
    fs::resize_file(trace, 0, error);  // none before the first line
    std::thread server([&] { Serve(service.listener, answer, blockSize); });
    zor::AccessServiceSettings settings;
    settings.Port = service.port;
    const int result = zor::TestDB("127.0.0.1/3051:/data/abcempresa.fdb", "JUAN", "", settings);
    server.join();

    Check(result == Expected(answer));
    // Two lines: the request and a prefix of the answer, escaped.
    Check(fs::file_size(trace, error) < 1024);
    return 0;
}

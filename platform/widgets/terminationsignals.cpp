#include "platform/widgets/terminationsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/exception.h"
#include "platform/widgets/guard.h"

namespace zor::widgets {

namespace {

int pipeEnds[2] = {-1, -1};
std::function<void()> current;

void Handler(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Async-signal-safe; a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void Drain() {
    char bytes[16];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void OnTerminationSignals(std::function<void()> routine) {
    current = std::move(routine);
    if (pipeEnds[0] >= 0) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) throw Exception("Error interno: OnTerminationSignals sin objeto de aplicación");
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception(std::string("No se pueden atender las señales de terminación: ") + std::strerror(errno));
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
        Drain();
        if (current) Guarded(current);
    });
    RestoreTerminationSignals();
}

void RestoreTerminationSignals() {
    if (pipeEnds[0] < 0) return;
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace zor::widgets

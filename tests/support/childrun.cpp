/*
 * Runs a piece of work in a forked child and returns its text through a pipe, so a crash or
 * runaway memory use ends the child and not the test program. The parent reads the pipe to its
 * end, then turns the exit status into the failure text.
 */
#include "tests/support/childrun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/exception.h"

namespace zor::test {

namespace {

// Pages of the process in memory, from /proc/self/statm.
std::size_t ResidentBytes() {
    // The first two fields count pages, so the second is multiplied by the page size.
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Work that itself exits with this code would be reported as over the limit.
constexpr int kOverLimit = 86;

void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept only part of the text, so the rest is sent in further rounds.
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote <= 0 && errno != EINTR) return;
        if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& work, std::size_t limitMegabytes) {
    int ends[2];
    if (::pipe(ends) != 0) return {{}, "no se pudo crear la tubería"};
    const pid_t child = ::fork();
    if (child < 0) return {{}, "no se pudo crear el proceso"};
    if (child == 0) {
        ::close(ends[0]);
        // A watch of the child's own: a resource limit on the address space
        // would stop the sanitizers' reservations, not the case's memory.
        const std::size_t limit = ResidentBytes() + (limitMegabytes << 20);
        // Polls every 5 ms, so a short peak can pass unseen. The limit is added to the memory
        // already in use at the fork.
        std::thread([limit] {
            for (;;) {
                if (ResidentBytes() > limit) ::_exit(kOverLimit);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }).detach();
        std::string result;
        try {
            result = work();
        } catch (const Exception& error) {
            result = error.Message();
        } catch (const std::exception& error) {
            result = std::string("std::exception: ") + error.what();
        }
        WriteAll(ends[1], result);
        ::_exit(0);
    }
    ::close(ends[1]);
    ChildOutcome outcome;
    char buffer[4096];
    // Reading comes before waitpid: a child with more text than the pipe holds would otherwise
    // block forever.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        outcome.Result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOverLimit)
        outcome.Failure = "pasó de " + std::to_string(limitMegabytes) + " MB de memoria";
    else if (WIFSIGNALED(status))
        outcome.Failure = "terminó con la señal " + std::to_string(WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.Failure = "terminó con el código " + std::to_string(WEXITSTATUS(status));
    return outcome;
}

}  // namespace zor::test

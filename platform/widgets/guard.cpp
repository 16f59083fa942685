#include "platform/widgets/guard.h"

#include <QCoreApplication>
#include <QTimer>
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "foundation/trace.h"
#include "platform/core/exception.h"

namespace zor::widgets {

namespace {

thread_local int ownWorkDepth = 0;

ExceptionSink& Sink() {
    static ExceptionSink sink;
    return sink;
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

void TraceException(std::exception_ptr exception) noexcept {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Trace(tlError, "Excepción desconocida");
    }
}

// A destructor's failure waiting for the event loop, with the place it
// happened.
struct PendingFailure {
    std::string text;
    std::exception_ptr exception;
};

std::mutex& PendingMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<PendingFailure>& Pending() {
    static std::vector<PendingFailure> failures;
    return failures;
}

void DeliverPending() {
    std::vector<PendingFailure> failures;
    {
        std::lock_guard lock(PendingMutex());
        failures.swap(Pending());
    }
    for (const PendingFailure& failure : failures) ReportException(failure.exception);
}

}  // namespace

ExceptionSink SetExceptionSink(ExceptionSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

void ReportException(std::exception_ptr exception) noexcept {
    if (!exception) return;
    ExceptionSink& sink = Sink();
    if (!sink) {
        TraceException(exception);
        return;
    }
    try {
        sink(exception);
    } catch (...) {
        // The handler itself failed: both go to the trace, nothing further.
        TraceException(exception);
        TraceException(std::current_exception());
    }
}

OwnWork::OwnWork() noexcept { ++ownWorkDepth; }

OwnWork::~OwnWork() { --ownWorkDepth; }

bool InOwnWork() noexcept { return ownWorkDepth > 0; }

ExceptionText DescribeException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message()};
    } catch (const std::exception& e) {
        return {Demangled(typeid(e).name()), e.what()};
    } catch (...) {
        return {"unknown", ""};
    }
}

void GuardedInDestructor(const char* where, const std::function<void()>& callable) noexcept {
    try {
        callable();
    } catch (...) {
        std::exception_ptr exception = std::current_exception();
        std::string text = where;
        try {
            const ExceptionText described = DescribeException(exception);
            text += ": " + described.className + ": " + described.message;
            Trace(tlError, text);
        } catch (...) {
        }
        if (QCoreApplication::instance() == nullptr) return;
        try {
            {
                std::lock_guard lock(PendingMutex());
                Pending().push_back({std::move(text), exception});
            }
            QTimer::singleShot(0, QCoreApplication::instance(), [] { DeliverPending(); });
        } catch (...) {
        }
    }
}

std::vector<std::string> TakePendingDestructorFailures() {
    std::vector<std::string> texts;
    std::lock_guard lock(PendingMutex());
    for (PendingFailure& failure : Pending()) texts.push_back(std::move(failure.text));
    Pending().clear();
    return texts;
}

}  // namespace zor::widgets

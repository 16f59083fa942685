#pragma once
// Exceptions never cross Qt's event delivery. Every framework slot, event
// override, timer callback and data-link callback runs inside Guarded(),
// which hands what it catches to the exception sink: the main data module's
// handler once it exists (trace with class and stack, error dialog, cursor
// reset), the trace before that. ZorApplication::notify catches what slips
// through, as a last resort.

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zor::widgets {

using ExceptionSink = std::function<void(std::exception_ptr)>;

// Installs the sink and returns the one it replaces; an empty sink restores
// the default, which traces the exception at tlError.
ExceptionSink SetExceptionSink(ExceptionSink sink);

// Hands the exception to the sink. A sink that throws is traced, never
// rethrown.
void ReportException(std::exception_ptr exception) noexcept;

// The class name and message of an exception, as the trace and the tests
// show them: a zor::Exception names itself, another std::exception gives
// its demangled type and what().
struct ExceptionText {
    std::string className;
    std::string message;
};
ExceptionText DescribeException(std::exception_ptr exception);

// Runs the callable; an exception goes to the sink. True when it returned.
template <class F>
bool Guarded(F&& callable) noexcept {
    try {
        std::forward<F>(callable)();
        return true;
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

// Wraps a callable for QObject::connect, QTimer and std::function events:
// the wrapper runs the callable guarded, with the arguments it is given or,
// as Qt does for slots, with none when the callable takes none.
template <class F, class... Args>
void CallWithArgumentsItTakes(F& callable, Args&&... args) {
    if constexpr (std::is_invocable_v<F&, Args...>) {
        callable(std::forward<Args>(args)...);
    } else {
        callable();
    }
}

// The choice of arguments lies in a function of its own: clang compiles
// both branches of a choice made inside a lambda nested in a generic one.
template <class F>
auto Guard(F callable) {
    return [callable = std::move(callable)](auto&&... args) mutable noexcept {
        Guarded([&] { CallWithArgumentsItTakes(callable, std::forward<decltype(args)>(args)...); });
    };
}

// Work the program starts on its own (a timer's callback, a deferred
// refresh, rows a view asks for) as against what a user's key or click
// runs. The sink may ask whether it runs inside such work: a question the
// user has just answered is not put again by the program's own doing.
// Scopes nest; the scope must enclose the guard, whose handler runs after
// the callable has unwound.
class OwnWork {
public:
    OwnWork() noexcept;
    ~OwnWork();
    OwnWork(const OwnWork&) = delete;
    OwnWork& operator=(const OwnWork&) = delete;
};
bool InOwnWork() noexcept;

// Guarded(), as the program's own work.
template <class F>
bool GuardedOwnWork(F&& callable) noexcept {
    OwnWork scope;
    return Guarded(std::forward<F>(callable));
}

// For destructors: runs the callable; an exception is traced at tlError at
// once (where names the place) and posted to the sink, which then runs from
// the event loop, outside the destructor.
void GuardedInDestructor(const char* where, const std::function<void()>& callable) noexcept;

// The failures of destructors not yet handed to the sink, each as
// "where: class: message", taken out of the queue: whoever ends a piece of
// work (a test, the program before it quits) hears of them there instead
// of their reaching the sink when the event loop next runs.
std::vector<std::string> TakePendingDestructorFailures();

}  // namespace zor::widgets

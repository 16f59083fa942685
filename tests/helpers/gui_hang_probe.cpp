// GUI tests that misbehave, for the tests of the GUI test main: one never
// ends (the watchdog), one leaves a destructor's failure for the event loop
// and the next one runs that loop (the failure must show in the first).

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/widgets/guard.h"

TEST(Probe, Hangs) {
    QEventLoop loop;
    loop.exec();
}

TEST(Probe, FailsInADestructor) {
    struct Holder {
        ~Holder() {
            zor::widgets::GuardedInDestructor("Holder::~Holder", [] { throw std::runtime_error("Fallo al liberar"); });
        }
    };
    Holder holder;
}

TEST(Probe, RunsTheLoopAfterwards) {
    std::vector<std::exception_ptr> reported;
    zor::widgets::ExceptionSink previous =
        zor::widgets::SetExceptionSink([&](std::exception_ptr e) { reported.push_back(e); });
    QCoreApplication::processEvents();
    zor::widgets::SetExceptionSink(previous);
    EXPECT_TRUE(reported.empty()) << "another test's failure reached this one";
}

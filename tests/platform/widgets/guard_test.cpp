// Exceptions thrown where Qt delivers events reach the exception sink once,
// with their class and message, and the event loop goes on.

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/oneshottimer.h"

using namespace zor::widgets;

namespace {

class EFormTest : public zor::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFormTest"; }
};

// Collects what reaches the sink; restores the previous sink afterwards.
class SinkRecorder {
public:
    SinkRecorder()
        : previous_(SetExceptionSink([this](std::exception_ptr e) { seen.push_back(DescribeException(e)); })) {}
    ~SinkRecorder() { SetExceptionSink(previous_); }
    std::vector<ExceptionText> seen;

private:
    ExceptionSink previous_;
};

// A widget whose posted framework events run a handler that throws, as a
// form's event() override does through DispatchFormEvent.
class ThrowingTarget : public QWidget {
public:
    int handled = 0;

protected:
    bool event(QEvent* e) override {
        if (DispatchFormEvent(e, [this](FormEvent& fe) {
                ++handled;
                if (fe.WParam() == 1) throw EFormTest("Fallo en el mensaje");
            }))
            return true;
        return QWidget::event(e);
    }
};

// After each case the loop must still deliver: a queued call runs.
bool LoopStillRuns() {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QTest::qWait(20);
    return ran;
}

TEST(ExceptionGuard, EachEntryPointReportsOnceWithClassAndMessage) {
    SinkRecorder sink;

    // A slot on a button's clicked signal.
    QPushButton button("Aceptar");
    QObject::connect(&button, &QPushButton::clicked,
                     Guard([] { throw EFormTest("Fallo en el botón"); }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);

    // A timer callback: the layer's own timers guard theirs.
    QObject owner;
    auto timer = QtTimers().Create(&owner, 0, [] { throw std::runtime_error("Fallo en el temporizador"); });
    timer->StartIfIdle();
    QTest::qWait(20);

    // A posted framework event.
    ThrowingTarget target;
    PostFormEvent(&target, new FormEvent(UWM_FORM_USUARIO, 1));
    QCoreApplication::processEvents();

    // A triggered action.
    QAction action("Borrar");
    QObject::connect(&action, &QAction::triggered, Guard([](bool) { throw EFormTest("Fallo en la acción"); }));
    action.trigger();

    ASSERT_EQ(sink.seen.size(), 4u);
    EXPECT_EQ(sink.seen[0].className, "EFormTest");
    EXPECT_EQ(sink.seen[0].message, "Fallo en el botón");
    EXPECT_EQ(sink.seen[1].className, "std::runtime_error");
    EXPECT_EQ(sink.seen[1].message, "Fallo en el temporizador");
    EXPECT_EQ(sink.seen[2].message, "Fallo en el mensaje");
    EXPECT_EQ(target.handled, 1);
    EXPECT_EQ(sink.seen[3].message, "Fallo en la acción");
    EXPECT_FALSE(button.isDown());
    EXPECT_TRUE(LoopStillRuns());
}

TEST(ExceptionGuard, NotifyCatchesWhatNoGuardWrapped) {
    SinkRecorder sink;
    QTimer::singleShot(0, [] { throw EFormTest("Sin protección"); });
    QTest::qWait(20);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].className, "EFormTest");
    EXPECT_EQ(sink.seen[0].message, "Sin protección");
    EXPECT_TRUE(LoopStillRuns());
}

TEST(ExceptionGuard, ASinkThatThrowsIsContained) {
    ExceptionSink previous = SetExceptionSink([](std::exception_ptr) { throw std::logic_error("sink"); });
    EXPECT_FALSE(Guarded([] { throw EFormTest("x"); }));
    SetExceptionSink(previous);
}

TEST(ExceptionGuard, DestructorHelperPostsTheErrorToTheSinkLater) {
    SinkRecorder sink;
    struct Holder {
        ~Holder() {
            GuardedInDestructor("Holder::~Holder", [] { throw EFormTest("Fallo al liberar"); });
        }
    };
    { Holder holder; }
    EXPECT_TRUE(sink.seen.empty());  // not from inside the destructor
    QTest::qWait(20);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].message, "Fallo al liberar");
}

// Taken before the loop runs, a destructor's failure comes with its place
// and no longer reaches the sink.
TEST(ExceptionGuard, APendingDestructorFailureCanBeTakenWithItsPlace) {
    SinkRecorder sink;
    struct Holder {
        ~Holder() {
            GuardedInDestructor("Holder::~Holder", [] { throw EFormTest("Fallo al liberar"); });
        }
    };
    { Holder holder; }
    EXPECT_EQ(TakePendingDestructorFailures(), std::vector<std::string>{"Holder::~Holder: EFormTest: Fallo al liberar"});
    QTest::qWait(20);
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_TRUE(TakePendingDestructorFailures().empty());
}

TEST(FormEvents, AnObjectDestroyedBeforeDeliveryIsDropped) {
    ThrowingTarget target;
    auto* control = new QWidget;
    int delivered = 0;
    struct Receiver : QWidget {
        int* count;
        bool event(QEvent* e) override {
            if (DispatchFormEvent(e, [this](FormEvent& fe) {
                    if (fe.Object() != nullptr) ++*count;
                }))
                return true;
            return QWidget::event(e);
        }
    } receiver;
    receiver.count = &delivered;
    PostFormEvent(&receiver, new FormEvent(UWM_FORM_FOCO, control));
    PostFormEvent(&receiver, new FormEvent(UWM_FORM_FOCO, &target));
    delete control;
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
}

TEST(FormEvents, PendingEventsOfADestroyedReceiverFreeTheirPayload) {
    static int payloadsFreed = 0;
    struct Payload {
        ~Payload() { ++payloadsFreed; }
    };
    payloadsFreed = 0;
    auto* receiver = new QWidget;
    auto* event = new FormEvent(UWM_FORM_REFRESCO, std::string("SS_LOTE\nlínea"));
    event->Data = std::make_shared<Payload>();
    PostFormEvent(receiver, event);
    delete receiver;
    QCoreApplication::processEvents();
    EXPECT_EQ(payloadsFreed, 1);
}

TEST(FormEvents, NumbersKeepTheirValuesAndAreReservedWithQt) {
    EXPECT_EQ(UWM_FORM_CREADO, 0x1409);
    EXPECT_EQ(UWM_FORM_FOCO, 5133);
    EXPECT_GT(UWM_FORM_USUARIO, QEvent::User);
    EXPECT_LT(UWM_FORM_FOCO, QEvent::MaxUser);
    // Qt hands out a different number when asked for a taken one.
    EXPECT_NE(QEvent::registerEventType(UWM_FORM_CERRAR), UWM_FORM_CERRAR);
    QEvent plain(QEvent::User);
    EXPECT_EQ(AsFormEvent(&plain), nullptr);
}

}  // namespace

// The main of every GUI test executable: the guarded application on the
// offscreen platform with the framework's font, no cursor blinking (so that
// screenshots repeat), a fresh home per test and a watchdog that ends a test
// that hangs instead of letting the run wait for ctest's time-out.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/zorapplication.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {

void SetEnv(const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); }

namespace {

std::unique_ptr<QTemporaryDir> home;

// A home with the XDG folders inside it, so that nothing a test writes
// reaches the user's real configuration and no test sees another's files.
class FreshHome : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        home = std::make_unique<QTemporaryDir>();
        QString root = home->path();
        for (const char* sub : {"config", "share", "cache", "etc-xdg", "runtime"}) QDir(root).mkpath(sub);
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetEnv("HOME", root);
        SetEnv("XDG_CONFIG_HOME", root + "/config");
        SetEnv("XDG_DATA_HOME", root + "/share");
        SetEnv("XDG_CACHE_HOME", root + "/cache");
        SetEnv("XDG_CONFIG_DIRS", root + "/etc-xdg");
        SetEnv("XDG_RUNTIME_DIR", root + "/runtime");
    }
    void OnTestEnd(const testing::TestInfo&) override { home.reset(); }
};

// Each test finds the forms registered as the first one did: a stand-in
// that a test registers under a real form's name goes with that test.
class FreshFactory : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { saved_ = widgets::FormFactory::Instance().TakeSnapshot(); }
    void OnTestEnd(const testing::TestInfo&) override { widgets::FormFactory::Instance().Restore(saved_); }

    widgets::FormFactory::Snapshot saved_;
};

// Ends the process when one test runs longer than the limit. A hanging test
// may sit in a nested event loop or in a busy loop, so only another thread
// can be sure to notice.
class Watchdog : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Run(); }) {}
    ~Watchdog() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void OnTestStart(const testing::TestInfo& info) override {
        std::lock_guard lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        deadline_ = std::chrono::steady_clock::now() + limit_;
        armed_ = true;
        wake_.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard lock(mutex_);
        armed_ = false;
        wake_.notify_all();
    }
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!armed_) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "Watchdog: %s did not finish within %lld s\n", name_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool stopping_ = false;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

// A destructor's failure reaches the exception sink from the event loop; one
// in a test's last steps (its fixture freeing a form) would surface in
// whichever test next runs the loop. What is still waiting when a test ends
// fails that test, naming the place.
class DestructorFailures : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (const std::string& failure : widgets::TakePendingDestructorFailures())
            ADD_FAILURE() << "a destructor failed and nothing reported it before the test ended: " << failure;
    }
};

// Closing the program's main window exits the application: every event
// loop ends, and every loop started later ends at once until the
// application's own loop runs again. A test that closes it outside that
// loop would leave the next tests' modal dialogs closing as they show;
// running the application's loop once clears the exit.
class ApplicationExitCleared : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        if (probe.exec() != -1) return;
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
};

// The application takes the modifiers held from the last key event Qt Test
// delivers, and Qt Test's release of Ctrl still carries Ctrl: after a
// Ctrl+PgDn the application believes Ctrl held, and the next test would
// find the user holding it (the login dialog opens when Ctrl is held at
// start-up). A spontaneous release with no modifier lets go of them, as
// the user's hand would; Qt Test delivers through notify() for the same
// reason (sendEvent() would take the spontaneity away).
class ModifiersReleased : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) return;
        QWidget target;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&release);
        qApp->notify(&target, &release);
    }
};

// Qt's word that a cell editor was committed or closed after its view had
// let it go: the grid's editor life cycle went wrong, which fails the test
// that brings it, whichever form it drives.
const char* const kEditoresAjenos[] = {
    "commitData called with an editor that does not belong to this view",
    "closeEditor called with an editor that does not belong to this view",
};

QtMessageHandler qtHandler = nullptr;

void FailOnForeignEditor(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg)
        for (const char* warning : kEditoresAjenos)
            if (message.contains(QLatin1String(warning))) ADD_FAILURE() << "Qt warns: " << message.toStdString();
    if (qtHandler != nullptr) qtHandler(type, context, message);
}

}  // namespace

QString TestHome() { return home ? home->path() : QString(); }

void TypeChord(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* fallback) {
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    QWidget* window = (focus != nullptr ? focus : fallback)->window();
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QApplication::processEvents();
}

QString GrabShot(QWidget* widget, const QString& suffix) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QString("%1.%2").arg(info->test_suite_name(), info->name()) : QString("shot");
    if (!suffix.isEmpty()) name += "-" + suffix;
    name.replace('/', '_');
    QDir().mkpath(ZOR_TEST_SHOTS_DIR);
    QString file = QString(ZOR_TEST_SHOTS_DIR) + "/" + name + ".png";
    QCoreApplication::processEvents();
    bool saved = widget->grab().toImage().save(file, "PNG");
    EXPECT_TRUE(saved) << "could not write " << file.toStdString();
    return file;
}

namespace {
QtWarnings* recording = nullptr;
}  // namespace

QtWarnings::QtWarnings() {
    recording = this;
    previous_ = qInstallMessageHandler(&QtWarnings::Record);
}

QtWarnings::~QtWarnings() {
    qInstallMessageHandler(previous_);
    recording = nullptr;
}

void QtWarnings::Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (recording == nullptr) return;
    if (type == QtWarningMsg) recording->messages_.push_back(message);
    if (recording->previous_ != nullptr) recording->previous_(type, context, message);
}

}  // namespace zor::test

int main(int argc, char** argv) {
    // Also when the executable is started by hand or by test discovery,
    // which does not see ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder until the first test makes its own, so that
    // Qt does not complain about a missing one while tests are listed.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) zor::test::SetEnv("XDG_RUNTIME_DIR", runtime.path());
    testing::InitGoogleTest(&argc, argv);

    zor::widgets::ZorApplication app(argc, argv);
    zor::test::qtHandler = qInstallMessageHandler(&zor::test::FailOnForeignEditor);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 8));
    QApplication::setCursorFlashTime(0);
    // Tests open and close windows in nested loops; closing the last one
    // must not end every loop of the process.
    QApplication::setQuitOnLastWindowClosed(false);

    int limit = qEnvironmentVariableIntValue("ZOR_TEST_WATCHDOG_SECONDS");
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // A test's end reaches the listeners in the reverse order: the
    // destructor failures are taken before the exit is cleared, whose loop
    // would deliver them outside any test.
    listeners.Append(new zor::test::FreshHome);
    listeners.Append(new zor::test::ApplicationExitCleared);
    listeners.Append(new zor::test::ModifiersReleased);
    listeners.Append(new zor::test::DestructorFailures);
    listeners.Append(new zor::test::FreshFactory);
    listeners.Append(new zor::test::Watchdog(std::chrono::seconds(limit > 0 ? limit : 120)));
    return RUN_ALL_TESTS();
}

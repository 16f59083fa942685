// The GUI test main itself: the font the framework's pixel layouts assume,
// a private home per test, and screenshots that can be read back.

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/widgets-support/guitest.h"

namespace {

TEST(GuiHarness, ApplicationFontIsDejaVuSans8) {
    QFontInfo info(QApplication::font());
    EXPECT_EQ(info.family(), "DejaVu Sans");
    EXPECT_EQ(info.pointSize(), 8);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST(GuiHarness, HomeAndXdgFoldersLieInsideTheTestsOwnFolder) {
    QString home = zor::test::TestHome();
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(qEnvironmentVariable("HOME"), home);
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(home));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(home));
    // Qt refuses a runtime folder that others may read.
    EXPECT_EQ(std::filesystem::status((home + "/runtime").toStdString()).permissions(),
              std::filesystem::perms::owner_all);
}

TEST(GuiHarness, GrabShotWritesThePictureOfTheWidget) {
    QLabel label("Código del lote: ñandú €");
    label.resize(200, 30);
    label.show();
    QString file = zor::test::GrabShot(&label);
    EXPECT_TRUE(file.endsWith("/GuiHarness.GrabShotWritesThePictureOfTheWidget.png"));
    QImage image(file);
    EXPECT_EQ(image.size(), QSize(200, 30));
}

TEST(GuiHarness, TheWatchdogEndsAHangingTestWithItsName) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZOR_TEST_WATCHDOG_SECONDS", "1");
    probe.setProcessEnvironment(environment);
    probe.start(ZOR_GUI_HANG_PROBE, {"--gtest_filter=Probe.Hangs"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 3);
    EXPECT_TRUE(probe.readAllStandardError().contains("Watchdog: Probe.Hangs did not finish within 1 s"));
}

// A destructor's failure still waiting for the event loop when its test
// ends fails that test, with the place it happened, and never reaches the
// next test's exception sink.
TEST(GuiHarness, ADestructorsFailureShowsInTheTestThatCausedIt) {
    QProcess probe;
    probe.start(ZOR_GUI_HANG_PROBE, {"--gtest_filter=Probe.FailsInADestructor:Probe.RunsTheLoopAfterwards"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("Holder::~Holder: std::runtime_error: Fallo al liberar")) << output.toStdString();
    EXPECT_TRUE(output.contains("[  FAILED  ] Probe.FailsInADestructor")) << output.toStdString();
    EXPECT_TRUE(output.contains("[       OK ] Probe.RunsTheLoopAfterwards")) << output.toStdString();
}

}  // namespace

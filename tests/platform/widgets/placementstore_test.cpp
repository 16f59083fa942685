// Window placement in the per-installation options file: round trips, the
// rest of the file untouched, survival through the options object's own
// save, recentring, the file's mode.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

#include "foundation/zorappopt.h"
#include "platform/widgets/placementstore.h"
#include "platform/widgets/prompter.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

using namespace zor::widgets;
using zor::TZorAppOpt;
using zor::TZorOption;

namespace {

class PlacementTest : public testing::Test {
protected:
    zor::test::TempDir dir;
    std::string file = (dir / "PDF.xml").string();

    // An options file written by the options object itself, with a few
    // sections set.
    void WriteOptions() {
        auto options = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "ZorvoPdf", &TZorAppOpt::StaticClass(), ".spx");
        options->BASE_DE_DATOS().Usuario = "JUAN";
        options->BASE_DE_DATOS().Conexion = "servidor:/datos/empresa.fdb";
        options->Save(file);
    }
};

TEST_F(PlacementTest, NormalMaximisedAndMinimisedRoundTrip) {
    PlacementStore store(file);
    const Placement placements[] = {
        {40, 60, 500, 350, WindowState::Normal, false},
        {10, 20, 640, 480, WindowState::Normal, true},
        {70, 80, 300, 200, WindowState::Minimized, false},
    };
    const char* names[] = {"FormLote", "FormTarea", "FormDocumento"};
    for (int i = 0; i < 3; ++i) store.Save(names[i], placements[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store.Load(names[i]), placements[i]) << names[i];
    EXPECT_EQ(store.Load("FormOtro"), std::nullopt);

    // Saved again: the element is updated, not doubled.
    store.Save("FormLote", placements[1]);
    EXPECT_EQ(store.Load("FormLote"), placements[1]);
    std::string text = zor::test::ReadFile(file);
    EXPECT_EQ(text.find("<FormLote"), text.rfind("<FormLote"));
}

TEST_F(PlacementTest, WindowsRestoreToTheStateTheUserLeft) {
    QWidget window;
    window.setGeometry(50, 60, 320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Placement normal = CapturePlacement(&window);
    EXPECT_EQ(normal, (Placement{60, 50, 320, 240, WindowState::Normal, false}));

    window.showMaximized();
    QTest::qWait(20);
    Placement maximised = CapturePlacement(&window);
    EXPECT_TRUE(maximised.wasMaximized);
    EXPECT_EQ(maximised.state, WindowState::Normal);
    EXPECT_EQ(QRect(maximised.left, maximised.top, maximised.width, maximised.height), QRect(50, 60, 320, 240));

    QWidget restored;
    EXPECT_EQ(RestorePlacement(&restored, maximised), Qt::WindowMaximized);
    EXPECT_EQ(restored.geometry(), QRect(50, 60, 320, 240));
    EXPECT_EQ(RestorePlacement(&restored, {70, 80, 300, 200, WindowState::Minimized, false}), Qt::WindowNoState);
    EXPECT_EQ(RestorePlacement(&restored, normal), Qt::WindowNoState);
}

TEST_F(PlacementTest, APositionOffEveryScreenIsCentredOnTheWorkArea) {
    QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const Placement cases[] = {
        {100, -5000, 301, 200},                        // left of every screen
        {workArea.height() + 10, 100, 300, 201},       // below
        {100, workArea.width() + 10, 300, 200},        // right
    };
    for (const Placement& stored : cases) {
        QWidget window;
        RestorePlacement(&window, stored);
        QPoint expected = CentredTopLeft(QSize(stored.width, stored.height), workArea);
        EXPECT_EQ(window.geometry(), QRect(expected, QSize(stored.width, stored.height)));
        EXPECT_TRUE(workArea.contains(window.geometry().topLeft()));
    }
    // Halves round to even: (800 - 301) / 2 = 249.5 gives 250... on an even
    // work area; checked on literal numbers.
    EXPECT_EQ(CentredTopLeft(QSize(301, 201), QRect(0, 0, 800, 600)), QPoint(250, 200));
    EXPECT_EQ(CentredTopLeft(QSize(303, 203), QRect(0, 0, 800, 600)), QPoint(248, 198));
}

TEST_F(PlacementTest, TheRestOfTheOptionsFileStaysByteForByte) {
    WriteOptions();
    const std::string before = zor::test::ReadFile(file);
    PlacementStore store(file);
    store.Save("FormLote", {1, 2, 3, 4});
    std::string after = zor::test::ReadFile(file);
    ASSERT_NE(after, before);
    // Without the new element and the line it sits on, the file is what it was.
    std::string without = std::regex_replace(after, std::regex("\n[ ]*<FormLote [^>]*/>"), "");
    EXPECT_EQ(without, before);
    // Updating an existing element changes nothing else either.
    store.Save("FormLote", {5, 6, 7, 8});
    std::string again = zor::test::ReadFile(file);
    EXPECT_EQ(std::regex_replace(again, std::regex("\n[ ]*<FormLote [^>]*/>"), ""), before);
}

TEST_F(PlacementTest, PlacementsSurviveTheOptionsObjectsSaveAtExit) {
    WriteOptions();
    {
        auto options = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "ZorvoPdf", &TZorAppOpt::StaticClass(), ".spx");
        options->Load(file);
        PlacementStore(file).Save("FormLote", {11, 12, 300, 200, WindowState::Normal, true});
        options->BASE_DE_DATOS().Usuario = "PEDRO";
        options->SetModified(true);
    }  // the options object writes itself back here
    std::string text = zor::test::ReadFile(file);
    EXPECT_NE(text.find("PEDRO"), std::string::npos);
    EXPECT_EQ(PlacementStore(file).Load("FormLote"), (Placement{11, 12, 300, 200, WindowState::Normal, true}));
}

TEST_F(PlacementTest, ANewFileIsTheOwnersOnlyAndAnExistingOneKeepsItsMode) {
    PlacementStore store(file);
    store.Save("FormLote", {1, 2, 3, 4});
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_NE(zor::test::ReadFile(file).find("<CONFIG>"), std::string::npos);
    store.Save("FormTarea", {1, 2, 3, 4});
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A file whose text is no XML (damaged while the program runs): the save
// keeps it aside as ".damaged", as the options object's save does, and
// writes a new one with the placement; nothing to tell the user.
TEST_F(PlacementTest, ADamagedFileIsKeptAsideAndANewOneWritten) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", "<CONFIG><roto"},
        {"empty", ""},
        {"no element", "<?xml version=\"1.0\"?>\n"},
        {"plain text", "Top=1 Left=2"},
        // Well formed, but past an options file's size: never parsed.
        {"over 1 MB", "<CONFIG><FormLote Top=\"1\" Left=\"1\" Width=\"9\" Height=\"9\"/>" +
                          std::string(1 << 20, ' ') + "</CONFIG>"},
    };
    for (const auto& [what, damaged] : cases) {
        zor::test::TempDir folder;
        const std::string path = (folder / "PDF.xml").string();
        zor::test::WriteFile(path, damaged);
        PlacementStore store(path);
        EXPECT_EQ(store.Load("FormLote"), std::nullopt) << what;
        ScriptedPrompter prompter;
        EXPECT_NO_THROW(store.Save("FormLote", {1, 2, 3, 4})) << what;
        EXPECT_EQ(zor::test::ReadFile(path + ".damaged"), damaged) << what;
        EXPECT_EQ(store.Load("FormLote"), (Placement{1, 2, 3, 4})) << what;
        store.SaveValue("FormLote", "PanelDet.Height", 90);
        EXPECT_EQ(store.LoadValue("FormLote", "PanelDet.Height"), 90) << what;
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged1")) << what << ": kept once";
        EXPECT_TRUE(prompter.Asked.empty()) << what;
    }
    zor::test::WriteFile(file, "<CONFIG><FormLote Top=\"x\" Left=\"1\" Width=\"2\" Height=\"3\"/></CONFIG>");
    EXPECT_EQ(PlacementStore(file).Load("FormLote"), std::nullopt);
}

// A save that cannot be written (the name is a folder) never raises into the
// closing window: the user is told once for the file, however many windows
// close after.
TEST_F(PlacementTest, ASaveThatFailsIsToldOnceAndNeverRaises) {
    std::filesystem::create_directory(file);
    ScriptedPrompter prompter;
    PlacementStore store(file);
    EXPECT_NO_THROW(store.Save("FormLote", {1, 2, 3, 4}));
    EXPECT_NO_THROW(store.Save("FormTarea", {1, 2, 3, 4}));
    EXPECT_NO_THROW(store.SaveValue("FormLote", "PanelDet.Height", 90));
    ASSERT_EQ(prompter.Asked.size(), 1u);
    EXPECT_EQ(prompter.Asked[0].rfind("MsgError: No se puede guardar la posición de las ventanas en " + file, 0), 0u)
        << prompter.Asked[0];
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace

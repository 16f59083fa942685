// The single-instance check: its name, its parameter text, the server in
// this process, and whole starts of the program in processes of their own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "database/zorcreatedb.h"
#include "framework/shell/uniqueinstanceraw.h"
#include "platform/firebird/fbdatabase.h"
#include "tests/framework/shell/startupfixture.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The server a check starts lives to the end of the application object,
// and a process starts one only; each test's server goes with the test, so
// that the next test in the same process can start its own.
class SingleInstance : public ::testing::Test {
protected:
    void TearDown() override {
        for (QLocalServer* server :
             QCoreApplication::instance()->findChildren<QLocalServer*>(Qt::FindDirectChildrenOnly))
            delete server;
    }
};

TEST_F(SingleInstance, NameAndParameterText) {
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(SingleInstanceServerId("ZorvoPdf"), "tuniqueinstance_ZorvoPdf_" + uid);
    EXPECT_EQ(SingleInstanceServerId(""), "tuniqueinstance_test_framework_shell_" + uid);
    EXPECT_EQ(SingleInstanceParams({"-c", "KEY"}), "-c|KEY|");
    EXPECT_EQ(SingleInstanceParams({}), "");
    // One identity per user data folder: another HOME is another instance.
    const std::string propia = InstanceIdentifier("ZorvoPdf", "/home/ana/.local/share");
    EXPECT_EQ(propia.size(), std::string("ZorvoPdf_").size() + 8);
    EXPECT_TRUE(propia.starts_with("ZorvoPdf_")) << propia;
    EXPECT_EQ(InstanceIdentifier("ZorvoPdf", "/home/ana/.local/share"), propia);
    EXPECT_NE(InstanceIdentifier("ZorvoPdf", "/tmp/prueba/share"), propia);
}

TEST_F(SingleInstance, SecondCheckFindsTheServerOfTheFirst) {
    const std::string name = "zorvoprueba_" + TestName();
    EXPECT_FALSE(CheckSingleInstance(name, false, false)) << "nothing runs yet";
    EXPECT_FALSE(CheckSingleInstance(name, false, false)) << "asking starts nothing";
    EXPECT_FALSE(CheckSingleInstance(name, false, true));
    EXPECT_TRUE(CheckSingleInstance(name, false, false));
    EXPECT_TRUE(CheckSingleInstance(name, false, true));
    EXPECT_FALSE(CheckSingleInstance(name + "_otro", false, false));
}

TEST_F(SingleInstance, ServerTracesTheMessagesItGets) {
    TraceCapture trace(tlTrace);
    const std::string name = "zorvoprueba_" + TestName();
    ASSERT_FALSE(CheckSingleInstance(name, false, true));
    EXPECT_TRUE(CheckSingleInstance(name, true, false));
    const QDeadlineTimer deadline(5000);
    while (!trace.Contains("IPC message") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(trace.Contains("(trace  , 00000): IPC message\r\n")) << trace.Text();
}

// Starts of the program (startup_probe runs the main program's steps) in a
// company whose database the embedded engine opens.
class ProgramStart : public SingleInstance {
protected:
    void SetUp() override {
        const fs::path config = fs::path(std::getenv("XDG_CONFIG_DIRS")) / "startup_probe";
        fs::create_directories(config);
        WriteFile(config / "startup_probe.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
                  "  <INSTALACION Instalaciones=\"EMP|" + database_.FilePath().string() + "|E\" />\n"
                  "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n</CONFIG>\n");
    }

    const std::string title_ = "zorvoprueba_" + TestName();

    void Launch(QProcess& process, bool stay) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZOR_PROBE_NOMBRE_APP", QString::fromStdString(title_));
        if (stay) environment.insert("ZOR_PROBE_STAY", "1");
        process.setProcessEnvironment(environment);
        process.start(ZOR_STARTUP_PROBE, QStringList());
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Runs a start to its end: its exit status.
    int RunToEnd() const {
        QProcess process;
        Launch(process, false);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");
        return process.exitCode();
    }

    // The user data folder, which scopes the probe's instance.
    static std::string ProbeDataFolder() { return std::getenv("XDG_DATA_HOME"); }

    std::string Trace() const {
        return ReadFile(fs::path(std::getenv("XDG_DATA_HOME")) / "startup_probe" / "EMP" /
                        "startup_probe.log");
    }

    FbTestDatabase database_;
};

// The test holds both the instance and the database (the embedded engine
// lets no other process open it): the second start ends quietly, without
// trying to log in.
TEST_F(ProgramStart, SecondInstanceEndsWithoutOpeningTheDatabase) {
    FbDatabase held;
    held.SetDatabaseName(database_.ConnectionString());
    held.SetLoginPrompt(false);
    held.SetParam("user_name", "SYSDBA");
    held.Open();
    ASSERT_FALSE(CheckSingleInstance(InstanceIdentifier(title_, ProbeDataFolder()), false, true));
    EXPECT_EQ(RunToEnd(), 3);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("): Ya estamos funcionando, cerrar.\r\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("TestDB"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("No se puede conectar"), std::string::npos) << trace;
}

// An instance killed outright leaves nothing behind that would stop the
// next start.
TEST_F(ProgramStart, NextStartSucceedsAtOnceAfterTheHolderIsKilled) {
    QProcess holder;
    Launch(holder, true);
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().toStdString(), "ARRANCADO\n") << holder.readAllStandardError().toStdString();
    EXPECT_EQ(RunToEnd(), 3) << "while the holder runs";
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(RunToEnd(), 0);
}

// The copy in the installation folder finds a newer version in the database:
// it starts the per-user copy and ends before the single-instance check.
TEST_F(ProgramStart, LauncherStartsTheUpdatedCopyAndEnds) {
    fs::remove(database_.FilePath());
    {
        EngineAllocationsKept engine;
        CreateZorDatabase(database_.FilePath().string(), {"SYSDBA", ""}, false);
    }
    StoreProgram(database_.FilePath(), "STARTUP_PROBE", "99.0", RecordingProgram("99.0"));
    const fs::path config = fs::path(std::getenv("XDG_CONFIG_DIRS")) / "startup_probe";
    WriteFile(config / "startup_probe.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
              "  <INSTALACION CarpetaFicheros=\"" + fs::path(ZOR_STARTUP_PROBE).parent_path().string() +
                  "\" Instalaciones=\"EMP|" + database_.FilePath().string() + "|E\" />\n"
                  "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n</CONFIG>\n");
    EXPECT_EQ(RunToEnd(), 3);
    EXPECT_NE(Trace().find("): Cerrar, porque hemos arrancado otra instancia del programa.\r\n"),
              std::string::npos)
        << Trace();
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "startup_probe" / "EMP";
    EXPECT_EQ(ArgumentsOf(folder / "startup_probe"), "-x\n" + (folder / "startup_probe.xml").string() + "\n");
}

}  // namespace
}  // namespace zor::test

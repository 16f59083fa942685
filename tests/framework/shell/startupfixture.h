#pragma once
// A start of the program in the private HOME and XDG tree of the test: an
// installation folder with a stand-in executable carrying a version marker,
// the start options written where the start-up looks for them, and the
// access service's port pointed at a port where nothing listens (or at a
// stand-in of the service).

#include <arpa/inet.h>
#include <zlib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QThread>

#include "foundation/trace.h"
#include "framework/shell/unitinitappbase.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {

namespace fs = std::filesystem;

inline constexpr const char* kProgram = "zorvoprueba";

// The bytes of a program of ours at a version: our programs carry the
// marker GetFileVers reads. With a body it is a shell script.
inline std::string ProgramText(const std::string& version, const std::string& script = "") {
    return "#!/bin/sh\n" + script + "\nexit 0\n# \x01" "FILEVERSION=" + version +
           std::string(1, '\0') + "\n";
}

// A program that writes the arguments it was started with, one a line, into
// "<its own path>.args".
inline std::string RecordingProgram(const std::string& version) {
    return ProgramText(version, "printf '%s\\n' \"$@\" > \"$0.args\"");
}

// Waits for a started recording program's record.
inline std::string ArgumentsOf(const fs::path& program) {
    const fs::path record = program.string() + ".args";
    const QDeadlineTimer deadline(20000);
    while (!fs::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
    QThread::msleep(50);
    return ReadFile(record);
}

// Runs one statement on the database as SYSDBA, its parameters set by
// bind, and commits it.
inline void ExecuteOn(const fs::path& database, const std::string& sql,
                      const std::function<void(FbStatement&)>& bind = {}) {
    FbDatabase connection;
    connection.SetDatabaseName(database.string());
    connection.SetLoginPrompt(false);
    connection.SetParam("user_name", "SYSDBA");
    connection.Open();
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&connection);
    transaction.StartTransaction();
    FbStatement statement(&connection, &transaction);
    statement.SetSQL(sql);
    if (bind) bind(statement);
    statement.ExecQuery();
    transaction.Commit();
}

// Stores a program in EJECUTABLES as the table holds them: compressed.
inline void StoreProgram(const fs::path& database, const std::string& name,
                         const std::string& version, const std::string& content) {
    uLongf size = compressBound(content.size());
    std::vector<uint8_t> bytes(size);
    compress2(bytes.data(), &size, reinterpret_cast<const Bytef*>(content.data()), content.size(),
              Z_BEST_COMPRESSION);
    bytes.resize(size);
    ExecuteOn(database,
              "insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_FECHA, EJEC_BINARY) "
              "values (:N, :V, current_timestamp, :B)",
              [&](FbStatement& insert) {
                  insert.ParamByName("N").SetAsString(name);
                  insert.ParamByName("V").SetAsString(version);
                  insert.ParamByName("B").SetAsBytes(bytes);
              });
}

inline mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A TCP port on 127.0.0.1 where nothing listens: a connection is refused at
// once.
inline int ClosedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepEngineForLeakCheck();
        WriteFile(Program(), ProgramText("2.1.0.4"));
        fs::permissions(Program(), fs::perms::owner_all);
        accessPort_ = ClosedPort();
    }
    void TearDown() override { SetTrace(TraceSettings{}); }

    static fs::path Env(const char* name) { return std::getenv(name); }
    static fs::path DataHome() { return Env("XDG_DATA_HOME"); }
    static fs::path SystemConfig() { return Env("XDG_CONFIG_DIRS"); }
    // The per-user folder of the program and of an installation.
    static fs::path UserFolder() { return DataHome() / kProgram; }
    static fs::path InstallationFolder(const std::string& key) { return UserFolder() / key; }
    // The start options file the start-up finds without arguments.
    static fs::path SystemOptions() { return SystemConfig() / kProgram / (std::string(kProgram) + ".xml"); }

    // An empty database where the built-in installation keeps its own, so
    // that the start-up need not create it.
    static void PlaceBuiltInDatabase() {
        fs::create_directories(InstallationFolder("INS"));
        fs::copy_file(FbTemplateDatabase(), InstallationFolder("INS") / "ruzins.fdb",
                      fs::copy_options::skip_existing);
    }

    fs::path ProgramFolder() const { return installation_.Path(); }
    fs::path Program() const { return installation_ / kProgram; }

    static void WriteOptions(const fs::path& file, const std::string& sections) {
        fs::create_directories(file.parent_path());
        WriteFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n" + sections +
                            "</CONFIG>\n");
    }

    StartupPlatform Platform(std::vector<std::string> arguments = {}) const {
        StartupPlatform platform;
        platform.ExecutablePath = Program().string();
        platform.Arguments = std::move(arguments);
        platform.CurrentFolder = ProgramFolder().string();
        platform.HomeFolder = Env("HOME").string();
        platform.SystemConfigFolder = SystemConfig().string();
        platform.UserDataFolder = DataHome().string();
        platform.AccessService.Port = accessPort_;
        return platform;
    }

    // A title of its own per test: the single-instance name derives from it.
    static InitAppParams Params() {
        InitAppParams params;
        params.CodApp = "PDF";
        params.NombreApp =
            std::string("zorvoprueba_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        params.SXFExt = ".spx";
        return params;
    }

    template <class T = TInitAppBase>
    std::unique_ptr<T> Start(std::vector<std::string> arguments = {}) {
        return CreateInitApp<T>(Params(), Platform(std::move(arguments)));
    }

    // The message of what Start raises, or "" when it succeeds.
    template <class T = TInitAppBase>
    std::string StartError(std::vector<std::string> arguments = {}) {
        try {
            Start<T>(std::move(arguments));
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    int accessPort_ = 0;

private:
    TempDir installation_;
};

}  // namespace zor::test

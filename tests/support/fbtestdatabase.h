#pragma once
// A fresh Firebird database file for one test, removed with its folder when
// the object goes. The file is a copy of the empty template database that
// the test build makes once (WIN1252 default character set, page size
// 8192), so a test pays a file copy instead of a database creation.
//
// The embedded engine locks a file per process, so every test process works
// on its own copy, and a copy opened through the loopback server lives in a
// folder that user firebird may write.

#include <filesystem>
#include <string>

#include "tests/support/tempdir.h"

namespace zor::test {

// The loopback server's port, as the connection texts name it.
constexpr int kPuertoServidor = 3050;

enum class FbAccess {
    Embedded,  // the engine inside the test process: a bare local path
    Loopback,  // the server on 127.0.0.1: "localhost/3050:" + path
};

class FbTestDatabase {
public:
    explicit FbTestDatabase(FbAccess access = FbAccess::Embedded);

    FbAccess Access() const { return access_; }
    const std::filesystem::path& FilePath() const { return file_; }
    // The text a client attaches with.
    std::string ConnectionString() const;

    // The credentials the loopback server accepts, from ZOR_FB_USER and
    // ZOR_FB_PASSWORD as scripts/test exports them. The embedded engine
    // takes the user name and ignores the password.
    static std::string User();
    // Raises when ZOR_FB_PASSWORD is not set, so that a loopback test run
    // outside scripts/test fails with a clear message instead of a login
    // error.
    static std::string Password();

private:
    FbAccess access_;
    TempDir folder_;
    std::filesystem::path file_;
};

// The path of the template database made by the build.
std::filesystem::path FbTemplateDatabase();

// Lets LeakSanitizer check a process that used the engine: before its final
// scan, every loaded library is pinned and the engine shut down. Every test
// database calls it; a program the tests start that opens a database calls
// it itself.
void KeepEngineForLeakCheck();

}  // namespace zor::test

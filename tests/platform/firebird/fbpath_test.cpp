// Database files whose path holds characters outside ASCII (a home folder
// named after its user, "José"): the path is the file system's UTF-8 bytes,
// whatever the connection's character set. The client reads a file name in
// the locale's code page, so the test runs under a UTF-8 locale, as the
// program does under the user's.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fbdatabase.h"
#include "fbstatement.h"
#include "fbtestdatabase.h"
#include "fbtransaction.h"
#include "tempdir.h"

namespace zor::test {
namespace {

void Configure(FbDatabase& database, const std::filesystem::path& file) {
    database.SetDatabaseName(file.string());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=" + FbTestDatabase::User());
    database.AddParam("password=embedded");
    database.AddParam("lc_ctype=WIN1252");
}

class Utf8Locale {
public:
    Utf8Locale() : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) throw std::runtime_error("no C.UTF-8 locale");
    }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

TEST(FbDatabasePath, FileInAFolderNamedOutsideAscii) {
    Utf8Locale locale;
    TempDir folder;
    const std::filesystem::path home = folder / "José Muñoz";
    std::filesystem::create_directory(home);

    const std::filesystem::path copied = home / "copia.fdb";
    std::filesystem::copy_file(FbTemplateDatabase(), copied);
    FbDatabase attached;
    Configure(attached, copied);
    attached.Open();
    EXPECT_TRUE(attached.Connected());
    attached.Close();

    const std::filesystem::path created = home / "nueva.fdb";
    FbDatabase made;
    Configure(made, created);
    made.CreateDatabase();
    made.Close();
    EXPECT_TRUE(std::filesystem::exists(created));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), std::filesystem::directory_iterator()), 2);
}

}  // namespace
}  // namespace zor::test

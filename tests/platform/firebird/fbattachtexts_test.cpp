// Attach texts outside ASCII: a database under a home folder named after its
// user ("José Muñoz"), a user name "MUÑOZ". They go as UTF-8 whatever the
// connection's character set: the client reads them in the locale's code
// page, which it takes at its first use in the process, so the test
// executables run under a UTF-8 locale from the start (tests/main), as the
// program does under the user's.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/scopedlocale.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

void Configure(FbDatabase& database, const std::filesystem::path& file,
               const std::string& user = FbTestDatabase::User()) {
    database.SetDatabaseName(file.string());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=" + user);
    database.AddParam("password=embedded");
    database.AddParam("lc_ctype=WIN1252");
}

TEST(FbAttachTexts, FileInAFolderNamedOutsideAscii) {
    ScopedLocale locale(LC_CTYPE, "C.UTF-8");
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
}

TEST(FbAttachTexts, UserNameOutsideAscii) {
    ScopedLocale locale(LC_CTYPE, "C.UTF-8");
    FbTestDatabase file;
    FbDatabase database;
    Configure(database, file.FilePath(), "MUÑOZ");
    database.Open();
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    FbStatement user(&database, &transaction);
    user.SetSQL("select CURRENT_USER from RDB$DATABASE");
    user.ExecQuery();
    EXPECT_EQ(user.Fields(0).AsString(), "MUÑOZ");
}

}  // namespace
}  // namespace zor::test

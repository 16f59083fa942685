// Creating databases from scripts: a broken script is reported at its line
// and leaves nothing behind, an existing database is never touched, and the
// default database appears once, complete, in the user's data folder.

#include "database/zorcreatedb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "database/zorscriptrunner.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using zor::DatabaseLogin;
using zor::EmbeddedText;
using zor::EScriptError;
using zor::test::EngineAllocationsKept;
using zor::test::FbAccess;
using zor::test::FbTestDatabase;

// Creates real databases from scripts and then looks at the disk and the data: what a failed
// creation leaves behind, what a successful one contains, and where the default database is put.
// The tests that call the creation functions with a prepared file delete it first, except the one
// that checks that an existing file is respected. Each call that creates a database runs while an
// EngineAllocationsKept object is alive. A password is given only for loopback access, and
// embedded access gets an empty one.
DatabaseLogin LoginFor(FbAccess access) {
    return {FbTestDatabase::User(),
            access == FbAccess::Loopback ? FbTestDatabase::Password() : std::string()};
}

// The schema followed by one more script; what CreateDatabaseFromScripts
// raised, if anything.
std::optional<EScriptError> CreateWithExtraScript(const FbTestDatabase& file, std::string_view name,
                                                  std::string_view script) {
    // The extra script goes last, so the tables of the schema already exist when it runs.
    std::vector<EmbeddedText> scripts = zor::SchemaScripts();
    scripts.push_back({name, script});
    // The test database starts out as a file, and creation refuses to work over an existing one.
    fs::remove(file.FilePath());
    EngineAllocationsKept engine;
    try {
        zor::CreateDatabaseFromScripts(file.ConnectionString(), LoginFor(file.Access()), scripts);
    } catch (const EScriptError& error) {
        // Only a script error is handed back. Any other exception passes through and fails the
        // test.
        return error;
    }
    // An empty result means that the database was created without an error.
    return std::nullopt;
}

// Two statements, then one whose error the server finds only when it runs
// (line 8); a procedure body before it whose ":NAME" references must reach
// the server as written.
constexpr std::string_view kBrokenScript =
    "-- a script that fails half-way\n"
    "insert into SS_TIPO_TAREA (CODIGO, NOMBRE) values ('X', 'uno; dos');\n"
    "SET TERM ^ ;\n"
    "create procedure P_PRUEBA (A integer) returns (B integer) as\n"
    "begin B = :A + 1; suspend; end^\n"
    "SET TERM ; ^\n"
    "\n"
    "insert into SS_TIPO_TAREA (CODIGO, NOMBRE)\n"
    "  values ('X', 'repetido');\n";

void BrokenScriptIsReportedAtItsLineAndLeavesNoDatabase(FbAccess access) {
    FbTestDatabase file(access);
    // The script sets several traps before its real error. The semicolon in 'uno; dos' must not
    // end the statement, and the one inside the procedure body must not either while the
    // terminator is ^. The second insert then repeats the key 'X' that the first one stored.
    std::optional<EScriptError> error = CreateWithExtraScript(file, "99_roto.sql", kBrokenScript);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->ScriptName(), "99_roto.sql");
    EXPECT_EQ(error->Line(), 8);
    EXPECT_THAT(error->Message(), StartsWith("Error en la línea 8 del script 99_roto.sql: "));
    // The name of the violated key can only come from the server, so its own message must be part
    // of the reported error.
    EXPECT_THAT(error->Message(), HasSubstr("PK_SS_TIPO_TAREA"));
    EXPECT_FALSE(fs::exists(file.FilePath()));
    // An empty folder also rules out a leftover file under some other name.
    EXPECT_TRUE(fs::is_empty(file.FilePath().parent_path()));
}

TEST(CreateDatabase, BrokenScriptIsReportedAtItsLineAndLeavesNoDatabase) {
    BrokenScriptIsReportedAtItsLineAndLeavesNoDatabase(FbAccess::Embedded);
}

TEST(CreateDatabaseLoopback, BrokenScriptIsReportedAtItsLineAndLeavesNoDatabase) {
    BrokenScriptIsReportedAtItsLineAndLeavesNoDatabase(FbAccess::Loopback);
}

TEST(CreateDatabase, ScriptThatCannotBeSplitLeavesNoDatabase) {
    FbTestDatabase file;
    std::optional<EScriptError> error = CreateWithExtraScript(
        file, "99_roto.sql", "select 1 from RDB$DATABASE;\ninsert into T values ('abc);\n");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Line(), 0);
    EXPECT_EQ(error->Message(),
              "Error en el script 99_roto.sql: Literal sin cerrar en la línea 2 del script.");
    EXPECT_FALSE(fs::exists(file.FilePath()));
}

TEST(CreateDatabase, ExistingDatabaseIsLeftAlone) {
    FbTestDatabase file;  // a copy of the empty template
    const auto size = fs::file_size(file.FilePath());
    EngineAllocationsKept engine;
    EXPECT_THROW(zor::CreateZorDatabase(file.ConnectionString(), LoginFor(file.Access()), false),
                 zor::Exception);
    // Asserted first, because asking for the size of a missing file would throw.
    ASSERT_TRUE(fs::exists(file.FilePath()));
    EXPECT_EQ(fs::file_size(file.FilePath()), size);
}

TEST(CreateDatabase, SchemaWithoutDemoHasNoCompany) {
    FbTestDatabase file;
    // Removes the prepared file so that the database can be created from nothing.
    fs::remove(file.FilePath());
    {
        EngineAllocationsKept engine;
        zor::CreateZorDatabase(file.ConnectionString(), LoginFor(file.Access()), false);
    }
    zor::FbDatabase database;
    database.SetDatabaseName(file.ConnectionString());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=" + FbTestDatabase::User());
    database.Open();
    zor::FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    zor::FbStatement statement(&database, &transaction);
    // RDB$DATABASE has a single row, so the three counts come back as one record.
    statement.SetSQL(
        "select (select count(*) from EMPRESA), (select count(*) from Z_FORM_TIPO), "
        "(select count(*) from Z_DIC_TABLAS) from RDB$DATABASE");
    statement.ExecQuery();
    EXPECT_EQ(statement.Fields(0).AsInteger(), 0);  // start-up asks for a company of its own
    EXPECT_EQ(statement.Fields(1).AsInteger(), 5);
    EXPECT_GT(statement.Fields(2).AsInteger(), 0);
}

// Sets an environment variable for one test, and puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may stop being
        // valid once the variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass literals.
    const char* name_;
    // Empty when the variable did not exist before, so the destructor removes it instead of
    // leaving it set to an empty text.
    std::optional<std::string> old_;
};

TEST(DefaultDatabase, LivesInTheUsersDataFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/datos/ana", "/home/ana", "/datos/ana/zorvo/zorvo.fdb"},
        {"", "/home/ana", "/home/ana/.local/share/zorvo/zorvo.fdb"},
        {nullptr, "/home/ana", "/home/ana/.local/share/zorvo/zorvo.fdb"},
    };
    for (const Case& c : cases) {
        // Both variables are put back at the end of each round, before the next case sets its own.
        // An empty XDG_DATA_HOME must count as unset and fall back to the folder under HOME.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(zor::DefaultDatabasePath(), fs::path(c.expected))
            << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(DefaultDatabase, IsCreatedOnceWithTheDemo) {
    zor::test::TempDir folder;
    // Declared after the folder, so the variable is restored before the folder goes away.
    ScopedEnv dataHome("XDG_DATA_HOME", folder.Path().c_str());
    const DatabaseLogin login{"SYSDBA", ""};
    fs::path path;
    {
        EngineAllocationsKept engine;
        path = zor::EnsureDefaultDatabase(login);
    }
    EXPECT_EQ(path, folder.Path() / "zorvo" / "zorvo.fdb");
    // Only the database: the file it was built under is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);

    // Counts the batches, then adds one.
    auto countAndAdd = [&](const std::string& code) {
        // Each call opens its own connection and lets it go on return, so what it counts comes
        // from the database file and not from an earlier session.
        zor::FbDatabase database;
        database.SetDatabaseName(path.string());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=SYSDBA");
        database.Open();
        zor::FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        zor::FbStatement statement(&database, &transaction);
        statement.SetSQL("select count(*) from SS_LOTE");
        statement.ExecQuery();
        // Read before the statement is given new SQL, which replaces this result.
        const int count = statement.Fields(0).AsInteger();
        statement.SetSQL("insert into SS_LOTE (CODIGO) values (:CODIGO)");
        statement.ParamByName("CODIGO").SetAsString(code);
        statement.ExecQuery();
        transaction.Commit();
        return count;
    };
    EXPECT_EQ(countAndAdd("NUEVO"), 3);
    // A second start opens the same database.
    EXPECT_EQ(zor::EnsureDefaultDatabase(login), path);
    // The three demo batches plus the one added above. A database created again at the second
    // start would show 3.
    EXPECT_EQ(countAndAdd("OTRO"), 4);
}

}  // namespace

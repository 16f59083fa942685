// A cross-check of the scripts against Firebird's own tool: the embedded
// scripts load in isql-fb as well (the README's way of making a database on
// a server's machine), so our splitter and isql's agree on every statement.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "database/embeddedtext.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/tempdir.h"

namespace {

TEST(IsqlCrossCheck, ScriptsLoadInIsql) {
    zor::test::TempDir folder;
    const std::filesystem::path file = folder / "isql.fdb";
    const std::string output = (folder / "isql.out").string();
    // The client character set is fixed before the first script, because the scripts hold UTF-8
    // text while the database stores WIN1252.
    std::string input =
        "SET NAMES UTF8;\nCREATE DATABASE '" + file.string() + "' DEFAULT CHARACTER SET WIN1252;\n";
    // Schema before demo data, whose rows need the tables. The added line feed keeps one script's
    // last line apart from the next one's first.
    for (const auto* scripts : {&zor::SchemaScripts(), &zor::DemoScripts()}) {
        for (const zor::EmbeddedText& script : *scripts) input.append(script.Text).append("\n");
    }
    // With -bail isql stops at the first failing statement, so its exit status speaks for the
    // whole input.
    FILE* isql = popen(("isql-fb -q -bail -user SYSDBA > " + output + " 2>&1").c_str(), "w");
    ASSERT_NE(isql, nullptr);
    fwrite(input.data(), 1, input.size(), isql);
    // Closing the pipe gives isql its end of input and waits for it to finish, so the output file
    // and the database can be read afterwards.
    const int status = pclose(isql);
    // The lambda runs only when the check fails, and then adds what isql printed to the message.
    EXPECT_EQ(status, 0) << [&] {
        std::string text;
        if (FILE* out = std::fopen(output.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
                text.append(buffer, n);
            std::fclose(out);
        }
        return text;
    }();

    zor::FbDatabase database;
    database.SetDatabaseName(file.string());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=SYSDBA");
    database.AddParam("lc_ctype=WIN1252");
    database.Open();
    zor::FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    zor::FbStatement statement(&database, &transaction);
    statement.SetSQL(
        "select (select count(*) from SS_DOC_PARAM), (select NOMBRE from EMPRESA) from "
        "RDB$DATABASE");
    statement.ExecQuery();
    // The count shows that the rows arrived; the name, with its Ñ and ú, shows that the character
    // set did too.
    EXPECT_EQ(statement.Fields(0).AsInteger(), 5);
    EXPECT_EQ(statement.Fields(1).AsString(), "Distribuciones Ñandú, S.L.");
}

}  // namespace

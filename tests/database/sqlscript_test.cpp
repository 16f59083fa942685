/*
 * Checks how SplitScript cuts an SQL script into statements, each with its text and the line on
 * which it begins. One table pairs scripts with the statements expected from them. A second pairs
 * scripts that leave a literal, comment or identifier open with the message of the exception they
 * must raise.
 */
#include "database/sqlscript.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace {

using zor::ScriptStatement;
using zor::SplitScript;

struct SplitCase {
    const char* name;
    const char* script;
    // Lines count from 1 and are those of the statement's first character, so blank lines and
    // comments before it move the number on.
    std::vector<std::pair<std::string, int>> expected;  // text, line
};

const SplitCase splitCases[] = {
    {"plain statements with their lines", "create table A (X int);\n\ninsert into A values (1);\n",
     {{"create table A (X int)", 1}, {"insert into A values (1)", 3}}},
    {"terminator inside a literal", "insert into A values ('a;b');", {{"insert into A values ('a;b')", 1}}},
    {"doubled quote in a literal", "insert into A values ('it''s; ok');",
     {{"insert into A values ('it''s; ok')", 1}}},
    {"terminator inside a quoted identifier", "select \"a;b\" from A;", {{"select \"a;b\" from A", 1}}},
    {"comments alone start nothing", "-- header; text\n/* block;\n comment */\nselect 1 from A;",
     {{"select 1 from A", 4}}},
    {"comment inside a statement is kept", "select 1 -- one;\nfrom A;", {{"select 1 -- one;\nfrom A", 1}}},
    {"set term changes the terminator",
     "SET TERM ^ ;\ncreate procedure P as begin x = 1; end^\nSET TERM ; ^\nselect 1 from A;",
     {{"create procedure P as begin x = 1; end", 2}, {"select 1 from A", 4}}},
    {"set term in lower case", "set term !! ;\nselect 1 from A!!\nset term ; !!\n",
     {{"select 1 from A", 2}}},
    {"last statement without terminator", "select 1 from A;\nselect 2 from A",
     {{"select 1 from A", 1}, {"select 2 from A", 2}}},
    {"empty statements are skipped", ";;  ;\n", {}},
    {"lines counted through literals and comments", "insert into A values ('x\ny');\n/* a\nb */ select 1 from A;",
     {{"insert into A values ('x\ny')", 1}, {"select 1 from A", 4}}},
};

TEST(SplitScript, SplitsStatementsAsTheSchemaFilesAreWritten) {
    for (const SplitCase& c : splitCases) {
        std::vector<ScriptStatement> statements = SplitScript(c.script);
        // The loop below indexes c.expected by the statements found, so a differing count has to
        // stop the test here.
        ASSERT_EQ(statements.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < statements.size(); ++i) {
            EXPECT_EQ(statements[i].Text, c.expected[i].first) << c.name;
            EXPECT_EQ(statements[i].Line, c.expected[i].second) << c.name;
        }
    }
}

TEST(SplitScript, SomethingLeftOpenNamesTheLineWhereItBegins) {
    struct Case {
        const char* script;
        const char* message;
    } const cases[] = {
        {"select 1 from A;\ninsert into A values ('abc);", "Literal sin cerrar en la línea 2 del script."},
        {"\n\n/* never closed", "Comentario sin cerrar en la línea 3 del script."},
        {"select \"X from A;", "Identificador sin cerrar en la línea 1 del script."},
    };
    for (const Case& c : cases) {
        try {
            SplitScript(c.script);
            // Reached when SplitScript returns normally. The failure is recorded without ending
            // the test, so the remaining scripts still run.
            ADD_FAILURE() << "no error for " << c.script;
        } catch (const zor::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

}  // namespace

/*
 * Checks how a select is split into clauses and written back with added conditions and sorts. The
 * rewriting checks share one path: a TZorParsedSQL reads the text in its constructor, SetParam
 * stores entries by kind and name, and GetModSql joins them to the clauses read, while SQL() still
 * returns the original. The table cases go through Rewritten, which uses a new parser each time,
 * so no case sees the entries of another. The remaining tests look directly at the clauses, the
 * unions, the errors raised, the naming of entries and the reuse of token lists between
 * statements.
 */
#include "database/zorsqlparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zor::test {
namespace {

// One call of SetParam. Kind 0 goes to the WHERE and kind 1 to the ORDER BY; replace drops what
// the select has there, otherwise the value is joined to it.
struct Entry {
    int kind;
    std::string value;
    bool replace;
};

struct RewriteCase {
    const char* what;
    std::string sql;
    std::vector<Entry> entries;  // all named "USR"
    std::string expected;
};

// GoogleTest finds this through the namespace of the type, so a failing case is shown by its name
// and not as raw bytes.
void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.what;
}

// The shared name USR means that a second entry of the same kind would overwrite the first, so a
// case can carry one condition and one sort at most.
std::string Rewritten(const std::string& sql, const std::vector<Entry>& entries) {
    TZorParsedSQL parsed(sql);
    for (const Entry& entry : entries)
        parsed.SetParam(entry.kind, "USR", entry.value, entry.replace);
    return parsed.GetModSql();
}

// The output forms of the rewriting, then the cases of the faults mended.
const RewriteCase kRewriteCases[] = {
    {"condition joined to the WHERE",
     "SELECT A FROM T WHERE X = 1 ORDER BY A",
     {{0, "B > 2", false}},
     "SELECT A FROM T WHERE (X = 1) AND ((B > 2)) ORDER BY A"},
    {"WHERE made before ORDER BY",
     "SELECT A FROM T ORDER BY A",
     {{0, "B > 2", false}},
     "SELECT A FROM T WHERE (B > 2) ORDER BY A"},
    {"condition replacing the WHERE",
     "SELECT A FROM T WHERE X = 1",
     {{0, "B > 2", true}},
     "SELECT A FROM T WHERE (B > 2)"},
    {"sort replacing the ORDER BY",
     "SELECT A FROM T WHERE X = 1 ORDER BY A",
     {{1, "B DESC", true}},
     "SELECT A FROM T WHERE X = 1 ORDER BY B DESC"},
    {"sort item added",
     "SELECT A FROM T ORDER BY A",
     {{1, "B", false}},
     "SELECT A FROM T ORDER BY A,B"},
    {"clauses made in their places",
     "SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1 ROWS 10",
     {{0, "A > 0", false}, {1, "A", true}},
     "SELECT A FROM T WHERE (A > 0) GROUP BY A HAVING COUNT(*) > 1 ORDER BY A ROWS 10"},
    {"condition goes to the first select of a union",
     "SELECT A FROM T WHERE X = 1 UNION ALL SELECT B FROM U ORDER BY 1",
     {{0, "A > 0", false}},
     "SELECT A FROM T WHERE (X = 1) AND ((A > 0)) UNION ALL SELECT B FROM U ORDER BY 1"},
    {"empty condition adds nothing", "SELECT A FROM T", {{0, "", false}}, "SELECT A FROM T"},
    {"lower-case keywords are found",
     "select a from t where x=1",
     {{0, "c", false}},
     "select a from t WHERE (x=1) AND ((c))"},
    {"a subquery does not split the WHERE",
     "SELECT A FROM T WHERE X IN (SELECT Y FROM Z WHERE W = 1)",
     {{0, "c", false}},
     "SELECT A FROM T WHERE (X IN (SELECT Y FROM Z WHERE W = 1)) AND ((c))"},
    {"the WITH body is no clause of the outer select",
     "WITH X AS (SELECT B FROM U WHERE C = 1) SELECT A FROM X",
     {{0, "c", false}},
     "WITH X AS (SELECT B FROM U WHERE C = 1) SELECT A FROM X WHERE (c)"},
    {"line breaks between clauses become blanks, inside a clause they stay",
     "SELECT A,\n  B\nFROM T\nWHERE X = 1",
     {{0, "c", false}},
     "SELECT A,\n  B FROM T WHERE (X = 1) AND ((c))"},
    {"UNION DISTINCT is written as UNION",
     "SELECT A FROM T UNION DISTINCT SELECT B FROM U",
     {{1, "1", false}},
     "SELECT A FROM T UNION SELECT B FROM U ORDER BY 1"},
    // A "--" remark on the last line, without a line feed, used to swallow
    // what the rewrite wrote after it: the filter was silently lost.
    {"remark at the end before a new WHERE",
     "SELECT A FROM T -- note",
     {{0, "B > 2", false}},
     "SELECT A FROM T -- note\nWHERE (B > 2)"},
    {"remark at the end of the WHERE",
     "SELECT A FROM T WHERE X = 1 -- note",
     {{0, "B > 2", false}},
     "SELECT A FROM T WHERE (X = 1 -- note\n) AND ((B > 2))"},
    {"remark at the end of the ORDER BY",
     "SELECT A FROM T ORDER BY A -- note",
     {{1, "B", false}},
     "SELECT A FROM T ORDER BY A -- note\n,B"},
    {"words of a final remark never become clauses",
     "SELECT A FROM T -- ORDER BY B",
     {{0, "c", false}, {1, "X", true}},
     "SELECT A FROM T -- ORDER BY B\nWHERE (c) ORDER BY X"},
    // A string that is just a bracket used to leave a bracket open, so the
    // WHERE was not found at depth 0.
    {"string literal bracket",
     "SELECT REPLACE(CODIGO, '(', '') FROM T WHERE X = 1",
     {{0, "c", false}},
     "SELECT REPLACE(CODIGO, '(', '') FROM T WHERE (X = 1) AND ((c))"},
    {"bracket in a comment",
     "SELECT A /* ( */ FROM T WHERE X = 1",
     {{0, "c", false}},
     "SELECT A /* ( */ FROM T WHERE (X = 1) AND ((c))"},
    {"bracket as a quoted name",
     "SELECT \"(\" FROM T WHERE X = 1",
     {{0, "c", false}},
     "SELECT \"(\" FROM T WHERE (X = 1) AND ((c))"},
    // A statement that began with a comment was left unfiltered while the
    // caller was told the filter was set.
    {"block comment before SELECT",
     "/* listado */ SELECT A FROM T",
     {{0, "c", false}},
     "/* listado */ SELECT A FROM T WHERE (c)"},
    {"remark lines before SELECT",
     "-- listado\n-- de prueba\nSELECT A FROM T",
     {{0, "c", false}},
     "-- listado\n-- de prueba\nSELECT A FROM T WHERE (c)"},
    // The condition of a statement ending in ";" was written after the ";".
    {"final semicolon", "SELECT A FROM T;", {{0, "c", false}}, "SELECT A FROM T WHERE (c);"},
    {"final semicolon and remark",
     "SELECT A FROM T ORDER BY A; -- fin",
     {{0, "c", false}, {1, "B", false}},
     "SELECT A FROM T WHERE (c) ORDER BY A,B; -- fin"},
    {"keywords in comments, strings and quoted names start no clause",
     "SELECT \"WHERE\", 'UNION' FROM T /*ORDER BY*/ /*WHERE*/",
     {{0, "c", false}},
     "SELECT \"WHERE\", 'UNION' FROM T /*ORDER BY*/ /*WHERE*/ WHERE (c)"},
};

class RewriteTable : public ::testing::TestWithParam<RewriteCase> {};

// The select's own condition and the added ones each get brackets: X = 1 with B > 2 becomes (X =
// 1) AND ((B > 2)). Without them an OR on either side would bind differently and change which
// records come back. Texts are compared in full, blanks and line feeds included.
TEST_P(RewriteTable, GivesTheText) {
    const RewriteCase& c = GetParam();
    EXPECT_EQ(Rewritten(c.sql, c.entries), c.expected);
}

// Each row of the table becomes a test of its own, so a failing row does not stop the others.
INSTANTIATE_TEST_SUITE_P(ParsedSql, RewriteTable, ::testing::ValuesIn(kRewriteCases));

TEST(ParsedSql, RewrittenTextKeepsTheRemarkWordsInsideTheRemark) {
    TZorParsedSQL parsed("SELECT A FROM T -- ORDER BY B");
    parsed.SetParam(0, "USR", "c", false);
    // Reads the rewritten text as a new statement. The line feed written after the remark is what
    // lets the WHERE be found here, while the ORDER BY inside the remark stays a remark.
    TZorParsedSQL again(parsed.GetModSql());
    ASSERT_NE(again.GetSelect(), nullptr);
    EXPECT_EQ(again.GetSelect()->OrderBy(), nullptr);
    ASSERT_NE(again.GetSelect()->Where(), nullptr);
    EXPECT_EQ(again.GetSelect()->Where()->SQL(), "WHERE (c)");
    // To this second parser (c) is the statement's own condition, so adding a sort leaves it as it
    // stands and puts the ORDER BY after it.
    again.SetParam(1, "USR", "X", true);
    EXPECT_EQ(again.GetModSql(), "SELECT A FROM T -- ORDER BY B\nWHERE (c) ORDER BY X");
}

TEST(ParsedSql, ClausesOfAUnion) {
    TZorParsedSQL parsed(
        "SELECT A FROM T UNION ALL SELECT B FROM U UNION SELECT C FROM V ORDER BY 1 ROWS 5");
    const TZorParsedSQLSelect* select = parsed.GetSelect();
    ASSERT_NE(select, nullptr);
    // The first select is not counted, so three selects make two unions.
    ASSERT_EQ(select->GetUnionCount(), 2);
    // The text of a union part starts at its UNION word, yet the part has clauses of its own, such
    // as its FROM.
    EXPECT_EQ(select->Union(0)->SQL(), "UNION ALL SELECT B FROM U");
    EXPECT_TRUE(select->Union(0)->IsUnion());
    EXPECT_TRUE(select->Union(0)->UnionAll());
    EXPECT_EQ(select->Union(0)->Tabs()->SQL(), "FROM U");
    EXPECT_FALSE(select->Union(1)->UnionAll());
    // The final ORDER BY and ROWS apply to the whole union, so they belong to the first select and
    // not to the last part.
    EXPECT_EQ(select->OrderBy()->SQL(), "ORDER BY 1");
    EXPECT_EQ(select->Rows()->SQL(), "ROWS 5");
    EXPECT_FALSE(parsed.IsModified());
}

TEST(ParsedSql, CommentsInsideAClauseBelongToIt) {
    TZorParsedSQL parsed("SELECT A -- columna\nFROM T /* tabla */ WHERE X = 1");
    // The line feed stays in the clause because it ends the remark; without it the FROM would
    // become part of the remark. The blank after the block comment is not needed and is left out.
    EXPECT_EQ(parsed.GetSelect()->SelectFlds()->SQL(), "SELECT A -- columna\n");
    EXPECT_EQ(parsed.GetSelect()->Tabs()->SQL(), "FROM T /* tabla */");
}

// The constructor itself raises. The message quotes the part that failed, so a bad second select
// is reported as "UNION SELECT 2" and not as the whole statement.
TEST(ParsedSql, SelectWithoutFromRaises) {
    for (const auto& [sql, message] : std::vector<std::pair<std::string, std::string>>{
             {"SELECT 1",
              "TZorParsedSQLSelect.Analyze error: No select tables found in \"SELECT 1\""},
             {"WITH X AS (SELECT 1 FROM T)",
              "TZorParsedSQLSelect.Analyze error: No select fields found in "
              "\"WITH X AS (SELECT 1 FROM T)\""},
             {"SELECT A FROM T UNION SELECT 2",
              "TZorParsedSQLSelect.Analyze error: No select tables found in \"UNION SELECT 2\""}}) {
        try {
            TZorParsedSQL parsed(sql);
            // Without this line a statement that raised nothing would pass unnoticed, as the
            // comparison sits in the catch.
            ADD_FAILURE() << "no error for " << sql;
        } catch (const EZorParser& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
}

// Without a select there is nowhere to put an entry, so SetParam stores nothing and the text comes
// back unchanged. The empty result does not tell this apart from a first entry on a real select,
// which also returns an empty string; GetSelect being null does. The quoted "SELECT" is a name and
// no keyword.
TEST(ParsedSql, OtherStatementsAreNeverModified) {
    for (const std::string sql : {"EXECUTE PROCEDURE P(1)", "UPDATE T SET A = 1 WHERE B = 2", "",
                                  "-- solo", "\"SELECT\" A FROM T", "/* x */ DELETE FROM T"}) {
        TZorParsedSQL parsed(sql);
        EXPECT_EQ(parsed.GetSelect(), nullptr) << sql;
        EXPECT_EQ(parsed.SetParam(0, "USR", "B > 2", false), "") << sql;
        EXPECT_EQ(parsed.SetParam(1, "USR", "B", true), "") << sql;
        EXPECT_FALSE(parsed.IsModified()) << sql;
        EXPECT_EQ(parsed.GetModSql(), sql);
    }
}

TEST(ParsedSql, EntriesByName) {
    TZorParsedSQL parsed("SELECT A FROM T WHERE X = 1");
    // SetParam returns the value held before under that name, so a first entry returns an empty
    // string.
    EXPECT_EQ(parsed.SetParam(0, "USR", "B > 2", false), "");
    EXPECT_EQ(parsed.SetParam(0, "USR", "B > 3", false), "B > 2");  // in place
    EXPECT_EQ(parsed.GetModSql(), "SELECT A FROM T WHERE (X = 1) AND ((B > 3))");
    parsed.SetParam(0, "OTRO", "C = 1", false);
    EXPECT_EQ(parsed.GetModSql(), "SELECT A FROM T WHERE (X = 1) AND ((B > 3) AND (C = 1))");
    // An entry with an empty value stays and still counts as a change.
    EXPECT_EQ(parsed.SetParam(0, "usr", "", false), "B > 3");
    EXPECT_EQ(parsed.GetModSql(), "SELECT A FROM T WHERE (X = 1) AND ((C = 1))");
    // Two entries remain: the emptied USR and OTRO.
    EXPECT_EQ(parsed.GetSelect()->Where()->GetParams(0)->Count(), 2);
    // Replace keeps only its own entry.
    parsed.SetParam(0, "USR", "D = 4", true);
    EXPECT_EQ(parsed.GetModSql(), "SELECT A FROM T WHERE (D = 4)");
    // No clause takes kind 7, so the value is ignored without an error.
    EXPECT_EQ(parsed.SetParam(7, "USR", "x", false), "");
    // The statement text never changes.
    EXPECT_EQ(parsed.SQL(), "SELECT A FROM T WHERE X = 1");
    EXPECT_TRUE(parsed.IsModified());
}

TEST(ParsedSql, TokenizerErrorsLeaveNoStatement) {
    EXPECT_THROW(TZorParsedSQL("SELECT A FROM T WHERE B = C/D"), EZorParser);
}

// Statements share the token lists of those already gone: one read after a
// longer statement (several blocks of tokens), after a failed one, or
// while another is alive, reads as if it were the first.
TEST(ParsedSql, StatementsReadOneAfterAnotherReadAlike) {
    std::string columns;
    // The 200 names and 199 commas make 399 tokens before the FROM, against a handful in the short
    // select.
    for (int i = 0; i < 200; ++i) columns += (i > 0 ? ", C" : "C") + std::to_string(i);
    const std::string longSelect = "select " + columns + " from T where A = 1";
    const std::string shortSelect = "select A from T where B in (select C from U) order by A";
    // The WHERE that was changed is written with its keyword in capitals; untouched clauses keep
    // the case they had, as the lower-case order by of the short select shows.
    const std::string longExpected = "select " + columns + " from T WHERE (A = 1) AND ((X = 1))";
    const std::string shortExpected =
        "select A from T WHERE (B in (select C from U)) AND ((X = 1)) order by A";
    // The parser is gone when the call returns, which frees its token lists for the next
    // statement.
    const auto rewritten = [](const std::string& sql) {
        TZorParsedSQL parsed(sql);
        parsed.SetParam(kParamWhere, "USR", "X = 1", false);
        return parsed.GetModSql();
    };
    // Repeating the sequence covers long after failed as well as short after long, since each
    // round ends with a statement that raises.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(rewritten(longSelect), longExpected);
        EXPECT_EQ(rewritten(shortSelect), shortExpected);
        EXPECT_THROW(TZorParsedSQL("SELECT A FROM T WHERE B = C/D"), EZorParser);
    }
    // This statement is changed only after another has been read and dropped, so its tokens must
    // not have been lent out in between.
    TZorParsedSQL alive(longSelect);
    EXPECT_EQ(rewritten(shortSelect), shortExpected);
    alive.SetParam(kParamWhere, "USR", "X = 1", false);
    EXPECT_EQ(alive.GetModSql(), longExpected);
}

TEST(ParsedSql, DebugText) {
    TZorParsedSQL parsed("SELECT A FROM T");
    EXPECT_EQ(parsed.GetSelect()->Tabs()->GetDebugText(), "TZorParsedSQLTabs: FROM T");
    // Only the start is compared, which leaves the token listing after it free to vary. The lines
    // are parted by a carriage return and a line feed.
    EXPECT_TRUE(parsed.GetDebugText().starts_with(
        "TZorParsedSQL: SELECT A FROM T\r\nTokenList: TZorTokenList ("));
}

}  // namespace
}  // namespace zor::test

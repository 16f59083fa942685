/*
 * Pins down which SELECT statements the scanner and parser accept, and what tree an accepted one
 * leaves behind. The two case tables go through parseMessage, which builds a new parser for each
 * row and compares only the error message. The SelectTree tests share one parser through parse(),
 * which resets it, runs it and returns the root of a tree that lives until the next reset. Further
 * tests cover the check of the context query made at FROM items, and SelectParserSession, which
 * lets one thread parse at a time. FakeMetadata stands in for the database throughout.
 */
#include "database/parserselect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/exception.h"
#include "tests/database/fakemetadata.h"

namespace zor::test {
namespace {

// Parses one statement with its own scanner and parser; the message of the
// failure, or "" when the statement is accepted.
std::string parseMessage(const std::string& text) {
    // Declared in order of dependence, so the parser is destroyed before the lexer and the context
    // it was built with.
    FakeMetadata metadata;
    TSelectParserUserData context(metadata);
    TSelectLexer lexer;
    TSelectParser parser(context, lexer, text);
    try {
        parser.Execute();
    } catch (const Exception& error) {
        // A failed parse must not expose a half-built tree, so both outcomes check Result() as
        // well as the message.
        EXPECT_EQ(parser.Result(), nullptr) << text;
        return error.Message();
    }
    EXPECT_NE(parser.Result(), nullptr) << text;
    return "";
}

// The text is a std::string because two scanner rows contain a NUL, where a plain C string would
// end. Their lengths are given by hand: 15 characters of statement, the NUL and 8 more make the 24
// of the first one.
struct Case {
    const char* what;
    std::string text;
    const char* message;  // "" when accepted
};

// Compared by content with the exception's message, so the wording is part of what the tables
// check.
const char* const kSyntax = "syntax error";

// clang-format off
const Case kScannerCases[] = {
    {"empty text", "", kSyntax},
    {"only blanks and comments", "  /* nothing */ \n ", kSyntax},
    {"statement and semicolon", "SELECT a FROM t;", ""},
    {"second statement after semicolon", "SELECT a FROM t; SELECT b FROM t", kSyntax},
    {"keywords in any case", "sElEcT a FrOm t wHeRe a Is NuLl", ""},
    {"unquoted reserved word DATE", "SELECT date FROM t", kSyntax},
    {"unquoted reserved word TYPE", "SELECT a FROM t WHERE type = 1", kSyntax},
    {"unquoted reserved word VALUE as alias", "SELECT a value FROM t", kSyntax},
    {"unquoted reserved word YEAR", "SELECT year FROM t", kSyntax},
    {"unquoted reserved word SIZE", "SELECT size FROM t", kSyntax},
    {"quoted reserved words", "SELECT \"DATE\", \"TYPE\", \"VALUE\", \"YEAR\", \"SIZE\" FROM t", ""},
    {"CONCATENATE word", "SELECT a CONCATENATE b FROM t", ""},
    {"concatenation bars", "SELECT a || b || 'x' FROM t", ""},
    {"single bar", "SELECT a | b FROM t", kSyntax},
    {"exclamation and equals", "SELECT a FROM t WHERE a != 1", kSyntax},
    {"not less", "SELECT a FROM t WHERE a !< 1", ""},
    {"not greater", "SELECT a FROM t WHERE a !> 1", ""},
    {"other comparisons", "SELECT a FROM t WHERE a <> 1 AND a >= 1 AND a <= 2 AND a > 0 AND a < 3", ""},
    {"double minus is no comment", "SELECT a FROM t -- note", kSyntax},
    {"number with leading point", "SELECT .5 FROM t", kSyntax},
    {"digits and point without digit", "SELECT 1. FROM t", kSyntax},
    {"decimals and exponents", "SELECT 0.5, 1e5, 1.5E-3, 2e+1 FROM t", ""},
    {"exponent without digits is an integer and an alias", "SELECT 1e FROM t", ""},
    {"exponent sign without digits", "SELECT 1e+ FROM t", kSyntax},
    {"letter outside A-Z unquoted", "SELECT A\xC3\x91O FROM t", kSyntax},
    {"letter outside A-Z quoted", "SELECT \"A\xC3\x91O\" FROM t", ""},
    {"comment open at the end", "SELECT a FROM t /* open", ""},
    {"comments between tokens", "SELECT/**/a/* x */FROM/*y*/t", ""},
    {"comments do not nest", "SELECT a /* /* */ */ FROM t", kSyntax},
    {"line breaks with CR", "SELECT a,\r\n b\r\nFROM t\r\n", ""},
    {"CR inside a keyword is dropped", "SEL\rECT a FROM t", ""},
    {"NUL ends the text", std::string("SELECT a FROM t\0 garbage", 24), ""},
    {"NUL before FROM", std::string("SELECT a\0 FROM t", 16), kSyntax},
    {"introducer and string", "SELECT _WIN1252 'x' FROM t", ""},
    {"underscore before digit", "SELECT _1 FROM t", kSyntax},
    {"doubled quote in a string", "SELECT 'it''s' FROM t WHERE a = ''''", ""},
    {"string left open", "SELECT 'open FROM t", kSyntax},
    {"string spanning lines", "SELECT 'a\nb' FROM t", ""},
    {"name characters", "SELECT a$b, c_1 FROM t$x", ""},
    {"dollar alone", "SELECT $a FROM t", kSyntax},
    {"named parameters", "SELECT a FROM t WHERE a = :p AND b = :\"Mixed Case\"", ""},
    {"colon alone", "SELECT a FROM t WHERE a = : p", kSyntax},
    {"quoted name left open", "SELECT \"a FROM t", kSyntax},
    {"empty quoted name", "SELECT \"\" FROM t", ""},
    {"tab as blank", "SELECT\ta\tFROM\tt", ""},
    {"form feed is no blank", "SELECT a\fFROM t", kSyntax},
};

// Many rows come as neighbours on either side of a rule: FIRST takes a question mark bare but a
// named parameter only in parentheses, and a derived table may end in AS without a name while a
// plain table may not. When the grammar changes, keep both sides of such a pair, since the
// accepted row alone would not notice a rule that became too loose.
const Case kGrammarCases[] = {
    {"no FROM", "SELECT 1", kSyntax},
    {"star with other items", "SELECT *, a FROM t", kSyntax},
    {"qualified star with other items", "SELECT t.*, a FROM t", ""},
    {"SKIP before FIRST", "SELECT SKIP 1 FIRST 2 a FROM t", kSyntax},
    {"DISTINCT before FIRST", "SELECT DISTINCT FIRST 1 a FROM t", kSyntax},
    {"FIRST SKIP DISTINCT", "SELECT FIRST 1 SKIP 2 DISTINCT a FROM t", ""},
    {"FIRST with named parameter", "SELECT FIRST :n a FROM t", kSyntax},
    {"FIRST with question mark", "SELECT FIRST ? SKIP ? a FROM t", ""},
    {"FIRST with parenthesised parameter", "SELECT FIRST (:n) ALL a FROM t", ""},
    {"ORDER BY before UNION", "SELECT a FROM t ORDER BY a UNION SELECT b FROM u", kSyntax},
    {"ORDER BY and ROWS after UNION",
     "SELECT a FROM t UNION SELECT b FROM u UNION ALL SELECT c FROM v UNION DISTINCT SELECT d FROM w "
     "ORDER BY 1 DESC NULLS LAST, 2 ASC ROWS 1 TO 10", ""},
    {"ANY before subquery", "SELECT a FROM t WHERE a = ANY (SELECT b FROM u)", kSyntax},
    {"ALL before subquery", "SELECT a FROM t WHERE a > ALL (SELECT b FROM u)", ""},
    {"POSITION with IN", "SELECT POSITION(a IN b) FROM t", ""},
    {"POSITION with comma", "SELECT POSITION(a, b) FROM t", kSyntax},
    {"TRIM FROM without a trim kind", "SELECT TRIM(FROM a) FROM t", kSyntax},
    {"TRIM forms", "SELECT TRIM(BOTH FROM a), TRIM(LEADING 'x' FROM a), TRIM(' ' FROM a), TRIM(a) FROM t", ""},
    {"SUM of star", "SELECT SUM(*) FROM t", kSyntax},
    {"aggregates", "SELECT COUNT(*), COUNT(DISTINCT a), SUM(ALL a), AVG(a), MIN(a), MAX(a) FROM t", ""},
    {"LIST forms", "SELECT LIST(a), LIST(DISTINCT a, ','), LIST(a, ?), LIST(ALL a, :sep) FROM t", ""},
    {"COALESCE of one", "SELECT COALESCE(a) FROM t", kSyntax},
    {"COALESCE, NULLIF, IIF", "SELECT COALESCE(a, b, 0), NULLIF(a, 0), IIF(a > 0 AND b IS NULL, 1, 2) FROM t", ""},
    {"DECODE", "SELECT DECODE(a, 1, 'x'), DECODE(a, 1, 'x', 2, 'y', 'z') FROM t", ""},
    {"DECODE with one value", "SELECT DECODE(a, 1) FROM t", kSyntax},
    {"CASE forms",
     "SELECT CASE a WHEN 1 THEN 'x' WHEN 2 THEN 'y' ELSE 'z' END, "
     "CASE WHEN a = 1 OR b = 2 THEN 1 END FROM t", ""},
    {"CAST to VARCHAR without length", "SELECT CAST(a AS VARCHAR) FROM t", kSyntax},
    {"CAST to a domain", "SELECT CAST(a AS D_CODIGO) FROM t", ""},
    {"CAST types",
     "SELECT CAST(a AS VARCHAR(10) CHARACTER SET WIN1252), CAST(a AS NUMERIC(15, 2)), CAST(a AS DEC), "
     "CAST(a AS DOUBLE PRECISION), CAST(a AS BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8), "
     "CAST(a AS BLOB(80, -1)), CAST(a AS BLOB(, 1)), CAST(a AS NATIONAL CHAR VARYING(5)), CAST(a AS NCHAR(2)), "
     "CAST(a AS CHAR VARYING(3)), CAST(a AS CHARACTER), CAST(a AS LONG FLOAT(2)), CAST(a AS TYPE OF D_X), "
     "CAST(a AS INTEGER[1:5, 3]), CAST(a AS CHAR(2)[4] CHARACTER SET NONE), CAST(a AS DATE), "
     "CAST(a AS TIMESTAMP), CAST(a AS BIGINT), CAST(a AS SMALLINT), CAST(a AS INT), CAST(a AS REAL) FROM t", ""},
    {"two dots", "SELECT a.b.c FROM t", kSyntax},
    {"procedure with arguments and alias", "SELECT d.a FROM p(:x, 1) d", ""},
    {"derived table with AS and no name", "SELECT * FROM (SELECT a FROM t) AS", ""},
    {"table with AS and no name", "SELECT * FROM t AS", kSyntax},
    {"procedure with empty parentheses", "SELECT * FROM p()", kSyntax},
    {"function without arguments", "SELECT f(), GEN_UUID(), PI() FROM t", ""},
    {"empty IN list", "SELECT a FROM t WHERE a IN ()", kSyntax},
    {"parenthesised table alone", "SELECT a FROM (t)", kSyntax},
    {"parenthesised join", "SELECT a FROM (t JOIN u ON t.a = u.a) LEFT JOIN v ON v.a = t.a", ""},
    {"joins",
     "SELECT * FROM t1 INNER JOIN t2 ON t1.a = t2.a LEFT OUTER JOIN t3 USING (a, b) RIGHT JOIN t4 ON 1 = 1 "
     "FULL OUTER JOIN t5 ON 1 = 1 CROSS JOIN t6 NATURAL JOIN t7 NATURAL LEFT JOIN t8, t9", ""},
    {"nested join conditions", "SELECT * FROM a JOIN b JOIN c ON b.x = c.x ON a.x = b.x", ""},
    {"join without condition", "SELECT * FROM a JOIN b", kSyntax},
    {"WITH RECURSIVE", "WITH RECURSIVE r (n) AS (SELECT 1 FROM t UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", ""},
    {"WITH item without AS", "WITH c (SELECT a FROM t) SELECT * FROM c", kSyntax},
    {"clauses in order",
     "SELECT a, COUNT(*) FROM t WHERE a > 0 GROUP BY a, b HAVING COUNT(*) > 1 "
     "PLAN JOIN (t NATURAL, u INDEX (ix_a, ix_b), v ORDER pk INDEX (ix_c), SORT (w x NATURAL), "
     "SORT MERGE (y NATURAL), MERGE (z NATURAL))", ""},
    {"FOR UPDATE and WITH LOCK", "SELECT a FROM t FOR UPDATE OF a, b WITH LOCK;", ""},
    {"ROWS alone", "SELECT a FROM t ROWS 5", ""},
    {"alias after AS required", "SELECT a AS FROM t", kSyntax},
    {"predicates",
     "SELECT a FROM t WHERE a IS NOT DISTINCT FROM b AND a IS DISTINCT FROM b AND a NOT BETWEEN 1 AND 2 "
     "AND a LIKE 'x%' ESCAPE '\\' AND a NOT LIKE 'y' AND a IN (1, 2) AND a NOT IN (SELECT b FROM u) "
     "AND a IS NULL AND a IS NOT NULL AND EXISTS (SELECT 1 FROM u) AND SINGULAR (SELECT 1 FROM u) "
     "AND a CONTAINING 'x' AND a NOT STARTING WITH 'y' AND a STARTING 'z' AND NOT (a = 1 OR b = 2)", ""},
    {"trigger predicates", "SELECT a FROM t WHERE INSERTING OR UPDATING OR DELETING", ""},
    {"parenthesised values and conditions", "SELECT a FROM t WHERE ((a) = 1 OR (b = 2)) AND ((c)) > (d)", ""},
    {"subquery as value", "SELECT (SELECT MAX(b) FROM u WHERE u.a = t.a) AS m FROM t", ""},
    {"functions",
     "SELECT EXTRACT(YEAR FROM a), CHAR_LENGTH(a), BIT_LENGTH(a), OCTET_LENGTH(a), CHARACTER_LENGTH(a), "
     "SUBSTRING(a FROM 1 FOR 2), SUBSTRING(a FROM 2), UPPER(a), LOWER(a), DATEADD(1 DAY TO a), "
     "DATEADD(MONTH, 1, a), DATEDIFF(DAY FROM a TO b), DATEDIFF(WEEK, a, b), OVERLAY(a PLACING 'x' FROM 2 FOR 1), "
     "LPAD(a, 10, '0'), LEFT(a, 2), RIGHT(a, 2), MOD(a, 2), ROUND(a, 2) FROM t", ""},
    {"special values",
     "SELECT USER, CURRENT_USER, CURRENT_ROLE, CURRENT_CONNECTION, CURRENT_TRANSACTION, CURRENT_DATE, "
     "CURRENT_TIME, CURRENT_TIMESTAMP(3), DATE '2020-01-01', TIME '10:00', TIMESTAMP 'now', NULL, ?, "
     "RDB$DB_KEY, t.RDB$DB_KEY, NEXT VALUE FOR g, GEN_ID(g, 1), a[1, 2], a COLLATE ES_ES_CI_AI FROM t", ""},
    {"signs and operators", "SELECT -a * +b / c - d + e || f COLLATE x FROM t", ""},
    {"question mark as argument", "SELECT * FROM p(?, -1, 'x' || :y)", ""},
};
// clang-format on

// Each row runs with a scanner and parser of its own.
TEST(SelectParser, ScannerCases) {
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the label
    // tells which one it was.
    for (const Case& row : kScannerCases) EXPECT_EQ(parseMessage(row.text), row.message) << row.what;
}

// Same loop as for the scanner: the order of rows has no influence, because nothing is carried
// from one to the next.
TEST(SelectParser, GrammarCases) {
    for (const Case& row : kGrammarCases) EXPECT_EQ(parseMessage(row.text), row.message) << row.what;
}

// One parser kept for the fixture's tests, as the analysis keeps one.
class SelectTree : public ::testing::Test {
protected:
    // The returned reference, and whatever is reached through it, is good only until the next
    // parse, Reset or Clear, which free the tree. A statement that is refused leaves through the
    // exception of Execute, before Result() is dereferenced.
    TSelectExpr& parse(const std::string& text) {
        parser.Reset(context, lexer, text);
        parser.Execute();
        return *parser.Result();
    }

    // The order of these members matters: context is built from metadata, and parser from context
    // and lexer. The parser starts with an empty text that is not executed; parse() gives it a
    // real one first.
    FakeMetadata metadata;
    TSelectParserUserData context{metadata};
    TSelectLexer lexer;
    TSelectParser parser{context, lexer, ""};
};

// Accepts null, which is what a constant argument leaves in the list: dynamic_cast of a null
// pointer gives null, and the answer is the marker text instead of a crash.
std::string variableName(TParserBaseObject* value) {
    auto* variable = dynamic_cast<TVariable*>(value);
    return variable != nullptr ? variable->variableName : "<not a variable>";
}

// Each argument keeps its place even when its content is not kept, so positions still match the
// procedure's inputs. Here :x gives X, the constant 1 gives null, the quoted parameter keeps its
// case, a gives a column name, and -:z gives Z with the sign dropped.
TEST_F(SelectTree, ProcedureArgumentsKeepParametersOnly) {
    TSelectExpr& root = parse("SELECT * FROM p(:x, 1, :\"Mixed\", a, -:z) d");
    ASSERT_NE(root.querySpec, nullptr);
    // A lone star is told by a null select list, not by an empty one, so code that walks the list
    // must test the pointer first.
    EXPECT_EQ(root.querySpec->selectList, nullptr);
    ASSERT_EQ(root.querySpec->fromList->Count(), 1u);
    TTablePrimary& item = *(*root.querySpec->fromList)[0];
    EXPECT_EQ(item.tableName, "P");
    EXPECT_EQ(item.correlationName, "D");
    EXPECT_EQ(item.selectExpr, nullptr);
    EXPECT_EQ(item.columnList, nullptr);
    ASSERT_NE(item.procParamList, nullptr);
    ASSERT_EQ(item.procParamList->Count(), 5u);
    EXPECT_EQ(variableName((*item.procParamList)[0]), "X");
    EXPECT_EQ((*item.procParamList)[1], nullptr);
    EXPECT_EQ(variableName((*item.procParamList)[2]), "Mixed");
    EXPECT_NE(dynamic_cast<TColumnName*>((*item.procParamList)[3]), nullptr);
    EXPECT_EQ(variableName((*item.procParamList)[4]), "Z");
    // The FROM item refers to the very object the context was built with, hence the comparison of
    // addresses.
    EXPECT_EQ(&item.query, &metadata);
}

// Null here means that no argument list was written. An empty list does not arise from p(), which
// the grammar refuses.
TEST_F(SelectTree, TableWithoutParenthesesHasNoArgumentList) {
    TTablePrimary& item = *(*parse("SELECT a FROM p AS q").querySpec->fromList)[0];
    EXPECT_EQ(item.tableName, "P");
    EXPECT_EQ(item.correlationName, "Q");
    EXPECT_EQ(item.procParamList, nullptr);
}

// The FROM list is flat: whatever way the joins nest, the tables come out in the order written. In
// the third text t2 and t3 are joined first and t1 last, yet T1 still leads the list.
TEST_F(SelectTree, JoinedItemsInWrittenOrder) {
    const char* const texts[] = {
        "SELECT * FROM t1 JOIN t2 ON t1.a = t2.a LEFT JOIN t3 USING (a)",
        "SELECT * FROM t1 JOIN (t2 CROSS JOIN t3) ON 1 = 1",
        "SELECT * FROM t1 JOIN t2 JOIN t3 ON t2.a = t3.a ON t1.a = t2.a",
        "SELECT * FROM t1, t2 NATURAL JOIN t3",
    };
    for (const char* text : texts) {
        auto& from = *parse(text).querySpec->fromList;
        std::vector<std::string> names;
        for (TTablePrimary* item : from) names.push_back(item->tableName);
        EXPECT_EQ(names, (std::vector<std::string>{"T1", "T2", "T3"})) << text;
    }
}

// Covers both kinds of WITH item: one with a column list in its header, where x becomes X, and one
// without, whose list stays null. The unquoted name c is folded to upper case, the quoted d is
// not.
TEST_F(SelectTree, WithItemAndStarSelectList) {
    TSelectExpr& root = parse("WITH c (x) AS (SELECT a FROM t), \"d\" AS (SELECT b FROM u) SELECT * FROM c");
    ASSERT_NE(root.withList, nullptr);
    ASSERT_EQ(root.withList->Count(), 2u);
    TWithItem& first = *(*root.withList)[0];
    EXPECT_EQ(first.aliasName, "C");
    ASSERT_NE(first.derivedColumnList, nullptr);
    ASSERT_EQ(first.derivedColumnList->Count(), 1u);
    EXPECT_EQ((*first.derivedColumnList)[0]->aliasName, "X");
    // The header only names the column, so there is no value behind it; the expression is in the
    // item's own SELECT.
    EXPECT_EQ((*first.derivedColumnList)[0]->value, nullptr);
    ASSERT_NE(first.selectExpr, nullptr);
    EXPECT_EQ((*first.selectExpr->querySpec->fromList)[0]->tableName, "T");
    TWithItem& second = *(*root.withList)[1];
    EXPECT_EQ(second.aliasName, "d");
    EXPECT_EQ(second.derivedColumnList, nullptr);
    EXPECT_EQ(root.querySpec->selectList, nullptr);
    EXPECT_EQ((*root.querySpec->fromList)[0]->tableName, "C");
}

// An item's value is set only when it comes down to one column. Parentheses and a sign do not get
// in the way, so -(c) is still column C, while COUNT(*), a || b, :p and the subquery have a null
// value. These keep their place and alias all the same, so positions match the result's columns.
TEST_F(SelectTree, SelectItemsKeepColumnReferencesOnly) {
    auto& items = *parse("SELECT a, t.b AS \"Bee\", q.*, -(c), (d) e, COUNT(*) n, a || b AS f, :p, "
                         "(SELECT g FROM u), \"Mixed\"\r\n FROM t")
                       .querySpec->selectList;
    // When column is false the item must have no value, and table and column_name are not looked
    // at. A star such as q.* counts as a column with a table and an empty column name.
    struct Expected {
        bool column;
        const char* table;
        const char* column_name;
        const char* alias;
    };
    const Expected expected[] = {
        {true, "", "A", ""},   {true, "T", "B", "Bee"},  {true, "Q", "", ""},    {true, "", "C", ""},
        {true, "", "D", "E"},  {false, "", "", "N"},     {false, "", "", "F"},   {false, "", "", ""},
        {false, "", "", ""},   {true, "", "Mixed", ""},
    };
    // Must stop the test on a mismatch, because the loop uses the item's index to read the
    // expected array.
    ASSERT_EQ(items.Count(), std::size(expected));
    for (std::size_t index = 0; index < items.Count(); ++index) {
        const TSelectItem& item = *items[index];
        const Expected& want = expected[index];
        SCOPED_TRACE(index);
        EXPECT_EQ(item.aliasName, want.alias);
        ASSERT_EQ(item.value != nullptr, want.column);
        if (item.value == nullptr) continue;
        EXPECT_EQ(item.value->aliasTableName, want.table);
        EXPECT_EQ(item.value->columnName, want.column_name);
    }
}

// The root's query is the first SELECT of the union: one item and table T. Had the second been
// merged in, both lists would hold three entries.
TEST_F(SelectTree, UnionDescribesTheFirstQueryOnly) {
    TSelectExpr& root = parse("SELECT a FROM t UNION SELECT b, c FROM u, v ORDER BY 1");
    EXPECT_EQ(root.querySpec->selectList->Count(), 1u);
    ASSERT_EQ(root.querySpec->fromList->Count(), 1u);
    EXPECT_EQ((*root.querySpec->fromList)[0]->tableName, "T");
}

// The alias inside the derived table and the name given to the column outside are kept apart: Z
// stays with the inner select list and Y goes to the item's column list. A derived table has no
// table name, and one ending in a bare AS has no correlation name either.
TEST_F(SelectTree, DerivedTableWithColumnList) {
    TSelectExpr& root = parse("SELECT * FROM (SELECT a AS z FROM t) AS d (y), (SELECT b FROM u) AS, t1");
    auto& from = *root.querySpec->fromList;
    ASSERT_EQ(from.Count(), 3u);
    EXPECT_EQ(from[0]->tableName, "");
    EXPECT_EQ(from[0]->correlationName, "D");
    ASSERT_NE(from[0]->selectExpr, nullptr);
    EXPECT_EQ((*from[0]->selectExpr->querySpec->selectList)[0]->aliasName, "Z");
    ASSERT_NE(from[0]->columnList, nullptr);
    EXPECT_EQ((*from[0]->columnList)[0]->aliasName, "Y");
    EXPECT_EQ(from[1]->correlationName, "");
    EXPECT_EQ(from[1]->columnList, nullptr);
    EXPECT_EQ(from[2]->tableName, "T1");
}

TEST_F(SelectTree, SubqueryItemsAreBuiltButNotLinked) {
    // Every FROM item of a subquery checks the context too (see the
    // context tests); the top query sees only its own.
    TSelectExpr& root = parse("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u JOIN v ON 1 = 1)");
    // Counting the subquery's u and v as well would give 3.
    EXPECT_EQ(root.querySpec->fromList->Count(), 1u);
}

TEST_F(SelectTree, CarriageReturnsDroppedInsideQuotedNames) {
    TSelectExpr& root = parse("SELECT \"A\r\nB\" FROM \"Mi\rTabla\"");
    // Only the carriage return goes; the line feed stays part of the name, so CR and LF inside the
    // quotes shrink to one character.
    EXPECT_EQ((*root.querySpec->selectList)[0]->value->columnName, "A\nB");
    EXPECT_EQ((*root.querySpec->fromList)[0]->tableName, "MiTabla");
}

TEST_F(SelectTree, LongTokensAndLinesParse) {
    // Tokens of more than 255 characters and lines of more than 8192 used
    // to lose the analysis of the statement.
    const std::string longName(300, 'N');
    const std::string literal = "'" + std::string(300, 'x') + "'";
    std::string text = "SELECT " + longName + ", " + literal + ", \"" + std::string(400, 'q') + "\"";
    while (text.size() < 20000) text += ", c";
    // More than 20,000 characters on one line, with a name of 300, a literal of 302 counting its
    // quotes and a quoted name of 400.
    TSelectExpr& root = parse(text + " FROM t");
    EXPECT_EQ((*root.querySpec->selectList)[0]->value->columnName, longName);
    // Index 2, because the literal between the two names takes an item of its own.
    EXPECT_EQ((*root.querySpec->selectList)[2]->value->columnName, std::string(400, 'q'));
}

// A chain grows in length and not in depth, so it must not run into the stack limit that
// DeepNestingIsACleanError meets. Conditions, unions, sums and IN lists are each tried with 2,000
// links or more.
TEST_F(SelectTree, LongChainsParse) {
    std::string conditions = "SELECT a FROM t WHERE a = 0";
    // Every third link is an OR: a = 1 and a = 2 are added with AND, a = 3 with OR, and so on. The
    // change of precedence makes the parser close a group over and over.
    for (int index = 1; index < 3000; ++index) conditions += (index % 3 ? " AND a = " : " OR a = ") + std::to_string(index);
    EXPECT_NO_THROW(parse(conditions));

    std::string unions = "SELECT a FROM t";
    for (int index = 0; index < 2000; ++index) unions += " UNION ALL SELECT a FROM t";
    EXPECT_NO_THROW(parse(unions));

    std::string sum = "SELECT 0";
    for (int index = 0; index < 3000; ++index) sum += " + a || b * c";
    EXPECT_NO_THROW(parse(sum + " FROM t"));

    std::string list = "SELECT a FROM t WHERE a IN (0";
    for (int index = 1; index < 3000; ++index) list += ", " + std::to_string(index);
    EXPECT_NO_THROW(parse(list + ")"));

    // The tree after a long chain is the statement's own.
    TSelectExpr& root = parse(conditions + " AND EXISTS (SELECT 1 FROM u) ORDER BY 1");
    ASSERT_EQ(root.querySpec->fromList->Count(), 1u);
    EXPECT_EQ((*root.querySpec->fromList)[0]->tableName, "T");
    // This parse frees the tree behind root, so the checks on that one had to come first.
    TSelectExpr& sumRoot = parse(sum + ", z FROM t");
    ASSERT_EQ(sumRoot.querySpec->selectList->Count(), 2u);
    // The long sum is a single item without a column behind it, followed by z as the second.
    EXPECT_EQ((*sumRoot.querySpec->selectList)[0]->value, nullptr);
    EXPECT_EQ((*sumRoot.querySpec->selectList)[1]->value->columnName, "Z");
}

TEST_F(SelectTree, NestingTheDialectHasAlwaysAcceptedParses) {
    // Depths that statements of the dialect have always been able to use: a
    // column in 1,017 pairs of parentheses, 144 derived tables nested in each
    // other, a WITH clause of 505 items.
    TSelectExpr& column =
        parse("SELECT " + std::string(1017, '(') + "a" + std::string(1017, ')') + " FROM t");
    // 1,017 pairs of parentheses add nothing to the tree: the item is still the plain column A.
    ASSERT_EQ(column.querySpec->selectList->Count(), 1u);
    ASSERT_NE((*column.querySpec->selectList)[0]->value, nullptr);
    EXPECT_EQ((*column.querySpec->selectList)[0]->value->columnName, "A");

    std::string nested = "SELECT a FROM t";
    for (int level = 0; level < 144; ++level)
        nested = "SELECT * FROM (" + nested + ") d" + std::to_string(level);
    // A pointer and not a reference, since the walk below moves it one level further in at each
    // step.
    TSelectExpr* query = &parse(nested);
    // The string was built from the inside out, so d143 is the outermost table and the walk counts
    // down to d0. The asserts guard the pointers the next step follows.
    for (int level = 143; level >= 0; --level) {
        ASSERT_EQ(query->querySpec->fromList->Count(), 1u) << level;
        TTablePrimary& derived = *(*query->querySpec->fromList)[0];
        ASSERT_EQ(derived.correlationName, "D" + std::to_string(level));
        ASSERT_NE(derived.selectExpr, nullptr) << level;
        query = derived.selectExpr;
    }
    // After d0 the walk has arrived at the innermost statement, SELECT a FROM t.
    EXPECT_EQ((*query->querySpec->fromList)[0]->tableName, "T");
    EXPECT_EQ((*query->querySpec->selectList)[0]->value->columnName, "A");

    std::string with = "WITH c0 AS (SELECT a FROM t)";
    // c0 is written before the loop, so counting from 1 to 504 makes 505 items.
    for (int item = 1; item < 505; ++item)
        with += ", c" + std::to_string(item) + " AS (SELECT a FROM t" + std::to_string(item) + ")";
    TSelectExpr& withRoot = parse(with + " SELECT * FROM c0");
    ASSERT_NE(withRoot.withList, nullptr);
    ASSERT_EQ(withRoot.withList->Count(), 505u);
    EXPECT_EQ((*withRoot.withList)[0]->aliasName, "C0");
    EXPECT_EQ((*withRoot.withList)[504]->aliasName, "C504");
    EXPECT_EQ((*(*withRoot.withList)[504]->selectExpr->querySpec->fromList)[0]->tableName, "T504");
    EXPECT_EQ((*withRoot.querySpec->fromList)[0]->tableName, "C0");
}

// Nesting beyond the parser's stack must end in an exception. The limit lies between the depths of
// the test above and these: 1,017 pairs of parentheses pass and 5,000 do not, 144 derived tables
// pass and 1,000 do not. A run of NOTs counts as nesting too, because each one waits for the
// condition after it.
TEST_F(SelectTree, DeepNestingIsACleanError) {
    const std::string depth(5000, '(');
    const std::string close(5000, ')');
    const std::string texts[] = {
        "SELECT " + depth + "a" + close + " FROM t",
        [] {
            std::string nested = "SELECT a FROM t";
            for (int index = 0; index < 1000; ++index) nested = "SELECT a FROM (" + nested + ")";
            return nested;
        }(),
        "SELECT a FROM t WHERE " + std::string(5000, '(') + "a = 1" + close,
        [] {
            std::string negations = "SELECT a FROM t WHERE ";
            for (int index = 0; index < 5000; ++index) negations += "NOT ";
            return negations + "a = 1";
        }(),
    };
    for (const std::string& text : texts) {
        try {
            parse(text);
            ADD_FAILURE() << "accepted: " << text.substr(0, 60);
        } catch (const Exception& error) {
            // The message differs from a syntax error, which tells a statement that is too deep
            // from one that is malformed.
            EXPECT_EQ(error.Message(), "yyparse stack overflow") << text.substr(0, 60);
        }
        EXPECT_EQ(parser.Result(), nullptr);
    }
    // The parser is reusable after the overflow.
    EXPECT_EQ((*parse("SELECT a FROM t").querySpec->fromList)[0]->tableName, "T");
}

// The x after the semicolon is met only when a whole SELECT has already been read, so this is the
// failure most likely to leave a tree behind. Reset alone must drop the old result too, before
// Execute runs.
TEST_F(SelectTree, FailureLeavesNoResultAndParserReusable) {
    parse("SELECT a FROM t");
    parser.Reset(context, lexer, "SELECT a FROM t; x");
    EXPECT_EQ(parser.Result(), nullptr);
    EXPECT_THROW(parser.Execute(), Exception);
    EXPECT_EQ(parser.Result(), nullptr);
    EXPECT_EQ((*parse("SELECT b FROM u").querySpec->fromList)[0]->tableName, "U");
}

// Objects() counts what the parser holds for the current statement. The second text is much
// shorter than the first, so its count can be lower only if the first tree was released; otherwise
// the count could only grow.
TEST_F(SelectTree, ResetAndClearFreeThePreviousTree) {
    parse("SELECT a, b, c FROM t JOIN u ON t.a = u.a");
    const std::size_t first = parser.Objects().Count();
    EXPECT_GT(first, 0u);
    parse("SELECT a FROM t");
    EXPECT_LT(parser.Objects().Count(), first);
    parser.Clear();
    EXPECT_EQ(parser.Objects().Count(), 0u);
    EXPECT_EQ(parser.Result(), nullptr);
    // Clear must reset this pointer as well, or it would still point at a node that has been
    // freed.
    EXPECT_EQ(parser.yylval, nullptr);
}

// Building the tree must not look anything up, not even for a star, a procedure or a subquery.
// Reading columns is left to later steps, so a parse costs no queries.
TEST_F(SelectTree, ParsingReadsNoMetadata) {
    parse("SELECT * FROM t, p(1) x WHERE a IN (SELECT b FROM u)");
    EXPECT_TRUE(metadata.asked.empty());
}

// The three flags set the state of the query behind the context, and message is the error expected
// for it. The first row has all flags off and still reports the database, so that check comes
// before the other two.
struct ContextCase {
    const char* what;
    bool database, transaction, connected;
    const char* message;
};

// clang-format off
const ContextCase kContextCases[] = {
    {"no database", false, false, false,
     "TParserIBDBObject.Create: aIBDBObject (IBQuery) has no database assigned"},
    {"no transaction", true, false, true,
     "TParserIBDBObject.Create: aIBDBObject (IBQuery) has no transaction assigned"},
    {"database not connected", true, true, false,
     "TParserIBDBObject.Create: aIBDBObject (IBQuery), the database is not connected"},
};
// clang-format on

TEST(SelectParser, EveryFromItemChecksTheContextQuery) {
    // The check fires at a FROM item wherever it stands, even when no
    // column would ever be resolved.
    const char* const texts[] = {
        "SELECT 1 FROM t",
        "SELECT (SELECT 1 FROM u) FROM t",
        "WITH c AS (SELECT 1 FROM u) SELECT 1 FROM c",
    };
    for (const ContextCase& given : kContextCases) {
        for (const char* text : texts) {
            // New metadata for each pair, as the flags must be in place before the parser meets
            // its first FROM item.
            FakeMetadata metadata;
            metadata.database = given.database;
            metadata.transaction = given.transaction;
            metadata.connected = given.connected;
            TSelectParserUserData context(metadata);
            TSelectLexer lexer;
            TSelectParser parser(context, lexer, text);
            try {
                parser.Execute();
                ADD_FAILURE() << given.what << ": accepted " << text;
            } catch (const Exception& error) {
                // The three texts put a table in the main query, in a subquery of the select list
                // and in a WITH item. They select only the constant 1, so the error cannot come
                // from resolving a column.
                EXPECT_EQ(error.Message(), given.message) << given.what << ": " << text;
            }
            EXPECT_EQ(parser.Result(), nullptr);
        }
    }
}

// Two threads run 50 analyses each. The session is meant to be held from its construction to the
// end of the round, so the number of threads inside that stretch must never be more than 1.
TEST(SelectParserSession, OneAnalysisAtATime) {
    std::atomic<int> holders{0};
    std::atomic<int> most{0};
    std::atomic<int> parsed{0};
    auto analyse = [&] {
        for (int round = 0; round < 50; ++round) {
            FakeMetadata metadata;
            TSelectParserUserData context(metadata);
            SelectParserSession session;
            // Counted up only once the session exists and down again before it is destroyed, so
            // holders counts threads that have a session at that moment.
            const int now = ++holders;
            most = std::max(most.load(), now);
            TSelectExpr& root = session.Parse(context, "SELECT a, b FROM t JOIN u ON t.x = u.x");
            if (root.querySpec->fromList->Count() == 2) ++parsed;
            // Gives the other thread a chance to run while this one still has the session; without
            // it an overlap could easily go unnoticed.
            std::this_thread::yield();
            --holders;
        }
    };
    std::thread first(analyse);
    std::thread second(analyse);
    first.join();
    second.join();
    EXPECT_EQ(most.load(), 1);
    // Two threads with 50 rounds each: every parse found both tables, t and u.
    EXPECT_EQ(parsed.load(), 100);
}

TEST(SelectParserSession, ErrorsPassThroughAndTheNextAnalysisWorks) {
    FakeMetadata metadata;
    TSelectParserUserData context(metadata);
    {
        // The block ends the first session, after its failed parse, before the second one is made.
        SelectParserSession session;
        EXPECT_THROW(session.Parse(context, "SELECT 1"), Exception);
    }
    SelectParserSession session;
    EXPECT_EQ((*session.Parse(context, "SELECT a FROM t").querySpec->fromList)[0]->tableName, "T");
}

}  // namespace
}  // namespace zor::test

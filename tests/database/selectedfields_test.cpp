/*
 * Runs SELECT statements through the parser against fake metadata and checks what the analysis
 * reports: result columns, FROM items and procedure parameters. The fixture's parse returns the
 * tree, and fields, tables and procParams turn its lists into short texts that compare directly
 * with expected ones. The analysis runs when a list is read, not during the parse. The fake's
 * asked log therefore has to be compared after that read, and cleared first where one test runs
 * several statements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/parserselect.h"
#include "platform/core/exception.h"
#include "tests/database/fakemetadata.h"

namespace zor::test {
namespace {

using Texts = std::vector<std::string>;

// "alias(table).column", then " as alias" and " *" for a wildcard column.
std::string describeSelected(const TZorvoFieldDesc& field) {
    // Empty parts keep their punctuation, so an expression reads "()." and a column whose table
    // was not found reads "().Z". FieldName is filled for procedure parameters bound to a
    // variable, giving for example "(P).I1 = X".
    std::string text = field.TableAlias + "(" + field.TableName + ")." + field.ColumnName;
    if (!field.AliasName.empty()) text += " as " + field.AliasName;
    if (!field.FieldName.empty()) text += " = " + field.FieldName;
    if (field.WildCard) text += " *";
    return text;
}

// The database the statements read: names padded as the system tables
// store them (CHAR(31)).
class SelectedFields : public ::testing::Test {
protected:
    // The expected texts hold the bare names, so the padding here makes the tests fail if trimming
    // stops. "C\t" ends in a tab, which means trimming must cover more than blanks. P appears in
    // both maps: its outputs O1 and O2 under columns, its parameters under inputs.
    SelectedFields() {
        metadata.columns = {
            {"T", {"A                              ", "B                              ", "C\t"}},
            {"T1", {"A", "X"}},
            {"T2", {"B", "Y"}},
            {"P", {"O1", "O2"}},
            {"MiTabla", {"M1"}},
            {"Proc", {"R"}},
        };
        metadata.inputs = {{"P", {"I1  ", "I2", "I3"}}, {"Proc", {"K"}}};
    }

    // Every statement of a test goes through the same parser, context and lexer. Finish reading
    // one tree before parsing the next text.
    TSelectExpr& parse(const std::string& text) {
        parser.Reset(context, lexer, text);
        parser.Execute();
        return *parser.Result();
    }
    // The first SelectedFieldCount call is what computes the list, so lookups and analysis errors
    // surface here. The getter returns null outside the range, hence the dereference relies on
    // index staying below the count.
    Texts fields(TSelectExpr& root) {
        Texts result;
        for (int index = 0; index < root.SelectedFieldCount(); ++index)
            result.push_back(describeSelected(*root.GetSelectedField(index)));
        return result;
    }
    // A derived table has no table name and shows as "D()".
    Texts tables(TSelectExpr& root) {
        Texts result;
        for (int index = 0; index < root.SelectedTableCount(); ++index) {
            const TZorvoTableDesc& table = *root.GetSelectedTable(index);
            result.push_back(table.TableAlias + "(" + table.TableName + ")");
        }
        return result;
    }
    Texts procParams(TSelectExpr& root) {
        Texts result;
        for (int index = 0; index < root.ProcParamCount(); ++index)
            result.push_back(describeSelected(*root.GetProcParam(index)));
        return result;
    }

    // Members are initialised in declaration order: context takes metadata, and parser takes
    // context and lexer, so this order must stay.
    FakeMetadata metadata;
    TSelectParserUserData context{metadata};
    TSelectLexer lexer;
    TSelectParser parser{context, lexer, ""};
};

// Both lists are compared element by element, so order and repetitions count. An empty asked list
// asserts that the statement caused no lookup at all.
struct FieldsCase {
    const char* what;
    const char* text;
    Texts fields;
    Texts asked;  // the metadata lookups, in order
};

// clang-format off
const FieldsCase kFieldsCases[] = {
    {"named columns of one table", "SELECT a, b AS x FROM t", {"(T).A", "(T).B as X"}, {}},
    {"one FROM item is taken whether or not it has the column", "SELECT zz FROM t x", {"X(T).ZZ"}, {}},
    {"qualified column is found without metadata; the other is looked up item by item",
     "SELECT t1.a, b FROM t1 JOIN t2 ON t1.a = t2.b", {"(T1).A", "(T2).B"}, {"columns T1", "columns T2"}},
    {"column of no FROM item", "SELECT t1.a, z FROM t1 JOIN t2 ON 1 = 1", {"(T1).A", "().Z"},
     {"columns T1", "columns T2"}},
    {"each FROM item's columns are read once per analysis", "SELECT b, y, x, a FROM t1, t2",
     {"(T2).B", "(T2).Y", "(T1).X", "(T1).A"}, {"columns T1", "columns T2"}},
    {"the first FROM item having the column wins", "SELECT a FROM t x, t1", {"X(T).A"}, {"columns T"}},
    {"a qualifier naming no FROM item leaves the table empty", "SELECT q.a FROM t", {"().A"}, {}},
    {"star over a table, trimmed, in position order", "SELECT * FROM t", {"(T).A *", "(T).B *", "(T).C *"},
     {"columns T"}},
    {"qualified star by correlation name", "SELECT x.* FROM t x", {"X(T).A *", "X(T).B *", "X(T).C *"},
     {"columns T"}},
    {"qualified star by table name and a column", "SELECT t2.*, t1.a FROM t1, t2",
     {"(T2).B *", "(T2).Y *", "(T1).A"}, {"columns T2"}},
    {"star over a selectable procedure", "SELECT * FROM p(1)", {"(P).O1 *", "(P).O2 *"}, {"columns P"}},
    {"star over an unknown name", "SELECT * FROM no_such_name", {}, {"columns NO_SUCH_NAME"}},
    {"a quoted mixed-case name is looked up as written", "SELECT * FROM \"MiTabla\"", {"(MiTabla).M1 *"},
     {"columns MiTabla"}},
    {"two FROM items of one table are two items", "SELECT * FROM t1 a JOIN t1 b ON 1 = 1",
     {"A(T1).A *", "A(T1).X *", "B(T1).A *", "B(T1).X *"}, {"columns T1", "columns T1"}},
    {"expressions keep nothing, not even their alias", "SELECT count(*), a || b AS c FROM t", {"().", "()."}, {}},
    {"signs and parentheses keep the column", "SELECT -a, (a) FROM t", {"(T).A", "(T).A"}, {}},
    {"derived table: the inner column name, not its alias", "SELECT * FROM (SELECT a AS z FROM t) d", {"D().A"}, {}},
    {"derived table with a column list", "SELECT * FROM (SELECT a FROM t) d (y)", {"D().Y"}, {}},
    {"derived table over star", "SELECT * FROM t, (SELECT * FROM t1) d",
     {"(T).A *", "(T).B *", "(T).C *", "D().A", "D().X"}, {"columns T", "columns T1"}},
    {"unqualified column found in a derived table", "SELECT x FROM t, (SELECT x FROM t1) d", {"D().X"}, {"columns T"}},
    {"WITH item with a column list", "WITH c (x, y) AS (SELECT a, b FROM t) SELECT * FROM c", {"(C).X", "(C).Y"}, {}},
    {"WITH item without a column list", "WITH c AS (SELECT a, b FROM t) SELECT * FROM c", {"(C).A", "(C).B"}, {}},
    {"WITH item with a correlation name", "WITH c AS (SELECT a FROM t) SELECT k.* FROM c k", {"K(C).A"}, {}},
    {"unqualified column found in a WITH item", "WITH c AS (SELECT a FROM t) SELECT a FROM t2, c", {"(C).A"},
     {"columns T2"}},
    {"a WITH item sees no sibling: it is read as a table",
     "WITH c AS (SELECT a FROM t), d AS (SELECT * FROM c) SELECT * FROM d", {}, {"columns C"}},
    {"a derived table sees no outer WITH item",
     "WITH c AS (SELECT a FROM t) SELECT * FROM (SELECT * FROM c) d", {}, {"columns C"}},
    {"a UNION describes its first query", "SELECT a FROM t UNION SELECT x FROM t1, t2", {"(T).A"}, {}},
    {"subqueries read nothing", "SELECT a, (SELECT * FROM t2) FROM t WHERE EXISTS (SELECT * FROM t1)",
     {"(T).A", "()."}, {}},
};

struct ErrorCase {
    const char* what;
    const char* text;
    const char* message;
};

// These statements all parse; the exception comes when the fields are first read.
const ErrorCase kErrorCases[] = {
    {"qualified star naming no FROM item", "SELECT y.* FROM t x",
     "TQuerySpec.AddSelectedFields: selectItem of type a.* but without corresponding entry in fromList"},
    {"an empty quoted column reads as a star without qualifier", "SELECT \"\" FROM t",
     "TQuerySpec.AddSelectedFields: selectItem of type a.* but without aliasTableName given"},
    {"an empty quoted table name", "SELECT * FROM \"\"",
     "TTablePrimary.GetFullSelectFields: tableName AND selectExpr are empty"},
};
// clang-format on

TEST_F(SelectedFields, Cases) {
    for (const FieldsCase& row : kFieldsCases) {
        // The rows share one fixture, so lookups left from the previous row would otherwise count
        // against this one.
        metadata.asked.clear();
        TSelectExpr& root = parse(row.text);
        // Reading the fields fills the asked log, so this comparison has to come before the next
        // one.
        EXPECT_EQ(fields(root), row.fields) << row.what;
        EXPECT_EQ(metadata.asked, row.asked) << row.what;
    }
}

TEST_F(SelectedFields, Errors) {
    for (const ErrorCase& row : kErrorCases) {
        // Parsing stays outside the try block: an error raised here would fail the test instead of
        // passing for the expected analysis error.
        TSelectExpr& root = parse(row.text);
        try {
            root.SelectedFieldCount();
            // Reached only if nothing was thrown. It records a failure without throwing, so the
            // remaining rows still run.
            ADD_FAILURE() << row.what;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), row.message) << row.what;
        }
    }
}

// Trees the grammar never builds, made by hand: the analysis refuses them
// with its guard messages instead of following a null link.
TEST_F(SelectedFields, GuardsOnTreesTheGrammarNeverBuilds) {
    ParserObjects store;
    auto* empty = store.Create<TParserObjectList<TTablePrimary>>();
    // Item 0 is a real object with null links and item 1 is a null pointer. The messages that name
    // item 1 thus show that the check gets past item 0 and counts from zero. The same list serves
    // as select list, column list and WITH column list.
    auto* nullItems = store.Create<TParserObjectList<TSelectItem>>();
    nullItems->Add(store.Create<TSelectItem>(nullptr, nullptr));
    nullItems->Add(nullptr);
    auto* nullFrom = store.Create<TParserObjectList<TTablePrimary>>();
    nullFrom->Add(nullptr);
    // This query is broken as well, since its only FROM item is null. Getting a columnList message
    // for the nodes built on it shows that the column list is checked before the inner query is
    // expanded.
    TSelectExpr* inner =
        store.Create<TSelectExpr>(nullptr, store.Create<TQuerySpec>(nullptr, nullFrom));
    // Shared by the WITH items and the table below, so that the table's name matches item 0 of the
    // WITH list.
    const TParserVar name("W");
    auto* withoutSelect = store.Create<TParserObjectList<TWithItem>>();
    withoutSelect->Add(store.Create<TWithItem>(&name, nullptr, nullptr));
    auto* nullColumn = store.Create<TParserObjectList<TWithItem>>();
    nullColumn->Add(store.Create<TWithItem>(&name, nullItems, inner));
    auto* derived =
        store.Create<TTablePrimary>(context, inner, nullptr, nullptr, nullItems, nullptr);
    auto* named = store.Create<TTablePrimary>(context, nullptr, &name, nullptr, nullptr, nullptr);

    struct Case {
        const char* message;
        // Wrapping the call delays it until the loop runs it inside the try block.
        std::function<void()> run;
    };
    // Output arguments shared by the cases; their contents are not checked.
    TZorvoFieldList list;
    std::string table, alias;
    // A FROM list that is null and one without items differ: the null one gives "fromList is
    // empty", while the list without items lets the analysis go on to item 1 of the select list.
    const Case cases[] = {
        {"TQuerySpec.AddSelectedFields: fromList is empty",
         [&] { TQuerySpec(nullptr, nullptr).AddSelectedFields(list, nullptr); }},
        {"TQuerySpec.AddSelectedFields: item 1 of selectList is not assigned",
         [&] { TQuerySpec(nullItems, empty).AddSelectedFields(list, nullptr); }},
        {"TQuerySpec.AddSelectedFields: fromList item is empty",
         [&] { TQuerySpec(nullptr, nullFrom).AddSelectedFields(list, nullptr); }},
        {"TQuerySpec.GetTableForField: fromList is empty",
         [&] { TQuerySpec(nullItems, nullptr).GetTableForField("A", "", nullptr, table, alias); }},
        {"TTablePrimary.GetFullSelectFields: item 1 of columnList is empty",
         [&] { derived->GetFullSelectFields(list, nullptr); }},
        {"TTablePrimary.GetFullSelectFields: item 0 of withList has no selectExpr assigned",
         [&] { named->GetFullSelectFields(list, withoutSelect); }},
        {"TTablePrimary.GetFullSelectFields: item 1 of columnList of withList item 0 is empty",
         [&] { named->GetFullSelectFields(list, nullColumn); }},
    };
    for (const Case& row : cases) {
        try {
            row.run();
            ADD_FAILURE() << "no error: " << row.message;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), row.message);
        }
    }
    // The guards fire before any metadata is asked for.
    EXPECT_TRUE(metadata.asked.empty());
}

TEST_F(SelectedFields, ListsAreComputedOnceAndGettersGuardTheirIndex) {
    TSelectExpr& root = parse("SELECT t1.*, b FROM t1, t2");
    EXPECT_EQ(root.SelectedFieldCount(), 3);
    // Taken after the first count has computed the list, so any growth afterwards would mean a
    // second computation.
    const std::size_t lookups = metadata.asked.size();
    EXPECT_EQ(fields(root), (Texts{"(T1).A *", "(T1).X *", "(T2).B"}));
    EXPECT_EQ(metadata.asked.size(), lookups);
    // Valid indexes here are 0 to 2 for fields, two from t1.* plus b, and 0 to 1 for tables. There
    // are no parameters, as no procedure is selected from. Outside the range the getters return
    // null and do not throw.
    EXPECT_EQ(root.GetSelectedField(-1), nullptr);
    EXPECT_EQ(root.GetSelectedField(3), nullptr);
    EXPECT_EQ(root.GetSelectedTable(2), nullptr);
    EXPECT_EQ(root.GetProcParam(0), nullptr);
}

TEST_F(SelectedFields, MetadataErrorsPassThroughAndTheListIsComputedAgain) {
    TSelectExpr& root = parse("SELECT a, z.* FROM t z");
    // Column a needs no lookup with a single FROM item, so the failure strikes at z.*, when a has
    // already been handled. Keeping that partial list would show up below as a missing or doubled
    // "Z(T).A".
    metadata.failure = "server gone";
    try {
        root.SelectedFieldCount();
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "server gone");
    }
    metadata.failure.clear();
    // The next read computes the list again from the start.
    EXPECT_EQ(fields(root), (Texts{"Z(T).A", "Z(T).A *", "Z(T).B *", "Z(T).C *"}));
}

TEST_F(SelectedFields, DeeplyNestedDerivedTablesExpand) {
    // As deep as the dialect has always allowed: the analysis recurses once per
    // level.
    std::string text = "SELECT * FROM t";
    // Each pass wraps the whole previous text, ending with 144 derived tables around the innermost
    // SELECT.
    for (int level = 0; level < 144; ++level) text = "SELECT * FROM (" + text + ") d";
    TSelectExpr& root = parse(text);
    EXPECT_EQ(fields(root), (Texts{"D().A", "D().B", "D().C"}));
    // Only the innermost star needs metadata, and it is asked once however deep the nesting.
    EXPECT_EQ(metadata.asked, (Texts{"columns T"}));
}

TEST_F(SelectedFields, Tables) {
    EXPECT_EQ(tables(parse("SELECT a, b AS x FROM t")), (Texts{"(T)"}));
    // The derived table counts as one item, and T2 inside it is not listed. A procedure is listed
    // like a table.
    EXPECT_EQ(tables(parse("SELECT a FROM t1, (SELECT b FROM t2) d, p(1) x")),
              (Texts{"(T1)", "D()", "X(P)"}));
    EXPECT_EQ(tables(parse("SELECT * FROM t1 JOIN t2 ON 1 = 1 LEFT JOIN t x USING (a)")),
              (Texts{"(T1)", "(T2)", "X(T)"}));
    // WITH items, subqueries and the other UNION branches add nothing.
    EXPECT_EQ(
        tables(parse("WITH c AS (SELECT a FROM t) SELECT a FROM c WHERE a IN (SELECT b FROM t2) "
                     "UNION SELECT x FROM t1")),
        (Texts{"(C)"}));
    // Listing the tables needs no lookup, not even for the procedure.
    EXPECT_TRUE(metadata.asked.empty());
}

TEST_F(SelectedFields, ProcedureParameters) {
    struct Case {
        const char* text;
        Texts params;
        Texts asked;
    };
    // The list follows the procedure's declared inputs, paired with the arguments by position. For
    // p(:x, 5, :y) the constant leaves I2 without a variable name; p(:x) still lists I2 and I3,
    // and the fourth argument of p(:a, :b, :c, :d) is dropped. Without an argument list nothing is
    // listed or asked. Unquoted variable names come back in upper case, quoted ones as written.
    const Case cases[] = {
        {"SELECT * FROM p(:x, 5, :y)", {"(P).I1 = X", "(P).I2", "(P).I3 = Y"}, {"inputs P"}},
        {"SELECT a FROM p(:x) q", {"Q(P).I1 = X", "Q(P).I2", "Q(P).I3"}, {"inputs P"}},
        {"SELECT a FROM p(:a, :b, :c, :d)",
         {"(P).I1 = A", "(P).I2 = B", "(P).I3 = C"},
         {"inputs P"}},
        {"SELECT a FROM p", {}, {}},
        {"SELECT a FROM t, \"Proc\"(:\"Key\"), p(1) z",
         {"(Proc).K = Key", "Z(P).I1", "Z(P).I2", "Z(P).I3"},
         {"inputs Proc", "inputs P"}},
        {"SELECT a FROM t WHERE a IN (SELECT b FROM p(:x))", {}, {}},
    };
    for (const Case& row : cases) {
        metadata.asked.clear();
        EXPECT_EQ(procParams(parse(row.text)), row.params) << row.text;
        EXPECT_EQ(metadata.asked, row.asked) << row.text;
    }
}

TEST_F(SelectedFields, TheAnalysisOrderReadsEachItemOnce) {
    // The order the analysis entry reads the lists in: fields, tables,
    // parameters.
    TSelectExpr& root = parse("SELECT x.*, b, i FROM p(:v) x, t1, t2");
    // The star reads P's columns, then b passes P and T1 before T2 has it. By the time i is
    // searched all three are already read, so finding no match costs no further lookup.
    EXPECT_EQ(fields(root), (Texts{"X(P).O1 *", "X(P).O2 *", "(T2).B", "().I"}));
    EXPECT_EQ(tables(root), (Texts{"X(P)", "(T1)", "(T2)"}));
    EXPECT_EQ(procParams(root), (Texts{"X(P).I1 = V", "X(P).I2", "X(P).I3"}));
    // Three lookups come from the fields, none from the tables and one from the parameters,
    // because a procedure's inputs are read separately from its output columns.
    EXPECT_EQ(metadata.asked, (Texts{"columns P", "columns T1", "columns T2", "inputs P"}));
}

}  // namespace
}  // namespace zor::test

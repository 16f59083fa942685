// The user's conditions and sort on a dataset's select: the server receives
// the rewritten text while the statement text stays; a condition the server
// refuses gives false and leaves the dataset as it was, parameter values
// and all.

#include <gtest/gtest.h>

#include "database/ezorparser.h"
#include "database/zorsqlparam.h"
#include "platform/firebird/fbquery.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Carries a parameter, a condition and a sort of its own, so a test can see whether each is kept,
// joined or replaced.
constexpr const char* kSelect =
    "select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = :E order by NUMERO";

void MakeLines(FbClientFixture& fixture) {
    fixture.Execute(
        {"create table LINEAS (EMPRESA integer not null, NUMERO integer not null, "
         "TEXTO varchar(40), constraint PK_LINEAS primary key (EMPRESA, NUMERO))",
         "execute block as declare e integer = 1; declare n integer; begin "
         "while (e <= 3) do begin n = 1; while (n <= 5) do begin "
         "insert into LINEAS values (:e, :n, 'L' || :e || '-' || :n); n = n + 1; end "
         "e = e + 1; end end"});
}

// "E/N" of every record, from the first.
std::string Rows(DataSet& dataSet) {
    std::string rows;
    // Walks the whole dataset and leaves it at the end. No records give an empty string.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        rows += (rows.empty() ? "" : " ") + dataSet.FieldByName("EMPRESA").AsString() + "/" +
                dataSet.FieldByName("NUMERO").AsString();
    return rows;
}

// Shares the fixture's database and transaction, so the dataset sees the lines just made. A query
// can be passed as well.
void Bind(FbDataSet& dataSet, FbClientFixture& fixture) {
    dataSet.SetDatabase(&fixture.database_);
    dataSet.SetTransaction(&fixture.transaction_);
}

FB_TEST_BOTH(SetSQLParamRefusedByTheServerRestoresTheEntryAndReopens) {
    MakeLines(fixture);
    FbDataSet dataSet;
    Bind(dataSet, fixture);
    dataSet.SetSelectSQL(kSelect);
    dataSet.ParamByName("E").SetAsInteger(2);
    dataSet.Open();

    EXPECT_TRUE(SetSQLParam(dataSet, kParamWhere, "USR", "NUMERO <= 3", false));
    EXPECT_TRUE(dataSet.Active());
    EXPECT_EQ(Rows(dataSet), "2/1 2/2 2/3");
    // SelectSQL keeps the text as the caller set it; the added condition appears only in the text
    // prepared for the server.
    EXPECT_EQ(dataSet.SelectSQL(), kSelect);
    EXPECT_NE(dataSet.SelectStatement().PreparedSQL().find("NUMERO <= 3"), std::string::npos);

    EXPECT_FALSE(SetSQLParam(dataSet, kParamWhere, "USR", "NO_SUCH_COLUMN = 1", false));
    EXPECT_TRUE(dataSet.Active());
    // The refused condition forces another prepare. The parameter has to come through it with its
    // 2, or the reopened dataset would not show company 2.
    EXPECT_EQ(dataSet.ParamByName("E").Value().AsInteger(), 2);
    EXPECT_EQ(Rows(dataSet), "2/1 2/2 2/3");
    // The entry list is checked too: the refused text must not stay stored under USR, or it would
    // come back at a later rewrite.
    const TZorParamList* entries =
        GetParsedSQL(dataSet.SelectStatement()).GetSelect()->Where()->GetParams(kParamWhere);
    ASSERT_EQ(entries->Count(), 1);
    EXPECT_EQ(entries->Values("USR"), "NUMERO <= 3");

    // A refused sort keeps the accepted one, which replaces the select's own.
    EXPECT_TRUE(SetSQLParam(dataSet, kParamOrderBy, "USR", "NUMERO desc", true));
    EXPECT_EQ(Rows(dataSet), "2/3 2/2 2/1");
    EXPECT_FALSE(SetSQLParam(dataSet, kParamOrderBy, "USR", "NO_SUCH_COLUMN", true));
    EXPECT_EQ(Rows(dataSet), "2/3 2/2 2/1");
}

// Counting brackets is not enough: "A = 1) or (1 = 1" has one of each, but closes before it opens
// and is refused. Brackets in literals, quoted names and comments do not count, and a doubled
// quote does not end a literal. A literal or block comment left open is refused too, since it
// would run on into the text that follows.
TEST(BracketsBalance, OutsideLiteralsAndComments) {
    const struct {
        const char* text;
        bool balanced;
    } cases[] = {
        {"(A = 1) and (B in (1, 2))", true},
        {"A = ')' and B = '('", true},
        {"A = 'O''(Neil'", true},
        {"\"Raro)\" = 1", true},
        {"A = 1 /* ) */", true},
        {"A = 1 -- )\n", true},
        {"A = 1) or (1 = 1", false},
        {"A = 1) or 1 = 1 or (1 = 1", false},
        {"(A = 1", false},
        {"A = ')", false},
        {"A = 1 /* (", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BracketsBalance(c.text), c.balanced) << c.text;
}

// A refused condition never widens the select nor leaves the dataset shut:
// unbalanced brackets, a text the server takes but cannot run, a text the
// server refuses on a dataset not prepared.
TEST_F(FbClient, SetSQLParamRefusalsLeaveTheDataSetOnItsEarlierEntries) {
    MakeLines(*this);
    FbDataSet dataSet;
    Bind(dataSet, *this);
    dataSet.SetSelectSQL(kSelect);
    dataSet.ParamByName("E").SetAsInteger(2);
    dataSet.Open();
    ASSERT_TRUE(SetSQLParam(dataSet, kParamWhere, "USR", "NUMERO <= 2", false));
    // Put between brackets, the first text would read (NUMERO = 1) or (1 = 1) and let in all five
    // lines of the company. The second prepares well and fails only when records are read, because
    // 'L2-1' is no integer.
    for (const char* refused : {"NUMERO = 1) or (1 = 1", "cast(TEXTO as integer) = 1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(SetSQLParam(dataSet, kParamWhere, "USR", refused, false));
        EXPECT_TRUE(dataSet.Active());
        EXPECT_EQ(Rows(dataSet), "2/1 2/2");
    }
    // Closing and opening again builds the result from the stored entries, so it shows that the
    // earlier condition is the one kept.
    dataSet.Close();
    dataSet.Open();
    EXPECT_EQ(Rows(dataSet), "2/1 2/2");

    // A transaction used by this dataset alone: whether it is active afterwards depends only on
    // the call under test.
    FbTransaction own;
    own.SetDefaultDatabase(&database_);
    FbDataSet closed;
    closed.SetDatabase(&database_);
    closed.SetTransaction(&own);
    closed.SetSelectSQL("select EMPRESA, NUMERO from LINEAS where EMPRESA = 1");
    EXPECT_FALSE(SetSQLParam(closed, kParamWhere, "USR", "NO_SUCH_COLUMN = 1", false));
    EXPECT_FALSE(closed.Prepared());
    EXPECT_FALSE(own.Active()) << "the transaction started for the check is ended";
    // With the refused condition gone, the select opens on its own WHERE and shows the whole of
    // company 1.
    closed.Open();
    EXPECT_EQ(Rows(closed), "1/1 1/2 1/3 1/4 1/5");
}

// A statement that cannot be opened as it stands is not mended by a
// condition: the condition is refused and the statement stays as it was.
TEST_F(FbClient, SetSQLParamOnAStatementThatCannotOpenIsRefused) {
    MakeLines(*this);
    FbDataSet dataSet;
    Bind(dataSet, *this);
    // The text ends at a WHERE with nothing after it, where an added condition could seem to
    // complete the statement.
    const std::string broken = "select EMPRESA, NUMERO from LINEAS where";
    dataSet.SetSelectSQL(broken);
    EXPECT_FALSE(SetSQLParam(dataSet, kParamWhere, "USR", "NUMERO > 3", false));
    EXPECT_EQ(dataSet.SelectSQL(), broken);
    // The rewritten text is checked as well as the original, because the condition would be stored
    // there.
    EXPECT_EQ(GetParsedSQL(dataSet.SelectStatement()).GetModSql().find("NUMERO > 3"), std::string::npos);
    EXPECT_THROW(dataSet.Open(), Exception);
}

TEST_F(FbClient, SetSQLParamOnAClosedUnpreparedDataSetCountsFromTheNextOpen) {
    MakeLines(*this);
    FbDataSet dataSet;
    Bind(dataSet, *this);
    dataSet.SetSelectSQL("select EMPRESA, NUMERO from LINEAS where EMPRESA = 1");
    // A refusal is only seen at the prepare: here it is just stored.
    EXPECT_TRUE(SetSQLParam(dataSet, kParamWhere, "USR", "NUMERO > 3", false));
    EXPECT_FALSE(dataSet.Active());
    EXPECT_FALSE(dataSet.Prepared());
    dataSet.Open();
    EXPECT_EQ(Rows(dataSet), "1/4 1/5");
}

TEST_F(FbClient, ANewSelectTextDropsTheConditionsAndTheSort) {
    MakeLines(*this);
    FbDataSet dataSet;
    Bind(dataSet, *this);
    const std::string select = "select EMPRESA, NUMERO from LINEAS where EMPRESA = 3 order by 2";
    dataSet.SetSelectSQL(select);
    dataSet.Open();
    EXPECT_TRUE(SetSQLParam(dataSet, kParamWhere, "USR", "NUMERO in (2, 4)", false));
    EXPECT_TRUE(SetSQLParam(dataSet, kParamOrderBy, "USR", "NUMERO desc", true));
    EXPECT_EQ(Rows(dataSet), "3/4 3/2");
    // The added blank makes this a different text, and the original comes back right after.
    // Conditions and sort must not return with it, so all five lines show in the select's own
    // order.
    dataSet.SetSelectSQL(select + " ");
    dataSet.SetSelectSQL(select);
    dataSet.Open();
    EXPECT_EQ(Rows(dataSet), "3/1 3/2 3/3 3/4 3/5");
}

TEST_F(FbClient, SetSQLParamOnAQueryKeepsItsParameters) {
    MakeLines(*this);
    FbQuery query;
    Bind(query, *this);
    query.SetSQL(kSelect);
    query.ParamByName("E").SetAsInteger(3);
    query.Open();
    // The half-written condition is refused first; the good one that follows must still find the
    // parameter with its 3.
    EXPECT_FALSE(SetSQLParam(query, kParamWhere, "USR", "NUMERO <", false));
    EXPECT_TRUE(SetSQLParam(query, kParamWhere, "USR", "NUMERO >= 4", false));
    EXPECT_EQ(Rows(query), "3/4 3/5");
}

TEST_F(FbClient, ASelectTheParserRefusesRaisesAndKeepsNoParsedStatement) {
    FbDataSet dataSet;
    Bind(dataSet, *this);
    dataSet.SetSelectSQL("SELECT 1");
    // A select without FROM is an error of the parser, so it is raised and not reported as false.
    // No half-read statement may stay attached afterwards.
    EXPECT_THROW(SetSQLParam(dataSet, kParamWhere, "USR", "1 = 1", false), EZorParser);
    EXPECT_FALSE(dataSet.Active());
    EXPECT_EQ(dataSet.SelectStatement().Rewriter(), nullptr);
}

TEST(ZorSQLParam, TheDataSetOwnsItsDictionary) {
    FbDataSet dataSet;
    EXPECT_EQ(GetDicInterno(dataSet), nullptr);
    auto dictionary = std::make_unique<TDicInterno>();
    dictionary->Add().SetCampo("CODIGO");
    // The unique_ptr gives the dictionary away on the next line; this plain pointer is kept only
    // to compare addresses.
    TDicInterno* held = dictionary.get();
    dataSet.SetDicInterno(std::move(dictionary));
    EXPECT_EQ(GetDicInterno(dataSet), held);
    // The field was added as CODIGO, so the lookup ignores case.
    EXPECT_NE(GetDicInterno(dataSet)->FindCampo("codigo"), nullptr);
    // The new dictionary takes the place of the old one, so held must not be followed from here
    // on.
    dataSet.SetDicInterno(std::make_unique<TDicInterno>());
    EXPECT_EQ(GetDicInterno(dataSet)->Count(), 0);
}

}  // namespace
}  // namespace zor::test

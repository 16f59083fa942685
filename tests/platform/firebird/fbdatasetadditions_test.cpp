// What the dictionary layers use of a Firebird dataset: refresh conditions
// re-reading only the matching cached records, the previous record's value,
// the select's parameter values saved and restored across a re-prepare.

#include <gtest/gtest.h>

#include "platform/data/fields.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbquery.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Each test starts from 15 rows: EMPRESA 1 to 3, each with NUMERO 1 to 5 and the text
// "L<EMPRESA>-<NUMERO>". In the select's order, a row's record number is (EMPRESA - 1) * 5 +
// NUMERO, so 2/3 is record 8; the tests count on this when they move by a number of records.
class FbDataSetAdditions : public FbClient {
protected:
    void SetUp() override {
        FbClient::SetUp();
        Execute(
            {"create table LINEAS (EMPRESA integer not null, NUMERO integer not null, TEXTO "
             "varchar(40), constraint PK_LINEAS primary key (EMPRESA, NUMERO))",
             "execute block as declare e integer = 1; declare n integer; begin "
             "while (e <= 3) do begin n = 1; while (n <= 5) do begin "
             "insert into LINEAS values (:e, :n, 'L' || :e || '-' || :n); n = n + 1; end "
             "e = e + 1; end end"});
        // The dataset's transaction stays open while another attachment commits. Read committed
        // lets a re-read see that commit; under a snapshot it would still return the old text and
        // no refresh could be told apart.
        UseReadCommitted();
        dataSet_.SetDatabase(&database_);
        dataSet_.SetTransaction(&transaction_);
        dataSet_.SetSelectSQL("select EMPRESA, NUMERO, TEXTO from LINEAS order by EMPRESA, NUMERO");
        // The parameters bear the names of the key columns, so one execution reads back the one
        // row with the record's primary key.
        dataSet_.RefreshSQL =
            "select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = :EMPRESA and NUMERO = "
            ":NUMERO";
        dataSet_.InsertSQL = "insert into LINEAS values (:EMPRESA, :NUMERO, :TEXTO)";
    }

    // The list is cleared first because Add only appends to what is there. With rec_version a
    // reader gets the last committed version of a row that has a pending change, and nowait makes
    // a lock conflict fail at once instead of hanging the test.
    void UseReadCommitted() {
        transaction_.Params().Clear();
        for (const char* name : {"nowait", "rec_version", "read_committed"})
            transaction_.Params().Add(name);
    }

    // Every row's text changed by another attachment to "X" + its old text.
    void ChangeAllElsewhere() {
        // Uses its own attachment and transaction, committed before returning, so the dataset's
        // cached records keep the old text until something re-reads them. The X goes in front each
        // time: a second call without a reset would give "XXL1-1".
        FbDatabase other;
        Configure(other);
        other.Open();
        FbTransaction writer;
        writer.SetDefaultDatabase(&other);
        writer.StartTransaction();
        FbStatement statement(&other, &writer);
        statement.SetSQL("update LINEAS set TEXTO = 'X' || TEXTO");
        statement.ExecQuery();
        writer.Commit();
    }

    // The keys "E/N" of the records whose text was re-read, in order (the
    // rows read before the change; walking fetches no new one).
    std::string Reread() {
        // A leading X can only have come from a read after ChangeAllElsewhere, so it marks the
        // re-read records. This holds only if the rows were cached before the change. The walk
        // leaves the cursor at the end, so check the position before calling it.
        std::string keys;
        for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) {
            if (dataSet_.FieldByName("TEXTO").AsString()[0] != 'X') continue;
            keys += (keys.empty() ? "" : " ") + dataSet_.FieldByName("EMPRESA").AsString() + "/" +
                    dataSet_.FieldByName("NUMERO").AsString();
        }
        return keys;
    }

    // Declared in the derived class, so it is destroyed before the inherited database_ and
    // transaction_ it points to.
    FbDataSet dataSet_;
};

TEST_F(FbDataSetAdditions, RefreshConditionsRereadOnlyTheMatchingRecords) {
    // The conditions are queued one by one; reread lists the expected keys in select order. An
    // empty reread also means that RefreshByConditions must return false.
    struct Case {
        std::vector<std::string> conditions;
        std::string reread;
    };
    const Case cases[] = {
        // Both pairs must match; numbers compare as the column's type.
        {{"EMPRESA=1;NUMERO=5"}, "1/5"},
        // Either condition; quoted values lose their quotes.
        {{"EMPRESA=2;NUMERO='3'", "NUMERO=\"1\";EMPRESA=3"}, "2/3 3/1"},
        // An unknown column drops out of its condition.
        {{"numero=4;NOSUCH=1"}, "1/4 2/4 3/4"},
        // A condition with no known column means every record.
        {{"EMPRESA=1;NUMERO=1", "NOSUCH=1"},
         "1/1 1/2 1/3 1/4 1/5 2/1 2/2 2/3 2/4 2/5 3/1 3/2 3/3 3/4 3/5"},
        {{""}, "1/1 1/2 1/3 1/4 1/5 2/1 2/2 2/3 2/4 2/5 3/1 3/2 3/3 3/4 3/5"},
        // Nothing matches: nothing is re-read.
        {{"EMPRESA=9"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions.front());
        // Takes off the X left by the case before ("XL1-1" becomes "L1-1"). Otherwise the newly
        // opened records would already start with X and Reread would count them all.
        Execute({"update LINEAS set TEXTO = substring(TEXTO from 2) where TEXTO starting 'X'"});
        dataSet_.Close();
        dataSet_.Open();
        // Going to the last record brings all 15 rows into the cache before the change. A row
        // fetched later would arrive with its new text and look re-read.
        dataSet_.Last();
        dataSet_.First();
        // From record 1 to record 8, which is 2/3: a place in the middle, so that a cursor moved
        // by the refresh shows.
        dataSet_.MoveBy(7);
        ChangeAllElsewhere();
        for (const std::string& condition : c.conditions)
            EXPECT_TRUE(dataSet_.AddRefreshCondition(condition));
        // The result tells whether a record was re-read; the queue is emptied in either case.
        EXPECT_EQ(dataSet_.RefreshByConditions(), !c.reread.empty());
        EXPECT_EQ(dataSet_.RefreshConditionCount(), 0);
        // The refresh must leave the cursor on record 8, whose NUMERO is 3. Checked before Reread,
        // which moves it.
        EXPECT_EQ(dataSet_.RecNo(), 8);
        EXPECT_EQ(dataSet_.FieldByName("NUMERO").AsInteger(), 3);
        EXPECT_EQ(Reread(), c.reread);
    }
}

TEST_F(FbDataSetAdditions, AConditionIsQueuedOnceWhateverItsCase) {
    EXPECT_TRUE(dataSet_.AddRefreshCondition("EMPRESA=1"));
    // Differs from the queued condition only in case, so it is turned down and the count stays at
    // 2 after the next one.
    EXPECT_FALSE(dataSet_.AddRefreshCondition("empresa=1"));
    EXPECT_TRUE(dataSet_.AddRefreshCondition("EMPRESA=2"));
    EXPECT_EQ(dataSet_.RefreshConditionCount(), 2);
    // Closed, so empty: nothing re-read, the queue still emptied.
    EXPECT_FALSE(dataSet_.RefreshByConditions());
    EXPECT_EQ(dataSet_.RefreshConditionCount(), 0);
}

TEST_F(FbDataSetAdditions, ResolvedPairsCarryTheirSelectColumn) {
    // Resolving needs the select's columns, which preparing makes known; the dataset need not be
    // open.
    dataSet_.Prepare();
    // Three pairs go in and two come out: the semicolon inside the quotes belongs to the value,
    // and NOSUCH is dropped.
    dataSet_.AddRefreshCondition("TEXTO='a;b';NOSUCH=2;numero=3");
    dataSet_.ResolveRefreshConditions();
    const StringListT<int>& pairs = dataSet_.RefreshConditionPairs(0);
    ASSERT_EQ(pairs.Count(), 2);
    EXPECT_EQ(pairs.Names(0), "TEXTO");
    EXPECT_EQ(pairs.ValueFromIndex(0), "a;b");
    // The column number counts from 1: TEXTO is the select's third column and NUMERO its second.
    // The name itself stays as the condition wrote it, here in lower case.
    EXPECT_EQ(pairs.Objects(0), 3);
    EXPECT_EQ(pairs.Names(1), "numero");
    EXPECT_EQ(pairs.Objects(1), 2);
}

TEST_F(FbDataSetAdditions, AnUnconvertibleValueRaisesAndTheQueueIsEmptied) {
    dataSet_.Open();
    // Queuing does not check the value. "uno" fails only when the refresh compares it with the
    // integer column, and the queue must be empty even then, or the next refresh would fail on it
    // again.
    dataSet_.AddRefreshCondition("EMPRESA=uno");
    EXPECT_THROW(dataSet_.RefreshByConditions(), Exception);
    EXPECT_EQ(dataSet_.RefreshConditionCount(), 0);
}

TEST_F(FbDataSetAdditions, WithoutRefreshStatementTheSelectRunsAgainOnTheSameRecord) {
    dataSet_.RefreshSQL.clear();
    dataSet_.Open();
    // Record 7 is 2/2, outside the condition EMPRESA=3. Its text still becomes "XL2-2", because
    // running the select again renews every record and not just the matching ones.
    dataSet_.MoveBy(6);
    ChangeAllElsewhere();
    dataSet_.AddRefreshCondition("EMPRESA=3");
    EXPECT_TRUE(dataSet_.RefreshByConditions());
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "XL2-2");
    EXPECT_EQ(dataSet_.RecNo(), 7);
}

TEST_F(FbDataSetAdditions, PreviousValueReadsTheRecordBeforeOrBeforeTheInsertPlace) {
    dataSet_.SetSelectSQL(
        "select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = 1 order by NUMERO");
    dataSet_.Open();
    Field& numero = dataSet_.FieldByName("NUMERO");
    EXPECT_TRUE(dataSet_.PreviousValue(numero).IsEmpty());  // at the first record
    // Now on record 3, so the record before holds NUMERO 2.
    dataSet_.MoveBy(2);
    EXPECT_EQ(dataSet_.PreviousValue(numero).AsInteger(), 2);
    dataSet_.Insert();  // goes before record 3
    EXPECT_EQ(dataSet_.PreviousValue(numero).AsInteger(), 2);
    dataSet_.Cancel();
    dataSet_.First();
    dataSet_.Insert();  // goes first
    EXPECT_TRUE(dataSet_.PreviousValue(numero).IsEmpty());
    dataSet_.Cancel();
    // The new record goes after the last one, so the record before it is number 5.
    dataSet_.Append();
    EXPECT_EQ(dataSet_.PreviousValue(numero).AsInteger(), 5);
    dataSet_.Cancel();
    dataSet_.Last();
    EXPECT_EQ(dataSet_.PreviousValue(dataSet_.FieldByName("TEXTO")).AsString(), "L1-4");
}

// Appending to a one-record dataset reads that record: the first line's
// values are there to copy or count on from.
TEST_F(FbDataSetAdditions, PreviousValueWhenAppendingAfterASingleRecord) {
    dataSet_.SetSelectSQL(
        "select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = 1 and NUMERO = 4");
    dataSet_.Open();
    dataSet_.Append();
    EXPECT_EQ(dataSet_.PreviousValue(dataSet_.FieldByName("TEXTO")).AsString(), "L1-4");
    dataSet_.Cancel();
    // No row has EMPRESA 9, so the append goes into an empty dataset and there is no record before
    // it to read.
    dataSet_.SetSelectSQL("select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = 9");
    dataSet_.Open();
    dataSet_.Append();
    EXPECT_TRUE(dataSet_.PreviousValue(dataSet_.FieldByName("TEXTO")).IsEmpty());
}

// A calculated field has no column: the record before holds no value of
// it, whatever else the record keeps (its row key).
TEST_F(FbDataSetAdditions, PreviousValueOfAFieldWithoutColumnIsNull) {
    dataSet_.SetSelectSQL(
        "select NUMERO, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS where EMPRESA = 1 order by NUMERO");
    auto numero = std::make_unique<IntegerField>();
    numero->SetFieldName("NUMERO");
    dataSet_.AddField(std::move(numero));
    auto label = std::make_unique<StringField>();
    label->SetFieldName("ETIQUETA");
    label->Kind = FieldKind::Calculated;
    // The dataset takes ownership of the field; the returned reference is how the test reaches it
    // once label has been moved from.
    Field& calculated = dataSet_.AddField(std::move(label));
    dataSet_.Open();
    dataSet_.Next();
    EXPECT_EQ(dataSet_.PreviousValue(dataSet_.FieldByName("NUMERO")).AsInteger(), 1);
    EXPECT_TRUE(dataSet_.PreviousValue(calculated).IsNull());
}

// Set before each post: the post's own handlers already read it.
TEST_F(FbDataSetAdditions, PostingInsertTellsThePostsHandlers) {
    // The OLD_ parameters carry the key as it was before the edit, so the update finds its row
    // even if the key was edited.
    dataSet_.ModifySQL = "update LINEAS set TEXTO = :TEXTO where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO";
    std::vector<bool> seen;
    // Notes the flag while the post is still running; the checks after each Post show that it
    // keeps its value afterwards.
    dataSet_.BeforePost = [&](DataSet&) { seen.push_back(dataSet_.PostingInsert()); };
    dataSet_.Open();
    dataSet_.Append();
    dataSet_.FieldByName("EMPRESA").SetAsInteger(9);
    dataSet_.FieldByName("NUMERO").SetAsInteger(1);
    dataSet_.Post();
    EXPECT_TRUE(dataSet_.PostingInsert());
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("cambiado");
    dataSet_.Post();
    EXPECT_FALSE(dataSet_.PostingInsert());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(FbDataSetAdditions, ParameterValuesSurviveARepreparation) {
    dataSet_.SetSelectSQL(
        "select EMPRESA, NUMERO, TEXTO from LINEAS where EMPRESA = :E and (:T is null or TEXTO = "
        ":T)");
    dataSet_.ParamByName("E").SetAsInteger(2);
    // A null T makes its condition true for every row, so only E limits the select. T appears
    // twice in the text but counts as one parameter, hence two saved values.
    dataSet_.ParamByName("T").Clear();
    dataSet_.SaveParams();
    EXPECT_EQ(dataSet_.ParamValues().Count(), 2);
    dataSet_.Unprepare();
    dataSet_.Prepare();
    // Preparing again leaves the parameters null, which proves that the 2 read below comes from
    // RestoreParams.
    EXPECT_TRUE(dataSet_.ParamByName("E").IsNull());
    dataSet_.RestoreParams();
    EXPECT_EQ(dataSet_.ParamByName("E").Value().AsInteger(), 2);
    EXPECT_TRUE(dataSet_.ParamByName("T").IsNull());
    dataSet_.Open();
    // Reads through to the end before counting: EMPRESA 2 has five rows.
    dataSet_.Last();
    EXPECT_EQ(dataSet_.RecordCount(), 5);
}

TEST_F(FbDataSetAdditions, PositionalParameterValuesKeepTheirPlaces) {
    dataSet_.SetSelectSQL("select NUMERO from LINEAS where NUMERO >= ? and NUMERO <= ?");
    // Parameters written as ? have no name to be matched by, so they go back by position. The
    // values differ so that a swap would show.
    dataSet_.Params(0).SetAsInteger(1);
    dataSet_.Params(1).SetAsInteger(3);
    dataSet_.SaveParams();
    dataSet_.Unprepare();
    dataSet_.Prepare();
    dataSet_.RestoreParams();
    EXPECT_EQ(dataSet_.Params(0).Value().AsInteger(), 1);
    EXPECT_EQ(dataSet_.Params(1).Value().AsInteger(), 3);
}

TEST_F(FbDataSetAdditions, UnfilterOnCloseSwitchesTheFilterOff) {
    dataSet_.Open();
    dataSet_.SetFiltered(true);
    dataSet_.Close();
    EXPECT_TRUE(dataSet_.Filtered());
    // Off until here, so the first close left the filter on; the same open and close now switches
    // it off.
    dataSet_.UnfilterOnClose = true;
    dataSet_.Open();
    dataSet_.Close();
    EXPECT_FALSE(dataSet_.Filtered());
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A record inserted in this session has no row number: refreshing it (the
// select runs again) or re-reading by conditions must not trip over that.
TEST_F(FbDataSetAdditions, ARecordInsertedHereCanBeRefreshedWithoutRefreshStatement) {
    dataSet_.RefreshSQL.clear();
    dataSet_.SetSelectSQL(
        "select EMPRESA, NUMERO, TEXTO, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS "
        "order by EMPRESA, NUMERO");
    // The insert hands back the new row's key, the same value the select carries as its last
    // column.
    dataSet_.InsertSQL =
        "insert into LINEAS values (:EMPRESA, :NUMERO, :TEXTO) returning RDB$DB_KEY";
    dataSet_.Open();
    dataSet_.Append();
    dataSet_.FieldByName("EMPRESA").SetAsInteger(4);
    dataSet_.FieldByName("NUMERO").SetAsInteger(1);
    dataSet_.FieldByName("TEXTO").SetAsString("nueva");
    dataSet_.Post();
    dataSet_.Refresh();
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "nueva");
    dataSet_.Append();
    dataSet_.FieldByName("EMPRESA").SetAsInteger(4);
    dataSet_.FieldByName("NUMERO").SetAsInteger(2);
    dataSet_.Post();
    // Matches both inserted records, 4/1 and 4/2; after the select has run again the cursor must
    // still be on 4/2.
    dataSet_.AddRefreshCondition("EMPRESA=4");
    EXPECT_TRUE(dataSet_.RefreshByConditions());
    EXPECT_EQ(dataSet_.FieldByName("NUMERO").AsInteger(), 2);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// Plain objects with no database assigned: the code page falls back to 1252, but converting
// raises, and the message starts with the method called and names the component's class.
TEST(FbConversions, WithoutDatabaseTheyRaiseNamingTheComponent) {
    FbStatement statement;
    FbQuery query;
    EXPECT_EQ(statement.GetCodePage(), 1252);
    EXPECT_EQ(query.GetCodePage(), 1252);
    EXPECT_EQ(MessageOf([&] { statement.ConvertFromSys("a"); }),
              "ConvertFromSys: El componente FbStatement no tiene base de datos asignado.");
    EXPECT_EQ(MessageOf([&] { query.ConvertToSys("a"); }),
              "ConvertToSys: El componente FbQuery no tiene base de datos asignado.");
}

TEST_F(FbDataSetAdditions, ConversionsFollowTheDatabaseCodePage) {
    EXPECT_EQ(dataSet_.GetCodePage(), 1252);
    // In code page 1252 the euro sign is the single byte 0x80, so the pair of calls shows the
    // conversion in both directions.
    EXPECT_EQ(dataSet_.ConvertFromSys("€"), "\x80");
    EXPECT_EQ(dataSet_.ConvertToSys("\x80"), "€");
}

}  // namespace
}  // namespace zor::test

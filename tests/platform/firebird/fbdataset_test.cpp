// The editable dataset on the embedded engine: a table with a composite key
// read lazily, edited, inserted into, deleted from and refreshed, every
// change checked from a second attachment; failed posts; bookmarks across a
// close; the end of its transaction.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// The star carries the alias L because Firebird does not take a bare * next to other columns. The
// row key comes under a name the dataset keeps out of its fields and gives through GetDBKey. With
// this order, row e/n is record (e - 1) * 10 + n, so 2/5 is record 15.
constexpr const char* kSelect =
    "select L.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS L order by EMPRESA, NUMERO";

// Gives each test 30 rows, 1/1 to 3/10, and a dataset with select, insert, update, delete and
// refresh statements over them. Changes go through dataSet_ in transaction_, while the helpers
// open an attachment of their own, so they see and make committed changes as another user would.
// The dataset is left closed for the test to adjust before Open.
class FbDataSetFixture : public FbClientFixture {
protected:
    explicit FbDataSetFixture(FbAccess access) : FbClientFixture(access) {}

    void SetUp() override {
        FbClientFixture::SetUp();
        // Each row's values follow from its key: row 2/5 holds 'L2-5', 5 and a computed DOBLE of
        // 10. The named constraints are what the failing posts look for in the server's message.
        Execute(
            {"create table LINEAS (EMPRESA integer not null, NUMERO integer not null, TEXTO "
             "varchar(40), "
             "IMPORTE numeric(15,2), DOBLE computed by (IMPORTE * 2), "
             "constraint PK_LINEAS primary key (EMPRESA, NUMERO), constraint CHK_IMPORTE check "
             "(IMPORTE >= 0))",
             "execute block as declare e integer = 1; declare n integer; begin "
             "while (e <= 3) do begin n = 1; while (n <= 10) do begin "
             "insert into LINEAS values (:e, :n, 'L' || :e || '-' || :n, :n); n = n + 1; end e = e "
             "+ 1; end end"});
        dataSet_.SetDatabase(&database_);
        dataSet_.SetTransaction(&transaction_);
        dataSet_.SetSelectSQL(kSelect);
        // DOBLE is computed by the server, so neither the insert nor the update may name it; its
        // new value comes with the refresh.
        dataSet_.InsertSQL =
            "insert into LINEAS (EMPRESA, NUMERO, TEXTO, IMPORTE) values (:EMPRESA, :NUMERO, "
            ":TEXTO, :IMPORTE)";
        // The OLD_ parameters take the key as it was read and the plain ones the key as edited, so
        // a changed key still finds its row: 5 edited to 50 runs with NUMERO = 50 where NUMERO =
        // 5.
        dataSet_.ModifySQL =
            "update LINEAS set EMPRESA = :EMPRESA, NUMERO = :NUMERO, TEXTO = :TEXTO, IMPORTE = "
            ":IMPORTE "
            "where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO";
        dataSet_.DeleteSQL =
            "delete from LINEAS where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO";
        // Looks the row up by its present key, so after a post that changed the key it reads the
        // row under the new one.
        dataSet_.RefreshSQL =
            "select L.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS L where EMPRESA = :EMPRESA "
            "and NUMERO = :NUMERO";
        // Rows are fetched in steps of 4; the record counts the tests expect (4, 8, 20) follow
        // from this number.
        dataSet_.BufferChunks = 4;
    }

    // What another attachment sees of one row: "TEXTO|IMPORTE", or "-" when
    // the row does not exist.
    std::string SeenElsewhere(int empresa, int numero) {
        // A fresh attachment and transaction for each call, so the answer is the committed state
        // at that moment and not what transaction_ has pending.
        FbDatabase other;
        Configure(other);
        other.Open();
        FbTransaction reader;
        reader.SetDefaultDatabase(&other);
        reader.StartTransaction();
        FbStatement select(&other, &reader);
        // The server turns the amount into text, so it has the column's two decimals, as in
        // "5.00", whatever the client's number format. A null column gives an empty text on its
        // side of the bar.
        select.SetSQL(
            "select TEXTO, cast(IMPORTE as varchar(20)) from LINEAS where EMPRESA = :E and NUMERO "
            "= :N");
        select.ParamByName("E").SetAsInteger(empresa);
        select.ParamByName("N").SetAsInteger(numero);
        select.ExecQuery();
        std::string seen =
            select.Eof() ? "-" : select.Fields(0).AsString() + "|" + select.Fields(1).AsString();
        select.Close();
        reader.Commit();
        return seen;
    }

    // Changes one row from another attachment and commits.
    void ChangeElsewhere(const std::string& sql) {
        // The change is committed before returning. The row must have no uncommitted change in
        // transaction_, or this update would wait for it or fail with a conflict.
        FbDatabase other;
        Configure(other);
        other.Open();
        FbTransaction writer;
        writer.SetDefaultDatabase(&other);
        writer.StartTransaction();
        FbStatement statement(&other, &writer);
        statement.SetSQL(sql);
        statement.ExecQuery();
        writer.Commit();
    }

    std::string CurrentKey() {
        return dataSet_.FieldByName("EMPRESA").AsString() + "/" +
               dataSet_.FieldByName("NUMERO").AsString();
    }

    void UseReadCommitted() {
        // Replaces the isolation set before, so the tests call it ahead of dataSet_.Open(), which
        // starts the transaction. In a snapshot transaction a re-read would go on showing rows as
        // they were at its start, and changes made elsewhere would stay unseen.
        transaction_.Params().Clear();
        for (const char* name : {"nowait", "rec_version", "read_committed"})
            transaction_.Params().Add(name);
    }

    // A member of this class, so it is destroyed before the base fixture's members, the database
    // and transaction it is bound to.
    FbDataSet dataSet_;
};

class FbDataSetTest : public FbDataSetFixture {
protected:
    FbDataSetTest() : FbDataSetFixture(FbAccess::Embedded) {}
};

class FbDataSetLoopback : public FbDataSetFixture {
protected:
    FbDataSetLoopback() : FbDataSetFixture(FbAccess::Loopback) {}
};

// The same dataset through the server on 127.0.0.1.
TEST_F(FbDataSetLoopback, ScrollsEditsAndPostsThroughTheServer) {
    dataSet_.Open();
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    dataSet_.Last();
    // Going to the last record fetches the rest of the 30 rows; before that, only the first chunk
    // was in memory.
    EXPECT_EQ(dataSet_.RecordCount(), 30);
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("último");
    dataSet_.Post();
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(3, 10), "último|10.00");
    // Twice the row's 10.00: the computed column still has its value after the post.
    EXPECT_EQ(dataSet_.FieldByName("DOBLE").AsInteger(), 20);
}

// Another user (a second attachment) deletes the record or changes its key
// while this one edits or deletes it: the write finds no row, which must
// fail with the Spanish reason, and the dataset shows the rows as they are.
TEST_F(FbDataSetLoopback, WritingARecordAnotherUserRemovedFailsAndShowsTheRows) {
    UseReadCommitted();
    const struct Case {
        const char* what;
        const char* elsewhere;
        bool deleting;
        const char* rowAfterwards;  // the row (2,5) as the other attachment sees it
        bool movedKeyShown;         // the dataset shows (2,60)
    } cases[] = {
        {"update of a deleted row", "delete from LINEAS where EMPRESA = 2 and NUMERO = 5", false, "-", false},
        {"delete of a deleted row", "delete from LINEAS where EMPRESA = 2 and NUMERO = 5", true, "-", false},
        {"update of a row whose key changed", "update LINEAS set NUMERO = 60 where EMPRESA = 2 and NUMERO = 5",
         false, "-", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the row back and removes the 2/60 that a case may leave, so each case starts alike.
        // Reopening then drops the rows cached by the case before.
        Execute({"delete from LINEAS where EMPRESA = 2 and NUMERO in (5, 60)",
                 "insert into LINEAS values (2, 5, 'L2-5', 5)"});
        dataSet_.Close();
        dataSet_.Open();
        ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5}));
        if (!c.deleting) {
            dataSet_.Edit();
            dataSet_.FieldByName("TEXTO").SetAsString("tecleado");
        }
        // Comes after the record was read and, for an update, after the typing, so that the write
        // looks for a row that is gone or has another key.
        ChangeElsewhere(c.elsewhere);
        bool gone = false;
        try {
            c.deleting ? dataSet_.Delete() : dataSet_.Post();
        } catch (const FbRecordGoneError& error) {
            gone = true;
            EXPECT_NE(error.Message().find("El registro ya no existe"), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find("otro usuario"), std::string::npos) << error.Message();
        }
        EXPECT_TRUE(gone);
        // The failed write ends the edit, unlike a failed constraint: there is no row left to post
        // the typing to.
        EXPECT_EQ(dataSet_.State(), DataSetState::Browse);
        EXPECT_FALSE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5})) << "the rows as they are";
        // In the last case the row lives on as 2/60 and the dataset must have read it again to
        // find it; in the others there is no such row.
        EXPECT_EQ(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 60}), c.movedKeyShown);
        transaction_.CommitRetaining();
        EXPECT_EQ(SeenElsewhere(2, 5), c.rowAfterwards);
        // The moved row still has its text 'L2-5', so the typed 'tecleado' did not reach it under
        // its new key.
        EXPECT_EQ(SeenElsewhere(2, 60), c.movedKeyShown ? "L2-5|5.00" : "-") << "nothing written";
    }
}

// Two users change different columns of one row: the later post writes only
// the column its user changed and keeps the other user's change.
TEST_F(FbDataSetLoopback, APostKeepsAnotherUsersChangeToAColumnThisUserLeftAlone) {
    UseReadCommitted();
    dataSet_.Open();
    ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5}));
    // The dataset has already read IMPORTE as 5 and does not know of the 99. Had the post written
    // each column of ModifySQL, it would have put the 5 back.
    ChangeElsewhere("update LINEAS set IMPORTE = 99 where EMPRESA = 2 and NUMERO = 5");
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("mío");
    dataSet_.Post();
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(2, 5), "mío|99.00");
    // Leaving out the untouched column affects the statement that is run; the public ModifySQL
    // still names it.
    EXPECT_EQ(dataSet_.ModifySQL.find("IMPORTE = :IMPORTE") != std::string::npos, true)
        << "the statement as given is kept";

    // A column this user does change is written, also back to its value.
    dataSet_.Edit();
    // 5 is what the row held when it was first read, but 99 is stored now, so it has to be
    // written.
    dataSet_.FieldByName("IMPORTE").SetAsInteger(5);
    dataSet_.Post();
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(2, 5), "mío|5.00");
}

TEST_F(FbDataSetTest, OpensLazilyAndScrollsToTheEnd) {
    dataSet_.Open();
    EXPECT_EQ(dataSet_.RecordCount(), 4) << "one chunk on open, not the whole table";
    EXPECT_EQ(CurrentKey(), "1/1");
    // Five steps from record 1 reach record 6, which needs a second chunk: 4 + 4 = 8 rows.
    EXPECT_EQ(dataSet_.MoveBy(5), 5);
    EXPECT_EQ(dataSet_.RecordCount(), 8);
    dataSet_.Last();
    EXPECT_EQ(CurrentKey(), "3/10");
    EXPECT_EQ(dataSet_.RecordCount(), 30);
    EXPECT_EQ(dataSet_.RecNo(), 30);
    EXPECT_EQ(dataSet_.FindField(kDbKeyName), nullptr) << "the row key is no field";
    // The row key is 8 bytes, given as 16 hexadecimal digits.
    EXPECT_EQ(dataSet_.GetDBKey().size(), 16u);
    EXPECT_TRUE(dataSet_.FieldByName("DOBLE").ReadOnly) << "computed by the server";
}

TEST_F(FbDataSetTest, EditInsertDeleteReachOtherAttachmentsAfterCommitRetaining) {
    dataSet_.Open();
    ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5}));
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("cambiado");
    dataSet_.FieldByName("IMPORTE").SetAsFloat(7.25);
    dataSet_.Post();
    // The server computes 7.25 * 2 = 14.5, so the new value proves that the row was read again
    // within the same transaction.
    EXPECT_EQ(dataSet_.FieldByName("DOBLE").AsFloat(), 14.5) << "re-read after the post";
    EXPECT_EQ(SeenElsewhere(2, 5), "L2-5|5.00") << "not committed yet";
    transaction_.CommitRetaining();
    EXPECT_TRUE(dataSet_.Active());
    EXPECT_EQ(SeenElsewhere(2, 5), "cambiado|7.25");

    // The key itself changes through the OLD_ parameters.
    dataSet_.Edit();
    dataSet_.FieldByName("NUMERO").SetAsInteger(50);
    dataSet_.Post();
    transaction_.CommitRetaining();
    // The row has moved from key 5 to key 50 and was not copied: the old key finds nothing and the
    // new one has the earlier edits.
    EXPECT_EQ(SeenElsewhere(2, 5), "-");
    EXPECT_EQ(SeenElsewhere(2, 50), "cambiado|7.25");

    dataSet_.Append();
    dataSet_.FieldByName("EMPRESA").SetAsInteger(4);
    dataSet_.FieldByName("NUMERO").SetAsInteger(1);
    dataSet_.FieldByName("TEXTO").SetAsString("nueva");
    dataSet_.FieldByName("IMPORTE").SetAsInteger(3);
    dataSet_.Post();
    // The typed 3 comes back as a computed 6, a value the client did not enter, so an insert is
    // re-read like an update.
    EXPECT_EQ(dataSet_.FieldByName("DOBLE").AsString(), "6");
    EXPECT_EQ(dataSet_.GetDBKey().size(), 16u) << "the refresh brought the new row's key";
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(4, 1), "nueva|3.00");

    ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{1, 3}));
    dataSet_.Delete();
    EXPECT_EQ(CurrentKey(), "1/4") << "the next record becomes current";
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(1, 3), "-");
    EXPECT_TRUE(dataSet_.Active());
    dataSet_.Last();
    // 30 rows, plus the one appended, minus the one deleted. Fetching the remaining rows must not
    // bring the appended one in a second time.
    EXPECT_EQ(dataSet_.RecordCount(), 30);
}

TEST_F(FbDataSetTest, FailedPostKeepsTheEditStateValuesAndServerMessage) {
    dataSet_.Open();
    dataSet_.Edit();
    // Negative amounts break CHK_IMPORTE, so the server refuses the update.
    dataSet_.FieldByName("IMPORTE").SetAsInteger(-1);
    const std::string message = MessageOf([&] { dataSet_.Post(); });
    EXPECT_NE(message.find("CHK_IMPORTE"), std::string::npos) << message;
    EXPECT_EQ(dataSet_.State(), DataSetState::Edit);
    EXPECT_EQ(dataSet_.FieldByName("IMPORTE").AsInteger(), -1);
    // The value is corrected within the same edit and posted again; the failed post has used up
    // neither the edit nor the transaction.
    dataSet_.FieldByName("IMPORTE").SetAsInteger(2);
    dataSet_.Post();
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(1, 1), "L1-1|2.00");

    dataSet_.Insert();
    // The key 1/2 is already in the table. IMPORTE stays null, which a check constraint lets pass,
    // so the primary key is what fails.
    dataSet_.FieldByName("EMPRESA").SetAsInteger(1);
    dataSet_.FieldByName("NUMERO").SetAsInteger(2);
    dataSet_.FieldByName("TEXTO").SetAsString("duplicada");
    const std::string duplicate = MessageOf([&] { dataSet_.Post(); });
    EXPECT_NE(duplicate.find("PK_LINEAS"), std::string::npos) << duplicate;
    EXPECT_EQ(dataSet_.State(), DataSetState::Insert);
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "duplicada");
    dataSet_.Cancel();
    // Cancelling the insert goes back to the record that was current before it.
    EXPECT_EQ(CurrentKey(), "1/1");
}

TEST_F(FbDataSetTest, AFailingRereadAfterTheWriteDoesNotLeaveTheRowToBePostedTwice) {
    // This statement cannot be prepared, and it is first needed after the insert has been carried
    // out.
    dataSet_.RefreshSQL = "select NO_SUCH_COLUMN from LINEAS where EMPRESA = :EMPRESA";
    dataSet_.Open();
    dataSet_.Append();
    dataSet_.FieldByName("EMPRESA").SetAsInteger(9);
    dataSet_.FieldByName("NUMERO").SetAsInteger(1);
    dataSet_.FieldByName("TEXTO").SetAsString("una vez");
    dataSet_.Post();
    // The post returns without an error and the insert is over. If the record stayed in insert
    // state, a second Post would send the same key again and fail on the primary key.
    EXPECT_EQ(dataSet_.State(), DataSetState::Browse);
    transaction_.CommitRetaining();
    // Nothing follows the bar because IMPORTE was left null.
    EXPECT_EQ(SeenElsewhere(9, 1), "una vez|");
}

// The server's oldest active transaction and oldest snapshot (which holds
// back garbage collection), as another attachment reads them.
std::pair<std::int64_t, std::int64_t> OldestActive(FbClientFixture& fixture) {
    // Connects anew each time because the monitoring tables keep one picture for the length of a
    // transaction; a reader left open would give the old numbers again.
    FbDatabase other;
    fixture.Configure(other);
    other.Open();
    FbTransaction reader;
    reader.SetDefaultDatabase(&other);
    reader.StartTransaction();
    FbStatement select(&other, &reader);
    select.SetSQL("select MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT from MON$DATABASE");
    select.ExecQuery();
    const std::pair oldest{select.Fields(0).AsInt64(), select.Fields(1).AsInt64()};
    select.Close();
    reader.Commit();
    return oldest;
}

// Renewing the transaction lets the oldest active transaction move on; the
// dataset keeps its records and position and fetches the rest once.
// Two users change the same column of one row: the later post is refused
// with the Spanish reason naming the column, its typed value stays in the
// edit over the row as it is now, and posting again writes it on purpose.
// A change elsewhere to another column, or back to the value read, is no
// conflict.
TEST_F(FbDataSetLoopback, APostToAColumnAnotherUserChangedIsToldAndKeepsTheTyping) {
    UseReadCommitted();
    // Conflicts are judged by column and by value: an update elsewhere that leaves TEXTO at the
    // 'L2-5' this dataset read does not count, although the row was written. The last three
    // members are null where no conflict is expected.
    const struct Case {
        const char* what;
        const char* elsewhere;
        const char* column;
        Variant typed;
        const char* storedAfterFirstPost;  // "TEXTO|IMPORTE" seen by another attachment
        const char* other;                 // told: the other column, shown as stored now
        const char* otherShown;
        const char* storedAfterSecondPost;
    } cases[] = {
        {"same text column", "update LINEAS set TEXTO = 'otro', IMPORTE = 8 where EMPRESA = 2 and NUMERO = 5",
         "TEXTO", Variant("mío"), "otro|8.00", "IMPORTE", "8", "mío|8.00"},
        {"same numeric column", "update LINEAS set TEXTO = 'otro', IMPORTE = 99 where EMPRESA = 2 and NUMERO = 5",
         "IMPORTE", Variant(7), "otro|99.00", "TEXTO", "otro", "otro|7.00"},
        {"set to null elsewhere", "update LINEAS set TEXTO = null where EMPRESA = 2 and NUMERO = 5", "TEXTO",
         Variant("mío"), "|5.00", "IMPORTE", "5", "mío|5.00"},
        {"written back as it was read", "update LINEAS set TEXTO = 'L2-5' where EMPRESA = 2 and NUMERO = 5",
         "TEXTO", Variant("mío"), "mío|5.00", nullptr, nullptr, nullptr},
        {"another column", "update LINEAS set IMPORTE = 3 where EMPRESA = 2 and NUMERO = 5", "TEXTO",
         Variant("mío"), "mío|3.00", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute({"delete from LINEAS where EMPRESA = 2 and NUMERO = 5", "insert into LINEAS values (2, 5, 'L2-5', 5)"});
        dataSet_.Close();
        dataSet_.Open();
        ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5}));
        dataSet_.Edit();
        dataSet_.FieldByName(c.column).SetValue(c.typed);
        // Made between the typing and the post, so the dataset still holds the row as it was
        // before the other user's change.
        ChangeElsewhere(c.elsewhere);
        std::string message;
        try {
            dataSet_.Post();
        } catch (const FbRecordChangedError& error) {
            message = error.Message();
            EXPECT_EQ(ClassifyFailure(error), FbFailure::Changed);
        }
        transaction_.CommitRetaining();
        // After a refusal the stored row is entirely the other user's; without a conflict it has
        // the typed column beside whatever was changed elsewhere, as in "mío|3.00".
        EXPECT_EQ(SeenElsewhere(2, 5), c.storedAfterFirstPost);
        const bool told = c.other != nullptr;
        // A message has to appear exactly in the cases that name another column to look at.
        EXPECT_EQ(!message.empty(), told) << message;
        if (!told) {
            EXPECT_EQ(dataSet_.State(), DataSetState::Browse);
            // The post went through, so there is no edit left to post a second time.
            continue;
        }
        EXPECT_NE(message.find("Otro usuario ha cambiado este registro"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("(") + c.column + ")"), std::string::npos) << message;
        EXPECT_EQ(dataSet_.State(), DataSetState::Edit);
        EXPECT_EQ(dataSet_.FieldByName(c.column).AsString(), c.typed.AsString()) << "the typing is kept";
        // The refused post has re-read the row around the typing: in the first case TEXTO still
        // shows "mío" while IMPORTE went from 5 to 8.
        EXPECT_EQ(dataSet_.FieldByName(c.other).AsString(), c.otherShown) << "the rest as it is now";

        // Posted again on purpose: written over the other user's change.
        dataSet_.Post();
        transaction_.CommitRetaining();
        EXPECT_EQ(dataSet_.State(), DataSetState::Browse);
        EXPECT_EQ(SeenElsewhere(2, 5), c.storedAfterSecondPost);
    }
}

// Esc after being told: the row as the other user left it.
TEST_F(FbDataSetLoopback, CancellingAfterAChangedRowShowsItAsStored) {
    UseReadCommitted();
    dataSet_.Open();
    ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{2, 5}));
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("mío");
    ChangeElsewhere("update LINEAS set TEXTO = 'otro', IMPORTE = 8 where EMPRESA = 2 and NUMERO = 5");
    EXPECT_THROW(dataSet_.Post(), FbRecordChangedError);
    EXPECT_EQ(dataSet_.FieldByName("IMPORTE").AsString(), "8");
    // Renewing is refused while a record is being edited, so it cannot take the row away from
    // under the user.
    EXPECT_FALSE(transaction_.Renew()) << "not under the typing";
    dataSet_.Cancel();
    // Cancel goes back to the row as re-read by the refused post, not to the 'L2-5' and 5 read at
    // first.
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "otro");
    EXPECT_EQ(dataSet_.FieldByName("IMPORTE").AsString(), "8");
}

TEST_F(FbDataSetTest, RenewingTheTransactionKeepsTheRowsAndLetsTheOldestActiveMoveOn) {
    UseReadCommitted();
    dataSet_.Open();
    dataSet_.MoveBy(2);
    // Besides changing a row still to be fetched, this uses newer transaction numbers, which gives
    // the oldest active one room to move once transaction_ stops holding it.
    ChangeElsewhere("update LINEAS set TEXTO = 'otro' where EMPRESA = 3 and NUMERO = 1");
    const auto held = OldestActive(*this);
    const long commits = transaction_.CommitsSent();

    ASSERT_TRUE(transaction_.Renew());
    // Renewing costs exactly one commit sent to the server.
    EXPECT_EQ(transaction_.CommitsSent(), commits + 1);
    const auto renewed = OldestActive(*this);
    EXPECT_GT(renewed.first, held.first);
    EXPECT_GT(renewed.second, held.second);
    EXPECT_TRUE(dataSet_.Active());
    EXPECT_EQ(CurrentKey(), "1/3");
    // The four rows read before the renewal stay in memory and are not fetched again.
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    std::vector<std::string> keys;
    for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) keys.push_back(CurrentKey());
    // A select started again from its beginning would give the first four rows twice, 34 in all;
    // the first row after the cached ones must be 1/5.
    ASSERT_EQ(keys.size(), 30u) << "the rest fetched once, after the cached rows";
    EXPECT_EQ(keys[4], "1/5");
    EXPECT_EQ(keys.back(), "3/10");
    ASSERT_TRUE(dataSet_.Locate("EMPRESA;NUMERO", std::vector<Variant>{3, 1}));
    // This row was fetched after the renewal, so it shows the text committed elsewhere.
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "otro");

    // Work not yet committed stays where it is.
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("pendiente");
    dataSet_.Post();
    // The update has been posted but not committed. Renewing would have to commit or lose it, so
    // it is refused and other attachments still see "otro".
    EXPECT_FALSE(transaction_.Renew());
    EXPECT_EQ(SeenElsewhere(3, 1), "otro|1.00");
    transaction_.CommitRetaining();
    // Once the retaining commit has saved the work, nothing is pending and the renewal goes ahead.
    EXPECT_TRUE(transaction_.Renew());
    EXPECT_EQ(SeenElsewhere(3, 1), "pendiente|1.00");
}

TEST_F(FbDataSetTest, BookmarkLeadsToTheSameRowAfterCloseAndReopen) {
    dataSet_.Open();
    // 16 steps from the first record lead to record 17, which is 2/7.
    dataSet_.MoveBy(16);
    const std::string key = CurrentKey();
    const Bookmark bookmark = dataSet_.GetBookmark();
    dataSet_.Close();
    dataSet_.Open();
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    dataSet_.GotoBookmark(bookmark);
    EXPECT_EQ(CurrentKey(), key);
    EXPECT_EQ(dataSet_.RecNo(), 17);
    // Record 17 lies in the fifth chunk of 4, so 20 rows are in memory and the last 10 are still
    // to be fetched.
    EXPECT_EQ(dataSet_.RecordCount(), 20) << "fetched only as far as the row";
    // The table has 30 rows, so there is no row 31 to go to.
    EXPECT_FALSE(dataSet_.BookmarkValid(Bookmark{31}));
}

TEST_F(FbDataSetTest, RefreshRereadsOnlyTheCurrentRow) {
    UseReadCommitted();
    dataSet_.Open();
    dataSet_.Next();
    // Changes both the current row 1/2 and its neighbour 1/1, which is already cached, to tell a
    // refresh of one row from a refresh of the list.
    ChangeElsewhere("update LINEAS set TEXTO = 'otro' where EMPRESA = 1 and NUMERO in (1, 2)");
    dataSet_.Refresh();
    EXPECT_EQ(CurrentKey(), "1/2");
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "otro");
    dataSet_.Prior();
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "L1-1")
        << "other cached rows are not re-read";
}

// A join shows two columns NUMERO, the second as NUMERO_1: the re-read after
// a post fills each from its own column, so the next post still finds its row.
TEST_F(FbDataSetTest, ColumnsOfOneNameAreRereadIntoTheirOwnFields) {
    Execute({"create table SERIES (NUMERO integer not null primary key)", "insert into SERIES values (1)"});
    const std::string select =
        "select L.EMPRESA, L.NUMERO, S.NUMERO, L.TEXTO from LINEAS L join SERIES S on S.NUMERO = "
        "L.EMPRESA";
    FbDataSet joined;
    joined.SetDatabase(&database_);
    joined.SetTransaction(&transaction_);
    joined.SetSelectSQL(select + " where L.EMPRESA = 1 and L.NUMERO = 3");
    joined.RefreshSQL = select + " where L.EMPRESA = :EMPRESA and L.NUMERO = :NUMERO";
    joined.ModifySQL =
        "update LINEAS set TEXTO = :TEXTO where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO";
    joined.Open();
    joined.Edit();
    joined.FieldByName("TEXTO").SetAsString("primera");
    joined.Post();
    // Filling the fields by name could put the 1 of S.NUMERO into NUMERO. The next update would
    // then run with OLD_NUMERO = 1 and write to row 1/1.
    EXPECT_EQ(joined.FieldByName("NUMERO").AsInteger(), 3);
    EXPECT_EQ(joined.FieldByName("NUMERO_1").AsInteger(), 1);
    joined.Edit();
    joined.FieldByName("TEXTO").SetAsString("segunda");
    joined.Post();
    FbStatement written(&database_, &transaction_);
    // Read in the same transaction, so both posts show without a commit. Row 1 is included to
    // prove that it was left alone.
    written.SetSQL("select NUMERO, TEXTO from LINEAS where EMPRESA = 1 and NUMERO in (1, 3) order by NUMERO");
    std::string rows;
    for (written.ExecQuery(); !written.Eof(); written.Next())
        rows += written.Fields(0).AsString() + ":" + written.Fields(1).AsString() + ";";
    EXPECT_EQ(rows, "1:L1-1;3:segunda;");
}

TEST_F(FbDataSetTest, WithoutRefreshStatementRefreshRunsTheSelectAgain) {
    UseReadCommitted();
    dataSet_.RefreshSQL.clear();
    dataSet_.Open();
    dataSet_.MoveBy(5);
    ChangeElsewhere("update LINEAS set TEXTO = 'otro' where EMPRESA = 1");
    dataSet_.Refresh();
    // The select has been run again, and the dataset returns to the record it was on.
    EXPECT_EQ(CurrentKey(), "1/6");
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "otro");
    dataSet_.First();
    // Here the first row shows the change as well, whereas a refresh by RefreshSQL leaves the
    // other cached rows old.
    EXPECT_EQ(dataSet_.FieldByName("TEXTO").AsString(), "otro");
}

TEST_F(FbDataSetTest, LocatesByRowKey) {
    dataSet_.Open();
    // Leads to record 13, row 2/3, beyond the first chunk. The search below then starts from the
    // first record.
    dataSet_.MoveBy(12);
    const std::string key = dataSet_.GetDBKey();
    const std::string row = CurrentKey();
    dataSet_.First();
    // The row key can be searched by its name although the dataset has no field of that name.
    EXPECT_TRUE(dataSet_.Locate(kDbKeyName, Variant(key)));
    EXPECT_EQ(CurrentKey(), row);
    // A well-formed key that belongs to no row gives false, not an error.
    EXPECT_FALSE(dataSet_.Locate(kDbKeyName, Variant("00000000FFFFFFFF")));
}

TEST_F(FbDataSetTest, PlainCommitClosesCommitRetainingKeepsOpen) {
    dataSet_.Open();
    int ends = 0;
    dataSet_.AfterTransactionEnd = [&](DataSet&) { ++ends; };
    transaction_.CommitRetaining();
    EXPECT_TRUE(dataSet_.Active());
    dataSet_.Last();
    EXPECT_EQ(dataSet_.RecordCount(), 30) << "the cursor survived";
    transaction_.Commit();
    EXPECT_FALSE(dataSet_.Active());
    // One call after two commits: the retaining one does not count as the end of the transaction.
    EXPECT_EQ(ends, 1);
    dataSet_.Open();  // starts the transaction again
    EXPECT_TRUE(transaction_.Active());
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("descartado");
    // Ends the transaction in the middle of an edit: the dataset closes without posting, and the
    // typed text is dropped.
    transaction_.Rollback();
    EXPECT_FALSE(dataSet_.Active());
    EXPECT_EQ(SeenElsewhere(1, 1), "L1-1|1.00");
}

// A handler that fails before the end of the transaction does not keep the
// dataset open on a cursor the server has closed.
TEST_F(FbDataSetTest, FailingHandlerAtTheEndOfTheTransactionStillCloses) {
    dataSet_.Open();
    int ends = 0;
    dataSet_.BeforeTransactionEnd = [](DataSet&) { throw Exception("handler failed"); };
    dataSet_.AfterTransactionEnd = [&](DataSet&) { ++ends; };
    // The handler's exception must not come out of Commit, where it would end this test; the
    // dataset closes and the handler for after the end still runs.
    transaction_.Commit();
    EXPECT_FALSE(dataSet_.Active());
    EXPECT_EQ(ends, 1);
    // Removed so that the transaction started by the next Open can end without the failure.
    dataSet_.BeforeTransactionEnd = nullptr;
    dataSet_.Open();
    dataSet_.Last();
    EXPECT_EQ(dataSet_.RecordCount(), 30);
}

TEST_F(FbDataSetTest, SelectParametersRefilledForADetail) {
    dataSet_.SetSelectSQL(
        "select L.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS L where EMPRESA = :EMPRESA "
        "order by NUMERO");
    // The parameter exists once the new select is set, and it needs its value before Open runs the
    // statement.
    dataSet_.ParamByName("EMPRESA").SetAsInteger(2);
    dataSet_.Open();
    dataSet_.Last();
    EXPECT_EQ(CurrentKey(), "2/10");
    EXPECT_EQ(dataSet_.RecordCount(), 10);
    dataSet_.Close();
    dataSet_.Open();
    EXPECT_EQ(CurrentKey(), "2/1") << "the value stays across a re-open";
    dataSet_.Close();
    dataSet_.ParamByName("EMPRESA").SetAsInteger(3);
    dataSet_.Open();
    // A new value takes effect at the next Open, which is how a detail follows its master.
    EXPECT_EQ(CurrentKey(), "3/1");
}

TEST_F(FbDataSetTest, WithoutStatementsItIsReadOnly) {
    dataSet_.InsertSQL.clear();
    dataSet_.ModifySQL.clear();
    dataSet_.DeleteSQL.clear();
    dataSet_.Open();
    EXPECT_FALSE(dataSet_.CanModify());
    EXPECT_THROW(dataSet_.Edit(), EDatabaseError);
    // An update object with just its second statement, the update, filled in; the empty ones count
    // as missing.
    FbUpdateSQL update{
        "",
        "update LINEAS set TEXTO = :TEXTO where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO",
        "", ""};
    dataSet_.UpdateObject = &update;
    // The dataset's own statements are still empty, so the right to edit comes from the object
    // alone.
    EXPECT_TRUE(dataSet_.CanModify());
    dataSet_.Edit();
    dataSet_.FieldByName("TEXTO").SetAsString("por objeto");
    dataSet_.Post();
    transaction_.CommitRetaining();
    EXPECT_EQ(SeenElsewhere(1, 1), "por objeto|1.00");
    // Being able to modify does not include deleting: without a delete statement the call is
    // refused and the dataset stays in browse state.
    EXPECT_EQ(MessageOf([&] { dataSet_.Delete(); }), "Cannot delete. (No delete query)");
    EXPECT_EQ(dataSet_.State(), DataSetState::Browse);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// NUMERIC(18,2) holds more than a currency (about 9.2e14): such a value
// comes as a double; its BCD field still shows it and a search passes it.
TEST_F(FbClient, NumericBeyondACurrencyIsShownAndSearched) {
    ScopedFormatSettings spanish(SpanishFormatSettings());
    // The first amount is the largest that fits 64 bits with two decimals; the second is an
    // ordinary one for comparison.
    Execute({"create table BIGN (ID integer not null, N numeric(18,2))",
             "insert into BIGN values (1, 92233720368547758.07)", "insert into BIGN values (2, 12.5)"});
    transaction_.StartTransaction();
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL("select N from BIGN order by ID");
    dataSet.Open();
    // The reference follows the current record, so the same object shows the second row's amount
    // after Next.
    Field& amount = dataSet.FieldByName("N");
    ASSERT_EQ(amount.DataType(), FieldType::BCD);
    EXPECT_EQ(amount.AsString(), "9,22337203685478E16");
    EXPECT_EQ(amount.DisplayText(), "9,22337203685478E16");
    dataSet.Next();
    EXPECT_EQ(amount.AsString(), "12,5") << "a currency as before";
    // A search by amount passes over it.
    dataSet.First();
    // Currency counts ten-thousandths, so 125000 is 12.5. The search has to get past the first
    // row, whose value does not fit a currency, to find it in record 2.
    EXPECT_TRUE(dataSet.Locate("N", Variant(Currency{125000})));
    EXPECT_EQ(dataSet.RecNo(), 2);
    // The oversized amount can itself be found when it is given as a double.
    EXPECT_TRUE(dataSet.Locate("N", Variant(92233720368547758.07)));
    EXPECT_EQ(dataSet.RecNo(), 1);
}

// What the column metadata decides: a computed column is read-only, a NOT
// NULL column with a default is required, and a post re-reads the record
// only when some column may have been filled by the server.
TEST_F(FbClient, ColumnMetadataDecidesRequiredReadOnlyAndRefresh) {
    Execute(
        {"create table A (ID integer default 0 not null, ESTADO char(1) default 'A', "
         "DOBLE computed by (ID * 2))",
         "create table B (ID integer default 0 not null, NOMBRE varchar(10) default '')"});
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL("select * from A");
    dataSet.Open();
    // Required follows from NOT NULL; the default does not lift it.
    EXPECT_TRUE(dataSet.FieldByName("ID").Required);
    EXPECT_FALSE(dataSet.FieldByName("ESTADO").Required) << "nullable";
    EXPECT_TRUE(dataSet.FieldByName("DOBLE").ReadOnly);
    EXPECT_TRUE(dataSet.NeedsRefresh());
    // The select is replaced while the dataset is open, and the next Open takes its metadata from
    // the new columns.
    dataSet.SetSelectSQL("select * from B");
    dataSet.Open();
    EXPECT_FALSE(dataSet.NeedsRefresh()) << "every column has a default";
    dataSet.SetSelectSQL("select ID, 1 as UNO from B");
    dataSet.Open();
    EXPECT_FALSE(dataSet.NeedsRefresh()) << "an expression belongs to no table";
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A dataset outliving its database and transaction is closed and unbound,
// never left pointing at them.
TEST_F(FbClient, DataSetOutlivesItsTransactionAndDatabase) {
    Execute({"create table T (ID integer)", "insert into T values (1)"});
    // Declared outside the inner block, so that it outlives the database and transaction it gets
    // bound to there.
    FbDataSet dataSet;
    int ends = 0;
    int frees = 0;
    dataSet.AfterTransactionEnd = [&](DataSet&) { ++ends; };
    dataSet.TransactionFree = [&](DataSet&) { ++frees; };
    {
        FbDatabase database;
        Configure(database);
        // Declared after the database and so destroyed before it. Its end rolls back and closes
        // the dataset, which accounts for the one call to each handler; the database then goes
        // with no transaction left on it.
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        dataSet.SetDatabase(&database);
        dataSet.SetTransaction(&transaction);
        dataSet.SetSelectSQL("select ID from T");
        dataSet.Open();
        EXPECT_EQ(dataSet.FieldByName("ID").AsInteger(), 1);
    }
    EXPECT_FALSE(dataSet.Active());
    EXPECT_EQ(ends, 1) << "rolled back with the transaction";
    EXPECT_EQ(frees, 1);
    EXPECT_EQ(dataSet.Database(), nullptr);
    EXPECT_EQ(dataSet.Transaction(), nullptr);
    // With both pointers cleared, opening raises the layer's error instead of reaching for
    // destroyed objects.
    EXPECT_THROW(dataSet.Open(), FbError);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A handler run at the end of a transaction may free another dataset of the
// same transaction (a form closing its details); the freed one is not told.
TEST_F(FbClient, DataSetFreedByAnotherAtTheEndOfTheirTransaction) {
    Execute({"create table T (ID integer)", "insert into T values (1)"});
    FbDataSet first;
    // Held by pointer so that the other dataset's handler can destroy it in the middle of the
    // commit.
    auto second = std::make_unique<FbDataSet>();
    int secondEnds = 0;
    for (FbDataSet* dataSet : {&first, second.get()}) {
        dataSet->SetDatabase(&database_);
        dataSet->SetTransaction(&transaction_);
        dataSet->SetSelectSQL("select ID from T");
        dataSet->Open();
    }
    // The first dataset is bound first and its handler runs before the second is told. The
    // transaction must therefore notice that a dataset has left while it is still going through
    // them.
    first.AfterTransactionEnd = [&](DataSet&) { second.reset(); };
    second->AfterTransactionEnd = [&](DataSet&) { ++secondEnds; };
    transaction_.Commit();
    EXPECT_FALSE(first.Active());
    EXPECT_EQ(second, nullptr);
    // The freed dataset's handler must not run; its object no longer exists by the time its turn
    // would come.
    EXPECT_EQ(secondEnds, 0);
}

// The same while the database closes: a handler frees another transaction of
// the database, which the close then leaves alone.
TEST_F(FbClient, TransactionFreedByADataSetWhileTheDatabaseCloses) {
    Execute({"create table T (ID integer)", "insert into T values (1)"});
    auto other = std::make_unique<FbTransaction>();
    // Bound to the same database, so closing that database has this transaction to end as well,
    // unless it is gone by then.
    other->SetDefaultDatabase(&database_);
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL("select ID from T");
    dataSet.Open();
    // Active on purpose: the close would have real work to do on it if the handler did not free it
    // first.
    other->StartTransaction();
    // Runs inside database_.Close(), when the end of transaction_ reaches the dataset, and
    // destroys a transaction the close may still have ahead of it.
    dataSet.AfterTransactionEnd = [&](DataSet&) { other.reset(); };
    database_.Close();
    EXPECT_FALSE(database_.Connected());
    EXPECT_EQ(other, nullptr);
    EXPECT_FALSE(dataSet.Active());
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A row the server fails to compute ends the cursor: the rows before it stay,
// each once; no copy of the last good row is taken for the next one.
TEST_F(FbClient, FailedFetchKeepsTheRowsBeforeItOnce) {
    Execute({"create table T (N integer)",
             "execute block as declare n integer = 1; begin while (n <= 10) do begin "
             "insert into T values (:n); n = n + 1; end end"});
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    // X divides by N - 6, so the server fails on the sixth row and the five before it are good.
    dataSet.SetSelectSQL("select N, 1 / (N - 6) as X from T order by N");
    // With chunks of two, rows 1 to 4 fill two chunks and the failure comes in the third, after
    // row 5. That row must be kept although its chunk was not completed.
    dataSet.BufferChunks = 2;
    dataSet.Open();
    // The user is told the list is short; the server's failure stays nested
    // for the callers that look at its kind.
    try {
        dataSet.Last();
        ADD_FAILURE() << "the failing row was read";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("No se han podido leer todas las filas; se muestran las 5.\n", 0), 0u)
            << error.what();
        // Throws the nested exception again if there is one, so this passes only when a server
        // error is wrapped inside.
        EXPECT_THROW(std::rethrow_if_nested(error), FbServerError);
    }
    // Tries twice more to reach the end. Whether these calls raise is left open; what counts is
    // that they add no rows to the list checked below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            dataSet.Last();
        } catch (const Exception&) {
        }
    }
    std::string rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) rows += dataSet.FieldByName("N").AsString() + " ";
    EXPECT_EQ(rows, "1 2 3 4 5 ");
    // The failed fetch ends the cursor but does not close the dataset, so the five rows remain
    // usable.
    EXPECT_TRUE(dataSet.Active());
}

}  // namespace
}  // namespace zor::test

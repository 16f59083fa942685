// The client layer against the real engine, embedded and through the server
// on 127.0.0.1: transactions and their visibility, server errors with their
// codes, cursors closed by a plain commit, logins.

#include <gtest/gtest.h>

#include "platform/firebird/fbcodepage.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

// A read-committed read-only transaction and a read-write one on the same
// attachment: the reader sees the writer's row only after its commit.
FB_TEST_BOTH(ReadOnlyTransactionSeesRowsOnlyAfterCommit) {
    fixture.Execute({"create table T (ID integer not null primary key)"});
    FbTransaction reader;
    reader.Params().Add("read");
    reader.Params().Add("nowait");
    // With rec_version the reader gets the last committed version of a row another transaction is
    // changing; with no_rec_version and nowait the count could fail on the writer's pending
    // insert.
    reader.Params().Add("rec_version");
    reader.Params().Add("read_committed");
    reader.SetDefaultDatabase(&fixture.database_);
    reader.StartTransaction();
    FbTransaction writer;
    writer.Params().Add("nowait");
    writer.Params().Add("rec_version");
    writer.Params().Add("read_committed");
    writer.SetDefaultDatabase(&fixture.database_);

    FbStatement count(&fixture.database_, &reader);
    count.SetSQL("select count(*), CURRENT_CONNECTION, CURRENT_TRANSACTION from T");
    FbStatement insert(&fixture.database_, &writer);
    insert.SetSQL("insert into T (ID) values (:ID)");
    FbStatement writerIds(&fixture.database_, &writer);
    writerIds.SetSQL("select CURRENT_CONNECTION, CURRENT_TRANSACTION from RDB$DATABASE");

    // Closes the cursor after reading, so that each call runs the count again instead of going on
    // with an old result.
    auto rowsSeen = [&] {
        count.ExecQuery();
        const int64_t rows = count.Fields(0).AsInt64();
        count.Close();
        return rows;
    };

    writer.StartTransaction();
    insert.ParamByName("ID").SetAsInteger(1);
    insert.ExecQuery();
    EXPECT_EQ(rowsSeen(), 0);
    count.ExecQuery();
    writerIds.ExecQuery();
    // Both statements share one connection number but differ in transaction number, so what the
    // reader misses is hidden by transaction isolation and not by a separate attachment.
    EXPECT_EQ(count.Fields(1).AsInt64(), writerIds.Fields(0).AsInt64());
    EXPECT_NE(count.Fields(2).AsInt64(), writerIds.Fields(1).AsInt64());
    count.Close();
    writerIds.Close();

    // Commits the first row but keeps the transaction active, so the second insert runs without
    // another StartTransaction. The reader, in its one transaction throughout, goes from 0 to 1,
    // stays at 1 while row 2 is pending, and reaches 2 after the plain commit.
    writer.CommitRetaining();
    EXPECT_TRUE(writer.Active());
    EXPECT_EQ(rowsSeen(), 1);

    insert.ParamByName("ID").SetAsInteger(2);
    insert.ExecQuery();
    EXPECT_EQ(rowsSeen(), 1);
    writer.Commit();
    EXPECT_FALSE(writer.Active());
    EXPECT_EQ(rowsSeen(), 2);
    reader.Commit();
}

FB_TEST_BOTH(WriteInReadOnlyTransactionRaisesServerError) {
    fixture.Execute({"create table T (ID integer)"});
    FbTransaction reader;
    // "read" without "write" makes the transaction read-only; the insert is then refused by the
    // server when it runs.
    reader.Params().Add("read");
    reader.Params().Add("read_committed");
    reader.SetDefaultDatabase(&fixture.database_);
    reader.StartTransaction();
    FbStatement insert(&fixture.database_, &reader);
    insert.SetSQL("insert into T (ID) values (1)");
    try {
        insert.ExecQuery();
        FAIL() << "the insert ran";
    } catch (const FbServerError& error) {
        EXPECT_EQ(error.GdsCode(), 335544361);  // isc_read_only_trans
        // rfind with position 0 tests for a prefix, so any text the server adds after it does not
        // matter.
        EXPECT_EQ(error.Message().rfind("attempted update during read-only transaction", 0), 0u) << error.Message();
    }
}

// The message shape that error translation reads: its first 35 characters
// and the constraint name from character 38.
FB_TEST_BOTH(ForeignKeyViolationCarriesSqlCodeAndMessage) {
    fixture.Execute({"create table M (ID integer not null primary key)",
                     "create table D (ID integer, M_ID integer, constraint FK_D_M foreign key (M_ID) references M (ID))"});
    fixture.transaction_.StartTransaction();
    FbStatement insert(&fixture.database_, &fixture.transaction_);
    insert.SetSQL("insert into D (ID, M_ID) values (1, :M)");
    // M has no rows, so 99 refers to nothing and the insert breaks FK_D_M.
    insert.ParamByName("M").SetAsInteger(99);
    try {
        insert.ExecQuery();
        FAIL() << "the insert ran";
    } catch (const FbServerError& error) {
        EXPECT_EQ(error.SqlCode(), -530);
        EXPECT_EQ(error.GdsCode(), 335544466);
        EXPECT_EQ(error.Message().substr(0, 35), "violation of FOREIGN KEY constraint");
        // The fixed text takes indexes 0 to 34, then come a space and an opening quote, so the
        // name starts at index 37.
        EXPECT_EQ(error.Message().substr(37, 6), "FK_D_M");
        EXPECT_STREQ(error.ClassName(), "EIBInterBaseError");
    }
    fixture.transaction_.Rollback();
}

FB_TEST_BOTH(PlainCommitClosesCursorRetainingKeepsIt) {
    fixture.Execute({"create table T (ID integer)", "insert into T values (1)", "insert into T values (2)",
                     "insert into T values (3)"});
    fixture.transaction_.StartTransaction();
    FbStatement select(&fixture.database_, &fixture.transaction_);
    select.SetSQL("select ID from T order by ID");
    select.ExecQuery();
    EXPECT_EQ(select.Fields(0).AsInteger(), 1);
    // The retaining commit leaves the cursor where it was: the next fetch gives 2, neither 1 again
    // nor an error.
    fixture.transaction_.CommitRetaining();
    ASSERT_TRUE(select.Next());
    EXPECT_EQ(select.Fields(0).AsInteger(), 2);

    fixture.transaction_.Commit();
    // The end of the transaction closes the cursor but keeps the statement prepared. Fetching and
    // reading a field both raise the layer's error from here on, until the statement is executed
    // again.
    EXPECT_TRUE(select.Prepared());
    EXPECT_FALSE(select.Open());
    try {
        select.Next();
        FAIL() << "fetched after commit";
    } catch (const FbError& error) {
        EXPECT_EQ(error.Message(), "Cursor is closed");
    }
    EXPECT_THROW(select.Fields(0).AsInteger(), FbError);

    // Still prepared: a new transaction runs it again.
    fixture.transaction_.StartTransaction();
    select.ExecQuery();
    EXPECT_EQ(select.Fields(0).AsInteger(), 1);
    fixture.transaction_.Rollback();
    // A rollback closes the cursor just as the plain commit did.
    EXPECT_THROW(select.Next(), FbError);
}

TEST_F(FbClientLoopback, WrongPasswordRaisesAndLeavesDisconnected) {
    FbDatabase other;
    Configure(other);
    other.SetParam("password", Password() + "-wrong");
    try {
        other.Open();
        FAIL() << "logged in with a wrong password";
    } catch (const FbServerError& error) {
        EXPECT_EQ(error.GdsCode(), 335544472);  // isc_login
    }
    EXPECT_FALSE(other.Connected());
    // The same object logs in once its password is put right, so a failed login leaves nothing
    // behind that blocks a later Open.
    other.SetParam("password", Password());
    other.Open();
    EXPECT_TRUE(other.Connected());
}

TEST_F(FbClient, LoginPromptWithoutHandlerIsRefused) {
    FbDatabase other;
    Configure(other);
    other.SetLoginPrompt(true);
    try {
        other.Open();
        FAIL();
    } catch (const Exception& error) {
        // The prompt is on and no handler is set, so Open fails with the layer's own message and
        // the database stays disconnected.
        EXPECT_EQ(error.Message(), "El dialogo de login de ibexpress está desactivado.");
    }
    EXPECT_FALSE(other.Connected());
    // A handler sees the parameters and may change them.
    other.SetOnLogin([](StringList& params) { params.Add("role_name=RDB$ADMIN"); });
    other.Open();
    // The handler added the role as role_name and it is read back as sql_role_name: both names
    // lead to the same parameter, and what a handler adds stays in the parameters after the login.
    EXPECT_EQ(other.ParamValue("sql_role_name"), "RDB$ADMIN");
}

TEST_F(FbClient, DisconnectRollsBackAndUnprepares) {
    Execute({"create table T (ID integer)"});
    transaction_.StartTransaction();
    FbStatement insert(&database_, &transaction_);
    insert.SetSQL("insert into T values (1)");
    insert.ExecQuery();
    // Closing with a transaction active must roll it back, not commit it: the count after
    // reopening is 0. The transaction and statement objects survive, but the transaction has to be
    // started again and the insert is no longer prepared.
    database_.Close();
    EXPECT_FALSE(transaction_.Active());
    EXPECT_FALSE(insert.Prepared());
    database_.Open();
    transaction_.StartTransaction();
    FbStatement count(&database_, &transaction_);
    count.SetSQL("select count(*) from T");
    count.ExecQuery();
    EXPECT_EQ(count.Fields(0).AsInteger(), 0);
}

// Objects that go away first leave the others unbound, and misuse is the
// layer's error, never a crash.
TEST_F(FbClient, UnboundObjectsRaiseTheLayersErrors) {
    // A statement with a database but no transaction accepts its SQL; the error comes when it is
    // prepared.
    FbStatement statement(&database_, nullptr);
    statement.SetSQL("select 1 from RDB$DATABASE");
    EXPECT_THROW(statement.Prepare(), FbError);
    {
        FbTransaction shortLived;
        shortLived.SetDefaultDatabase(&database_);
        shortLived.StartTransaction();
        statement.SetTransaction(&shortLived);
        statement.ExecQuery();
        EXPECT_FALSE(statement.Eof());
    }
    // The transaction went out of scope with the cursor still open. Its end must clear the
    // statement's pointer, or the calls below would use a destroyed object.
    EXPECT_EQ(statement.Transaction(), nullptr);
    EXPECT_THROW(statement.ExecQuery(), FbError);
    EXPECT_THROW(statement.Next(), FbError);
    {
        FbDatabase gone;
        Configure(gone);
        gone.Open();
        // Declared after its database, so it is destroyed first, while still active; the statement
        // then loses its transaction and after that its database.
        FbTransaction orphan;
        orphan.SetDefaultDatabase(&gone);
        orphan.StartTransaction();
        statement.SetDatabase(&gone);
        statement.SetTransaction(&orphan);
        statement.ExecQuery();
        FbDatabase other;
        // The transaction is running on another database, and it is refused as this one's default.
        EXPECT_THROW(other.SetDefaultTransaction(&orphan), FbError);
    }
    EXPECT_EQ(statement.Database(), nullptr);
    EXPECT_FALSE(statement.Prepared());
    FbTransaction idle;
    // This transaction was neither started nor given a database, so both committing and starting
    // it raise an error.
    EXPECT_THROW(idle.Commit(), FbError);
    EXPECT_THROW(idle.StartTransaction(), FbError);
}

TEST_F(FbClient, DatabaseInformation) {
    EXPECT_EQ(database_.PageSize(), 8192);
    EXPECT_GT(database_.Allocation(), 0);
    const std::vector<std::string> users = database_.UserNames();
    // The assertion stops the test on an empty list, before users[0] is read.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], FbTestDatabase::User());
}

TEST_F(FbClient, CodePageFollowsLcCtype) {
    FbDatabase other;
    EXPECT_EQ(other.CodePage(), 1252);
    struct Case {
        const char* lcCtype;
        uint16_t codePage;
    } const cases[] = {{"WIN1252", 1252}, {"win1252", 1252}, {"UNICODE_FSS", 65001},
                       {"ISO8859_1", 28591}, {"NONE", 65535}, {"", 1252}};
    for (const Case& c : cases) {
        other.SetParam("lc_ctype", c.lcCtype);
        EXPECT_EQ(other.CodePage(), c.codePage) << c.lcCtype;
    }
    other.DeleteParam("lc_ctype");
    EXPECT_EQ(other.CodePage(), 1252);
    // An unknown character set is refused when the parameter is set, before any connection is
    // tried.
    EXPECT_THROW(other.SetParam("lc_ctype", "KLINGON"), Exception);
}

}  // namespace
}  // namespace zor::test

// What gives a transaction work, so that the datasets' commit points send a
// commit only when it publishes something: every statement but a plain
// select, and a select that reads a stored procedure (which may write).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

// Runs statements in explicit transactions and checks when the layer counts work and whether a
// conditional commit is really sent. The tables and the procedure have to exist first, because the
// statements name them; P both writes a row and returns one, so even selecting from it changes
// data. The first test goes through kinds of statement one by one, and the second follows the
// commit counter across retaining commits, a retaining rollback and a snapshot transaction.
void CreateObjects(FbClientFixture& fixture) {
    fixture.Execute({"create table T (ID integer)", "create table LOG_T (ID integer)",
                     "create procedure P returns (X integer) as begin "
                     "insert into LOG_T values (1); X = 1; suspend; end"});
}

FB_TEST_BOTH(StatementsThatGiveTheTransactionWork) {
    CreateObjects(fixture);
    struct Case {
        std::string sql;
        // The expected PlainSelect(); its negation is what HasWork() and the conditional commit
        // must give.
        bool plainSelect;
    };
    const Case cases[] = {
        {"select ID from T", true},
        {"  /* remark */ -- line\n select count(*) from T t join T u on u.ID = t.ID", true},
        {"with C as (select ID from T) select * from C", true},
        {"select X from P", false},
        {"select ID from T where ID in (select X from P)", false},
        {"select ID from T with lock", false},
        {"insert into T values (1)", false},
        {"update T set ID = ID", false},
        {"delete from T where ID = 5", false},
        {"execute procedure P", false},
        {"execute block returns (X integer) as begin X = 1; suspend; end", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&fixture.database_);
        // A snapshot transaction would commit even without work, and the plain selects below would
        // then fail.
        transaction.Params().Add("read_committed");
        transaction.StartTransaction();
        EXPECT_FALSE(transaction.HasWork());
        FbStatement statement(&fixture.database_, &transaction);
        statement.SetParamCheck(false);
        statement.SetSQL(c.sql);
        statement.Prepare();
        EXPECT_EQ(statement.PlainSelect(), c.plainSelect);
        statement.ExecQuery();
        // The kind of statement decides, not the rows it touches: the delete looks for ID 5 while
        // T holds only the 1 inserted earlier, and it still counts as work.
        EXPECT_EQ(transaction.HasWork(), !c.plainSelect);
        statement.Close();
        EXPECT_EQ(transaction.CommitRetainingIfNeeded(), !c.plainSelect);
        // The retaining commit clears the work but leaves the transaction open, so it still has to
        // be ended.
        EXPECT_FALSE(transaction.HasWork());
        transaction.Rollback();
    }
}

FB_TEST_BOTH(CommitIfNeededSendsOnlyWhatPublishesOrMovesTheSnapshot) {
    CreateObjects(fixture);
    FbTransaction readCommitted;
    readCommitted.SetDefaultDatabase(&fixture.database_);
    for (const char* param : {"read_committed", "rec_version", "nowait"})
        readCommitted.Params().Add(param);
    readCommitted.StartTransaction();
    FbStatement select(&fixture.database_, &readCommitted);
    select.SetSQL("select ID from T");
    select.ExecQuery();
    EXPECT_FALSE(readCommitted.CommitRetainingIfNeeded());
    EXPECT_EQ(readCommitted.CommitsSent(), 0);
    FbStatement insert(&fixture.database_, &readCommitted);
    insert.SetSQL("insert into T values (7)");
    insert.ExecQuery();
    EXPECT_TRUE(readCommitted.CommitRetainingIfNeeded());
    EXPECT_EQ(readCommitted.CommitsSent(), 1);
    // Committed: another attachment sees the row.
    FbDatabase other;
    fixture.Configure(other);
    other.Open();
    FbTransaction otherTransaction;
    otherTransaction.SetDefaultDatabase(&other);
    // Starts after the retaining commit, so even a snapshot taken here includes the row.
    otherTransaction.StartTransaction();
    FbStatement count(&other, &otherTransaction);
    count.SetSQL("select count(*) from T");
    count.ExecQuery();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1);
    count.Close();
    otherTransaction.Commit();
    // A rollback retaining leaves nothing to publish.
    insert.ExecQuery();
    readCommitted.RollbackRetaining();
    EXPECT_FALSE(readCommitted.CommitRetainingIfNeeded());
    readCommitted.Commit();

    // A snapshot transaction commits anyway: the commit moves its snapshot.
    FbTransaction snapshot;
    snapshot.SetDefaultDatabase(&fixture.database_);
    snapshot.Params().Add("concurrency");
    snapshot.StartTransaction();
    // True although no statement has run in this transaction.
    EXPECT_TRUE(snapshot.CommitRetainingIfNeeded());
    snapshot.Commit();
    // One for the retaining commit and one for the final Commit, neither of which had any work to
    // publish.
    EXPECT_EQ(snapshot.CommitsSent(), 2);
}

}  // namespace
}  // namespace zor::test

// Statements kept by the database: one per text, ready again after a
// reconnection, outliving the transactions they ran on, gone with the
// database.

#include <gtest/gtest.h>

#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

int RunOnce(FbStatement& statement, FbTransaction& transaction) {
    statement.SetTransaction(&transaction);
    FbCursorCloser closer(statement);
    statement.ExecQuery();
    return statement.Fields(0).AsInteger();
}

FB_TEST_BOTH(KeptStatementIsOnePerTextAndOutlivesTransactionsAndConnections) {
    FbDatabase& database = fixture.database_;
    FbStatement& one = database.KeptStatement("select 1 from rdb$database");
    EXPECT_EQ(&one, &database.KeptStatement("select 1 from rdb$database"));
    FbStatement& two = database.KeptStatement("select 2 from rdb$database");
    EXPECT_NE(&one, &two);
    {
        FbTransaction gone;
        gone.SetDefaultDatabase(&database);
        gone.StartTransaction();
        EXPECT_EQ(RunOnce(one, gone), 1);
    }  // the transaction goes while the statement stays
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    EXPECT_EQ(RunOnce(one, transaction), 1);
    EXPECT_EQ(RunOnce(two, transaction), 2);
    transaction.Commit();
    database.Close();
    EXPECT_FALSE(one.Prepared());
    database.Open();
    transaction.StartTransaction();
    EXPECT_EQ(RunOnce(one, transaction), 1);
    transaction.Commit();
}

}  // namespace
}  // namespace zor::test

// Statements that end a transaction themselves ("commit", "rollback") end
// it for the layer too: its handle is gone and its cursors are closed.

#include <gtest/gtest.h>

#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

FB_TEST_BOTH(CommitStatementEndsTheTransaction) {
    FbDatabase& database_ = fixture.database_;
    fixture.Execute({"create table T (ID integer)"});
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    transaction.StartTransaction();
    FbStatement insert(&database_, &transaction);
    insert.SetSQL("insert into T values (1)");
    insert.ExecQuery();
    FbStatement commit(&database_, &transaction);
    commit.SetSQL("commit");
    commit.ExecQuery();
    EXPECT_FALSE(transaction.Active());
    EXPECT_THROW(insert.Next(), FbError);
    transaction.StartTransaction();
    FbStatement count(&database_, &transaction);
    count.SetSQL("select count(*) from T");
    count.ExecQuery();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1);
    FbStatement rollback(&database_, &transaction);
    rollback.SetSQL("rollback");
    rollback.ExecQuery();
    EXPECT_FALSE(transaction.Active());
    EXPECT_THROW(count.Next(), FbError);
    // Retaining keeps the transaction and its cursors.
    transaction.StartTransaction();
    count.ExecQuery();
    FbStatement retain(&database_, &transaction);
    retain.SetSQL("commit retain");
    retain.ExecQuery();
    EXPECT_TRUE(transaction.Active());
    EXPECT_FALSE(count.Next());
    transaction.Rollback();
}

}  // namespace
}  // namespace zor::test

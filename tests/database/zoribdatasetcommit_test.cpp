// The commit points of the dictionary-driven dataset (after a scroll, a
// post): a commit is sent only when the transaction has something to
// publish, and every change still reaches other attachments at the same
// point as before. Run embedded and through the loopback server.

#include <gtest/gtest.h>

#include <string>

#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

void StartReadCommitted(FbTransaction& transaction, FbDatabase& database) {
    transaction.SetDefaultDatabase(&database);
    for (const char* param : {"read_committed", "rec_version", "nowait"})
        transaction.Params().Add(param);
    transaction.StartTransaction();
}

SCHEMA_TEST_BOTH(WalkSendsNoCommitAndAPostIsCommittedAtTheNextScroll) {
    ResetLeeDicIntCache();
    fixture.Execute("create table WALK (ID integer not null primary key, NOMBRE varchar(20))");
    fixture.Execute(
        "insert into WALK with recursive N as (select 1 as I from RDB$DATABASE union all "
        "select I + 1 from N where I < 1000) select I, 'Fila ' || I from N");
    FbTransaction transaction;
    StartReadCommitted(transaction, fixture.database_);
    TZorIBDataSet walk;
    walk.SetDatabase(&fixture.database_);
    walk.SetTransaction(&transaction);
    walk.SetSelectSQL("select * from WALK order by ID");
    walk.ModifySQL = "update WALK set NOMBRE = :NOMBRE where ID = :OLD_ID";
    walk.CommitOnPost = false;  // the post is published by the scroll after it
    walk.Open();
    const long atOpen = transaction.CommitsSent();
    int rows = 0;
    for (walk.First(); !walk.Eof(); walk.Next()) ++rows;
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(transaction.CommitsSent(), atOpen);

    FbDatabase other;
    fixture.Connect(other);
    const auto seen = [&] {
        return SchemaFixture::RowsOn(other, "select NOMBRE from WALK where ID = 500").at(0).at(0);
    };
    walk.First();
    walk.MoveBy(499);
    ASSERT_EQ(walk.FieldByName("ID").AsInteger(), 500);
    walk.Edit();
    walk.FieldByName("NOMBRE").SetAsString("Cambiada");
    walk.Post();
    EXPECT_EQ(seen(), "Fila 500");
    walk.Next();
    EXPECT_EQ(transaction.CommitsSent(), atOpen + 1);
    EXPECT_EQ(seen(), "Cambiada");
    while (!walk.Eof()) walk.Next();
    EXPECT_EQ(transaction.CommitsSent(), atOpen + 1);
    walk.Close();
    transaction.Commit();
}

// A procedure may write at every row it gives: a walk over one commits at
// each scroll, as before, so what it wrote is published at once.
SCHEMA_TEST_BOTH(WalkOverAWritingProcedureCommitsAtEachScroll) {
    ResetLeeDicIntCache();
    fixture.Execute("create table VISTO (N integer)");
    FbTransaction ddl;
    ddl.SetDefaultDatabase(&fixture.database_);
    ddl.StartTransaction();
    FbStatement create(&fixture.database_, &ddl);
    create.SetParamCheck(false);
    create.SetSQL(
        "create procedure FILAS returns (N integer) as begin N = 0; while (N < 3) do begin "
        "N = N + 1; insert into VISTO values (:N); suspend; end end");
    create.ExecQuery();
    ddl.Commit();
    FbTransaction transaction;
    StartReadCommitted(transaction, fixture.database_);
    TZorIBDataSet rows;
    rows.SetDatabase(&fixture.database_);
    rows.SetTransaction(&transaction);
    rows.SetSelectSQL("select * from FILAS");
    rows.BufferChunks = 1;  // one row fetched per scroll
    rows.Open();
    const long atOpen = transaction.CommitsSent();
    rows.Next();
    EXPECT_GT(transaction.CommitsSent(), atOpen);
    FbDatabase other;
    fixture.Connect(other);
    EXPECT_NE(SchemaFixture::RowsOn(other, "select count(*) from VISTO").at(0).at(0), "0");
    rows.Close();
    transaction.Commit();
}

}  // namespace
}  // namespace zor::test

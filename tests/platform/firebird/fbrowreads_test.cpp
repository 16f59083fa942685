// The Firebird dataset read by row, as a grid's model reads it: no event,
// no cursor move, rows fetched a block at a time on request, and the row
// notices of posts and deletes.

#include <gtest/gtest.h>

#include "platform/data/datasource.h"
#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"
#include "tests/support/rowmirror.h"

namespace zor::test {
namespace {

// Fills a table with enough rows for many fetch blocks and reads the dataset by row number beside
// its cursor. One test proves that such reads leave the cursor and the event handlers alone; the
// other keeps a mirror in step through edits and compares it with a full read. Row numbers start
// at 0, while ID and RecNo start at 1, so row r holds ID r + 1 until something is inserted or
// deleted.
constexpr int kRows = 5000;

class FbRowReads : public FbClientFixture {
protected:
    FbRowReads() : FbClientFixture(FbAccess::Embedded) {}

    void SetUp() override {
        FbClientFixture::SetUp();
        // Each column is computed from n, so a test can work out any row's expected values: row 1
        // is 'fila 1' with 0.25.
        Execute({"create table FILAS (ID integer not null primary key, NOMBRE varchar(30), "
                 "IMPORTE numeric(15,2), FECHA date)",
                 "execute block as declare n integer = 1; begin while (n <= " + std::to_string(kRows) +
                     ") do begin insert into FILAS values (:n, 'fila ' || :n, :n * 0.25, "
                     "dateadd(:n day to date '2020-01-01')); n = n + 1; end end"});
        dataSet_.SetDatabase(&database_);
        dataSet_.SetTransaction(&transaction_);
        dataSet_.SetSelectSQL("select F.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from FILAS F order by ID");
        dataSet_.InsertSQL = "insert into FILAS (ID, NOMBRE) values (:ID, :NOMBRE)";
        // OLD_ID takes the key as it was before the edit, so the update finds its row even if ID
        // itself was changed.
        dataSet_.ModifySQL = "update FILAS set NOMBRE = :NOMBRE where ID = :OLD_ID";
        dataSet_.DeleteSQL = "delete from FILAS where ID = :OLD_ID";
        // One block is 100 rows; the count expected after Open and the move of 150 further down
        // depend on it.
        dataSet_.BufferChunks = 100;
    }

    FbDataSet dataSet_;
};

TEST_F(FbRowReads, EveryRowReadByIndexWithoutEventsLeavesTheCursor) {
    dataSet_.Open();
    dataSet_.MoveBy(10);
    int events = 0;
    // Handlers go in after MoveBy, whose own scroll would otherwise be counted.
    for (DataSet::Event* event : {&dataSet_.BeforeScroll, &dataSet_.AfterScroll, &dataSet_.BeforeRefresh,
                                  &dataSet_.AfterRefresh, &dataSet_.BeforeEdit, &dataSet_.BeforePost})
        *event = [&events](DataSet&) { ++events; };
    DataSource source;
    source.SetDataSet(&dataSet_);
    int dataChanges = 0;
    source.OnDataChange = [&dataChanges](DataSource&, Field*) { ++dataChanges; };
    // Moving to the eleventh record stayed inside the first block, so nothing more was fetched.
    EXPECT_EQ(dataSet_.FetchedCount(), 100) << "one block on open";
    while (dataSet_.CanFetchMore()) dataSet_.FetchNext(500);
    ASSERT_EQ(dataSet_.RowCount(), kRows);
    Field& id = dataSet_.FieldByName("ID");
    Field& nombre = dataSet_.FieldByName("NOMBRE");
    Field& importe = dataSet_.FieldByName("IMPORTE");
    for (int row = 0; row < kRows; ++row) {
        ASSERT_EQ(dataSet_.RowValue(row, id).AsInteger(), row + 1);
        ASSERT_EQ(dataSet_.RowText(row, nombre), "fila " + std::to_string(row + 1));
        // A currency is an integer scaled by 10000, so each step of 0.25 adds 2500.
        ASSERT_EQ(dataSet_.RowValue(row, importe).AsCurrency().scaled, (row + 1) * 2500);
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(dataChanges, 0);
    EXPECT_EQ(dataSet_.RecNo(), 11);
    EXPECT_EQ(id.AsInteger(), 11);
    // The cursor reads the same values the rows gave.
    dataSet_.Last();
    EXPECT_EQ(dataSet_.FieldByName("FECHA").AsString(), dataSet_.RowText(kRows - 1, dataSet_.FieldByName("FECHA")));
    EXPECT_EQ(dataSet_.RowOfBookmark(dataSet_.GetBookmark()), kRows - 1);
}

TEST_F(FbRowReads, PostsAndDeletesReachAMirrorThroughRowNotices) {
    DataSource source;
    source.SetDataSet(&dataSet_);
    RowMirror mirror;
    // The mirror is attached before Open so that it follows the dataset from its first rows.
    mirror.SetDataSource(&source);
    dataSet_.Open();
    dataSet_.MoveBy(3);
    dataSet_.Edit();
    dataSet_.FieldByName("NOMBRE").SetAsString("cambiada");
    dataSet_.Post();
    // Insert puts the new row before the current one: "nueva" takes row 3 and "cambiada" moves to
    // row 4.
    dataSet_.Insert();
    dataSet_.FieldByName("ID").SetAsInteger(kRows + 1);
    dataSet_.FieldByName("NOMBRE").SetAsString("nueva");
    dataSet_.Post();
    // From row 3 this reaches row 153, beyond the first block, so the mirror has to take in
    // fetched rows as well as posted ones before the delete.
    dataSet_.MoveBy(150);  // the next block arrives
    dataSet_.Delete();
    EXPECT_EQ(mirror.rows, RowMirror::ReadAll(dataSet_));
    EXPECT_EQ(mirror.rows.at(3).at(1), "nueva");
    EXPECT_EQ(mirror.rows.at(4).at(1), "cambiada");
    dataSet_.Refresh();  // the select runs again: the new row goes to the end
    EXPECT_EQ(mirror.rows, RowMirror::ReadAll(dataSet_));
    // ID 5001 now sorts last, which moves "cambiada" back to row 3.
    EXPECT_EQ(mirror.rows.at(3).at(1), "cambiada");
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(mirror.faults.empty()) << mirror.faults.front();
}

}  // namespace
}  // namespace zor::test

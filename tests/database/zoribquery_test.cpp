// The dictionary query on the demo database: commit after open, the table
// name across statement changes, the dictionary's field classes.

#include "database/zoribquery.h"

#include <gtest/gtest.h>

#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "platform/data/fields.h"
#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

// Opens TZorIBQuery on the demo database and checks what an open does to pending work, to the
// table name and to the dictionary. The query and InsertPending share one transaction, so a row
// inserted before the open is committed or left pending by the query itself, and Committed looks
// from a second connection to tell which. Setting the SQL and opening are separate steps
// throughout, because the table name and the dictionary settle only at the open.
class DicQuery : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
        query_.SetDatabase(&database_);
        query_.SetTransaction(&transaction_);
    }
    // Work left in the query's transaction before it opens.
    void InsertPending(const std::string& code) {
        // Started only when idle, so the insert joins a transaction already running. Nothing here
        // commits, which leaves the row's fate to the query's next open.
        if (!transaction_.Active()) transaction_.StartTransaction();
        FbStatement insert(&database_, &transaction_);
        insert.SetSQL("insert into CALENDARIO (CODIGO, NOMBRE) values ('" + code + "', 'x')");
        insert.ExecQuery();
        insert.Close();
    }
    // Whether a second connection sees the row.
    bool Committed(const std::string& code) {
        FbDatabase other;
        Connect(other);
        return !RowsOn(other, "select 1 from CALENDARIO where CODIGO = '" + code + "'").empty();
    }
    // Declared before query_, so it is destroyed after it and the query never outlives its
    // transaction.
    FbTransaction transaction_;
    TZorIBQuery query_;
};

TEST_F(DicQuery, CommitAlAbrirDecidesWhetherEarlierWorkStaysPending) {
    query_.SetSQL("select CODIGO, NOMBRE from SS_LOTE");
    InsertPending("Q1");
    query_.Open();
    EXPECT_TRUE(Committed("Q1"));
    EXPECT_TRUE(query_.Active()) << "commit retaining keeps the query open";

    query_.Close();
    // With the switch off the same steps leave Q2 invisible to the other connection, and the
    // rollback then discards it.
    query_.CommitAlAbrir = false;
    InsertPending("Q2");
    query_.Open();
    EXPECT_FALSE(Committed("Q2"));
    transaction_.Rollback();
}

TEST_F(DicQuery, StatementChangeForgetsTheDictionaryTableButNotAnExplicitOne) {
    query_.SetSQL("select * from SS_LOTE");
    query_.Open();
    EXPECT_EQ(query_.GetTableName(), "SS_LOTE");
    EXPECT_TRUE(query_.DicLeido());
    EXPECT_NE(dynamic_cast<TZorIBStringField*>(&query_.FieldByName("NOMBRE")), nullptr);

    query_.SetSQL("select * from SS_PLAN_CAB");
    // The name is cleared as soon as the SQL changes, before any open; the next open finds the new
    // one.
    EXPECT_EQ(query_.GetTableName(), "");
    EXPECT_FALSE(query_.DicLeido());
    query_.Open();
    EXPECT_EQ(query_.GetTableName(), "SS_PLAN_CAB");
    ASSERT_NE(query_.Dic(), nullptr);
    EXPECT_NE(query_.Dic()->FindCampo("COD_CALENDARIO"), nullptr);

    query_.SetTableName("SS_LOTE");
    query_.SetSQL("select CODIGO from SS_PLAN_CAB");
    EXPECT_EQ(query_.GetTableName(), "SS_LOTE") << "set explicitly, it stays";
}

TEST_F(DicQuery, LeerSiempreReadsTheDictionaryAtEveryOpen) {
    // Under a snapshot, a width committed by another transaction after this one began would stay
    // unseen, and the last check would still read 12.
    transaction_.Params().Add("read_committed");
    transaction_.Params().Add("rec_version");
    const auto setWidth = [this](int width) {
        Execute("update Z_DIC_CAMPOS set ANCHURA = " + std::to_string(width) +
                " where NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'NOMBRE'");
    };
    setWidth(12);
    query_.SetSQL("select * from SS_LOTE");
    query_.Open();
    EXPECT_EQ(query_.FieldByName("NOMBRE").DisplayWidth(), 12);
    setWidth(20);
    query_.Close();
    query_.Open();
    EXPECT_EQ(query_.FieldByName("NOMBRE").DisplayWidth(), 12) << "read once per statement";
    query_.Dic()->LeerSiempre = true;
    query_.Close();
    query_.Open();
    EXPECT_EQ(query_.FieldByName("NOMBRE").DisplayWidth(), 20);
}

TEST_F(DicQuery, ParametersAndAssignCarryOver) {
    query_.SetSQL("select CODIGO, NOMBRE from SS_PLAN_CAB where CODIGO = :CODIGO");
    query_.ParamByName("CODIGO").SetAsString("2");
    query_.Titulo = "Planes";
    query_.SetTableName("SS_PLAN_CAB");
    TZorIBQuery copy;
    copy.SetDatabase(&database_);
    copy.SetTransaction(&transaction_);
    copy.Assign(query_);
    EXPECT_EQ(copy.Titulo, "Planes");
    EXPECT_EQ(copy.GetTableName(), "SS_PLAN_CAB");
    // The copy was given no SQL or parameter of its own, so finding plan 2 shows that Assign
    // brought both.
    copy.Open();
    EXPECT_EQ(copy.FieldByName("NOMBRE").AsString(), "Primero de mes");
}

}  // namespace
}  // namespace zor::test

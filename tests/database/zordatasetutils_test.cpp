// The dataset utilities on the embedded engine: the table behind a SELECT
// text or a dataset, primary-key fields, reopening on the same record in
// its three ways, tree-view columns, record captions and the trace dumps.

#include <gtest/gtest.h>

#include "database/zordatasetutils.h"
#include "database/zorsqlparam.h"
#include "foundation/zorvariants.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbtable.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

// Checks the dataset helpers against a real Firebird table, apart from the first test, which feeds
// SQL texts straight to the parser. The fixture builds LINEAS with five rows and a two-column key,
// then binds one dataset to the inherited connection and transaction. Tests that need more
// datasets bind their own the same way. Changes by another user go through a second connection
// that commits, and the dataset under test sees them when it is reopened. Expected values in the
// later tests rest on the rows the fixture inserts.
TEST(GetTableNameFromSQL, FirstFromAtDepthZero) {
    struct Case {
        const char* sql;
        // An unquoted name is expected in upper case, a quoted one with its quotes and case kept.
        // Empty means that no table was found.
        const char* table;
    } const cases[] = {
        {"select a from clientes c where x = 1", "CLIENTES"},
        {"/* nota */select * from t", "T"},
        {"SELECT (select max(x) from b) AS m FROM a", "A"},
        {"with w as (select * from b) select * from w", "W"},
        {"SELECT * FROM \"Mi Tabla\" t", "\"Mi Tabla\""},
        {"select 'from x' as f from t", "T"},
        {"select *\n  from  t", "T"},  // runs of separators leave empty tokens
        {"select * from", ""},
        {"insert into t values (1)", ""},
        {" select * from t", ""},  // the first token is empty
    };
    for (const Case& c : cases) EXPECT_EQ(GetTableNameFromSQL(c.sql), c.table) << c.sql;
}

class DataSetUtils : public FbClient {
protected:
    void SetUp() override {
        FbClient::SetUp();
        // Row n holds TEXTO 'L' plus n, and CONFIRMADO is 'S' in row 2 alone. The caption and dump
        // tests rely on L1, L2, L4 and that single 'S', and on there being no row 9.
        Execute(
            {"create table LINEAS (EMPRESA integer not null, NUMERO integer not null, TEXTO "
             "varchar(40), CONFIRMADO char(1), constraint PK_LINEAS primary key (EMPRESA, "
             "NUMERO))",
             "execute block as declare n integer = 1; begin while (n <= 5) do begin "
             "insert into LINEAS values (1, :n, 'L' || :n, iif(:n = 2, 'S', 'N')); "
             "n = n + 1; end end"});
        // With read_committed, a select reopened in the same transaction sees what another
        // connection has committed since; a snapshot would go on showing the old rows. rec_version
        // reads the last committed version of a row, and nowait makes a lock conflict fail at once
        // instead of hanging the test.
        transaction_.Params().Clear();
        for (const char* name : {"nowait", "rec_version", "read_committed"})
            transaction_.Params().Add(name);
        Bind(dataSet_);
    }

    void Bind(FbDataSet& dataSet) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
    }

    // Runs one statement as another user would. The commit is essential, since the fixture's
    // transaction cannot see uncommitted rows. The declaration order matters too: locals are
    // destroyed in reverse, so the statement and its transaction go before the connection they
    // use.
    void Elsewhere(const std::string& sql) {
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

    std::unique_ptr<TDicInterno> Dictionary(const std::string& titulo,
                                            const std::string& treeView) {
        auto dic = std::make_unique<TDicInterno>();
        dic->Titulo = titulo;
        dic->TreeView = treeView;
        return dic;
    }

    // Being a member of the derived class, it is destroyed before the inherited database_ and
    // transaction_ it points to.
    FbDataSet dataSet_;
};

TEST_F(DataSetUtils, ReopenDataSetReturnsToTheSameRecordInAllThreeModes) {
    struct Case {
        const char* mode;
        const char* select;
        // NOSUCH is not a column of the select: the name must be passed over and the record still
        // found by the other two.
        std::vector<std::string> keyFieldNames;
        // Where it is true, TEXTO of row 3 is altered before reopening, so a fallback to comparing
        // all fields would miss the record and fail the test.
        bool textChanges;  // all fields would no longer find the record
    } const cases[] = {
        {"row key",
         "select L.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS L order by NUMERO",
         {},
         true},
        {"key fields",
         "select * from LINEAS order by NUMERO",
         {"NOSUCH", "EMPRESA", "NUMERO"},
         true},
        {"all fields", "select * from LINEAS order by NUMERO", {}, false},
    };
    // Counts down to -1, -2 and -3 over the cases, as the table is shared by them: each new row
    // gets an unused key and sorts before all the others.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FbDataSet dataSet;
        Bind(dataSet);
        dataSet.SetSelectSQL(c.select);
        for (const std::string& name : c.keyFieldNames) dataSet.KeyFieldNames.Add(name);
        dataSet.Open();
        ASSERT_TRUE(dataSet.Locate("NUMERO", Variant(3)));
        // A row before it moves it one place down.
        Elsewhere("insert into LINEAS (EMPRESA, NUMERO, TEXTO) values (1, " +
                  std::to_string(--before) + ", 'antes')");
        if (c.textChanges) Elsewhere("update LINEAS set TEXTO = TEXTO || '+' where NUMERO = 3");
        // In the first case the order is now -1, 1, 2, 3, so the record sits fourth instead of
        // third; returning to the same position would land on 2.
        ReopenDataSet(dataSet, true);
        EXPECT_TRUE(dataSet.Active());
        EXPECT_EQ(dataSet.FieldByName("NUMERO").AsInteger(), 3);
        // Without the request to return, the dataset stays on its first row, which is the one just
        // inserted.
        ReopenDataSet(dataSet, false);
        EXPECT_EQ(dataSet.FieldByName("NUMERO").AsInteger(), before);
    }
}

// A closed dataset is not opened by the call, and an open one without rows comes back open even
// though there is no record to look for.
TEST_F(DataSetUtils, ReopenDataSetOnAnEmptyOrClosedDataSet) {
    dataSet_.SetSelectSQL("select * from LINEAS where NUMERO > 100");
    ReopenDataSet(dataSet_, true);
    EXPECT_FALSE(dataSet_.Active());
    dataSet_.Open();
    ReopenDataSet(dataSet_, true);
    EXPECT_TRUE(dataSet_.Active());
    EXPECT_TRUE(dataSet_.IsEmpty());
}

TEST_F(DataSetUtils, TableNameSelectAndTransactionOfDataSets) {
    FbTable table;
    Bind(table);
    table.SetTableName("LINEAS");
    EXPECT_EQ(GetTableName(table), "LINEAS");
    // A table component has a name but no select text of its own, so the result is empty, not a
    // generated statement.
    EXPECT_EQ(GetSelectSQL(table), "");
    FbQuery query;
    Bind(query);
    query.SetSQL("select * from lineas");
    EXPECT_EQ(GetSelectSQL(query), "select * from lineas");
    EXPECT_EQ(GetTableName(query), "LINEAS");
    EXPECT_EQ(GetDataSetTransaction(query), &transaction_);
    // The dictionary's first selected table comes before the text.
    auto dic = std::make_unique<TDicInterno>();
    dic->SelectedTables().push_back(std::make_unique<TZorvoTableDesc>());
    dic->SelectedTables().back()->TableName = "CLIENTES";
    query.SetDicInterno(std::move(dic));
    EXPECT_EQ(GetTableName(query), "CLIENTES");
    FbStatement statement(&database_, &transaction_);
    statement.SetSQL("select * from RDB$DATABASE");
    EXPECT_EQ(GetTableName(statement), "RDB$DATABASE");
}

// Both columns of the composite key count, not just the first.
TEST_F(DataSetUtils, PrimaryKeyFields) {
    dataSet_.SetSelectSQL("select * from LINEAS");
    dataSet_.Open();
    EXPECT_TRUE(IsPKField(dataSet_.FieldByName("EMPRESA")));
    EXPECT_TRUE(IsPKField(dataSet_.FieldByName("NUMERO")));
    EXPECT_FALSE(IsPKField(dataSet_.FieldByName("TEXTO")));
}

TEST_F(DataSetUtils, PrimaryKeyFieldsOfATableWhoseNameNeedsQuotes) {
    Execute({"create table \"Pedidos\" (\"Id\" integer not null primary key, NOTA varchar(10))"});
    // The name taken from this text carries quotes, while the catalogue stores Pedidos without
    // them. The lookup must drop the quotes yet keep the case, as PEDIDOS would match no table.
    dataSet_.SetSelectSQL("select * from \"Pedidos\"");
    dataSet_.Open();
    EXPECT_TRUE(IsPKField(dataSet_.FieldByName("Id")));
    EXPECT_FALSE(IsPKField(dataSet_.FieldByName("NOTA")));
    // The dictionary's selected table is the name as the catalogue stores it.
    auto dic = std::make_unique<TDicInterno>();
    dic->SelectedTables().push_back(std::make_unique<TZorvoTableDesc>());
    dic->SelectedTables().back()->TableName = "Pedidos";
    dataSet_.SetDicInterno(std::move(dic));
    EXPECT_TRUE(IsPKField(dataSet_.FieldByName("Id")));
}

TEST_F(DataSetUtils, TreeViewFields) {
    dataSet_.SetSelectSQL("select * from LINEAS");
    dataSet_.Open();
    struct Case {
        const char* treeView;
        std::vector<std::string> keys;
        bool hideLast;
        bool result;
        const char* key;
        // Filled from the text even when the result is false, as the NOSUCH case shows; the key
        // stays empty there.
        const char* parent;
        const char* description;
        // False for the bracketed form of the parent, true for the others, including an empty
        // text.
        bool plainParent;
        bool keyVisible;
    } const cases[] = {
        {"EMPRESA\\TEXTO", {"NUMERO"}, false, true, "NUMERO", "EMPRESA", "TEXTO", true, true},
        {"[EMPRESA] TEXTO", {"NUMERO"}, false, true, "NUMERO", "EMPRESA", "TEXTO", false, true},
        {"X", {"NUMERO"}, false, true, "NUMERO", "X", "", true, true},  // one character passes
        {"NOSUCH\\TEXTO", {"NUMERO"}, false, false, "", "NOSUCH", "TEXTO", true, true},
        {"EMPRESA\\NOSUCH", {"NUMERO"}, false, false, "", "EMPRESA", "NOSUCH", true, true},
        // Two visible keys; a hidden last one after a visible one is passed over.
        {"EMPRESA", {"EMPRESA", "NUMERO"}, false, false, "EMPRESA", "EMPRESA", "", true, true},
        {"EMPRESA", {"EMPRESA", "NUMERO"}, true, true, "EMPRESA", "EMPRESA", "", true, true},
        {"EMPRESA", {"NUMERO"}, true, true, "NUMERO", "EMPRESA", "", true, false},
        {"", {"NUMERO"}, false, false, "", "", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treeView);
        dataSet_.SetDicInterno(Dictionary("", c.treeView));
        dataSet_.KeyFieldNames.Clear();
        for (const std::string& key : c.keys) dataSet_.KeyFieldNames.Add(key);
        // Visibility outlasts a case: without this reset, NUMERO, hidden by the eighth case, would
        // still be hidden in the last one.
        for (Field* field : dataSet_.FieldList()) field->Visible = true;
        if (c.hideLast) dataSet_.FieldByName(c.keys.back()).Visible = false;
        // A new structure per case, so that nothing filled in earlier can pass for this case's
        // result.
        TreeViewFields fields;
        EXPECT_EQ(GetTreeViewFields(dataSet_, fields), c.result);
        EXPECT_EQ(fields.KeyField, c.key);
        EXPECT_EQ(fields.ParentField, c.parent);
        EXPECT_EQ(fields.DescriptionField, c.description);
        EXPECT_EQ(fields.PlainParent, c.plainParent);
        EXPECT_EQ(fields.KeyVisible, c.keyVisible);
    }
}

TEST_F(DataSetUtils, RecordTitles) {
    // The title passed in does not help: without a dictionary the caption is empty.
    EXPECT_EQ(GetRecordTitle(dataSet_, "Líneas"), "");  // no dictionary
    dataSet_.SetSelectSQL(
        "select EMPRESA, NUMERO, TEXTO as NOMBRE, CONFIRMADO from LINEAS order by NUMERO");
    dataSet_.SetDicInterno(Dictionary("Líneas de pedido", ""));
    dataSet_.KeyFieldNames.Add("EMPRESA");
    dataSet_.KeyFieldNames.Add("NUMERO");
    EXPECT_EQ(GetRecordTitle(dataSet_, ""), "Líneas de pedido");  // closed
    dataSet_.Open();
    // The caption is the title, then the key values joined by commas, then the NOMBRE value after
    // a hyphen. An empty title argument falls back to the dictionary's Titulo.
    EXPECT_EQ(GetRecordTitle(dataSet_, ""), "Líneas de pedido - 1,1-L1");
    dataSet_.Next();
    // Row 2 has CONFIRMADO 'S', which adds the suffix; row 1 has 'N' and gets none.
    EXPECT_EQ(GetRecordTitle(dataSet_, "Pedido"), "Pedido - 1,2-L2 (CONFIRMADO)");
    // A hidden key field drops out of the caption, so 1,2 becomes 2.
    dataSet_.FieldByName("EMPRESA").Visible = false;
    EXPECT_EQ(GetRecordTitle(dataSet_, "Pedido"), "Pedido - 2-L2 (CONFIRMADO)");
    // No title, no key, no name: the suffix alone is no caption.
    dataSet_.SetSelectSQL("select CONFIRMADO from LINEAS where NUMERO = 2");
    dataSet_.SetDicInterno(Dictionary("", ""));
    // The row is again the one with 'S', so the suffix would apply, but this select has neither
    // key column nor NOMBRE.
    dataSet_.Open();
    EXPECT_EQ(GetRecordTitle(dataSet_, ""), "");
}

TEST_F(DataSetUtils, TraceDumps) {
    EXPECT_EQ(GetDataSetInfo(nullptr), "Dataset not assigned");
    EXPECT_EQ(GetIBSQLInfo(nullptr), "IBSQL not assigned");
    dataSet_.Name = "qLineas";
    dataSet_.SetSelectSQL("select NUMERO, TEXTO from LINEAS where NUMERO = :N");
    dataSet_.ParamByName("N").SetAsInteger(4);
    // A closed dataset still lists its parameters and SQL, but has no Fields section.
    EXPECT_EQ(GetDataSetInfo(&dataSet_),
              "Dataset qLineas...\r\nParameters:\r\n  N=" + VariantToText(Variant(4)) +
                  "\r\nSQL: select NUMERO, TEXTO from LINEAS where NUMERO = :N\r\n...no activo.");
    dataSet_.Open();
    EXPECT_NE(
        GetDataSetInfo(&dataSet_).find("Fields:\r\n  NUMERO=" + VariantToText(Variant(4)) +
                                       "\r\n  TEXTO=" + VariantToText(Variant("L4")) + "\r\n"),
        std::string::npos);
    FbStatement statement(&database_, &transaction_);
    statement.SetName("sql1");
    statement.SetSQL("select TEXTO from LINEAS where NUMERO = :N");
    // No row has this number, so the statement runs and stands at the end at once; the dump then
    // has no fields and closes with the end-of-file text.
    statement.ParamByName("N").SetAsInteger(9);
    statement.ExecQuery();
    EXPECT_EQ(GetIBSQLInfo(&statement),
              "IBSQL sql1...\r\nParameters:\r\n  N=" + VariantToText(Variant(9)) +
                  "\r\nSQL: select TEXTO from LINEAS where NUMERO = :N\r\n...EOF o no activo.");
    // Row 1 exists, and the fields can be dumped straight after execution, with no separate step
    // to the first row.
    statement.ParamByName("N").SetAsInteger(1);
    statement.ExecQuery();
    EXPECT_NE(GetIBSQLInfo(&statement).find("Fields:\r\n  TEXTO=" + VariantToText(Variant("L1"))),
              std::string::npos);
}

}  // namespace
}  // namespace zor::test

// CrearDatasetDeSQL on the demo database: a bare table name gives an
// editable dataset whose generated statements work, a join and a procedure
// give read-only queries, and the names count up per owner.

#include "database/zorcreardatasetdesql.h"

#include <gtest/gtest.h>

#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zorleedicint.h"
#include "platform/core/datetime.h"
#include "platform/data/fields.h"
#include "tests/database/schemafixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Calls CrearDatasetDeSQL with table names, selects, procedures and bad arguments, then checks
// which class of dataset comes back, which statements it carries and whether they really write.
// Every call in a test passes the same owner_, which collects the datasets, so numbered names and
// the owner's size depend on the calls made before. The transaction is handed over idle, and the
// tests that write end it themselves. This constant asks for all three writing statements.
constexpr int kAll = kCrearInsert | kCrearUpdate | kCrearDelete;

class CrearDataset : public Schema {
protected:
    // The base set-up comes first because it prepares database_, which the transaction is then
    // tied to. The dictionary cache is reset so that a test does not start with what an earlier
    // one read.
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
    }
    // The datasets are closed before the transaction they use is ended. Some tests have committed
    // already, hence the check.
    void TearDown() override {
        for (auto& dataSet : owner_) dataSet->Close();
        if (transaction_.Active()) transaction_.Commit();
    }
    FbTransaction transaction_;
    // Declared after transaction_, so the datasets are destroyed first, while the transaction they
    // point to still exists.
    TDataSetOwner owner_;
};

TEST_F(CrearDataset, ABareTableNameGivesAnEditableDatasetNamedAfterIt) {
    // The blanks and the line break around the name must be trimmed, or they would show up in the
    // generated select and in the dataset's name.
    FbDataSet* first = CrearDatasetDeSQL(owner_, &transaction_, "  CALENDARIO\n", kAll);
    auto* dataSet = dynamic_cast<TZorIBDataSet*>(first);
    ASSERT_NE(dataSet, nullptr) << first->ClassName();
    EXPECT_EQ(dataSet->SelectSQL(), "select * from CALENDARIO");
    EXPECT_EQ(dataSet->Name, "DSetCALENDARIO1");
    EXPECT_FALSE(transaction_.Active()) << "the transaction started here is committed";
    // A select with its own column list still counts as editable when it reads a single table. The
    // table name is taken from the select, and the number goes from 1 to 2 because the owner
    // already holds a dataset for that table.
    FbDataSet* second = CrearDatasetDeSQL(owner_, &transaction_, "select CODIGO, NOMBRE from CALENDARIO", kAll);
    EXPECT_NE(dynamic_cast<TZorIBDataSet*>(second), nullptr);
    EXPECT_EQ(second->Name, "DSetCALENDARIO2");
    EXPECT_EQ(owner_.size(), 2U);

    // The generated statements write: insert, modify, delete.
    dataSet->Open();
    dataSet->Append();
    dataSet->FieldByName("CODIGO").SetAsString("ZZ");
    dataSet->FieldByName("NOMBRE").SetAsString("nuevo");
    dataSet->Post();
    // Finds the new row by key, so the edit does not depend on where Post left the cursor.
    ASSERT_TRUE(dataSet->Locate("CODIGO", {Variant("ZZ")}));
    dataSet->Edit();
    dataSet->FieldByName("NOMBRE").SetAsString("cambiado");
    dataSet->Post();
    // Makes the change permanent but keeps the transaction active, so the dataset can stay open
    // for the Delete below.
    transaction_.CommitRetaining();
    EXPECT_EQ(Value("select NOMBRE from CALENDARIO where CODIGO = 'ZZ'"), "cambiado");
    dataSet->Delete();
    transaction_.CommitRetaining();
    EXPECT_EQ(Value("select NOMBRE from CALENDARIO where CODIGO = 'ZZ'"), "<no row>");
}

TEST_F(CrearDataset, ValuesTypedBeforeTheFirstPostAreStored) {
    auto* names = dynamic_cast<TZorIBDataSet*>(
        CrearDatasetDeSQL(owner_, &transaction_, "CALENDARIO", kAll));
    // Both datasets work in the same transaction, so the single Commit further down stores the
    // calendar and its days together.
    auto* days = dynamic_cast<TZorIBDataSet*>(
        CrearDatasetDeSQL(owner_, &transaction_, "select * from CALENDARIO_DIA", kAll));
    ASSERT_NE(names, nullptr);
    ASSERT_NE(days, nullptr);
    names->Open();
    names->Append();
    names->FieldByName("CODIGO").SetAsString("ZZ");
    names->FieldByName("NOMBRE").SetAsString("Festivos locales");
    names->Post();
    days->Open();
    // FESTIVO has a default ('S'): left alone it takes it, typed it keeps
    // what was typed.
    days->Append();
    // The default must be visible as soon as the row is appended, not only after the server has
    // stored it.
    EXPECT_EQ(days->FieldByName("FESTIVO").AsString(), "S");
    days->FieldByName("COD_CALENDARIO").SetAsString("ZZ");
    days->FieldByName("FECHA").SetValue(Variant(EncodeDate(2027, 8, 15)));
    days->FieldByName("DESCRIPCION").SetAsString("Asunción");
    days->Post();
    // This second day leaves DESCRIPCION untouched, and it must be stored as null, not as an empty
    // string.
    days->Append();
    days->FieldByName("COD_CALENDARIO").SetAsString("ZZ");
    days->FieldByName("FECHA").SetValue(Variant(EncodeDate(2027, 8, 16)));
    days->FieldByName("FESTIVO").SetAsString("N");
    days->Post();
    transaction_.Commit();
    // A second connection sees only committed data, so these checks prove that the values reached
    // the database and not just the dataset's buffers.
    FbDatabase other;
    Connect(other);
    EXPECT_EQ(RowsOn(other, "select NOMBRE from CALENDARIO where CODIGO = 'ZZ'"),
              (std::vector<Row>{{"Festivos locales"}}));
    EXPECT_EQ(RowsOn(other, "select FESTIVO, DESCRIPCION from CALENDARIO_DIA where "
                            "COD_CALENDARIO = 'ZZ' order by FECHA"),
              (std::vector<Row>{{"S", "Asunción"}, {"N", "<null>"}}));
}

TEST_F(CrearDataset, OnlyTheStatementsAskedForAreGenerated) {
    TCrearDatasetSQL given;
    given.Name = "dsDias";
    given.UpdateSQL = "update CALENDARIO_DIA set DESCRIPCION = :DESCRIPCION where COD_CALENDARIO = "
                      ":OLD_COD_CALENDARIO and FECHA = :OLD_FECHA";
    // Only the update is asked for, and the given text must be used word for word. The table would
    // allow an insert and a delete as well, yet both stay empty. The given name also replaces the
    // numbered one.
    FbDataSet* dataSet = CrearDatasetDeSQL(owner_, &transaction_, "CALENDARIO_DIA", kCrearUpdate, given);
    EXPECT_EQ(dataSet->Name, "dsDias");
    EXPECT_EQ(dataSet->ModifySQL, given.UpdateSQL);
    EXPECT_TRUE(dataSet->InsertSQL.empty());
    EXPECT_TRUE(dataSet->DeleteSQL.empty());
    EXPECT_FALSE(dataSet->RefreshSQL.empty()) << "the refresh statement is always made";
}

TEST_F(CrearDataset, AJoinOrAProcedureGivesAReadOnlyQuery) {
    struct Case {
        const char* sql;
        // Null means that the SQL must come through unchanged.
        const char* expectedSql;
        const char* shows;
    };
    const Case cases[] = {
        {"select c.NOMBRE, d.FECHA from CALENDARIO c join CALENDARIO_DIA d on d.COD_CALENDARIO = c.CODIGO",
         nullptr, "two selected tables"},
        {"UT_CLIENTE", "select * from UT_CLIENTE", "a bare procedure name: its call"},
        {"UT_CLIENTE where S_IP is null", "select * from UT_CLIENTE where S_IP is null",
         "a selectable procedure with more text"},
        {"select * from UT_CLIENTE", nullptr, "a select from a procedure"},
        {"execute procedure UT_CLIENTE", nullptr, "no plain select"},
    };
    for (const Case& c : cases) {
        // Every case asks for all the writing statements, and still gets a query instead of an
        // error.
        FbDataSet* dataSet = CrearDatasetDeSQL(owner_, &transaction_, c.sql, kAll);
        auto* query = dynamic_cast<TZorIBQuery*>(dataSet);
        ASSERT_NE(query, nullptr) << c.shows;
        EXPECT_EQ(query->SQL(), c.expectedSql ? c.expectedSql : c.sql) << c.shows;
        EXPECT_EQ(query->Transaction(), &transaction_);
        EXPECT_FALSE(query->Name.empty());
    }
    // The first dataset in the owner is the one from the first case, the join.
    FbDataSet* join = owner_.front().get();
    join->Open();
    EXPECT_FALSE(join->CanModify());
    EXPECT_EQ(join->RecordCount(), 3);
}

TEST_F(CrearDataset, Failures) {
    const std::string badArguments = "CrearDatasetDeSQL error interno: error en los parámetros.";
    EXPECT_EQ(MessageOf([&] { CrearDatasetDeSQL(owner_, &transaction_, "  ", kAll); }), badArguments);
    EXPECT_EQ(MessageOf([&] { CrearDatasetDeSQL(owner_, nullptr, "CALENDARIO", kAll); }), badArguments);
    // A transaction without a default database is refused with the same message as a null one.
    FbTransaction noDatabase;
    EXPECT_EQ(MessageOf([&] { CrearDatasetDeSQL(owner_, &noDatabase, "CALENDARIO", kAll); }), badArguments);

    // No table behind the select: the statements asked for and the refresh
    // statement must be given.
    const std::string sql = "select 1 as UNO from (select 1 as X from RDB$DATABASE)";
    // The select reads from a derived table, so there is no table name from which to build the
    // missing refresh statement. The given insert alone is therefore not enough.
    TCrearDatasetSQL given;
    given.InsertSQL = "insert into CALENDARIO (CODIGO) values (:UNO)";
    EXPECT_EQ(MessageOf([&] { CrearDatasetDeSQL(owner_, &transaction_, sql, kCrearInsert, given); }),
              "CrearDatasetDeSQL(" + sql + "): no se puede averiguar el nombre de la tabla de modificación.");
    // None of the failed calls so far may leave a dataset behind in the owner.
    EXPECT_TRUE(owner_.empty());
    // With the refresh statement added, the same call succeeds and gives an editable dataset that
    // keeps the given insert.
    given.RefreshSQL = "select 1 as UNO from RDB$DATABASE";
    FbDataSet* dataSet = CrearDatasetDeSQL(owner_, &transaction_, sql, kCrearInsert, given);
    EXPECT_NE(dynamic_cast<TZorIBDataSet*>(dataSet), nullptr);
    EXPECT_EQ(dataSet->InsertSQL, given.InsertSQL);
    EXPECT_FALSE(transaction_.Active()) << "committed also on failure";
}

}  // namespace
}  // namespace zor::test

// The table dataset: the statements it generates from real metadata
// (golden strings, single and composite keys), index and filter switches
// that return to the same row, Refresh, writing through the generated
// statements; and the query: parameters rebuilt with its text, ExecSQL,
// read-only without an update object.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbsqlparams.h"
#include "platform/firebird/fbtable.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Runs table and query datasets against a real database, checking both the SQL text they produce
// and the rows that result. The fixture creates the tables anew for a test, and Table points one
// shared FbTable at a chosen name; Names then walks that same object, so it moves the cursor of
// the table under test. Writes are checked either through the reopened dataset or with a separate
// FbStatement on the same transaction, which sees changes not yet committed. The query tests
// derive from this fixture for its data.
class FbTableTest : public FbClient {
protected:
    // The base SetUp must come first, as Execute needs its database. The rows are chosen so that
    // key order (Zapata, Alonso, Mendez, Barros) differs from name order, and each city has two
    // rows, which lets a list of names reveal the order and filter in force. "Ciudad" needs quotes
    // and NOMBRE_MAYUS cannot be written, to exercise the SQL generator.
    void SetUp() override {
        FbClient::SetUp();
        Execute(
            {"create table CLIENTES (ID integer not null primary key, NOMBRE varchar(40), "
             "\"Ciudad\" varchar(30), ALTA date default current_date, "
             "NOMBRE_MAYUS computed by (upper(NOMBRE)))",
             "create descending index IX_CLIENTES_NOMBRE on CLIENTES (NOMBRE)",
             "create table LINEAS (EMPRESA integer not null, SERIE char(2) not null, NUMERO "
             "integer not null, "
             "TEXTO varchar(40), constraint PK_LINEAS primary key (EMPRESA, SERIE, NUMERO))",
             "create view VW_CLIENTES as select ID, NOMBRE from CLIENTES",
             "create view VW_DOBLE as select C.ID, L.TEXTO from CLIENTES C join LINEAS L on "
             "L.NUMERO = C.ID",
             "insert into CLIENTES (ID, NOMBRE, \"Ciudad\") values (1, 'Zapata', 'Lugo')",
             "insert into CLIENTES (ID, NOMBRE, \"Ciudad\") values (2, 'Alonso', 'Vigo')",
             "insert into CLIENTES (ID, NOMBRE, \"Ciudad\") values (3, 'Mendez', 'Lugo')",
             "insert into CLIENTES (ID, NOMBRE, \"Ciudad\") values (4, 'Barros', 'Vigo')"});
    }

    // Returns the fixture's own table, still to be opened. A second call retargets the same
    // object, so earlier references follow it, and settings such as DefaultIndex are not reset
    // here.
    FbTable& Table(const std::string& name) {
        table_.SetDatabase(&database_);
        table_.SetTransaction(&transaction_);
        table_.SetTableName(name);
        return table_;
    }

    // Walks the whole table and leaves the cursor at the end, so a test must call Locate again
    // before it checks a position. It works only on tables with a NOMBRE column.
    std::string Names() {
        std::string names;
        for (table_.First(); !table_.Eof(); table_.Next())
            names += (names.empty() ? "" : ",") + table_.FieldByName("NOMBRE").AsString();
        return names;
    }

    FbTable table_;
};

// The name is typed in lower case and must come out as the stored CLIENTES.
TEST_F(FbTableTest, GeneratesStatementsForASingleKey) {
    FbTable& table = Table("clientes");
    table.Open();
    EXPECT_EQ(table.SelectSQL(),
              "select CLIENTES.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from CLIENTES order by ID");
    EXPECT_EQ(table.RefreshSQL,
              "select CLIENTES.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from CLIENTES "
              "where RDB$DB_KEY = :IBX_INTERNAL_DBKEY");
    // NOMBRE_MAYUS is computed by the server and must stay out of the insert and the update, or
    // they would not prepare. The returning clause hands back the new row's key, by which refresh,
    // update and delete then find the row.
    EXPECT_EQ(table.InsertSQL,
              "insert into CLIENTES (ID, NOMBRE, \"Ciudad\", ALTA) "
              "values (:ID, :NOMBRE, :\"Ciudad\", :ALTA) returning RDB$DB_KEY");
    // The row key in the where clause, not ID, identifies the row, so ID itself can be changed by
    // an edit.
    EXPECT_EQ(table.ModifySQL,
              "update CLIENTES set ID = :ID, NOMBRE = :NOMBRE, \"Ciudad\" = :\"Ciudad\", "
              "ALTA = :ALTA where RDB$DB_KEY = :IBX_INTERNAL_DBKEY");
    EXPECT_EQ(table.DeleteSQL, "delete from CLIENTES where RDB$DB_KEY = :IBX_INTERNAL_DBKEY");
    EXPECT_EQ(table.PrimaryIndexFields(), "ID");
    // Called again right after Open, with nothing changed in between, it must answer false.
    EXPECT_FALSE(table.RegenerateSQL());
}

TEST_F(FbTableTest, GeneratesStatementsForACompositeKeyWithFilter) {
    FbTable& table = Table("LINEAS");
    // The filter text goes into the where clause as typed, and only while Filtered is on.
    table.SetFilter("EMPRESA = 1");
    table.SetFiltered(true);
    table.Open();
    EXPECT_EQ(table.SelectSQL(),
              "select LINEAS.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from LINEAS "
              "where EMPRESA = 1 order by EMPRESA, SERIE, NUMERO");
    EXPECT_EQ(table.InsertSQL,
              "insert into LINEAS (EMPRESA, SERIE, NUMERO, TEXTO) "
              "values (:EMPRESA, :SERIE, :NUMERO, :TEXTO) returning RDB$DB_KEY");
    EXPECT_EQ(table.ModifySQL,
              "update LINEAS set EMPRESA = :EMPRESA, SERIE = :SERIE, NUMERO = :NUMERO, "
              "TEXTO = :TEXTO where RDB$DB_KEY = :IBX_INTERNAL_DBKEY");
    EXPECT_EQ(table.DeleteSQL, "delete from LINEAS where RDB$DB_KEY = :IBX_INTERNAL_DBKEY");
    // Key columns are joined with semicolons here, in the key's order, while the order by clause
    // lists them with commas.
    EXPECT_EQ(table.PrimaryIndexFields(), "EMPRESA;SERIE;NUMERO");
}

TEST_F(FbTableTest, OrderFollowsIndexFieldNamesIndexNameOrNone) {
    struct Case {
        const char* what;
        const char* indexName;
        const char* indexFieldNames;
        bool defaultIndex;
        const char* orderBy;
    };
    // An index name is resolved to its columns and its direction, hence "NOMBRE desc". In the last
    // case nombre is typed without quotes and becomes NOMBRE, while "Ciudad" keeps its quotes and
    // its case.
    const Case cases[] = {
        {"primary key by default", "", "", true, " order by ID"},
        {"no order without the default index", "", "", false, ""},
        {"fields of a descending index", "IX_CLIENTES_NOMBRE", "", true, " order by NOMBRE desc"},
        {"field names as typed, quoted where needed", "", "\"Ciudad\";nombre", true,
         " order by \"Ciudad\", NOMBRE"},
    };
    for (const Case& c : cases) {
        // A new table for each case keeps one case's index settings from reaching the next.
        FbTable table;
        table.SetDatabase(&database_);
        table.SetTransaction(&transaction_);
        table.SetTableName("CLIENTES");
        table.DefaultIndex = c.defaultIndex;
        // The setters are called only with a real value, so the first two cases test a table on
        // which no index was ever chosen.
        if (*c.indexName) table.SetIndexName(c.indexName);
        if (*c.indexFieldNames) table.SetIndexFieldNames(c.indexFieldNames);
        table.Open();
        EXPECT_EQ(table.SelectSQL(),
                  std::string("select CLIENTES.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from CLIENTES") +
                      c.orderBy)
            << c.what;
    }
}

TEST_F(FbTableTest, SwitchingIndexOrFilterReturnsToTheSameRow) {
    FbTable& table = Table("CLIENTES");
    table.Open();
    EXPECT_EQ(Names(), "Zapata,Alonso,Mendez,Barros");
    // Names left the cursor at the end, so the row to come back to is chosen here: ID 3, Mendez.
    ASSERT_TRUE(table.Locate("ID", Variant(3)));
    table.SetIndexFieldNames("NOMBRE");
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3) << "back on the row it was on";
    // By name the order is Alonso, Barros, Mendez, Zapata, so the same row is again the third, now
    // for another reason.
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(Names(), "Alonso,Barros,Mendez,Zapata");

    ASSERT_TRUE(table.Locate("ID", Variant(3)));
    table.SetFilter("\"Ciudad\" = 'Lugo'");
    table.SetFiltered(true);
    // Mendez is in Lugo and passes the filter, so the cursor can return to it.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(Names(), "Mendez,Zapata");
    // With the filter already on, a new text takes effect at once, without closing the table.
    table.SetFilter("\"Ciudad\" = 'Vigo'");
    EXPECT_EQ(Names(), "Alonso,Barros");
    // The Vigo filter stays in force while the order changes; the index is descending, so Barros
    // precedes Alonso.
    table.SetIndexName("IX_CLIENTES_NOMBRE");
    EXPECT_EQ(Names(), "Barros,Alonso");
    table.Close();
    // Written straight to the member while closed, the text is picked up by the next Open.
    // Filtered and the index are still set, and IDs 3 and 4 come out in descending name order.
    table.Filter = "ID > 2";
    table.Open();
    EXPECT_EQ(Names(), "Mendez,Barros") << "a filter text set while closed";
}

TEST_F(FbTableTest, WritesThroughTheGeneratedStatementsAndRefreshReopens) {
    // Read committed lets this transaction see rows that another commits after it began; under a
    // snapshot, which CommitRetaining carries on, the row added later would stay hidden. The
    // options come before Open because a transaction takes them when it starts.
    for (const char* name : {"nowait", "rec_version", "read_committed"})
        transaction_.Params().Add(name);
    FbTable& table = Table("CLIENTES");
    table.Open();
    ASSERT_TRUE(table.CanModify());
    table.Append();
    table.FieldByName("ID").SetAsInteger(5);
    table.FieldByName("NOMBRE").SetAsString("Castro");
    table.Post();
    // Nobody assigns this column on the client, so its value proves that Post read the row back
    // from the server.
    EXPECT_EQ(table.FieldByName("NOMBRE_MAYUS").AsString(), "CASTRO") << "re-read by its row key";
    // The key is given as hexadecimal text: eight bytes, two digits each.
    EXPECT_EQ(table.GetDBKey().size(), 16u);

    table.SetIndexFieldNames("NOMBRE");
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 5) << "the new row has its key";
    // Castro comes third by name, after Alonso and Barros.
    EXPECT_EQ(table.RecNo(), 3);

    ASSERT_TRUE(table.Locate("ID", Variant(2)));
    table.Edit();
    table.FieldByName("NOMBRE").SetAsString("Abad");
    table.Post();
    ASSERT_TRUE(table.Locate("ID", Variant(4)));
    table.Delete();
    // Makes the changes permanent but keeps the transaction going, so the table remains open for
    // the Refresh below.
    transaction_.CommitRetaining();
    // This row is added behind the dataset's back; only running the select again can bring it in.
    Execute({"insert into CLIENTES (ID, NOMBRE) values (6, 'Aaron')"});
    ASSERT_TRUE(table.Locate("ID", Variant(1)));
    table.Refresh();
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
    // One list checks four changes: Castro added, Alonso renamed to Abad, Barros deleted and Aaron
    // inserted from outside.
    EXPECT_EQ(Names(), "Aaron,Abad,Castro,Mendez,Zapata")
        << "the re-run select sees the other's row";
}

// A posting parameter "OLD_X" reads field X before the edit, "NEW_X" field
// X: a column named so must still write its own value.
TEST_F(FbTableTest, ColumnsNamedLikeOldAndNewValuesWriteTheirOwnValues) {
    // The four starting values differ, so a mix-up shows in the result: if OLD_PRECIO were taken
    // as the old value of PRECIO, the first row would store 10 instead of 21, and new_Precio would
    // store 20 instead of 22.
    Execute({"create table PRECIOS (ID integer not null primary key, PRECIO integer, "
             "OLD_PRECIO integer, \"new_Precio\" integer)",
             "insert into PRECIOS values (1, 10, 11, 12)"});
    FbTable& table = Table("PRECIOS");
    table.Open();
    table.Edit();
    table.FieldByName("PRECIO").SetAsInteger(20);
    table.FieldByName("OLD_PRECIO").SetAsInteger(21);
    table.FieldByName("new_Precio").SetAsInteger(22);
    table.Post();
    // The insert has its own parameter list, so the same names are tried there too.
    table.Append();
    table.FieldByName("ID").SetAsInteger(2);
    table.FieldByName("PRECIO").SetAsInteger(30);
    table.FieldByName("OLD_PRECIO").SetAsInteger(31);
    table.FieldByName("new_Precio").SetAsInteger(32);
    table.Post();
    // Reads the rows from the database rather than from the dataset's cache, on the same
    // transaction because nothing was committed.
    FbStatement written(&database_, &transaction_);
    written.SetSQL("select PRECIO, OLD_PRECIO, \"new_Precio\" from PRECIOS order by ID");
    std::string rows;
    for (written.ExecQuery(); !written.Eof(); written.Next())
        rows += written.Fields(0).AsString() + "," + written.Fields(1).AsString() + "," +
                written.Fields(2).AsString() + ";";
    EXPECT_EQ(rows, "20,21,22;30,31,32;");
}

// An array column has no field; editing the row's other columns keeps it.
TEST_F(FbTableTest, AnArrayColumnSurvivesAnEdit) {
    Execute({"create table MEDIDAS (ID integer not null primary key, NOMBRE varchar(10), "
             "VALORES integer[3])",
             "insert into MEDIDAS (ID, NOMBRE) values (1, 'uno')"});
    // The calls below use the raw transaction handle, so it must be started by hand; no dataset
    // has opened yet to do it.
    transaction_.StartTransaction();
    // SQL has no array values: {1, 2, 3} is stored through the API.
    fb::Guard([&] {
        auto& status = fb::Status();
        Firebird::IAttachment* attachment = database_.Attachment();
        Firebird::ITransaction* transaction = transaction_.Handle();
        // Describes the slice to the server: the table, the column and one loop, variable 0,
        // running from an implied 1 up to 3. Each 7 is the length of the name after it and must
        // change with that name. blr_long with scale 0 matches the int32_t elements.
        const unsigned char sdl[] = {isc_sdl_version1, isc_sdl_struct, 1, blr_long, 0,
                                     isc_sdl_relation, 7, 'M', 'E', 'D', 'I', 'D', 'A', 'S',
                                     isc_sdl_field, 7, 'V', 'A', 'L', 'O', 'R', 'E', 'S',
                                     isc_sdl_do1, 0, isc_sdl_tiny_integer, 3,
                                     isc_sdl_element, 1, isc_sdl_scalar, 0, 1, isc_sdl_variable, 0,
                                     isc_sdl_eoc};
        int32_t values[3] = {1, 2, 3};
        // A zero id asks for a new array. putSlice writes the array's id into it, and that id, not
        // the numbers, is what the column stores.
        ISC_QUAD id{};
        attachment->putSlice(&status, transaction, &id, sizeof sdl, sdl, 0, nullptr, sizeof values,
                             reinterpret_cast<unsigned char*>(values));
        Firebird::IStatement* update = attachment->prepare(
            &status, transaction, 0, "update MEDIDAS set VALORES = ? where ID = 1", SQL_DIALECT_V6, 0);
        Firebird::IMessageMetadata* input = update->getInputMetadata(&status);
        // Filled with zeros so that the parameter's null flag, which lies in this same buffer,
        // reads as not null.
        std::vector<unsigned char> message(input->getMessageLength(&status), 0);
        // The metadata gives the parameter's place in the message; copying bytes avoids any
        // assumption about alignment at that offset.
        std::memcpy(message.data() + input->getOffset(&status, 0), &id, sizeof id);
        update->execute(&status, transaction, input, message.data(), nullptr, nullptr);
        input->release();
        // On success free also releases the statement interface, so no release call follows it,
        // unlike for the metadata.
        update->free(&status);
    });
    FbTable& table = Table("MEDIDAS");
    table.Open();
    // With no field for the column, the generated update cannot name it, and so the server leaves
    // the stored id alone.
    EXPECT_EQ(table.FindField("VALORES"), nullptr);
    table.Edit();
    table.FieldByName("NOMBRE").SetAsString("dos");
    table.Post();
    FbStatement kept(&database_, &transaction_);
    // Tests only that the column still holds an array; its three numbers are not read back.
    kept.SetSQL("select NOMBRE, VALORES is not null from MEDIDAS");
    kept.ExecQuery();
    EXPECT_EQ(kept.Fields(0).AsString(), "dos");
    EXPECT_TRUE(kept.Fields(1).AsBoolean()) << "the array is still there";
}

// What decides is whether a row has one usable key. The view over CLIENTES alone can be modified,
// whereas the join, whose rows come from two tables, and the system table cannot.
TEST_F(FbTableTest, AViewOfTheTableIsReadOnly) {
    FbTable& table = Table("VW_CLIENTES");
    // A view has no primary key to order by. The setting stays on the shared table for the two
    // names that follow.
    table.DefaultIndex = false;
    table.Open();
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_TRUE(table.CanModify()) << "a view of one table has one row key";
    table.SetTableName("VW_DOBLE");
    table.Open();
    EXPECT_FALSE(table.CanModify());
    table.SetTableName("RDB$DATABASE");
    table.Open();
    EXPECT_FALSE(table.CanModify()) << "a system table";
}

// Checks both directions: a typed name to its stored form, then the stored form back to SQL.
// Unquoted names are trimmed and put in upper case; quoted ones keep their case and a doubled
// quote becomes one. 1ST needs quotes because it starts with a digit, while $ is allowed in a
// plain name.
TEST(FbTableSql, QuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* typed;
        const char* stored;
        const char* quoted;
    };
    const Case cases[] = {
        {"clientes", "CLIENTES", "CLIENTES"},   {" Cod_Empresa ", "COD_EMPRESA", "COD_EMPRESA"},
        {"\"Ciudad\"", "Ciudad", "\"Ciudad\""}, {"\"A \"\"B\"\"\"", "A \"B\"", "\"A \"\"B\"\"\""},
        {"\"1ST\"", "1ST", "\"1ST\""},          {"RDB$DATABASE", "RDB$DATABASE", "RDB$DATABASE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeIdentifier(c.typed), c.stored) << c.typed;
        EXPECT_EQ(QuoteStoredIdentifier(c.stored), c.quoted) << c.typed;
    }
}

// A table and columns named with reserved words (made in quotes) are
// written in quotes, or no generated statement would prepare.
TEST_F(FbTableTest, ReservedWordsAsNamesAreQuoted) {
    Execute({"create table \"ORDER\" (ID integer not null primary key, \"YEAR\" integer, "
             "\"VALUE\" varchar(10))",
             "insert into \"ORDER\" values (1, 2020, 'a')"});
    EXPECT_EQ(QuoteStoredIdentifier("YEAR"), "\"YEAR\"");
    // Only the whole word counts: YEARS merely begins with a reserved one.
    EXPECT_EQ(QuoteStoredIdentifier("YEARS"), "YEARS");
    FbTable& table = Table("\"ORDER\"");
    // Typed without quotes, the name must still reach the order by clause quoted.
    table.SetIndexFieldNames("YEAR");
    table.Open();
    table.Edit();
    table.FieldByName("YEAR").SetAsInteger(2021);
    table.Post();
    table.Append();
    table.FieldByName("ID").SetAsInteger(2);
    table.FieldByName("VALUE").SetAsString("b");
    table.Post();
    FbStatement check(&database_, &transaction_);
    // list joins the rows into one text to compare. The second row has no YEAR, and a NULL would
    // make its whole concatenation NULL and drop it from the list, so coalesce turns it into 0.
    check.SetSQL("select list(ID || '/' || coalesce(\"YEAR\", 0) || '/' || \"VALUE\", ' ') from \"ORDER\"");
    check.ExecQuery();
    EXPECT_EQ(check.Fields(0).AsString(), "1/2021/a 2/0/b");
}

TEST(FbSqlParams, QuotedParameterNames) {
    // A quoted column is left alone, and only a quoted name right after a colon is a parameter.
    // Its name is kept without the outer quotes and with doubled quotes made single, so that it
    // matches the stored column name.
    const SqlWithPositionalParams rewritten = ReplaceNamedParams(
        "update T set \"Ciudad\" = :\"Ciudad\", X = :\"A \"\"B\"\"\" where ID = :ID");
    EXPECT_EQ(rewritten.Sql, "update T set \"Ciudad\" = ?, X = ? where ID = ?");
    EXPECT_EQ(rewritten.Names, (std::vector<std::string>{"Ciudad", "A \"B\"", "ID"}));
}

// Inherits the tables and rows of FbTableTest, whose own tests are not run again for it.
class FbQueryTest : public FbTableTest {
protected:
    void Bind(FbQuery& query) {
        query.SetDatabase(&database_);
        query.SetTransaction(&transaction_);
    }
};

TEST_F(FbQueryTest, ParametersFollowTheText) {
    FbQuery query;
    Bind(query);
    query.SetSQL(
        "select NOMBRE from CLIENTES where \"Ciudad\" = :CIUDAD and ID > :DESDE or ID = :desde");
    // :DESDE and :desde are one parameter, since names ignore case, and its value fills both
    // markers.
    ASSERT_EQ(query.ParamCount(), 2) << "one per name";
    query.ParamByName("ciudad").SetAsString("Vigo");
    // As NULL, DESDE makes both ID > NULL and ID = NULL unknown, so no row passes and the query
    // opens empty without an error.
    query.ParamByName("DESDE").SetAsString("");
    query.Open();
    EXPECT_TRUE(query.IsEmpty()) << "an empty text is NULL for a number";
    query.Close();
    // With 0 the first half of the condition lets the Vigo rows through; no row has ID 0, so the
    // second half adds none.
    query.ParamByName("DESDE").SetAsInteger(0);
    query.Open();
    EXPECT_EQ(query.FieldByName("NOMBRE").AsString(), "Alonso");
    EXPECT_FALSE(query.CanModify());

    // A new text closes the open query and rebuilds the parameters, so CIUDAD and its value are
    // gone and asking for it raises an error.
    query.SetSQL("select NOMBRE from CLIENTES where ID = :ID");
    EXPECT_FALSE(query.Active());
    ASSERT_EQ(query.ParamCount(), 1);
    EXPECT_EQ(query.Params()[0].Name, "ID");
    EXPECT_EQ(MessageOf([&] { query.ParamByName("CIUDAD"); }), "Parameter 'CIUDAD' not found");
}

TEST_F(FbQueryTest, ExecSqlRunsAStatementWithoutRows) {
    FbQuery query;
    Bind(query);
    query.SetSQL("update CLIENTES set \"Ciudad\" = :CIUDAD where \"Ciudad\" = 'Lugo'");
    query.ParamByName("CIUDAD").SetAsString("Ourense");
    query.ExecSQL();
    // Zapata and Mendez are the two rows in Lugo.
    EXPECT_EQ(query.RowsAffected(), 2);
    EXPECT_FALSE(query.Active());
    // The same object goes from a statement without rows to a select; on the same transaction, the
    // count sees the update before any commit.
    query.SetSQL("select count(*) from CLIENTES where \"Ciudad\" = 'Ourense'");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 2);
}

TEST_F(FbQueryTest, WritesOnlyThroughAnUpdateObject) {
    FbQuery query;
    Bind(query);
    query.SetSQL("select ID, NOMBRE from CLIENTES order by ID");
    FbUpdateSQL update;
    // The query does not generate this text as a table does. NOMBRE takes the edited value and
    // OLD_ID the key from before the edit.
    update.ModifySQL = "update CLIENTES set NOMBRE = :NOMBRE where ID = :OLD_ID";
    query.UpdateObject = &update;
    query.Open();
    ASSERT_TRUE(query.CanModify());
    query.Edit();
    query.FieldByName("NOMBRE").SetAsString("Zamora");
    query.Post();
    // Reopening brings the name from the database, which shows that the update really ran and did
    // not just change the cached row.
    query.Close();
    query.Open();
    EXPECT_EQ(query.FieldByName("NOMBRE").AsString(), "Zamora");
}

}  // namespace
}  // namespace zor::test

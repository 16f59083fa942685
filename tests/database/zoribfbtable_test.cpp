// TIBFBTable on a small schema made by each test: tables with composite
// keys, checks, defaults, a domain and a computed column, a view,
// selectable and executable procedures, virtual foreign keys. The generated
// statements are compared with their expected texts and run on the server.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "database/zordbcomponents.h"
#include "database/zoribfbdefaultvalues.h"
#include "database/zoribfbtable.h"
#include "platform/core/exception.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

std::vector<std::string> Lines(const StringList& list) { return list.Lines(); }

// The generated texts are checked against a real server, so each test works on tables it may fill,
// drop and rebuild. SetUp uses plain create statements, which fail on an object that already
// exists, so a test must start from a database without these names.
class IBFBTable : public FbClient {
protected:
    void SetUp() override {
        FbClient::SetUp();
        // The order follows the dependencies: the domain comes before FACTURAS, CLIENTES before
        // the foreign key that references it, and V_FACTURAS and P_SEL after the table they read.
        // Tests that drop FACTURAS must go the other way and drop the view and the procedure
        // first. SIN_CLAVE has no key, P_SEL suspends, P_EXEC returns a value without suspending,
        // and P_NADA has neither parameters nor results; tests below rely on each of these
        // differences.
        Execute({
            "create domain D_IMPORTE numeric(15,2) default 0",
            "create table CLIENTES (EMPRESA integer not null, CODIGO varchar(10) not null, NOMBRE varchar(40), "
            "ALTA date default '2026-01-01', primary key (EMPRESA, CODIGO))",
            "create table FACTURAS (EMPRESA integer not null, NUMERO integer not null, CLIENTE varchar(10), "
            "BASE D_IMPORTE default 1 not null, IVA numeric(15,2) default 0, TOTAL computed by (BASE + IVA), "
            "constraint PK_FACTURAS primary key (EMPRESA, NUMERO), "
            "constraint FK_FACTURAS_CLIENTES foreign key (EMPRESA, CLIENTE) references CLIENTES (EMPRESA, CODIGO), "
            "constraint CK_FACTURAS_BASE check (BASE >= 0))",
            "create table LINEAS (EMPRESA integer not null, NUMERO integer not null, LINEA integer not null, "
            "primary key (EMPRESA, NUMERO, LINEA))",
            "create table \"Notas raras\" (\"Id\" integer not null primary key, \"Texto libre\" varchar(20))",
            "create table SIN_CLAVE (A integer, B varchar(5))",
            "create view V_FACTURAS as select EMPRESA, NUMERO, TOTAL from FACTURAS",
            "create procedure P_SEL (EMPRESA integer) returns (NUMERO integer, TOTAL numeric(15,2)) as begin "
            "for select NUMERO, TOTAL from FACTURAS where EMPRESA = :EMPRESA into :NUMERO, :TOTAL do suspend; end",
            "create procedure P_EXEC (A integer, B integer) returns (S integer) as begin S = A + B; end",
            "create procedure P_NADA as begin end",
        });
    }

    // Kept out of SetUp so that a test can also run with no Z_FKS_VIRTUALES at all. Rows with the
    // same ID form one key, a column pair per row, in the order of POSICION. idType lets a test
    // store IDs that cannot be read as numbers.
    void CreateVirtualKeys(const char* idType = "integer") {
        Execute({std::string("create table Z_FKS_VIRTUALES (ID ") + idType +
                 " not null, POSICION integer not null, NOMBRE_TABLA_DET varchar(31), NOMBRE_CAMPO_DET "
                 "varchar(31), NOMBRE_TABLA_CAB varchar(31), NOMBRE_CAMPO_CAB varchar(31), CONDICION varchar(255), "
                 "primary key (ID, POSICION))"});
    }

    // Adds one row, that is, one column pair of a virtual key. The id goes into the statement as
    // written, so a text ID must bring its own quotes, as in "'x'".
    void AddVirtualKey(const std::string& id, int position, const char* detailTable, const char* detailColumn,
                       const char* masterTable, const char* masterColumn, const char* condition) {
        // A null pointer becomes SQL null and anything else a quoted literal: nullptr gives null,
        // "CLIENTE" gives 'CLIENTE'. Quotes inside a value are not doubled, so the arguments must
        // contain none.
        auto text = [](const char* value) { return value ? "'" + std::string(value) + "'" : std::string("null"); };
        Execute({"insert into Z_FKS_VIRTUALES values (" + id + ", " + std::to_string(position) + ", " +
                 text(detailTable) + ", " + text(detailColumn) + ", " + text(masterTable) + ", " +
                 text(masterColumn) + ", " + text(condition) + ")"});
    }

    // Prepares and runs sql with its parameters, in a transaction that is
    // committed; returns the rows changed or, for a select, the rows read.
    int64_t Run(const std::string& sql, const std::map<std::string, Variant>& values) {
        // Each call has its own transaction and commits it, so a row written by one Run is there
        // for the next one, and no lock is left to hinder a later drop.
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        FbStatement statement(&database_, &transaction);
        statement.SetSQL(sql);
        // Values are bound by name, not by position, so one map can serve all the statements of a
        // table and entries that a statement does not use are ignored. The names carry no quotes:
        // the parameter written :"OLD_Id" is looked up as OLD_Id. A name missing from the map
        // raises, so a wrongly generated parameter shows up as such instead of running unbound.
        for (int i = 0; i < statement.ParamCount(); ++i) {
            const std::string name = statement.Params(i).Name();
            const auto value = values.find(name);
            if (value == values.end()) throw Exception("no value for " + name + " in " + sql);
            statement.Params(i).SetValue(value->second);
        }
        statement.ExecQuery();
        int64_t rows = 0;
        // A select is counted by fetching it to its end, so every row is really read from the
        // server. Other statements report their count through RowsAffected, taken before the
        // statement is closed.
        if (statement.StatementType() == FbStatementType::Select) {
            for (; !statement.Eof(); statement.Next()) ++rows;
        } else {
            rows = statement.RowsAffected();
        }
        statement.Close();
        transaction.Commit();
        return rows;
    }

    std::vector<std::string> FieldNames(const TIBFBTable& table) {
        std::vector<std::string> names;
        for (int i = 0; i < table.GetFieldCount(); ++i) names.push_back(table.GetField(i).Name);
        return names;
    }
};

// Reads a table from both ends of its foreign key. The column order, the key order and the column
// pairs are all compared exactly, because the generated statements are built from them.
TEST_F(IBFBTable, TableListsColumnsKeysAndChecks) {
    // An unquoted name is folded to upper case, as the server does, so "facturas" finds FACTURAS.
    // FindField does no such folding.
    const TIBFBTable facturas(&database_, "facturas");
    EXPECT_EQ(facturas.Name(), "FACTURAS");
    EXPECT_EQ(facturas.Kind(), kIBFBTable);
    EXPECT_EQ(FieldNames(facturas),
              (std::vector<std::string>{"EMPRESA", "NUMERO", "CLIENTE", "BASE", "IVA", "TOTAL"}));
    EXPECT_EQ(facturas.GetParamCount(), 0);
    EXPECT_EQ(Lines(facturas.PKFields()), (std::vector<std::string>{"EMPRESA", "NUMERO"}));

    ASSERT_EQ(facturas.GetFKCount(), 1);
    const TIBFBFK& fk = facturas.GetFK(0);
    EXPECT_EQ(fk.Name, "FK_FACTURAS_CLIENTES");
    EXPECT_EQ(fk.OtherTable, "CLIENTES");
    // A pair is written as referencing column, equals sign, referenced column: CLIENTE of FACTURAS
    // points to CODIGO of CLIENTES.
    EXPECT_EQ(Lines(fk.FieldPairs), (std::vector<std::string>{"EMPRESA=EMPRESA", "CLIENTE=CODIGO"}));
    EXPECT_EQ(facturas.GetDepFKCount(), 0);

    // Only the check clause counts here: the not null columns, the primary key and the foreign key
    // of the same table do not appear among the checks.
    ASSERT_EQ(facturas.GetCheckCount(), 1);
    EXPECT_EQ(facturas.GetCheck(0).Name, "CK_FACTURAS_BASE");
    EXPECT_EQ(facturas.GetCheck(0).Source, "check (BASE >= 0)");

    // The column's own default and not null are kept apart from those of its domain. BASE declares
    // default 1 and not null over D_IMPORTE, which has default 0 and allows null, so each of the
    // four values differs from its counterpart. The sources keep the word "default".
    const TIBFBField& base = *facturas.FindField("BASE");
    EXPECT_EQ(base.FieldSource, "D_IMPORTE");
    EXPECT_EQ(base.DefaultSource, "default 1");
    EXPECT_EQ(base.DomainDefaultSource, "default 0");
    EXPECT_TRUE(base.NotNull);
    EXPECT_FALSE(base.DomainNotNull);
    EXPECT_TRUE(facturas.FindField("TOTAL")->IsComputed());
    EXPECT_FALSE(facturas.FindField("IVA")->IsComputed());
    EXPECT_EQ(facturas.FindField("base"), nullptr);  // names compare exactly

    // The referenced side sees the key from the other end, referencing
    // column still first.
    const TIBFBTable clientes(&database_, "CLIENTES");
    ASSERT_EQ(clientes.GetDepFKCount(), 1);
    EXPECT_EQ(clientes.GetDepFK(0).Name, "FK_FACTURAS_CLIENTES");
    EXPECT_EQ(clientes.GetDepFK(0).OtherTable, "FACTURAS");
    EXPECT_EQ(Lines(clientes.GetDepFK(0).FieldPairs), (std::vector<std::string>{"EMPRESA=EMPRESA", "CLIENTE=CODIGO"}));
    EXPECT_EQ(clientes.GetFKCount(), 0);
    EXPECT_EQ(clientes.GetCheckCount(), 0);
}

// A view is reported with the same kind as a table, so callers tell it apart only by its lack of
// key columns. With no key to match on, the update or insert text becomes a plain insert, and
// TOTAL is left out because it cannot be assigned.
TEST_F(IBFBTable, ViewIsATableWithoutKey) {
    const TIBFBTable view(&database_, "V_FACTURAS");
    EXPECT_EQ(view.Kind(), kIBFBTable);
    EXPECT_EQ(FieldNames(view), (std::vector<std::string>{"EMPRESA", "NUMERO", "TOTAL"}));
    EXPECT_EQ(view.GetPKFieldCount(), 0);
    EXPECT_EQ(view.GetSelectSQL(), "select EMPRESA, NUMERO, TOTAL from V_FACTURAS");
    EXPECT_EQ(view.GetUpdateOrInsertSQL(), "insert into V_FACTURAS (EMPRESA, NUMERO) values (:EMPRESA, :NUMERO)");
    Execute({"insert into CLIENTES (EMPRESA, CODIGO) values (1, 'C1')"});
    // The insert goes through the view into FACTURAS. BASE is not null and is not among the view's
    // columns, so the row is accepted only thanks to its default 1.
    EXPECT_EQ(Run(view.GetUpdateOrInsertSQL(), {{"EMPRESA", Variant(1)}, {"NUMERO", Variant(9)}}), 1);
    EXPECT_EQ(Run(view.GetSelectSQL(), {}), 1);
}

// Whether a procedure suspends decides its statement: GetProcSQL gives a select for P_SEL and an
// execute procedure for the other two, while GetExecProcSQL gives the execute form for all three.
// Output parameters are listed as fields and input ones as params.
TEST_F(IBFBTable, ProceduresListParametersAndChooseTheirStatement) {
    const TIBFBTable selectable(&database_, "P_SEL");
    EXPECT_EQ(selectable.Kind(), kIBFBProcedure);
    EXPECT_TRUE(selectable.Selectable());
    ASSERT_EQ(selectable.GetParamCount(), 1);
    EXPECT_EQ(selectable.GetParam(0).Name, "EMPRESA");
    EXPECT_EQ(selectable.FindParam("EMPRESA"), &selectable.GetParam(0));
    EXPECT_EQ(FieldNames(selectable), (std::vector<std::string>{"NUMERO", "TOTAL"}));
    EXPECT_NE(selectable.ProcedureSource().find("suspend"), std::string::npos);

    const TIBFBTable executable(&database_, "P_EXEC");
    EXPECT_FALSE(executable.Selectable());
    const TIBFBTable bare(&database_, "P_NADA");

    // The cases refer to the three tables above rather than copying them. P_NADA shows the empty
    // ends: no parentheses without parameters, and two spaces in the select text where the column
    // list would be.
    struct Case {
        const TIBFBTable& procedure;
        const char* select;
        const char* procSql;
        const char* execSql;
    } const cases[] = {
        {selectable, "select NUMERO, TOTAL from P_SEL(:EMPRESA)", "select * from P_SEL(:EMPRESA)",
         "execute procedure P_SEL :EMPRESA"},
        {executable, "select S from P_EXEC(:A, :B)", "execute procedure P_EXEC :A, :B",
         "execute procedure P_EXEC :A, :B"},
        {bare, "select  from P_NADA", "execute procedure P_NADA", "execute procedure P_NADA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.procedure.GetSelectSQL(), c.select) << c.procedure.Name();
        EXPECT_EQ(c.procedure.GetProcSQL(), c.procSql) << c.procedure.Name();
        EXPECT_EQ(c.procedure.GetExecProcSQL(), c.execSql) << c.procedure.Name();
        // The create table text is built from the output columns, so it is empty exactly for the
        // procedure that has none, P_NADA.
        EXPECT_EQ(c.procedure.GetCreateTableSQL().empty(), c.procedure.GetFieldCount() == 0);
    }
    // One map holds the inputs of all the procedures; Run takes from it only the names that each
    // statement asks for.
    const std::map<std::string, Variant> inputs = {{"EMPRESA", Variant(1)}, {"A", Variant(2)}, {"B", Variant(3)}};
    // Every text runs but the select list of a procedure that is not
    // selectable, which the server refuses; callers take GetProcSQL there.
    for (const Case& c : cases) {
        for (const char* sql : {c.select, c.procSql, c.execSql}) {
            // This compares pointers, not texts. It works because the inner list copies the
            // pointers held in the case, and the select text of a case always differs from its
            // other two.
            if (!c.procedure.Selectable() && sql == c.select) continue;
            EXPECT_NO_THROW(Run(sql, inputs)) << sql;
        }
    }
}

// Each text is compared first and then run, since a text may match what is expected here and still
// be refused by the server. The line breaks are part of the texts, so a change in the generator's
// layout fails here too.
TEST_F(IBFBTable, GeneratedStatementsMatchAndRun) {
    const TIBFBTable facturas(&database_, "FACTURAS");
    EXPECT_EQ(facturas.GetSelectSQL(), "select EMPRESA, NUMERO, CLIENTE, BASE, IVA, TOTAL from FACTURAS");
    EXPECT_EQ(facturas.GetInsertSQL(),
              "insert into FACTURAS (EMPRESA, NUMERO, CLIENTE, BASE, IVA) values (:EMPRESA, :NUMERO, :CLIENTE, "
              ":BASE, :IVA)");
    // There is no matching clause, so the server looks for the row by the primary key. That is why
    // this form is generated only for a table that has one.
    EXPECT_EQ(facturas.GetUpdateOrInsertSQL(),
              "update or insert into FACTURAS (EMPRESA, NUMERO, CLIENTE, BASE, IVA) values (:EMPRESA, :NUMERO, "
              ":CLIENTE, :BASE, :IVA)");
    EXPECT_EQ(facturas.GetInsertKeySQL(), "insert into FACTURAS (EMPRESA, NUMERO) values (:EMPRESA, :NUMERO)");
    // The computed column is left out of the update: the server refuses to
    // assign it.
    EXPECT_EQ(facturas.GetUpdateSQL(),
              "update FACTURAS set \r\n\r\nCLIENTE = :CLIENTE, \r\nBASE = :BASE, \r\nIVA = :IVA\r\n where "
              "EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO");
    EXPECT_EQ(facturas.GetDeleteSQL(), "delete from FACTURAS where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO");
    EXPECT_EQ(facturas.GetRefreshSQL(),
              "select \r\nEMPRESA, \r\nNUMERO, \r\nCLIENTE, \r\nBASE, \r\nIVA, \r\nTOTAL\r\n from FACTURAS\r\n where "
              "EMPRESA = :EMPRESA and NUMERO = :NUMERO");

    Execute({"insert into CLIENTES (EMPRESA, CODIGO) values (1, 'C1')"});
    // One map feeds all the statements, so it holds the key twice: as the new values and as the
    // OLD_ values that locate the row.
    std::map<std::string, Variant> row = {{"EMPRESA", Variant(1)}, {"NUMERO", Variant(7)},
                                          {"CLIENTE", Variant("C1")}, {"BASE", Variant(100)},
                                          {"IVA", Variant(21)}, {"OLD_EMPRESA", Variant(1)},
                                          {"OLD_NUMERO", Variant(7)}};
    // The order matters, as all the statements work on invoice 7. The insert creates it, the
    // update or insert finds it by its key instead of adding a second one, and the select
    // therefore still reads one row. After the delete the key is free again for the last insert,
    // which also leaves the row that the restricted update below needs.
    EXPECT_EQ(Run(facturas.GetInsertSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetUpdateOrInsertSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetUpdateSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetRefreshSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetSelectSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetDeleteSQL(), row), 1);
    EXPECT_EQ(Run(facturas.GetInsertKeySQL(), row), 1);

    // A field list restricts the update and refresh columns.
    StringList only;
    // The list is given as IVA, EMPRESA, out of table order on purpose. It acts as a filter: the
    // refresh gives EMPRESA before IVA, as the table does, and the update skips EMPRESA because it
    // belongs to the key.
    only.Add("IVA");
    only.Add("EMPRESA");
    EXPECT_EQ(facturas.GetUpdateSQL(&only),
              "update FACTURAS set \r\n\r\nIVA = :IVA\r\n where EMPRESA = :OLD_EMPRESA and NUMERO = :OLD_NUMERO");
    EXPECT_EQ(facturas.GetRefreshSQL(&only),
              "select \r\nEMPRESA, \r\nIVA\r\n from FACTURAS\r\n where EMPRESA = :EMPRESA and NUMERO = :NUMERO");
    EXPECT_EQ(Run(facturas.GetUpdateSQL(&only), row), 1);
    // The insert of a new record writes the key and what the update writes.
    EXPECT_EQ(facturas.GetInsertRowSQL(&only),
              "insert into FACTURAS (EMPRESA, NUMERO, IVA) values (:EMPRESA, :NUMERO, :IVA)");
    // With no list the two inserts are the same text, so a caller without a restriction can use
    // either.
    EXPECT_EQ(facturas.GetInsertRowSQL(), facturas.GetInsertSQL());
    // DefaultExpression gives the value without the word "default", which DefaultSource keeps:
    // "default 1" becomes "1". A column without a default gives an empty text.
    std::map<std::string, std::string> defaults;
    for (int i = 0; i < facturas.GetFieldCount(); ++i)
        defaults[facturas.GetField(i).Name] = facturas.GetField(i).DefaultExpression();
    EXPECT_EQ(defaults["IVA"], "0");
    EXPECT_EQ(defaults["BASE"], "1");  // its own, not its domain's
    EXPECT_EQ(defaults["CLIENTE"], "");
}

// A round trip: the table is read, dropped, created again from its own text and read once more,
// and both texts must agree. The text covers columns, types, defaults, computed columns and the
// primary key. The foreign key, the check and the constraint name PK_FACTURAS are not in it, so a
// rebuilt FACTURAS lacks them.
TEST_F(IBFBTable, CreateTableTextRebuildsTheTable) {
    struct Case {
        const char* table;
        const char* create;
        // Objects that depend on the table, which the server would otherwise refuse to drop.
        std::vector<std::string> dropFirst;
    } const cases[] = {
        {"FACTURAS",
         "create table FACTURAS(EMPRESA INTEGER NOT NULL, NUMERO INTEGER NOT NULL, CLIENTE VARCHAR(10) CHARACTER SET "
         "WIN1252, BASE D_IMPORTE default 1 NOT NULL, IVA NUMERIC(15,2) default 0, TOTAL COMPUTED BY (BASE + IVA), "
         "PRIMARY KEY (EMPRESA, NUMERO))",
         {"drop view V_FACTURAS", "drop procedure P_SEL"}},
        {"CLIENTES",
         "create table CLIENTES(EMPRESA INTEGER NOT NULL, CODIGO VARCHAR(10) CHARACTER SET WIN1252 NOT NULL, NOMBRE "
         "VARCHAR(40) CHARACTER SET WIN1252, ALTA DATE default '2026-01-01', PRIMARY KEY (EMPRESA, CODIGO))",
         {"drop table FACTURAS"}},
        {"SIN_CLAVE", "create table SIN_CLAVE(A INTEGER, B VARCHAR(5) CHARACTER SET WIN1252)", {}},
        {"\"Notas raras\"",
         "create table \"Notas raras\"(\"Id\" INTEGER NOT NULL, \"Texto libre\" VARCHAR(20) CHARACTER SET WIN1252, "
         "PRIMARY KEY (\"Id\"))",
         {}},
    };
    // The cases share one database and must run in this order. The first removes V_FACTURAS and
    // P_SEL and leaves a rebuilt FACTURAS, and the second can then drop that table, which nothing
    // depends on any more.
    for (const Case& c : cases) {
        std::string create;
        {
            // Only the text outlives this block. The rebuilt table is read by a new object, so the
            // second text comes from the server and not from what was read before the drop.
            const TIBFBTable table(&database_, c.table);
            create = table.GetCreateTableSQL();
        }
        EXPECT_EQ(create, c.create) << c.table;
        for (const std::string& drop : c.dropFirst) Execute({drop});
        Execute({std::string("drop table ") + c.table, create});
        const TIBFBTable rebuilt(&database_, c.table);
        EXPECT_EQ(rebuilt.GetCreateTableSQL(), create) << c.table;
    }
}

// Names with lower case letters or spaces need quotes wherever they appear: table, columns and
// parameters. The OLD_ prefix goes inside the quotes, giving :"OLD_Id", since the whole is a
// single name.
TEST_F(IBFBTable, QuotedAndLowerCaseNamesAreQuotedEverywhere) {
    const TIBFBTable notas(&database_, "\"Notas raras\"");
    EXPECT_EQ(notas.Name(), "Notas raras");
    EXPECT_EQ(notas.Kind(), kIBFBTable);
    EXPECT_EQ(notas.GetSelectSQL(), "select \"Id\", \"Texto libre\" from \"Notas raras\"");
    EXPECT_EQ(notas.GetInsertSQL(),
              "insert into \"Notas raras\" (\"Id\", \"Texto libre\") values (:\"Id\", :\"Texto libre\")");
    EXPECT_EQ(notas.GetUpdateSQL(),
              "update \"Notas raras\" set \r\n\r\n\"Texto libre\" = :\"Texto libre\"\r\n where \"Id\" = :\"OLD_Id\"");
    EXPECT_EQ(notas.GetDeleteSQL(), "delete from \"Notas raras\" where \"Id\" = :\"OLD_Id\"");
    EXPECT_EQ(notas.GetInsertKeySQL(), "insert into \"Notas raras\" (\"Id\") values (:\"Id\")");
    EXPECT_EQ(notas.GetRefreshSQL(),
              "select \r\n\"Id\", \r\n\"Texto libre\"\r\n from \"Notas raras\"\r\n where \"Id\" = :\"Id\"");

    // The keys are the parameter names without quotes, while the statements write them quoted.
    const std::map<std::string, Variant> row = {
        {"Id", Variant(1)}, {"Texto libre", Variant("ñ €")}, {"OLD_Id", Variant(1)}};
    EXPECT_EQ(Run(notas.GetUpdateOrInsertSQL(), row), 1);
    EXPECT_EQ(Run(notas.GetSelectSQL(), row), 1);
    EXPECT_EQ(Run(notas.GetUpdateSQL(), row), 1);
    EXPECT_EQ(Run(notas.GetRefreshSQL(), row), 1);
    EXPECT_EQ(Run(notas.GetDeleteSQL(), row), 1);
    EXPECT_EQ(Run(notas.GetInsertKeySQL(), row), 1);

    // Unquoted, the name is upper-cased and so not found.
    TraceCapture trace(tlWarning);
    // The capture is created first because the warning is written while the constructor reads the
    // table. An unknown name does not raise; it is reported through Kind, so callers have to check
    // it.
    const TIBFBTable missing(&database_, "Notas raras");
    EXPECT_EQ(missing.Name(), "NOTAS RARAS");
    EXPECT_EQ(missing.Kind(), kIBFBNotFound);
    EXPECT_TRUE(trace.Contains("NOTAS RARAS no existe."));
}

// A stored name that itself begins and ends with a double quote is still a
// name to quote: written as it stands it would name another table.
TEST_F(IBFBTable, StoredNamesInQuotesAreQuotedToo) {
    // In SQL a quote inside a quoted name is doubled, so """Raro""" stores the name "Raro" with
    // its quotes as part of it. The generator must double them again: the column is written
    // """c""", and the map below uses the stored form "c".
    Execute({"create table \"\"\"Raro\"\"\" (\"\"\"c\"\"\" integer not null primary key)"});
    const TIBFBTable raro(&database_, "\"\"\"Raro\"\"\"");
    EXPECT_EQ(raro.Name(), "\"Raro\"");
    EXPECT_EQ(raro.GetSelectSQL(), "select \"\"\"c\"\"\" from \"\"\"Raro\"\"\"");
    // The prefix goes before the stored name, quotes included, so the delete asks for OLD_"c".
    const std::map<std::string, Variant> row = {{"\"c\"", Variant(1)}, {"OLD_\"c\"", Variant(1)}};
    EXPECT_EQ(Run(raro.GetInsertSQL(), row), 1);
    EXPECT_EQ(Run(raro.GetSelectSQL(), row), 1);
    EXPECT_EQ(Run(raro.GetDeleteSQL(), row), 1);
}

// Without a key there is no condition to pick a single row, so the statements that need one come
// back empty rather than reaching every row. Callers must treat an empty text as "not available".
// The update or insert falls back to a plain insert, as the server has no key to match on.
TEST_F(IBFBTable, TableWithoutKeyGivesEmptyDatasetStatements) {
    const TIBFBTable table(&database_, "SIN_CLAVE");
    EXPECT_EQ(table.GetUpdateOrInsertSQL(), "insert into SIN_CLAVE (A, B) values (:A, :B)");
    EXPECT_EQ(table.GetUpdateSQL(), "");
    EXPECT_EQ(table.GetDeleteSQL(), "");
    EXPECT_EQ(table.GetRefreshSQL(), "");
    EXPECT_EQ(table.GetInsertKeySQL(), "");
    EXPECT_EQ(table.GetCreateTableSQL().find("PRIMARY KEY"), std::string::npos);
    EXPECT_EQ(Run(table.GetUpdateOrInsertSQL(), {{"A", Variant(1)}, {"B", Variant("b")}}), 1);
}

TEST_F(IBFBTable, ExcludedFieldsLeaveEveryColumnListButTheCreateKey) {
    TIBFBTable facturas(&database_, "FACTURAS");
    // Adding IVA twice counts once, so the list behaves as a set and ends with two names. NUMERO
    // is excluded as well to see what happens to a key column.
    facturas.ExcludedFields().Add("IVA");
    facturas.ExcludedFields().Add("NUMERO");
    facturas.ExcludedFields().Add("IVA");
    EXPECT_EQ(facturas.ExcludedFields().Count(), 2);
    EXPECT_EQ(facturas.GetSelectSQL(), "select EMPRESA, CLIENTE, BASE, TOTAL from FACTURAS");
    EXPECT_EQ(facturas.GetInsertSQL(),
              "insert into FACTURAS (EMPRESA, CLIENTE, BASE) values (:EMPRESA, :CLIENTE, :BASE)");
    // An excluded key column also leaves the condition and the key insert, so both rest on EMPRESA
    // alone.
    EXPECT_EQ(facturas.GetDeleteSQL(), "delete from FACTURAS where EMPRESA = :OLD_EMPRESA");
    EXPECT_EQ(facturas.GetInsertKeySQL(), "insert into FACTURAS (EMPRESA) values (:EMPRESA)");
    // The create text drops the IVA column, but its primary key clause still names NUMERO: that
    // clause is built from the whole key.
    const std::string create = facturas.GetCreateTableSQL();
    EXPECT_EQ(create.find("IVA NUMERIC"), std::string::npos);
    EXPECT_NE(create.find("PRIMARY KEY (EMPRESA, NUMERO)"), std::string::npos);
}

// A virtual key is kept or dropped as a whole, and each dropped one leaves a warning with its
// number. The same rows are then read from the master's side, where they must give the same keys.
TEST_F(IBFBTable, VirtualKeysInBothDirectionsDropOnlyInvalidOnes) {
    CreateVirtualKeys();
    // Keys 1 and 2 are valid. In key 1 the condition stands next to a column pair, so it goes to
    // Conditions; in key 2 there is no detail column, so the condition "1" takes its place and the
    // pair reads 1=EMPRESA.
    AddVirtualKey("1", 1, "FACTURAS", "CLIENTE", "CLIENTES", "CODIGO", nullptr);
    AddVirtualKey("1", 2, "FACTURAS", "EMPRESA", "CLIENTES", "EMPRESA", "EMPRESA > 0");
    AddVirtualKey("2", 1, "FACTURAS", nullptr, "CLIENTES", "EMPRESA", "1");
    // Key 3 names a master column that does not exist. Key 4 has one good row and one bad, and the
    // bad one discards both. Key 5 has neither a detail column nor a condition to stand in for it.
    AddVirtualKey("3", 1, "FACTURAS", "CLIENTE", "CLIENTES", "NO_EXISTE", nullptr);
    AddVirtualKey("4", 1, "FACTURAS", "CLIENTE", "CLIENTES", "CODIGO", nullptr);
    AddVirtualKey("4", 2, "FACTURAS", "NO_EXISTE", "CLIENTES", "EMPRESA", nullptr);
    AddVirtualKey("5", 1, "FACTURAS", nullptr, "CLIENTES", "EMPRESA", nullptr);

    TraceCapture trace(tlWarning);
    const TIBFBTable facturas(&database_, "FACTURAS");
    ASSERT_EQ(facturas.GetVirtualFKCount(), 2);
    EXPECT_EQ(facturas.GetVirtualFK(0).Name, "1");
    EXPECT_EQ(facturas.GetVirtualFK(0).OtherTable, "CLIENTES");
    EXPECT_EQ(Lines(facturas.GetVirtualFK(0).FieldPairs),
              (std::vector<std::string>{"CLIENTE=CODIGO", "EMPRESA=EMPRESA"}));
    EXPECT_EQ(Lines(facturas.GetVirtualFK(0).Conditions), (std::vector<std::string>{"EMPRESA > 0"}));
    EXPECT_EQ(facturas.GetVirtualFK(1).Name, "2");
    EXPECT_EQ(Lines(facturas.GetVirtualFK(1).FieldPairs), (std::vector<std::string>{"1=EMPRESA"}));
    for (const char* id : {"3", "4", "5"}) EXPECT_TRUE(trace.Contains(std::string("Ignorar FK virtual nº ") + id));
    EXPECT_FALSE(trace.Contains("Ignorar FK virtual nº 1"));

    // All keys: the real one, then the virtual ones.
    ASSERT_EQ(facturas.GetAllFKCount(), 3);
    EXPECT_EQ(facturas.GetAllFK(0).Name, "FK_FACTURAS_CLIENTES");
    EXPECT_EQ(facturas.GetAllFK(2).Name, "2");

    // From the master side the same keys, with the detail table named.
    const TIBFBTable clientes(&database_, "CLIENTES");
    // The pairs keep the detail column first from this side too, so they read the same in both
    // tables; only OtherTable changes.
    ASSERT_EQ(clientes.GetVirtualDepFKCount(), 2);
    EXPECT_EQ(clientes.GetVirtualDepFK(0).OtherTable, "FACTURAS");
    EXPECT_EQ(Lines(clientes.GetVirtualDepFK(0).FieldPairs),
              (std::vector<std::string>{"CLIENTE=CODIGO", "EMPRESA=EMPRESA"}));
    EXPECT_EQ(Lines(clientes.GetVirtualDepFK(1).FieldPairs), (std::vector<std::string>{"1=EMPRESA"}));
    ASSERT_EQ(clientes.GetAllDepFKCount(), 3);
    // Position 0 is the real foreign key, so virtual key 1 comes at position 1.
    EXPECT_EQ(clientes.GetAllDepFK(1).Name, "1");
}

TEST_F(IBFBTable, AnErrorReadingVirtualKeysEmptiesOnlyThatList) {
    // An ID that is no number breaks reading the keys where FACTURAS is the
    // detail; those where it is the master are still read.
    CreateVirtualKeys("varchar(5)");
    // The ID 'x' cannot be converted to a number, while '7' can although it is stored as text.
    // Each row reaches FACTURAS from a different side, so only one of the two lists meets the bad
    // ID.
    AddVirtualKey("'x'", 1, "FACTURAS", "CLIENTE", "CLIENTES", "CODIGO", nullptr);
    AddVirtualKey("'7'", 1, "LINEAS", "NUMERO", "FACTURAS", "NUMERO", nullptr);
    const TIBFBTable facturas(&database_, "FACTURAS");
    EXPECT_EQ(facturas.GetVirtualFKCount(), 0);
    ASSERT_EQ(facturas.GetVirtualDepFKCount(), 1);
    EXPECT_EQ(facturas.GetVirtualDepFK(0).OtherTable, "LINEAS");
    // The real foreign key and the primary key are also unaffected by the failed list.
    EXPECT_EQ(facturas.GetFKCount(), 1);
    EXPECT_EQ(facturas.GetPKFieldCount(), 2);
}

// A database without Z_FKS_VIRTUALES is a normal case: the lists are empty and the constructor
// does not raise.
TEST_F(IBFBTable, WithoutTheVirtualKeysTableThereAreNone) {
    const TIBFBTable facturas(&database_, "FACTURAS");
    EXPECT_EQ(facturas.GetVirtualFKCount(), 0);
    EXPECT_EQ(facturas.GetVirtualDepFKCount(), 0);
}

TEST_F(IBFBTable, ItemIndexesOutOfRangeRaiseTheirMessage) {
    const TIBFBTable facturas(&database_, "FACTURAS");
    // Each accessor must name itself in its message, including the GetAll ones, which join two
    // lists. The counts given as numbers follow from the schema made in SetUp, so a change there
    // must be carried over here.
    struct Case {
        const char* message;
        std::function<void(int)> access;
        int count;
    } const cases[] = {
        {"GetField: Index out of bounds.", [&](int i) { facturas.GetField(i); }, facturas.GetFieldCount()},
        {"GetParam: Index out of bounds.", [&](int i) { facturas.GetParam(i); }, facturas.GetParamCount()},
        {"GetFK: Index out of bounds.", [&](int i) { facturas.GetFK(i); }, facturas.GetFKCount()},
        {"GetVirtualFK: Index out of bounds.", [&](int i) { facturas.GetVirtualFK(i); }, 0},
        {"GetAllFK: Index out of bounds.", [&](int i) { facturas.GetAllFK(i); }, facturas.GetAllFKCount()},
        {"GetDepFK: Index out of bounds.", [&](int i) { facturas.GetDepFK(i); }, 0},
        {"GetVirtualDepFK: Index out of bounds.", [&](int i) { facturas.GetVirtualDepFK(i); }, 0},
        {"GetAllDepFK: Index out of bounds.", [&](int i) { facturas.GetAllDepFK(i); }, 0},
        {"GetPKField: Index out of bounds.", [&](int i) { facturas.GetPKField(i); }, 2},
        {"GetCheck: Index out of bounds.", [&](int i) { facturas.GetCheck(i); }, 1},
    };
    for (const Case& c : cases) {
        // The two nearest invalid indexes: one below the first and one past the last. For an empty
        // list the second is 0.
        for (const int index : {-1, c.count}) {
            try {
                c.access(index);
                ADD_FAILURE() << c.message << " at " << index;
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), c.message) << index;
            }
        }
        // The last valid index is tried only when there is one; in an empty list count - 1 would
        // be -1, which was just shown to raise.
        if (c.count > 0) {
            EXPECT_NO_THROW(c.access(c.count - 1)) << c.message;
        }
    }
}

// The constructor does the reading, so a null database is refused there and no half-made object
// exists. This needs no connection, hence a plain test without the fixture.
TEST(IBFBTableArguments, MissingDatabaseRaises) {
    EXPECT_EQ(MessageOf([] { TIBFBTable table(nullptr, "FACTURAS"); }),
              "TIBFBTable.ReadInfo: error en los parámetros");
}

TEST_F(IBFBTable, ReadingLeavesNoTransactionOpen) {
    const TIBFBTable facturas(&database_, "FACTURAS");
    // The table object is still alive when the drops below run, so what it keeps is a copy of the
    // metadata and not an open transaction.
    EXPECT_FALSE(transaction_.Active());
    // The schema can still change: no metadata lock is kept.
    EXPECT_NO_THROW(Execute({"drop view V_FACTURAS", "drop procedure P_SEL", "drop table FACTURAS"}));
}

// The same reading through the server: names and texts cross the network
// in the connection's character set.
class IBFBTableLoopback : public FbClientLoopback {};

// The key mixes a name that needs quotes with one that does not: the update must write :"OLD_Id"
// but plain :OLD_N.
TEST_F(IBFBTableLoopback, ReadsAndRunsThroughTheServer) {
    Execute({"create table \"Notas ñ\" (\"Id\" integer not null, N integer not null, \"Texto €\" varchar(20), "
             "primary key (\"Id\", N))"});
    const TIBFBTable notas(&database_, "\"Notas ñ\"");
    EXPECT_EQ(notas.Kind(), kIBFBTable);
    EXPECT_EQ(Lines(notas.PKFields()), (std::vector<std::string>{"Id", "N"}));
    EXPECT_EQ(notas.GetUpdateSQL(),
              "update \"Notas ñ\" set \r\n\r\n\"Texto €\" = :\"Texto €\"\r\n where \"Id\" = :\"OLD_Id\" and N = "
              ":OLD_N");

    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    transaction.StartTransaction();
    FbStatement statement(&database_, &transaction);
    // One statement object runs both texts in a single transaction, so the update sees the row
    // just inserted. ParamByName takes names without quotes, and a row count of 1 shows that the
    // OLD_ values reached the right parameters.
    statement.SetSQL(notas.GetInsertSQL());
    statement.ParamByName("Id").SetAsInteger(1);
    statement.ParamByName("N").SetAsInteger(2);
    statement.ParamByName("Texto €").SetAsString("a");
    statement.ExecQuery();
    statement.SetSQL(notas.GetUpdateSQL());
    statement.ParamByName("OLD_Id").SetAsInteger(1);
    statement.ParamByName("OLD_N").SetAsInteger(2);
    statement.ParamByName("Texto €").SetAsString("b");
    statement.ExecQuery();
    EXPECT_EQ(statement.RowsAffected(), 1);
    transaction.Commit();
}

TEST(SourceHasSuspend, FindsSuspendBeforeASemicolonOutsideComments) {
    struct Case {
        const char* source;
        bool selectable;
    } const cases[] = {
        {"begin suspend; end", true},
        {"begin SUSPEND ; end", true},
        {"begin Suspend\r\n\t; end", true},
        {"begin x = 1; end", false},
        {"begin /* suspend; */ x = 1; end", false},
        {"begin /*/ suspend; */ end", false},  // "/*/" does not close
        {"begin /**/ suspend; end", true},
        {"begin nosuspend; end", false},
        {"begin suspend_it; end", false},
        {"begin suspend", false},  // no ";"
        {"begin x suspend; end", true},
        {"begin suspend x; end", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SourceHasSuspend(c.source), c.selectable) << c.source;
}

// FieldNames joins the names of the items with hyphens and is brought up to date as items change,
// not when it is read.
TEST(IBFBDefaultValues, FieldNamesFollowTheItemsAndAssignCopiesBoth) {
    int owner = 0;
    TIBFBDefaultValues values(&owner);
    EXPECT_EQ(values.Owner(), &owner);
    values.Add().SetFieldName("EMPRESA");
    TIBFBDefaultValue& second = values.Add();
    second.SetFieldName("SERIE");
    second.SetFieldValue(Variant("A"));
    EXPECT_EQ(values.FieldNames(), "EMPRESA-SERIE");

    // SetItem copies the name and the value into position 0 and leaves the source item where it
    // is, so the same name then appears twice.
    values.SetItem(0, second);
    EXPECT_EQ(values.GetItem(0).FieldName(), "SERIE");
    EXPECT_EQ(values.GetItem(0).FieldValue().AsString(), "A");
    EXPECT_EQ(values.FieldNames(), "SERIE-SERIE");

    // Between these two calls FieldNames keeps its earlier text even though the item has already
    // changed. Each BeginUpdate therefore needs its EndUpdate, or the names stay out of date.
    values.BeginUpdate();
    values.GetItem(1).SetFieldName("NUMERO");
    EXPECT_EQ(values.FieldNames(), "SERIE-SERIE");  // one update at the end
    values.EndUpdate();
    EXPECT_EQ(values.FieldNames(), "SERIE-NUMERO");

    values.Delete(0);
    EXPECT_EQ(values.FieldNames(), "NUMERO");
    // After the delete one item is left, at index 0, so index 1 is the first invalid one.
    EXPECT_EQ(MessageOf([&] { values.GetItem(1); }), "List index out of bounds (1)");
}

}  // namespace
}  // namespace zor::test

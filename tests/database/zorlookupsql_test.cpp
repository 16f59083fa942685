// The lookup key column and the description statement, on a small schema:
// CLIENTES keyed by (EMPRESA, CODIGO), FACTURAS referencing it by
// (EMPRESA, CLIENTE), a simple key to PAISES and one to a table whose names
// need quotes.

#include <gtest/gtest.h>

#include <map>

#include "database/zorlookupsql.h"
#include "tests/support/fbfixture.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

// transaction_ is inherited and stays inactive unless a test starts it, which lets the tests check
// that the functions give it back in the state they found it.
class LookupSql : public FbClient {
protected:
    void SetUp() override {
        FbClient::SetUp();
        // The order matters: PAISES and "Zonas" must exist before CLIENTES refers to them, and
        // CLIENTES before FACTURAS. The rows follow the same order, because the foreign keys are
        // enforced on insertion.
        Execute({
            "create table PAISES (CODIGO varchar(3) not null primary key, ISO varchar(2), NOMBRE varchar(40))",
            "create table \"Zonas\" (\"Id\" integer not null primary key, NOMBRE varchar(40))",
            "create table CLIENTES (EMPRESA integer not null, CODIGO varchar(10) not null, NOMBRE varchar(40), "
            "PAIS varchar(3) references PAISES, \"zona\" integer references \"Zonas\", "
            "primary key (EMPRESA, CODIGO))",
            "create table FACTURAS (EMPRESA integer not null, NUMERO integer not null, CLIENTE varchar(10), "
            "primary key (EMPRESA, NUMERO), foreign key (EMPRESA, CLIENTE) references CLIENTES (EMPRESA, CODIGO))",
            "insert into PAISES values ('ESP', 'ES', 'España')",
            "insert into \"Zonas\" values (1, 'Norte')",
            "insert into CLIENTES values (1, 'C1', 'O''Brien', 'ESP', 1)",
        });
    }

    // The description the statement finds with every parameter set to value.
    std::string Describe(const std::string& sql, const std::map<std::string, Variant>& values) {
        // Uses a transaction of its own, so running the statement does not disturb the state of
        // transaction_ that the tests check.
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        FbStatement statement(&database_, &transaction);
        statement.SetSQL(sql);
        // at() throws for a parameter the map does not hold, so a statement with an unexpected
        // parameter fails the test. Extra entries in the map do no harm, which lets one map serve
        // several statements.
        for (int i = 0; i < statement.ParamCount(); ++i)
            statement.Params(i).SetValue(values.at(statement.Params(i).Name()));
        statement.ExecQuery();
        // Read without checking for a row: the statements select max(...) with no grouping, which
        // yields exactly one row, with null when nothing matches.
        return statement.Fields(0).AsString();
    }
};

TEST_F(LookupSql, PrimerCampoSelFindsTheKeyColumn) {
    // The outcome depends on the two-column key (EMPRESA, CODIGO) of CLIENTES. Excluding EMPRESA
    // leaves CODIGO. "CLIENTES:NOMBRE" is split at the colon into table and data field, CODIGO
    // becomes the key and EMPRESA is moved to the excluded columns. With a select, its first
    // column is the key, even one outside the primary key such as NOMBRE; a star gives none, and a
    // statement that is no select is passed over in favour of the table's primary key.
    struct Case {
        const char* what;
        const char* tabla;
        const char* sql;
        const char* datos;
        const char* excluir;
        const char* key;
        // The function changes its arguments in place, so what it leaves in them is checked too.
        // In "OTRA;EMPRESA" the unknown name OTRA is kept as it was.
        const char* tablaAfter;
        const char* datosAfter;
        const char* excluirAfter;
    } const cases[] = {
        {"excluded first key column", "CLIENTES", "", "", "EMPRESA", "CODIGO", "CLIENTES", "", "EMPRESA"},
        {"first key column", "CLIENTES", "", "", "", "EMPRESA", "CLIENTES", "", ""},
        {"lower-case table", "clientes", "", "", "OTRA;EMPRESA", "CODIGO", "clientes", "", "OTRA;EMPRESA"},
        {"one data field", "CLIENTES:NOMBRE", "", "", "", "CODIGO", "CLIENTES", "NOMBRE", "EMPRESA"},
        {"more data fields than key columns", "CLIENTES:NOMBRE;PAIS", "", "", "", "", "CLIENTES", "NOMBRE;PAIS",
         ""},
        {"select names the key", "CLIENTES", "select NOMBRE, CODIGO from CLIENTES", "", "", "NOMBRE", "CLIENTES",
         "", ""},
        {"select of one column", "", "SELECT\tCODIGO\nFROM CLIENTES", "", "", "CODIGO", "", "", ""},
        {"select star", "CLIENTES", "select * from CLIENTES", "", "", "", "CLIENTES", "", ""},
        {"no table", "", "", "", "", "", "", "", ""},
        {"not a select", "PAISES", "execute procedure X", "", "", "CODIGO", "PAISES", "", ""},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, as the arguments are modified. The key starts as "stale" so
        // that the cases expecting an empty key prove that it is cleared and not just left alone.
        std::string tabla = c.tabla, sql = c.sql, datos = c.datos, excluir = c.excluir, key = "stale";
        PrimerCampoSel(transaction_, tabla, sql, datos, excluir, key);
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(tabla, c.tablaAfter) << c.what;
        EXPECT_EQ(datos, c.datosAfter) << c.what;
        EXPECT_EQ(excluir, c.excluirAfter) << c.what;
        EXPECT_FALSE(transaction_.Active()) << c.what;  // started here, rolled back
    }
}

TEST_F(LookupSql, PrimerCampoSelRaisesNothing) {
    // Must be in place before the calls: failures reach the caller as an empty key and a traced
    // message, and this object is what collects the message.
    TraceCapture trace(tlError);
    // The data fields are given twice, after the colon and in datos. The function refuses the
    // combination, leaves the table text unsplit and traces both values.
    std::string tabla = "CLIENTES:NOMBRE", sql, datos = "NOMBRE", excluir, key;
    PrimerCampoSel(transaction_, tabla, sql, datos, excluir, key);
    EXPECT_EQ(key, "");
    EXPECT_EQ(tabla, "CLIENTES:NOMBRE");
    EXPECT_TRUE(trace.Contains("OjearTabla (CLIENTES:NOMBRE) tiene campos añadidos y al mismo tiempo está rellenado "
                               "ojearDatos (NOMBRE) o ojearExcluir ()."));

    // A name longer than the catalogue's column: the server's error is traced.
    tabla = std::string(300, 'X');
    // With datos still filled, the call could stop at the conflict above and not get as far as the
    // server.
    datos.clear();
    transaction_.StartTransaction();
    PrimerCampoSel(transaction_, tabla, sql, datos, excluir, key);
    EXPECT_EQ(key, "");
    EXPECT_TRUE(trace.Contains("Excepción en PrimerCampoSel: "));
    EXPECT_TRUE(transaction_.Active());  // not started here, left as it was
}

TEST_F(LookupSql, DescriptionFromTheForeignKey) {
    struct Case {
        const char* table;
        const char* field;
        // The columns compared are those of the referenced table, while the parameters carry the
        // names of the referencing one. For FACTURAS.CLIENTE the key pairs EMPRESA with EMPRESA
        // and CLIENTE with CODIGO, which gives EMPRESA = :EMPRESA and CODIGO = :CLIENTE.
        const char* expected;
        const char* description;
    } const cases[] = {
        {"FACTURAS", "CLIENTE", "select max(NOMBRE) from CLIENTES where EMPRESA = :EMPRESA and CODIGO = :CLIENTE",
         "O'Brien"},
        {"CLIENTES", "PAIS", "select max(NOMBRE) from PAISES where CODIGO = :PAIS", "España"},
        {"CLIENTES", "\"zona\"", "select max(NOMBRE) from \"Zonas\" where \"Id\" = :\"zona\"", "Norte"},
        {"FACTURAS", "EMPRESA", "", ""},  // not the key's last column
        {"FACTURAS", "NUMERO", "", ""},
    };
    // The key zona has no quotes although the statement says :"zona", because the statement
    // reports the parameter's name without them.
    const std::map<std::string, Variant> values = {
        {"EMPRESA", Variant(1)}, {"CLIENTE", Variant("C1")}, {"PAIS", Variant("ESP")}, {"zona", Variant(1)}};
    for (const Case& c : cases) {
        // The last two cases expect an empty text, so the old content must be seen to go.
        std::string sql = "stale";
        // The two empty arguments are the lookup's table and select. With neither given, the
        // foreign key of the field supplies the table and the condition.
        CrearOjearDescSql(transaction_, c.table, c.field, "", "", "NOMBRE", sql);
        EXPECT_EQ(sql, c.expected) << c.field;
        if (!sql.empty()) {
            EXPECT_EQ(Describe(sql, values), c.description) << c.field;
        }
        EXPECT_FALSE(transaction_.Active());
    }
}

// Catalogue names that themselves begin and end with a double quote are
// quoted like any other, not taken for names already quoted.
TEST_F(LookupSql, DescriptionFromAForeignKeyWhoseStoredNamesHoldQuotes) {
    // Within a quoted SQL name a doubled quote stands for one quote, so """Raro""" creates a table
    // whose stored name is "Raro", quotes included. The same holds for its column "c".
    Execute({"create table \"\"\"Raro\"\"\" (\"\"\"c\"\"\" integer not null primary key, NOMBRE varchar(40))",
             "create table REFS (ID integer not null primary key, X integer references \"\"\"Raro\"\"\")",
             "insert into \"\"\"Raro\"\"\" values (7, 'raro')"});
    std::string sql;
    CrearOjearDescSql(transaction_, "REFS", "X", "", "", "NOMBRE", sql);
    EXPECT_EQ(sql, "select max(NOMBRE) from \"\"\"Raro\"\"\" where \"\"\"c\"\"\" = :X");
    EXPECT_EQ(Describe(sql, {{"X", Variant(7)}}), "raro");
}

TEST_F(LookupSql, DescriptionFromTheLookupSettings) {
    // Here the lookup names its own table, so the condition is built from the lookup and not from
    // the foreign key. The field's value is compared with the key column, and the earlier key
    // column EMPRESA is added when the select's WHERE compares it, even inside brackets. Without
    // such a comparison the condition ends after CODIGO = :CLIENTE. A column after the bar takes
    // the place of the primary key, as ISO does for CODIGO. With no table the result is empty,
    // although the select names one.
    struct Case {
        const char* what;
        const char* tabla;
        const char* select;
        const char* descField;
        const char* expected;
    } const cases[] = {
        {"earlier key column from the WHERE", "CLIENTES",
         "select CODIGO, NOMBRE from CLIENTES where (EMPRESA = :EMPRESA) order by 1", "NOMBRE",
         "select max(NOMBRE) from CLIENTES where CODIGO = :CLIENTE and EMPRESA = :EMPRESA"},
        {"no comparison stops the condition", "CLIENTES", "select CODIGO from CLIENTES where NOMBRE = 'x'",
         "NOMBRE", "select max(NOMBRE) from CLIENTES where CODIGO = :CLIENTE"},
        {"key column after the bar", "PAISES", "", "NOMBRE|ISO", "select max(NOMBRE) from PAISES where ISO = :CLIENTE"},
        {"no table", "", "select CODIGO from CLIENTES", "NOMBRE", ""},
    };
    for (const Case& c : cases) {
        std::string sql;
        CrearOjearDescSql(transaction_, "FACTURAS", "CLIENTE", c.tabla, c.select, c.descField, sql);
        EXPECT_EQ(sql, c.expected) << c.what;
    }
    std::string sql;
    // Runs the first case's statement as well, to show that the condition taken from the WHERE
    // finds the row and is more than matching text.
    CrearOjearDescSql(transaction_, "FACTURAS", "CLIENTE", "CLIENTES", cases[0].select, "NOMBRE", sql);
    EXPECT_EQ(Describe(sql, {{"EMPRESA", Variant(1)}, {"CLIENTE", Variant("C1")}}), "O'Brien");
}

// A key of three columns: the condition takes every earlier column, from
// the lookup's WHERE or from the foreign key, not only the one before last.
TEST_F(LookupSql, DescriptionOfAThreeColumnKey) {
    // The three articles share the CODIGO X1. A condition on that column alone would match them
    // all, and max() would return "de otra empresa", the greatest of the names. With EMPRESA 1 and
    // SERIE B added, a single row is left.
    Execute({"create table ARTICULOS (EMPRESA integer not null, SERIE varchar(2) not null, "
             "CODIGO varchar(10) not null, NOMBRE varchar(40), primary key (EMPRESA, SERIE, CODIGO))",
             "create table PEDIDOS (ID integer not null primary key, EMPRESA integer, SERIE varchar(2), "
             "ARTICULO varchar(10), foreign key (EMPRESA, SERIE, ARTICULO) references ARTICULOS)",
             "insert into ARTICULOS values (1, 'A', 'X1', 'de la serie A')",
             "insert into ARTICULOS values (1, 'B', 'X1', 'de la serie B')",
             "insert into ARTICULOS values (2, 'A', 'X1', 'de otra empresa')"});
    const std::map<std::string, Variant> values = {
        {"EMPRESA", Variant(1)}, {"SERIE", Variant("B")}, {"ARTICULO", Variant("X1")}};

    std::string sql;
    CrearOjearDescSql(transaction_, "PEDIDOS", "ARTICULO", "ARTICULOS",
                      "select CODIGO, NOMBRE from ARTICULOS where EMPRESA = :EMPRESA and SERIE = :SERIE",
                      "NOMBRE", sql);
    // Built from the lookup, the condition starts at the key column and goes back through the
    // earlier ones: CODIGO, SERIE, EMPRESA.
    EXPECT_EQ(sql, "select max(NOMBRE) from ARTICULOS where CODIGO = :ARTICULO and SERIE = :SERIE and "
                   "EMPRESA = :EMPRESA");
    EXPECT_EQ(Describe(sql, values), "de la serie B");

    CrearOjearDescSql(transaction_, "PEDIDOS", "ARTICULO", "", "", "NOMBRE", sql);
    // Built from the foreign key, the same three comparisons come in the order of the key. The
    // texts are compared whole, so both orders are part of what is expected.
    EXPECT_EQ(sql, "select max(NOMBRE) from ARTICULOS where EMPRESA = :EMPRESA and SERIE = :SERIE and "
                   "CODIGO = :ARTICULO");
    EXPECT_EQ(Describe(sql, values), "de la serie B");
}

// The counterpart of the checks for an inactive transaction in the other tests: one that the
// caller has started must not be ended by the call.
TEST_F(LookupSql, DescriptionKeepsAnActiveTransaction) {
    transaction_.StartTransaction();
    std::string sql;
    CrearOjearDescSql(transaction_, "CLIENTES", "PAIS", "", "", "NOMBRE", sql);
    EXPECT_FALSE(sql.empty());
    EXPECT_TRUE(transaction_.Active());
}

}  // namespace
}  // namespace zor::test

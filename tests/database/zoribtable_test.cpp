// The dictionary table on the demo database: excluded columns forced into
// the select and the quick insert, descending index fields, the dictionary.

#include "database/zoribtable.h"

#include <gtest/gtest.h>

#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "platform/data/fields.h"
#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

// Opens TZorIBTable on the plan lines and compares the statements it generates, the rows it
// returns and the rows it stores with what is expected. The tests of excluded columns set names
// and values while the table is closed, open it, and then read Keys() or the SQL text. Fresh table
// and transaction objects serve each test, while Value reads stored results back apart from the
// table's own cursor. The last test needs no connection, since it checks only the pairing of names
// with values and the making of literals.
class DicTable : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        // Gives plan 1 a second line. The table then holds 1/10000, 1/20000 and 2/10000, enough to
        // tell a restriction on the plan from one on the line, and either sort direction from the
        // other.
        Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('1', 20000)");
        transaction_.SetDefaultDatabase(&database_);
        lines_.SetDatabase(&database_);
        lines_.SetTransaction(&transaction_);
        lines_.SetTableName("SS_PLAN_LIN");
    }
    // The (COD_PLAN, NRO_LINEA) of every row, in the table's order.
    std::vector<std::string> Keys() {
        // Moves the table's own cursor and leaves it at the end, so a test that depends on the
        // current row has to position it again.
        std::vector<std::string> keys;
        for (lines_.First(); !lines_.Eof(); lines_.Next())
            keys.push_back(lines_.FieldByName("COD_PLAN").AsString() + "/" +
                           lines_.FieldByName("NRO_LINEA").AsString());
        return keys;
    }
    // Declared before lines_ so that it is destroyed after the table that uses it.
    FbTransaction transaction_;
    TZorIBTable lines_;
};

TEST_F(DicTable, ExcludedColumnRestrictsHidesProtectsAndDefaults) {
    lines_.SetExcluirCampos("COD_PLAN");
    lines_.SetExcluirValores("1");
    lines_.Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1/10000", "1/20000"}));
    Field& plan = lines_.FieldByName("COD_PLAN");
    EXPECT_FALSE(plan.Visible);
    EXPECT_TRUE(plan.ReadOnly);
    // The reference form of the cast throws when the field's class lacks TZorLookupProps, so a
    // wrong class fails the test here.
    EXPECT_EQ(dynamic_cast<TZorLookupProps&>(plan).ValorPorDefecto, "1");
    ASSERT_NE(lines_.Dic(), nullptr) << "the dictionary is read at open";

    // Another key at the next open, as a lookup does for each record.
    lines_.Close();
    // Only the value changes. The column stays excluded, and the statement made at the next open
    // restricts to plan 2.
    lines_.SetExcluirValores("2");
    lines_.Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2/10000"}));
}

TEST_F(DicTable, QuickInsertHoldsEveryColumnOfACompositeKey) {
    lines_.SetExcluirCampos("COD_PLAN");
    lines_.SetExcluirValores("2");
    lines_.Open();
    // Both key columns must be present although COD_PLAN is excluded: without it the new line
    // could not be stored under plan 2.
    EXPECT_EQ(lines_.InsertSQL,
              "insert into SS_PLAN_LIN (COD_PLAN,NRO_LINEA) values (:COD_PLAN,:NRO_LINEA) returning RDB$DB_KEY");
    // The dictionary makes the key automatic: the new record is written at
    // once, by the quick insert, with the excluded value and the line number.
    ASSERT_TRUE(lines_.ClaveAuto);
    lines_.Append();
    // Browse, not an insert state, shows that Append has already posted the record.
    EXPECT_EQ(lines_.State(), DataSetState::Browse);
    EXPECT_EQ(lines_.FieldByName("COD_PLAN").AsString(), "2")
        << "the excluded value is the default";
    const std::string line = lines_.FieldByName("NRO_LINEA").AsString();
    EXPECT_EQ(line, lines_.CampoIncValor());
    EXPECT_EQ(
        Value("select count(*) from SS_PLAN_LIN where COD_PLAN = '2' and NRO_LINEA = " + line), "1")
        << "committed retaining, so another transaction sees it";

    // The rest is written by the edits that follow, which find the new row
    // by its row key; so does a delete.
    lines_.Edit();
    lines_.FieldByName("EJEC_DIAS_DE_MES").SetAsString("5");
    lines_.Post();
    EXPECT_EQ(Value("select EJEC_DIAS_DE_MES from SS_PLAN_LIN where COD_PLAN = '2' and NRO_LINEA = " + line), "5");
    lines_.Delete();
    // The edit above was visible to Value without a commit call in the test; the delete gets one
    // here before the rows are counted.
    transaction_.CommitRetaining();
    EXPECT_EQ(Value("select count(*) from SS_PLAN_LIN where COD_PLAN = '2' and NRO_LINEA = " + line), "0");
}

// A row typed whole (a lookup's grid) is written whole; the quick insert
// stays the table's statement for a key made at once.
TEST_F(DicTable, ANewRowKeepsEveryValueTypedIntoIt) {
    TZorIBTable tipos;
    tipos.SetDatabase(&database_);
    tipos.SetTransaction(&transaction_);
    tipos.SetTableName("SS_TIPO_TAREA");
    tipos.Open();
    const std::string quick = "insert into SS_TIPO_TAREA (CODIGO) values (:CODIGO) returning RDB$DB_KEY";
    EXPECT_EQ(tipos.InsertSQL, quick);
    tipos.Append();
    tipos.FieldByName("CODIGO").SetAsString("PRB");
    tipos.FieldByName("NOMBRE").SetAsString("Prueba");
    tipos.Post();
    EXPECT_EQ(Value("select NOMBRE from SS_TIPO_TAREA where CODIGO = 'PRB'"), "Prueba");
    // The insert that stored NOMBRE needed a column the quick one lacks, yet the property holds
    // the quick text again after the post.
    EXPECT_EQ(tipos.InsertSQL, quick);
    tipos.Append();
    tipos.FieldByName("CODIGO").SetAsString("SOLO");
    tipos.Post();
    // The coalesce turns a null into '-', so the check proves that the name left blank was stored
    // as null and not as empty text.
    EXPECT_EQ(Value("select coalesce(NOMBRE, '-') from SS_TIPO_TAREA where CODIGO = 'SOLO'"), "-");
    // Refused, the insert leaves the statement as it was.
    tipos.Append();
    tipos.FieldByName("CODIGO").SetAsString("PRB");
    tipos.FieldByName("NOMBRE").SetAsString("Otra");
    // PRB was stored by the first post, so the repeated key is refused.
    EXPECT_ANY_THROW(tipos.Post());
    EXPECT_EQ(tipos.InsertSQL, quick);
    tipos.Cancel();
}

TEST_F(DicTable, ExcludedValuesReachTheStatementAsLiterals) {
    struct Case {
        const char* what;
        const char* columns;
        const char* values;
        std::vector<std::string> keys;
        // When set, Open itself must throw, and keys is not looked at.
        bool refused;
    };
    // In the first case the apostrophes are doubled, giving the single literal '1'' or ''1''=''1',
    // which equals no plan code. In the last, '0 or 1=1' reaches the server as one quoted text
    // that cannot be converted to a number, so the open fails.
    const Case cases[] = {
        {"text with an apostrophe matches nothing", "COD_PLAN", "1' or '1'='1", {}, false},
        {"number on a numeric column", "COD_PLAN;NRO_LINEA", "1;20000", {"1/20000"}, false},
        {"text on a numeric column is quoted and refused by the server",
         "COD_PLAN;NRO_LINEA",
         "1;0 or 1=1",
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left the table open, and the new names and values are meant
        // for a fresh statement.
        lines_.Close();
        lines_.SetExcluirCampos(c.columns);
        lines_.SetExcluirValores(c.values);
        if (c.refused) {
            EXPECT_THROW(lines_.Open(), Exception);
            continue;
        }
        lines_.Open();
        EXPECT_EQ(Keys(), c.keys);
    }
}

// A date or an amount as its field writes it ("05/03/2026", "12,5" under the
// Spanish settings) means the same to the server: day first, decimal comma.
TEST_F(DicTable, ExcludedDatesAndAmountsKeepTheirMeaning) {
    // Must be in force before the first open, because the values below are written day first and
    // with a decimal comma.
    ScopedFormatSettings spanish(SpanishFormatSettings());
    Execute("create table EXCL (ID integer not null primary key, DIA date, MOMENTO timestamp, "
            "IMPORTE numeric(15,2), DOBLE double precision, HORA time)");
    Execute("insert into EXCL values (1, '2026-03-05', '2026-03-05 10:30:00', 12.5, 0.25, "
            "'10:30')");
    // Row 2 holds what a misreading of row 1 would give: 05/03/2026 taken month first is 3 May,
    // 12,5 without its comma is 125, and 0,25 without it is 25. A wrong conversion therefore finds
    // the wrong row instead of none.
    Execute("insert into EXCL values (2, '2026-05-03', '2026-05-03 10:30:00', 125, 25, '11:00')");
    TZorIBTable table;
    table.SetDatabase(&database_);
    table.SetTransaction(&transaction_);
    table.SetTableName("EXCL");
    struct Case {
        const char* column;
        const char* value;
        const char* id;  // the one row expected
    };
    const Case cases[] = {
        {"DIA", "05/03/2026", "1"},
        {"MOMENTO", "05/03/2026 10:30:00", "1"},
        {"IMPORTE", "12,5", "1"},
        {"DOBLE", "0,25", "1"},
        {"IMPORTE", "125", "2"},
        {"HORA", "10:30:00", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.value);
        table.Close();
        table.SetExcluirCampos(c.column);
        table.SetExcluirValores(c.value);
        // Caught for each case, so that one refused value is reported and the remaining ones still
        // run.
        try {
            table.Open();
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message();
            continue;
        }
        std::vector<std::string> ids;
        for (table.First(); !table.Eof(); table.Next())
            ids.push_back(table.FieldByName("ID").AsString());
        EXPECT_EQ(ids, std::vector<std::string>{c.id});
    }
}

TEST_F(DicTable, FilterWithOrCannotReachPastTheExcludedValues) {
    lines_.Filter = "NRO_LINEA = 10000 or NRO_LINEA = 20000";
    lines_.SetFiltered(true);
    lines_.SetExcluirCampos("COD_PLAN");
    lines_.SetExcluirValores("2");
    lines_.Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2/10000"}));
    // The brackets matter because "and" binds tighter than "or": without them NRO_LINEA = 10000
    // would stand alone and let 1/10000 through.
    EXPECT_NE(lines_.SelectSQL().find(
                  "where (NRO_LINEA = 10000 or NRO_LINEA = 20000) and COD_PLAN='2' order by"),
              std::string::npos)
        << lines_.SelectSQL();
}

TEST_F(DicTable, KeywordsInsideTheFilterLiteralsAreNoClauses) {
    // The quoted text contains both clause words. The restriction and the descending order must
    // still land in the real clauses, which the order 1/20000, 1/10000 shows.
    lines_.Filter = "EJEC_DIAS_DE_MES is null or EJEC_DIAS_DE_MES <> ' where 1 ORDER BY 2'";
    lines_.SetFiltered(true);
    lines_.SetExcluirCampos("COD_PLAN");
    lines_.SetExcluirValores("1");
    lines_.SetIndexFieldNames("COD_PLAN;NRO_LINEA");
    lines_.SetDescFieldNames("NRO_LINEA");
    lines_.Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1/20000", "1/10000"}));
}

TEST_F(DicTable, DictionaryDefaultsStayInTheInsertWhenItIsGeneratedAgain) {
    // Creates the dictionary row or updates it if the demo data already has one. The comma in the
    // default shows that the value travels as one quoted text.
    Execute(
        "update or insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, VALOR_DEFECTO) values "
        "('SS_PLAN_LIN', 'EJEC_DIAS_DE_MES', '1,15') matching (NOMBRE_TABLA, NOMBRE_CAMPO)");
    lines_.SetExcluirCampos("COD_PLAN");
    lines_.SetExcluirValores("1");
    lines_.Open();
    lines_.Close();
    // A lookup re-opens its table for another key: the statements are made
    // again, the dictionary is not read again.
    lines_.SetExcluirValores("2");
    lines_.Open();
    EXPECT_NE(lines_.InsertSQL.find("'1,15'"), std::string::npos) << lines_.InsertSQL;
    lines_.Append();  // posted at once: the key is automatic
    EXPECT_EQ(Value("select EJEC_DIAS_DE_MES from SS_PLAN_LIN where COD_PLAN = '2' and "
                    "NRO_LINEA = " +
                    lines_.FieldByName("NRO_LINEA").AsString()),
              "1,15");
    // Read again, then made again.
    lines_.Close();
    // Makes this one open read the dictionary again. The flag is cleared before the last open,
    // which therefore only regenerates the statements and must still find the default.
    lines_.RecargaDic = true;
    lines_.Open();
    lines_.Close();
    lines_.RecargaDic = false;
    lines_.SetExcluirValores("1");
    lines_.Open();
    EXPECT_NE(lines_.InsertSQL.find("'1,15'"), std::string::npos) << lines_.InsertSQL;
}

TEST_F(DicTable, DescendingIndexFieldsAndTheirSwitchWhileOpen) {
    lines_.SetIndexFieldNames("COD_PLAN;NRO_LINEA");
    lines_.Open();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1/10000", "1/20000", "2/10000"}));
    lines_.SetDescFieldNames("NRO_LINEA");
    // Changing the order does not close an open table; its rows simply come back in the new order.
    EXPECT_TRUE(lines_.Active());
    EXPECT_NE(lines_.SelectSQL().find(" ORDER BY COD_PLAN, NRO_LINEA DESC"), std::string::npos)
        << lines_.SelectSQL();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1/20000", "1/10000", "2/10000"}));
    lines_.SetDescFieldNames("COD_PLAN");
    // The new list replaces the old one: COD_PLAN now descends and NRO_LINEA is ascending again.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"2/10000", "1/10000", "1/20000"}));
}

TEST_F(DicTable, GeneratorSwitchWithoutAGeneratorKeepsTheCounterValue) {
    lines_.Open();
    // With the automatic key off, Append leaves the record unposted, so Cancel can drop it and the
    // same number can be computed twice.
    lines_.ClaveAuto = false;
    lines_.CampoInc = "NRO_LINEA";
    lines_.Last();
    lines_.Append();
    const std::string computed = lines_.CampoIncValor();
    EXPECT_EQ(computed, "20000") << "in memory: the current line + 10000";
    lines_.Cancel();
    ASSERT_TRUE(lines_.SetDicProperty("IncGenerador", Variant(true)));
    EXPECT_NO_THROW(lines_.Append()) << "no generator SS_PLAN_LIN_NRO_LINEA: no error";
    // The generator does not exist, so the number falls back to the one computed in memory.
    EXPECT_EQ(lines_.CampoIncValor(), computed);
    lines_.Cancel();
}

// A line inserted by hand is numbered before the current one once: the
// next insert numbers after the last line again.
TEST_F(DicTable, InsertionByHandIsUsedOnce) {
    lines_.Open();
    lines_.ClaveAuto = false;
    lines_.CampoInc = "NRO_LINEA";
    lines_.Last();
    lines_.InsercionManual = true;
    lines_.Append();
    // Append itself clears the flag, even though the record is then cancelled.
    EXPECT_FALSE(lines_.InsercionManual);
    lines_.Cancel();
    // Back to 2/10000, since the number is computed from the current line.
    lines_.Last();
    lines_.Append();
    EXPECT_EQ(lines_.CampoIncValor(), "20000");
    lines_.Cancel();
}

TEST(TZorIBTableExcluded, NamesAndValuesByPosition) {
    TZorIBTable table;
    table.SetExcluirCampos("COD_EMPRESA;COD");
    table.SetExcluirValores("1;A");
    EXPECT_EQ(table.GetNroExcluir(), 2);
    EXPECT_TRUE(table.EsCampoExcluido("COD"));
    // COD_ begins COD_EMPRESA but is no whole entry of the list, so names are compared entire.
    EXPECT_FALSE(table.EsCampoExcluido("COD_"));
    EXPECT_FALSE(table.EsCampoExcluido("cod")) << "case-sensitive";
    EXPECT_EQ(table.GetValorExcluido("COD"), "A");
    EXPECT_EQ(table.GetValorExcluido("OTRO"), "");
    table.SetExcluirValores("1");
    // COD is the second name and the list now has one value, so its position has nothing to give.
    EXPECT_EQ(table.GetValorExcluido("COD"), "") << "a missing value is empty";

    EXPECT_EQ(ValorExcluidoSQL("O'Brien", FieldType::String), "'O''Brien'");
    EXPECT_EQ(ValorExcluidoSQL("-12.5", FieldType::Float), "-12.5");
    EXPECT_EQ(ValorExcluidoSQL("", FieldType::Integer), "") << "the server refuses COL=";
    // Starting with a digit is not enough: text that is not a number as a whole is quoted, whereas
    // -12.5 goes in bare.
    EXPECT_EQ(ValorExcluidoSQL("1;drop", FieldType::Integer), "'1;drop'");
}

}  // namespace
}  // namespace zor::test

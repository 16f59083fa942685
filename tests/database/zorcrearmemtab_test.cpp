// CrearMemTabFromDataset: both type tables, the memory table's types with
// and without a dictionary entry, parameters, rows copied from a statement
// and from a dataset, and the sources it refuses.

#include "database/zorcrearmemtab.h"

#include <gtest/gtest.h>

#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zorleedicint.h"
#include "database/zormemorytable.h"
#include "platform/core/datetext.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbstatement.h"
#include "tests/database/schemafixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Checks how source columns become memory table columns, first through the two type functions
// alone and then through tables built by CrearMemTabFromDataset from statements, queries, datasets
// and their parameters. Types are compared as text such as "BCD(4,9)", meaning name, size and
// precision, so a failure can be read at once and a whole table layout compares as one list. The
// two functions give finer types than the finished table, which turns many of them into a few
// common ones. The table tests work inside a transaction that the fixture has already started.
std::string TypeInfo(const TFieldTypeInfo& typeInfo) {
    return std::string(FieldTypeName(typeInfo.Type)) + "(" + std::to_string(typeInfo.Size) + "," +
           std::to_string(typeInfo.Precision) + ")";
}

// Puts the column name before the type text, as in "TXT:String(12,0)".
std::string DefText(const FieldDef& def) {
    return def.Name + ":" + TypeInfo({def.DataType, def.Size, def.Precision});
}

// Keeps the order of the definitions, so comparing the lists checks the column order too.
std::vector<std::string> Defs(const TZorMemoryTable& table) {
    std::vector<std::string> defs;
    for (const FieldDef& def : table.GetFieldDefs()) defs.push_back(DefText(def));
    return defs;
}

TEST(FieldTypeTables, DictionaryTypes) {
    struct Case {
        int type, subType, length, scale;
        TFieldTypeInfo expected;
    };
    // Scales are negative, and a BCD gets the scale without its sign as size: type 7 with scale -2
    // gives BCD(2,4). The precision goes with the integer type: 4, 9 or 18. Not every scale gives
    // a BCD: type 8 is a Float at -2 and a BCD at -4, and type 16 is a Float at -3 and a BCD at
    // -6. A code without a counterpart gives Unknown, not an error.
    const Case cases[] = {
        {7, 0, 2, 0, {FieldType::Smallint, 0, 0}},  {7, 0, 2, -2, {FieldType::BCD, 2, 4}},
        {8, 0, 4, 0, {FieldType::Integer, 0, 0}},   {8, 0, 4, -2, {FieldType::Float, 0, 0}},
        {8, 0, 4, -4, {FieldType::BCD, 4, 9}},      {16, 0, 8, 0, {FieldType::Largeint, 0, 0}},
        {16, 0, 8, -3, {FieldType::Float, 0, 0}},   {16, 0, 8, -6, {FieldType::BCD, 6, 18}},
        {27, 0, 8, 0, {FieldType::Float, 0, 0}},    {10, 0, 4, 0, {FieldType::Float, 0, 0}},
        {12, 0, 4, 0, {FieldType::Date, 0, 0}},     {13, 0, 4, 0, {FieldType::Time, 0, 0}},
        {35, 0, 8, 0, {FieldType::DateTime, 0, 0}}, {37, 0, 60, 0, {FieldType::String, 60, 0}},
        {14, 0, 1, 0, {FieldType::String, 1, 0}},   {261, 1, 8, 0, {FieldType::Memo, 8, 0}},
        {261, 0, 8, 0, {FieldType::Blob, 8, 0}},    {261, 7, 8, 0, {FieldType::Blob, 8, 0}},
        {23, 0, 1, 0, {FieldType::Unknown, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeInfo(FieldTypeFromRDB(c.type, c.subType, c.length, c.scale)), TypeInfo(c.expected))
            << c.type << " scale " << c.scale;
}

TEST(FieldTypeTables, StatementTypesIgnoreTheNullBit) {
    struct Case {
        short sqlType, subType, scale;
        unsigned length;
        TFieldTypeInfo expected;
    };
    // Adding 1 to an SQL type sets its lowest bit, which marks a nullable column and must not
    // change the result. The scale rules differ from the dictionary's: a 64-bit integer with scale
    // -6 is a Float here but BCD(6,18) there, so the two tables cannot be merged. Blobs split on
    // the subtype, where 1 gives a Memo.
    const Case cases[] = {
        {kSqlVarying + 1, 0, 0, 12, {FieldType::String, 12, 0}},
        {kSqlText, 0, 0, 3, {FieldType::String, 3, 0}},
        {kSqlLong, 0, 0, 4, {FieldType::Integer, 0, 0}},
        {kSqlLong + 1, 0, -4, 4, {FieldType::BCD, 4, 9}},
        {kSqlLong, 0, -5, 4, {FieldType::Float, 0, 0}},
        {kSqlShort, 0, 0, 2, {FieldType::Smallint, 0, 0}},
        {kSqlShort, 0, -1, 2, {FieldType::BCD, 1, 4}},
        {kSqlInt64, 0, 0, 8, {FieldType::Largeint, 0, 0}},
        {kSqlInt64, 0, -2, 8, {FieldType::BCD, 2, 18}},
        {kSqlInt64, 0, -6, 8, {FieldType::Float, 0, 0}},
        {kSqlDouble, 0, 0, 8, {FieldType::Float, 0, 0}},
        {kSqlTimestamp, 0, 0, 8, {FieldType::DateTime, 0, 0}},
        {kSqlTime, 0, 0, 4, {FieldType::Time, 0, 0}},
        {kSqlDate + 1, 0, 0, 4, {FieldType::Date, 0, 0}},
        {kSqlBlob, 1, 0, 8, {FieldType::Memo, 8, 0}},
        {kSqlBlob, 0, 0, 8, {FieldType::Blob, 8, 0}},
        {kSqlArray, 0, 0, 8, {FieldType::Unknown, 0, 0}},
        {kSqlBoolean, 0, 0, 1, {FieldType::Unknown, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so nothing carries over from the case before.
        FbFieldInfo info;
        info.SqlType = c.sqlType;
        info.SubType = c.subType;
        info.Scale = c.scale;
        info.Length = c.length;
        EXPECT_EQ(TypeInfo(FieldTypeFromSQLVar(info)), TypeInfo(c.expected)) << c.sqlType << " scale " << c.scale;
    }
}

class MemTab : public Schema {
protected:
    // The transaction is started here because the tests run their statements and queries in it
    // directly.
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
        transaction_.StartTransaction();
    }
    void TearDown() override {
        if (transaction_.Active()) transaction_.Commit();
    }
    FbTransaction transaction_;
    TZorMemoryTable table_;
};

TEST_F(MemTab, AStatementsColumnsAreNormalisedAndItsRowsCopied) {
    FbStatement statement(&database_, &transaction_);
    statement.SetSQL(
        "select cast(12.5 as numeric(9,2)) as IMPORTE, cast(1.5 as numeric(18,6)) as TASA,"
        " cast(7 as smallint) as NUM, cast(8 as bigint) as GRANDE, cast('abc' as varchar(12)) as TXT,"
        " cast('2026-12-25' as date) as DIA, cast('texto' as blob sub_type 1) as NOTA,"
        " cast(null as char(3)) as FECHA_ALTA, true as SINO"
        " from RDB$DATABASE union all select 1, 2, 3, 4, 'x', null, null, null, false from RDB$DATABASE");
    statement.ExecQuery();
    statement.Next();  // not at the first row: the statement runs again

    // ORIGEN is not among the selected columns. It must be added after them, typed by the
    // dictionary rules: type 37 with length 10 gives String(10,0).
    TDicInterno extra;
    TCampo& added = extra.Add();
    added.SetCampo("ORIGEN");
    added.RDBFieldType = 37;
    added.RDBFieldLength = 10;
    added.ValorDefecto = Variant("demo");

    CrearMemTabFromDataset(table_, statement, false, true, &extra);
    // The layout is coarser than the statement's types: the decimals become Float, both smallint
    // and bigint become Integer, and a date becomes DateTime. SINO is a boolean, which the
    // statement table maps to Unknown, and ends up as an 80-character string. FECHA_ALTA is a
    // char(3) in the select but comes out as DateTime, not as String(3,0).
    const std::vector<std::string> expected = {
        "IMPORTE:Float(0,0)", "TASA:Float(0,0)",  "NUM:Integer(0,0)",          "GRANDE:Integer(0,0)",
        "TXT:String(12,0)",   "DIA:DateTime(0,0)", "NOTA:Memo(8,0)",           "FECHA_ALTA:DateTime(0,0)",
        "SINO:String(80,0)",  "ORIGEN:String(10,0)"};
    EXPECT_EQ(Defs(table_), expected);
    ASSERT_TRUE(table_.Active());
    ASSERT_EQ(table_.RecordCount(), 2) << "both rows, though the statement had moved on";
    // Moves to the first row explicitly, so the checks do not depend on where the copy left the
    // cursor.
    table_.First();
    EXPECT_DOUBLE_EQ(table_.FieldByName("IMPORTE").AsFloat(), 12.5);
    EXPECT_EQ(table_.FieldByName("TXT").AsString(), "abc");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", table_.FieldByName("DIA").AsDateTime()), "2026-12-25");
    EXPECT_EQ(table_.FieldByName("NOTA").AsString(), "texto");
    EXPECT_EQ(table_.FieldByName("ORIGEN").AsString(), "demo") << "an extra field takes its default";
    table_.Next();
    EXPECT_EQ(table_.FieldByName("GRANDE").AsInteger(), 4);
    EXPECT_TRUE(table_.FieldByName("DIA").IsNull());
    EXPECT_EQ(table_.FieldByName("ORIGEN").AsString(), "demo");
    // Closed here, before TearDown commits the transaction it runs in.
    statement.Close();
}

// A dictionary entry decides the type itself: INTEGER with scale 2 is a
// float, with scale 4 an exact decimal of precision 9.
TEST_F(MemTab, TheDictionaryTypesAColumnItKnows) {
    TZorIBQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction_);
    query.CommitAlAbrir = false;
    query.SetSQL("select cast(12.5 as numeric(9,2)) as A, cast(1.25 as numeric(9,2)) as B,"
                 " cast(3.5 as numeric(9,2)) as C from RDB$DATABASE");
    query.Open();
    auto dic = std::make_unique<TDicInterno>();
    // The three columns have the same SQL type, so only the dictionary can make them differ. A
    // gets scale -2 and B gets -4, while C gets no entry and shows what happens without one.
    for (auto [name, scale] : {std::pair{"A", -2}, std::pair{"B", -4}}) {
        TCampo& entry = dic->Add();
        entry.SetCampo(name);
        entry.RDBFieldType = 8;
        entry.RDBFieldScale = static_cast<int16_t>(scale);
    }
    // The query owns the dictionary from here on, and dic is empty. It has to be in place before
    // the table is created, since that is when the types are decided.
    query.SetDicInterno(std::move(dic));

    CrearMemTabFromDataset(table_, query, false, true, nullptr);
    const std::vector<std::string> expected = {"A:Float(0,0)", "B:BCD(4,9)", "C:Float(0,0)"};
    EXPECT_EQ(Defs(table_), expected) << "C, a BCD field without an entry, is a float";
    // Asserted, not just expected, because the next check goes through this pointer.
    ASSERT_NE(table_.DicInterno(), nullptr);
    EXPECT_NE(table_.DicInterno()->FindCampo("B"), nullptr) << "the table has a copy of the dictionary";
    EXPECT_TRUE(table_.DicLeido());
    EXPECT_DOUBLE_EQ(table_.FieldByName("B").AsFloat(), 1.25);
}

TEST_F(MemTab, AQuerysParametersBecomeOneRecord) {
    TZorIBQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction_);
    query.SetSQL("select * from CALENDARIO_DIA where FECHA between :DESDE and :HASTA and DESCRIPCION = :NOMBRE"
                 " and COD_CALENDARIO = :NOMBRE and FESTIVO = :SINO");
    // The values are set before Prepare and must still be there afterwards. SINO is given an
    // integer, and its field becomes an Integer.
    query.ParamByName("NOMBRE").SetAsString("Reyes");
    query.ParamByName("SINO").SetAsInteger(1);
    // Refused because the query is not prepared yet. The same call succeeds after Prepare.
    EXPECT_EQ(MessageOf([&] { CrearMemTabFromDataset(table_, query, true, true, nullptr); }),
              "Solo se puede crear una tabla en memoria para los parametros de un dataset si este está preparado");
    query.Prepare();
    CrearMemTabFromDataset(table_, query, true, true, nullptr);
    // NOMBRE appears twice in the SQL but gives one field, and the fields follow the order of
    // first appearance. It has a value but no length from the server, so it gets the general 80
    // characters.
    const std::vector<std::string> expected = {"DESDE:DateTime(0,0)", "HASTA:DateTime(0,0)",
                                               "NOMBRE:String(80,0)", "SINO:Integer(0,0)"};
    EXPECT_EQ(Defs(table_), expected) << "a parameter of no known type named like a date is a date-time";
    ASSERT_EQ(table_.RecordCount(), 1);
    // A parameter that was never given a value becomes a null field in the single record.
    EXPECT_TRUE(table_.FieldByName("DESDE").IsNull());
    EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "Reyes");
    EXPECT_EQ(table_.FieldByName("SINO").AsInteger(), 1);
}

TEST_F(MemTab, AStatementsParametersAreTypedByTheServer) {
    FbStatement statement(&database_, &transaction_);
    statement.SetSQL("select 1 from CALENDARIO_DIA where FECHA = :DIA and DESCRIPCION = :TXT");
    // Preparing makes the server describe the parameters, so their types are known before the
    // table is built.
    statement.Prepare();
    statement.ParamByName("TXT").SetAsString("Reyes");
    CrearMemTabFromDataset(table_, statement, true, true, nullptr);
    // The length of 100 comes from the server's description of the parameter, where the query's
    // text parameter above got 80. The date again becomes a DateTime.
    const std::vector<std::string> expected = {"DIA:DateTime(0,0)", "TXT:String(100,0)"};
    EXPECT_EQ(Defs(table_), expected);
    EXPECT_EQ(table_.FieldByName("TXT").AsString(), "Reyes");
}

// A copy of a lines dataset: the line numbers are data there, shown and
// kept as given, and appended rows get none.
TEST_F(MemTab, ACopyOfALinesDatasetTakesNoLineCounter) {
    TZorIBDataSet lines;
    lines.SetDatabase(&database_);
    lines.SetTransaction(&transaction_);
    lines.SetSelectSQL("select COD_PLAN, NRO_LINEA, EJEC_LUNES from SS_PLAN_LIN order by COD_PLAN");
    lines.Open();
    ASSERT_EQ(lines.CampoInc, "NRO_LINEA") << "the database dataset numbers its lines";
    CrearMemTabFromDataset(table_, lines, false, true, nullptr);
    // The first pass checks the table as created, the second after closing and opening it again,
    // since opening must not bring the line counter back.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(table_.CampoInc, "");
        EXPECT_TRUE(table_.FieldByName("NRO_LINEA").Visible);
        table_.Append();
        table_.FieldByName("COD_PLAN").SetAsString("9");
        table_.Post();
        // The appended row only got COD_PLAN. A line counter would have put a number here.
        EXPECT_TRUE(table_.FieldByName("NRO_LINEA").IsNull());
        table_.Close();
        table_.Open();
    }
}

TEST_F(MemTab, ADatasetsRowsAreCopiedAndItsPlaceKept) {
    TZorIBQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction_);
    query.CommitAlAbrir = false;
    query.SetSQL("select FECHA, DESCRIPCION from CALENDARIO_DIA order by FECHA");
    EXPECT_EQ(MessageOf([&] { CrearMemTabFromDataset(table_, query, false, false, nullptr); }),
              "Solo se puede crear una tabla en memoria desde un dataset/ibsql abierto");
    query.Open();
    // Moves off the first record, so that a copy which reads the source from the start must come
    // back to record 2 to pass the checks below.
    query.Next();
    CrearMemTabFromDataset(table_, query, false, true, nullptr);
    EXPECT_EQ(table_.RecordCount(), 3);
    EXPECT_EQ(query.RecNo(), 2) << "the source is back on its record";
    EXPECT_EQ(query.FieldByName("DESCRIPCION").AsString(), "Año nuevo");
    table_.Last();
    // The last row by date is there too, so the copy began at the first record and ran to the end,
    // not just from the source's current place.
    EXPECT_EQ(table_.FieldByName("DESCRIPCION").AsString(), "Reyes");

    // A memory table is itself a dataset, but not one of the accepted kinds, so it is refused by
    // its class and not for being closed.
    TZorMemoryTable other;
    EXPECT_EQ(MessageOf([&] { CrearMemTabFromDataset(table_, other, false, false, nullptr); }),
              "Solo se puede crear una tabla en memoria desde un TIBSQL, TIBQuery o TIBDataSet y sus "
              "descendentes.");
}

}  // namespace
}  // namespace zor::test

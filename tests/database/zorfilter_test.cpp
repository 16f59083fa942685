// Filter by example: the texts a user types turned into SQL (and into the
// client form), the texts refused, and every SQL result run on a table with
// awkward rows (quotes, "€", "ñ", curly quotes, NULLs).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zorfilter.h"
#include "foundation/zorvariables.h"
#include "platform/data/fields.h"
#include "platform/data/filtertraits.h"
#include "platform/data/memorydata.h"
#include "platform/firebird/fbquery.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// The members are the type, the size (length for text, decimals for BCD), whether the column holds
// codes, and whether conditions are written as Firebird SQL. A later member, multiByte, is left at
// its default here and set only by the test on UTF8 columns.
const FilterColumn kText{FieldType::String, 40, false, true};
// Same as kText but marked as a code, which keeps it out of the accent- and case-insensitive form
// even when that is asked for.
const FilterColumn kCode{FieldType::String, 40, true, true};
const FilterColumn kNumber{FieldType::BCD, 2, false, true};
const FilterColumn kInteger{FieldType::Integer, 0, false, true};
const FilterColumn kDate{FieldType::Date, 0, false, true};
const FilterColumn kStamp{FieldType::DateTime, 0, false, true};
const FilterColumn kTime{FieldType::Time, 0, false, true};
const FilterColumn kMemo{FieldType::Memo, 0, false, true};
// Not a Firebird column: its conditions use the client form, with the name in square brackets, and
// are not run on the engine.
const FilterColumn kClientText{FieldType::String, 40, false, false};
const FilterColumn kClientNumber{FieldType::Integer, 0, false, false};

// The accent- and case-insensitive form of a single-byte column: its bytes
// read as Latin-1, the WIN1252 letters Latin-1 lacks written as theirs.
std::string Collated(const std::string& latin1) {
    return "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(" + latin1 +
           ", ASCII_CHAR(131), 'f'), ASCII_CHAR(138), 'S'), ASCII_CHAR(140), 'OE'), ASCII_CHAR(142), 'Z'), "
           "ASCII_CHAR(154), 's'), ASCII_CHAR(156), 'oe'), ASCII_CHAR(158), 'z'), ASCII_CHAR(159), 'Y') "
           "COLLATE ES_ES_CI_AI";
}

// The expected expression for NOMBRE as a 40-character column. The inner cast to OCTETS drops the
// character set, so the outer one relabels the bytes without converting them.
const std::string kCollated =
    Collated("CAST(CAST(NOMBRE AS VARCHAR(40) CHARACTER SET OCTETS) AS VARCHAR(40) CHARACTER SET ISO8859_1)");

// One typed text and the condition expected from it. The column's type and the SQL that names it
// are separate, so an alias such as C.ID can be used.
struct FilterTextCase {
    const char* what;
    FilterColumn column;
    const char* columnSQL;
    const char* filter;
    bool ignoreCase;
    std::string sql;  // empty: refused with "Filtro incorrecto."
};

// Conditions are joined without brackets, relying on AND binding tighter than OR: "1..5,10..20"
// means two ranges. Scaled numbers are limited by their digits: 16 digits plus two decimals make
// 18 and pass, 17 make 19 and are refused. Dates are read day first and a short year falls in this
// century, so 1/2/26 is 2026-02-01. The table is also run on the engine, so a new case with SQL
// must name a column that exists there.
const FilterTextCase kTextCases[] = {
    {"a value is a prefix", kText, "NOMBRE", "ABC", false, "NOMBRE LIKE 'ABC%'"},
    {"a leading blank searches inside", kText, "NOMBRE", " ABC", false, "NOMBRE LIKE '%ABC%'"},
    {"a comma is OR", kText, "NOMBRE", "A,B", false, "NOMBRE LIKE 'A%' or NOMBRE LIKE 'B%'"},
    {"an asterisk is AND", kText, "NOMBRE", "A*?B", false,
     "NOMBRE LIKE 'A%' and NOMBRE LIKE '%B%'"},
    {"a numeric range", kNumber, "IMPORTE", "10..20", false, "IMPORTE>=10 and IMPORTE<=20"},
    {"an open range", kNumber, "IMPORTE", "..20", false, "IMPORTE<=20"},
    {"a list of ranges", kNumber, "IMPORTE", "1..5,10..20", false,
     "IMPORTE>=1 and IMPORTE<=5 or IMPORTE>=10 and IMPORTE<=20"},
    {"an operator", kNumber, "IMPORTE", ">5", false, "IMPORTE>5"},
    {"a negative decimal", kNumber, "IMPORTE", "<>-10.5", false, "IMPORTE<>-10.5"},
    {"the longest number a scaled column compares", kNumber, "IMPORTE", "<9999999999999999",
     false, "IMPORTE<9999999999999999"},
    {"a plain number is equality", kInteger, "C.ID", "7", false, "C.ID=7"},
    {"an equal sign on text compares whole", kText, "NOMBRE", "=ABC", false, "NOMBRE='ABC'"},
    {"the NOT LIKE mark", kText, "NOMBRE",
     "\xC2\xBF"
     "A",
     false, "NOMBRE NOT LIKE '%A%'"},
    {"a wildcard on a number searches its text", kNumber, "IMPORTE", "?5", false,
     "IMPORTE LIKE '%5%'"},
    {"two quotes ask for an empty column", kText, "NOMBRE", "''", false, "NOMBRE IS NULL"},
    {"equal to two quotes too", kText, "NOMBRE", "=''", false, "NOMBRE IS NULL"},
    {"different from two quotes", kText, "NOMBRE", "<>''", false, "NOMBRE IS NOT NULL"},
    {"an empty number", kNumber, "IMPORTE", "''", false, "IMPORTE IS NULL"},
    {"an empty date", kDate, "FECHA", "<>''", false, "FECHA IS NOT NULL"},
    {"empty in any term of a list", kText, "NOMBRE", "'',A", false,
     "NOMBRE IS NULL or NOMBRE LIKE 'A%'"},
    // A quote inside a value was copied raw.
    {"a quote is doubled", kText, "NOMBRE", "O'Brien", false, "NOMBRE LIKE 'O''Brien%'"},
    {"a quote after an operator", kText, "NOMBRE", "=O'Brien", false, "NOMBRE='O''Brien'"},
    {"text cannot close the literal", kText, "NOMBRE", "x') or ('1' like '1", false,
     "NOMBRE LIKE 'x'') or (''1'' like ''1%'"},
    // A quoted value is taken as it stands: no separator, range, operator
    // or wildcard inside it.
    {"a quoted value", kText, "NOMBRE", "=\"A,B*C..D|E&F<G?H\"", false, "NOMBRE='A,B*C..D|E&F<G?H'"},
    {"a quote inside quotes is doubled", kText, "NOMBRE", "=\"x\"\"y\",=z", false,
     "NOMBRE='x\"y' or NOMBRE='z'"},
    {"a quoted prefix", kText, "NOMBRE", "\"a,b\"", false, "NOMBRE LIKE 'a,b%'"},
    {"a quoted range end", kText, "NOMBRE", "a..\"b,c\"", false, "NOMBRE>='a' and NOMBRE<='b,c'"},
    {"a quote left open runs to the end", kText, "NOMBRE", "=\"a,b", false, "NOMBRE='a,b'"},
    {"an empty quoted value", kCode, "NOMBRE", "=\"\"", false, "NOMBRE=''"},
    // Dates: rewritten for date columns only, checked as dates.
    {"a date is written as ISO", kDate, "FECHA", "1/2/26", false, "FECHA='2026-02-01'"},
    {"a date range", kDate, "FECHA", "1/2/26..28/02/2026", false,
     "FECHA>='2026-02-01' and FECHA<='2026-02-28'"},
    {"an ISO date", kDate, "FECHA", ">=2026-02-01", false, "FECHA>='2026-02-01'"},
    {"a date and time", kStamp, "ALTA", "1/2/2026 9:05", false, "ALTA='2026-02-01 09:05:00'"},
    {"a time", kTime, "HORA", "<9:05:30", false, "HORA<'09:05:30'"},
    {"a date-looking text stays text", kText, "NOMBRE", "1/2/26", false, "NOMBRE LIKE '1/2/26%'"},
    {"a date pattern stays a pattern", kDate, "FECHA", "?2026", false, "FECHA LIKE '%2026%'"},
    // Accents and case.
    {"the collated form", kText, "NOMBRE", "josé", true, kCollated + " LIKE 'josé%'"},
    {"never on a code column", kCode, "NOMBRE", "abc", true, "NOMBRE LIKE 'abc%'"},
    {"a memo column", kMemo, "NOTAS", "x", true,
     Collated("CAST(CAST(NOTAS AS BLOB SUB_TYPE TEXT CHARACTER SET OCTETS) AS BLOB SUB_TYPE TEXT CHARACTER "
              "SET ISO8859_1)") +
         " LIKE 'x%'"},
    {"numbers keep the column", kNumber, "IMPORTE", "5", true, "IMPORTE=5"},
    {"a value ISO8859_1 lacks compares plainly", kText, "NOMBRE", "€,jos", true,
     "NOMBRE LIKE '€%' or " + kCollated + " LIKE 'jos%'"},
    // The client form.
    {"client form", kClientText, "NOMBRE", "A,=O'Brien", true,
     "[NOMBRE] LIKE 'A%' or [NOMBRE]='O''Brien'"},
    {"client form of an empty column", kClientText, "NOMBRE", "''", false, "[NOMBRE] LIKE '''%'"},
    {"client form of a number", kClientNumber, "N", "1..3", false, "[N]>=1 and [N]<=3"},
    // Refused: nothing typed may close a bracket or add a condition.
    {"a number with SQL after it", kNumber, "IMPORTE", "5) or (1=1", false, ""},
    {"a number with a comment", kNumber, "IMPORTE", "5--", false, ""},
    {"a word in a numeric column", kNumber, "IMPORTE", "abc", false, ""},
    {"a number too long for any column", kNumber, "IMPORTE", "1234567890123456789", false, ""},
    // Scaled to the column's two decimals it would pass 18 digits.
    {"a number too long for a scaled column", kNumber, "IMPORTE", "12345678901234567", false, ""},
    {"an impossible date", kDate, "FECHA", "31/2/26", false, ""},
    {"a date with SQL after it", kDate, "FECHA", "1/2/26' or '1'='1", false, ""},
    {"a time on a date column", kDate, "FECHA", "1/2/26 10:00", false, ""},
    {"a pattern compared to a number", kNumber, "IMPORTE", "=?5", false, ""},
    {"a date pattern no date text can match", kDate, "FECHA", "?febrero ñ", false, ""},
    {"a range open at its end", kNumber, "IMPORTE", "5..", false, ""},
    {"an operator with no value", kText, "NOMBRE", "<", false, ""},
    {"a list with an empty item", kText, "NOMBRE", "A,", false, ""},
    {"two values in one term", kText, "NOMBRE", "A?B", false, ""},
    {"an operator after a value", kText, "NOMBRE", "A<B", false, ""},
    {"an operator SQL does not know", kText, "NOMBRE", "=<A", false, ""},
    {"a lone blank", kText, "NOMBRE", " ", false, ""},
    // The bytes that stand for a quoted value while the text is rewritten.
    {"marker bytes around a digit", kText, "NOMBRE", "\x01" "5\x02", false, ""},
    {"marker bytes around a digit after a value", kNumber, "IMPORTE", "\"1\",\x01" "0\x02", false, ""},
    {"marker bytes alone", kText, "NOMBRE", "\x01\x02", false, ""},
    {"a lone marker byte", kText, "NOMBRE", "a\x02", false, ""},
};

TEST(FiltroToSQL, TextsBecomeConditions) {
    // Variables are global to the program. One left by another test could replace an @name in
    // these texts.
    ClearVariables();
    for (const FilterTextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        // An empty expectation stands for a refusal, so a text that translates to no condition
        // cannot be listed here. That case has a test of its own.
        if (c.sql.empty()) {
            EXPECT_EQ(
                MessageOf([&] { FiltroToSQL(c.column, c.columnSQL, c.filter, c.ignoreCase); }),
                "Filtro incorrecto.");
        } else {
            EXPECT_EQ(FiltroToSQL(c.column, c.columnSQL, c.filter, c.ignoreCase), c.sql);
        }
    }
}

// Equal to one of the values: a prefix of another value never matches,
// and characters the filter reads as syntax are quoted.
TEST(FiltroValoresIguales, EachValueWholeAndAsItStands) {
    ClearVariables();
    struct Case {
        const char* what;
        std::vector<std::string> values;
        const char* filter;
        const char* sql;
    };
    // Values with filter syntax are wrapped in double quotes and their own double quotes doubled;
    // plain codes stay bare. " a" needs quotes because a leading blank would otherwise ask for a
    // search inside. The empty code becomes ="" and compares with '', whereas two single quotes
    // would ask for IS NULL.
    const Case cases[] = {
        {"plain codes", {"0001", "0003"}, "=0001|=0003", "CODIGO='0001' or CODIGO='0003'"},
        {"syntax quoted", {"A,B", "1..2", "x\"y", "<a*b>"}, "=\"A,B\"|=\"1..2\"|=\"x\"\"y\"|=\"<a*b>\"",
         "CODIGO='A,B' or CODIGO='1..2' or CODIGO='x\"y' or CODIGO='<a*b>'"},
        {"a quote and blanks", {"O'B", " a"}, "=\"O'B\"|=\" a\"", "CODIGO='O''B' or CODIGO=' a'"},
        {"an empty code", {""}, "=\"\"", "CODIGO=''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string filter = FiltroValoresIguales(c.values);
        EXPECT_EQ(filter, c.filter);
        // Feeds the built text back through the translation, so both functions have to agree on
        // what counts as syntax.
        EXPECT_EQ(FiltroToSQL(kCode, "CODIGO", filter, false), c.sql);
    }
}

// Each range used to rebuild the whole text: 200,000 of them took over a
// minute. Every one still becomes its pair of conditions.
TEST(FiltroToSQL, ThousandsOfRangesTranslateWhole) {
    std::string filter;
    // Each item ends in a comma, so one more range has to follow: a list that ends in an empty
    // item is refused.
    for (int i = 0; i < 200'000; ++i) filter += std::to_string(i) + ".." + std::to_string(i + 1) + ",";
    filter += "7..8";
    const std::string sql = FiltroToSQL(kNumber, "IMPORTE", filter, false);
    // Each range contributes exactly one " and ", so counting them counts the ranges: 200,000 from
    // the loop and one added at the end.
    size_t ranges = 0;
    for (size_t at = sql.find(" and "); at != std::string::npos; at = sql.find(" and ", at + 1)) ++ranges;
    EXPECT_EQ(ranges, 200'001u);
    // The first 42 characters show the first range whole and the start of the second, cut in the
    // middle of its "and".
    EXPECT_EQ(sql.substr(0, 42), "IMPORTE>=0 and IMPORTE<=1 or IMPORTE>=1 an");
    EXPECT_TRUE(sql.ends_with("IMPORTE>=7 and IMPORTE<=8")) << sql.substr(sql.size() - 60);
}

TEST(FiltroToSQL, EmptyTextGivesNoCondition) {
    // No text means no condition, and it is not an error, unlike a lone blank, which is refused.
    EXPECT_EQ(FiltroToSQL(kText, "NOMBRE", "", false), "");
}

// A variable's value goes through the translation like typed text, and
// only registered names are replaced.
TEST(FiltroToSQL, VariablesAreTypedText) {
    ClearVariables();
    SetVariable("EMPRESA", "O'Neil");
    // In a numeric column the value has to be a number as a whole, so this one is refused after
    // the replacement instead of being copied into the SQL.
    SetVariable("ANIO", "2026) or (1=1");
    EXPECT_EQ(FiltroToSQL(kText, "NOMBRE", "=@EMPRESA", false), "NOMBRE='O''Neil'");
    // No variable is called correo, so the @ stays as part of the address.
    EXPECT_EQ(FiltroToSQL(kText, "CORREO", "ana@correo.es", false), "CORREO LIKE 'ana@correo.es%'");
    // A registered name is replaced only where a value starts. Here @empresa comes in the middle
    // of one and stays as typed, while after the comma in the next check it is replaced. The
    // lower-case spelling still finds EMPRESA.
    EXPECT_EQ(FiltroToSQL(kText, "CORREO", "a@b@empresa", false), "CORREO LIKE 'a@b@empresa%'");
    EXPECT_EQ(FiltroToSQL(kText, "CORREO", "a,@empresa", false),
              "CORREO LIKE 'a%' or CORREO LIKE 'O''Neil%'");
    EXPECT_EQ(MessageOf([] { FiltroToSQL(kNumber, "IMPORTE", "@ANIO", false); }),
              "Filtro incorrecto.");
    // Leaves no variables behind for the tests that follow.
    ClearVariables();
}

// A string field that reports itself as a code, to check that the mark is found on the field of a
// dataset and not only in a hand-made FilterColumn.
class MarkedStringField : public StringField, public CodeMarkedField {
public:
    bool Codigo() const override { return true; }
};

// The second base has nothing to implement here. It marks the in-memory dataset as one that takes
// SQL conditions, and without it the result would be the bracketed client form.
class SqlData : public MemoryData, public SQLFilteredDataSet {};

TEST(FiltroToSQL, ColumnFromTheDataSetField) {
    SqlData data;
    auto name = std::make_unique<StringField>();
    name->SetFieldName("NOMBRE");
    // The size ends up in the expected SQL: both casts below use VARCHAR(30).
    name->Size = 30;
    data.AddField(std::move(name));
    auto amount = std::make_unique<FloatField>();
    amount->SetFieldName("IMPORTE");
    data.AddField(std::move(amount));
    auto code = std::make_unique<MarkedStringField>();
    code->SetFieldName("CODIGO");
    data.AddField(std::move(code));
    data.Open();
    // The second argument finds the field and with it the type; the third is the text written in
    // the SQL. Ignoring case is asked for in each of these calls, but it changes only the NOMBRE
    // one, as numbers and codes keep the plain column.
    EXPECT_EQ(FiltroToSQL(data, "IMPORTE", "I", "1", true), "I=1");
    EXPECT_EQ(FiltroToSQL(data, "CODIGO", "C", "a", true), "C LIKE 'a%'");
    EXPECT_EQ(FiltroToSQL(data, "NOMBRE", "N", "a", true),
              Collated("CAST(CAST(N AS VARCHAR(30) CHARACTER SET OCTETS) AS VARCHAR(30) CHARACTER SET ISO8859_1)") +
                  " LIKE 'a%'");
    EXPECT_EQ(FiltroToSQL(data, "OTRO", "O", "5", true), "O LIKE '5%'");  // a missing field is text

    // A plain in-memory dataset without the SQL mark. Its condition stays in client form, and
    // ignoring case adds no collation to it.
    MemoryData client;
    client.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    client.Open();
    EXPECT_EQ(FiltroToSQL(client, "NOMBRE", "NOMBRE", "a", true), "[NOMBRE] LIKE 'a%'");

    // The Firebird datasets take SQL conditions.
    FbQuery query;
    EXPECT_TRUE(FilterColumnOf(query, "NOMBRE").firebird);
    EXPECT_FALSE(FilterColumnOf(client, "NOMBRE").firebird);
}

// Every condition runs on Firebird and selects the rows it should.
class FilterRows : public FbClient {
protected:
    void SetUp() override {
        // The base set-up comes first because Execute below needs the connection it prepares.
        FbClient::SetUp();
        Execute(
            {"create table CLIENTES (ID integer, NOMBRE varchar(40), IMPORTE numeric(15,2), FECHA "
             "date, "
             "ALTA timestamp, NOTAS blob sub_type text)",
             "insert into CLIENTES values (1, 'O''Brien', 10.5, '2026-02-01', '2026-02-01 "
             "09:05:00', "
             "'nota de O''Brien')",
             "insert into CLIENTES values (2, 'Ñandú', 20, '2026-02-15', null, 'un ñandú')",
             "insert into CLIENTES values (3, 'nandu', 30, '2026-03-01', null, null)",
             "insert into CLIENTES values (4, '€uro “caro” Š Œ', null, null, null, 'precio en €')",
             "insert into CLIENTES values (5, null, 5, '2026-02-28', null, 'Šaša')",
             "insert into CLIENTES values (6, 'José', 15, '2026-01-02', null, 'JOSÉ')",
             "insert into CLIENTES values (7, 'jose 1/2/26', 0, null, null, null)",
             // The same texts in a multi-byte character set.
             "create table CLIENTES_UTF8 (ID integer, NOMBRE varchar(40) character set UTF8, "
             "NOTAS blob sub_type text character set UTF8)",
             "insert into CLIENTES_UTF8 select ID, NOMBRE, NOTAS from CLIENTES"});
    }

    // Returns the matching ids in ascending order, joined by commas, or an empty text when no row
    // matches. The condition goes into the WHERE clause as it is, so a badly formed one throws.
    std::string Rows(const std::string& condition, const std::string& table = "CLIENTES") {
        FbStatement query(&database_, &transaction_);
        // Started only when needed, because several calls in one test share the transaction and it
        // is left open between them.
        if (!transaction_.InTransaction()) transaction_.StartTransaction();
        query.SetSQL("select ID from " + table + " where " + condition + " order by ID");
        query.ExecQuery();
        std::string ids;
        for (; !query.Eof(); query.Next())
            ids += (ids.empty() ? "" : ",") + std::to_string(query.Fields(0).AsInteger());
        return ids;
    }
};

struct RowCase {
    const char* what;
    FilterColumn column;
    const char* columnSQL;
    const char* filter;
    bool ignoreCase;
    const char* ids;
};

// Expected ids follow from the rows in SetUp. "?5" on IMPORTE searches its text, so it finds
// 10.50, 5.00 and 15.00, that is 1, 5 and 6. The pattern without "o" leaves out 4 and 7, row 5
// because it is NULL, and keeps 1 because without ignoring case a capital O is another letter. The
// same ids serve the UTF8 table, which is filled from this one.
const RowCase kRowCases[] = {
    {"a prefix", kText, "NOMBRE", "jos", false, "7"},
    {"a quote in the value", kText, "NOMBRE", "O'B", false, "1"},
    {"a quote inside", kText, "NOMBRE", " 'Bri", false, "1"},
    {"the euro sign", kText, "NOMBRE", "€", false, "4"},
    {"curly quotes inside", kText, "NOMBRE", " “caro”", false, "4"},
    {"empty column", kText, "NOMBRE", "''", false, "5"},
    {"not empty", kNumber, "IMPORTE", "<>''", false, "1,2,3,5,6,7"},
    {"a list", kText, "NOMBRE", "O',nan", false, "1,3"},
    {"NOT LIKE leaves NULLs out", kText, "NOMBRE",
     "\xC2\xBF"
     "o",
     false, "1,2,3"},
    {"a numeric range", kNumber, "IMPORTE", "10..20", false, "1,2,6"},
    {"a decimal", kNumber, "IMPORTE", "10.5", false, "1"},
    {"a numeric pattern", kNumber, "IMPORTE", "?5", false, "1,5,6"},
    {"a date", kDate, "FECHA", "1/2/26", false, "1"},
    {"a date range", kDate, "FECHA", "1/2/26..28/2/26", false, "1,2,5"},
    {"a timestamp", kStamp, "ALTA", ">=1/2/2026 9:05", false, "1"},
    {"a date-looking text", kText, "NOMBRE", " 1/2/26", false, "7"},
    {"an alias", kInteger, "CLIENTES.ID", "2,4", false, "2,4"},
    // Accent- and case-insensitive: rows holding €, curly quotes, Š and Œ
    // never make the fetch fail, and ñ stays apart from n.
    {"accents and case ignored", kText, "NOMBRE", "JOSE", true, "6,7"},
    {"ñ matches Ñ but not n", kText, "NOMBRE", "ñand", true, "2"},
    {"n does not match Ñ", kText, "NOMBRE", "NAND", true, "3"},
    {"the euro sign when ignoring case", kText, "NOMBRE", " €", true, "4"},
    {"a list mixing both", kText, "NOMBRE", "o'b, €", true, "1,4"},
    {"empty when ignoring case", kText, "NOMBRE", "''", true, "5"},
    {"a memo", kMemo, "NOTAS", " JOSE", true, "6"},
    {"a memo with ñ", kMemo, "NOTAS", " Ñandú", true, "2"},
    {"a memo with the euro sign", kMemo, "NOTAS", " €", true, "4"},
};

TEST_F(FilterRows, ConditionsSelectTheRows) {
    ClearVariables();
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.what);
        const std::string sql = FiltroToSQL(c.column, c.columnSQL, c.filter, c.ignoreCase);
        // Adds the generated SQL to a failure message, which otherwise would show only the ids.
        SCOPED_TRACE(sql);
        EXPECT_EQ(Rows(sql), c.ids);
    }
}

// A UTF8 column gives the same rows as the WIN1252 one when accents and
// case are ignored ("ñ" still apart from "n"); the single-byte form would
// fail the whole select there ("string right truncation").
TEST_F(FilterRows, MultiByteColumnsIgnoreAccentsAndCase) {
    ClearVariables();
    {
        // The engine loads ICU for the collation and keeps it.
        EngineAllocationsKept engine;
        Rows("NOMBRE COLLATE UNICODE_CI_AI = 'x'", "CLIENTES_UTF8");
    }
    FbQuery utf8;
    utf8.SetDatabase(&database_);
    utf8.SetTransaction(&transaction_);
    // The last column is an expression and not a table column. It is there to show that multi-byte
    // is reported only for the first two kinds, the plain text and the blob column.
    utf8.SetSelectSQL("select ID, NOMBRE, NOTAS, NOMBRE || '' as EXPRESION from CLIENTES_UTF8");
    utf8.Open();
    EXPECT_TRUE(FilterColumnOf(utf8, "NOMBRE").multiByte);
    EXPECT_TRUE(FilterColumnOf(utf8, "NOTAS").multiByte);
    EXPECT_FALSE(FilterColumnOf(utf8, "EXPRESION").multiByte);
    FbQuery win1252;
    win1252.SetDatabase(&database_);
    win1252.SetTransaction(&transaction_);
    win1252.SetSelectSQL("select ID, NOMBRE from CLIENTES");
    win1252.Open();
    EXPECT_FALSE(FilterColumnOf(win1252, "NOMBRE").multiByte);
    int run = 0;
    // Reuses the table of rows but takes only the cases that ignore case, since the character set
    // matters just for that form.
    for (const RowCase& c : kRowCases) {
        if (!c.ignoreCase) continue;
        SCOPED_TRACE(c.what);
        // Works on a copy, because the column in the shared table describes the single-byte
        // version.
        FilterColumn column = c.column;
        column.multiByte = true;
        const std::string sql = FiltroToSQL(column, c.columnSQL, c.filter, true);
        SCOPED_TRACE(sql);
        EXPECT_EQ(Rows(sql, "CLIENTES_UTF8"), c.ids);
        ++run;
    }
    // Guards against a loop that skips everything and passes without checking. The table has nine
    // such cases at present.
    EXPECT_GE(run, 8);
    // The loop sets multiByte by hand; here the column description comes from the open query, so
    // detection and translation are tested together. Row 3, "nandu", must stay out.
    EXPECT_EQ(Rows(FiltroToSQL(FilterColumnOf(utf8, "NOMBRE"), "NOMBRE", "ÑAND", true),
                   "CLIENTES_UTF8"),
              "2");
}

// The letters WIN1252 keeps where Latin-1 has controls compare as the
// letters they are written with, both cases, with every other accent.
TEST_F(FilterRows, Win1252LettersOutsideLatin1IgnoreAccentsAndCase) {
    ClearVariables();
    // Each special letter appears in at least one row. Šáenz and šaenz become Saenz and saenz, so
    // "saenz" finds rows 1, 2 and 4.
    Execute({"create table LETRAS (ID integer, NOMBRE varchar(40), NOTAS blob sub_type text)",
             "insert into LETRAS values (1, 'Šáenz', 'Œuvre de Ÿves')", "insert into LETRAS values (2, 'šaenz', null)",
             "insert into LETRAS values (3, 'Žižek', 'ƒ(x)')", "insert into LETRAS values (4, 'Saenz', 'oeuvre')",
             "insert into LETRAS values (5, 'Ñoño', 'Sáenz')"});
    // In the memo, Œ expands to two letters, so "OEUVRE" finds both Œuvre and oeuvre, and "F("
    // finds ƒ(x). The search for "n" expects nothing, because the only name that could match
    // begins with Ñ.
    const struct {
        FilterColumn column;
        const char* columnSQL;
        const char* filter;
        const char* ids;
    } cases[] = {
        {kText, "NOMBRE", "saenz", "1,2,4"},
        {kText, "NOMBRE", "ZIZ", "3"},
        {kText, "NOMBRE", "ñ", "5"},
        {kText, "NOMBRE", "n", ""},
        {kMemo, "NOTAS", "OEUVRE", "1,4"},
        {kMemo, "NOTAS", " yves", "1"},
        {kMemo, "NOTAS", "F(", "3"},
        {kMemo, "NOTAS", "saenz", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string sql = FiltroToSQL(c.column, c.columnSQL, c.filter, true);
        SCOPED_TRACE(sql);
        EXPECT_EQ(Rows(sql, "LETRAS"), c.ids);
    }
}

// Why the collated form reads the column's bytes through OCTETS: the direct
// cast to ISO8859_1 fails the whole fetch on a row holding "€".
TEST_F(FilterRows, DirectLatin1CastFailsOnTheEuroRow) {
    // The pattern would not select the euro row anyway, but the cast is evaluated on it during the
    // scan, and that is enough to end the whole select with a server error.
    EXPECT_THROW(
        Rows(
            "CAST(NOMBRE AS VARCHAR(40) CHARACTER SET ISO8859_1) COLLATE ES_ES_CI_AI LIKE 'JOSE%'"),
        FbServerError);
}

TEST_F(FilterRows, EveryTextOfTheTableRuns) {
    ClearVariables();
    for (const FilterTextCase& c : kTextCases) {
        // Refused texts have no SQL to run, and the client form with its square brackets is not
        // Firebird syntax.
        if (c.sql.empty() || !c.column.firebird) continue;
        SCOPED_TRACE(c.what);
        std::string column = c.columnSQL;
        // Rows() selects from CLIENTES without an alias, so C.ID would not resolve. The table has
        // no HORA column either, so the time part of ALTA stands in for it. Both are swapped
        // before the translation, which writes the column text as given.
        if (column == "C.ID") column = "ID";
        if (column == "HORA") column = "cast(ALTA as time)";
        // Checks only that the engine accepts each condition. Which rows they select is checked by
        // the tests with expected ids.
        EXPECT_NO_THROW(Rows(FiltroToSQL(c.column, column, c.filter, c.ignoreCase)));
    }
}

}  // namespace
}  // namespace zor::test

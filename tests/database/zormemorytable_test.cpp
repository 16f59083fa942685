// The memory table: its client-side filter list operator by operator, the
// line numbers of appended and inserted records, the field classes.

#include "database/zormemorytable.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "database/zordbdic.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "platform/core/datetext.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

// The optional members separate a null from a value: a name of two blanks and a missing name are
// different rows, and the filters treat them differently.
struct Row {
    int id;
    std::optional<std::string> nombre;
    std::optional<int> num;
    std::string fecha;  // d/m/y, empty for null
};

// The identifiers rise in the order of insertion, so the expected lists can be written in
// ascending order. Row 4 is null in all but its identifier, row 5 has a blank name, and the first
// three names contain "xy" in different places and letter case.
const Row kRows[] = {
    {1, "Maxy", 9, "1/3/2026"},    {2, "xylo", 10, "15/3/2026"},
    {3, "abXYc", 11, "31/3/2026"}, {4, std::nullopt, std::nullopt, ""},
    {5, "  ", 20, "15/3/2026"},
};

// Must run before Open, which creates the fields from these definitions.
void Define(TZorMemoryTable& table) {
    table.GetFieldDefs().Add("ID", FieldType::Integer);
    table.GetFieldDefs().Add("NOMBRE", FieldType::String, 20);
    table.GetFieldDefs().Add("NUM", FieldType::Integer);
    table.GetFieldDefs().Add("FECHA", FieldType::Date);
}

void Fill(TZorMemoryTable& table) {
    Define(table);
    table.Open();
    for (const Row& row : kRows) {
        table.Append();
        table.FieldByName("ID").SetAsInteger(row.id);
        // A column that is not assigned stays null; assigning an empty text or a zero instead
        // would change what the filter cases test.
        if (row.nombre) table.FieldByName("NOMBRE").SetAsString(*row.nombre);
        if (row.num) table.FieldByName("NUM").SetAsInteger(*row.num);
        // The result is dereferenced unchecked, so a date written in kRows has to be a valid one.
        if (!row.fecha.empty()) table.FieldByName("FECHA").SetAsDateTime(*TryStrToDate(row.fecha));
        table.Post();
    }
}

// Walks the table from the start, so it moves the cursor and leaves it at the end. Reading the
// records is also what puts the filter to work on them.
std::vector<int> VisibleIds(TZorMemoryTable& table) {
    std::vector<int> ids;
    for (table.First(); !table.Eof(); table.Next())
        ids.push_back(table.FieldByName("ID").AsInteger());
    return ids;
}

// The flag for ignoring case travels as the object attached to a line, so the table could take a
// different one for each line; here they all share it.
TFiltrosList Lines(const std::vector<std::string>& lines, int ignoreCase) {
    TFiltrosList list;
    for (const std::string& line : lines) list.AddObject(line, ignoreCase);
    return list;
}

// A line is the field name, the first equals sign, then an optional operator and the operand.
// "NUM=>=10" is therefore >= with 10, "NUM==10" is = with 10, and "NUM=10" has no operator.
struct FilterCase {
    const char* shows;
    std::vector<std::string> lines;
    int ignoreCase;
    std::vector<int> ids;
};

// A record starts out rejected, and a line that decides nothing leaves the outcome as it stands.
// That explains the empty list, the "?" on a number, and why an unknown field rejects as the first
// line but changes nothing as the second. A null number is compared as 0, so row 4 passes "<10"
// but not ">=10". For "?xy" with case kept, row 3 drops out because its text is "abXYc".
const FilterCase kFilterCases[] = {
    {"? contains, ignoring case", {"NOMBRE=?xy"}, 1, {1, 2, 3}},
    {"? contains, case kept", {"NOMBRE=?xy"}, 0, {1, 2}},
    {"\xC2\xBF does not contain (null text is empty)", {"NOMBRE=\xC2\xBFxy"}, 1, {4, 5}},
    {"bare text is a prefix", {"NOMBRE=xy"}, 1, {2}},
    {"< by character codes", {"NOMBRE=<b"}, 1, {3, 4, 5}},
    {">= on integers", {"NUM=>=10"}, 0, {2, 3, 5}},
    {"<= on integers (null reads 0)", {"NUM=<=10"}, 0, {1, 2, 4}},
    {"< on integers", {"NUM=<10"}, 0, {1, 4}},
    {"= on integers", {"NUM==10"}, 0, {2}},
    {"no operator on a number is equality", {"NUM=10"}, 0, {2}},
    {"<> on integers", {"NUM=<>10"}, 0, {1, 3, 4, 5}},
    {"'' without an operator rejects all", {"NOMBRE=''"}, 0, {}},
    {"=='' accepts null and blank", {"NOMBRE==''"}, 0, {4, 5}},
    {"<>'' rejects null only", {"NOMBRE=<>''"}, 0, {1, 2, 3, 5}},
    {"> '' rejects all", {"NOMBRE=>''"}, 0, {}},
    {"dates compare as dates", {"FECHA=>=15/3/2026"}, 0, {2, 3, 5}},
    {"lines must all hold", {"NUM=>=10", "NOMBRE=?xy"}, 1, {2, 3}},
    {"an unknown field first rejects", {"NADA=1", "NUM=>=10"}, 0, {}},
    {"an unknown field later keeps the outcome", {"NUM=>=10", "NADA=1"}, 0, {2, 3, 5}},
    {"? on a number decides nothing", {"NUM=?1"}, 0, {}},
    {"an empty list rejects every record", {}, 0, {}},
};

TEST(ZorMemoryTable, FilterLinesOperatorByOperator) {
    for (const FilterCase& test : kFilterCases) {
        SCOPED_TRACE(test.shows);
        TZorMemoryTable table;
        Fill(table);
        table.SetFiltros(Lines(test.lines, test.ignoreCase));
        table.SetFiltered(true);
        EXPECT_EQ(VisibleIds(table), test.ids);
        // Switching the filter off must bring back the whole table: the filter hides records and
        // does not remove them.
        table.SetFiltered(false);
        EXPECT_EQ(VisibleIds(table).size(), std::size(kRows));
    }
}

TEST(ZorMemoryTable, SwitchingTheFilterOnLandsOnTheFirstAcceptedRecord) {
    TZorMemoryTable table;
    Fill(table);
    table.SetFiltros(Lines({"NUM=>=11"}, 0));
    table.SetFiltered(true);
    // There is no call of First in between, so the switch itself has to place the cursor. With NUM
    // at least 11, rows 3 (11) and 5 (20) remain, and RecordCount counts just those two.
    EXPECT_EQ(table.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST(ZorMemoryTable, OperandThatIsNoNumberOrDateRaisesTheConversionError) {
    TZorMemoryTable table;
    Fill(table);
    table.SetFiltros(Lines({"NUM=>=abc"}, 0));
    try {
        // Both calls stand inside the try because the operand is converted when the filter is
        // applied to a record, which can happen at the switch or during the walk.
        table.SetFiltered(true);
        VisibleIds(table);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "'abc' no es un número válido.");
    }
    TZorMemoryTable dates;
    Fill(dates);
    // The 31st of February does not exist, so this operand cannot become a date.
    dates.SetFiltros(Lines({"FECHA=31/2"}, 0));
    EXPECT_THROW(
        {
            dates.SetFiltered(true);
            VisibleIds(dates);
        },
        Exception);
}

TEST(ZorMemoryTable, FiltrosIsACopyAndTakesEffectWhileFiltered) {
    TZorMemoryTable table;
    Fill(table);
    TFiltrosList lines = Lines({"NUM=>=11"}, 0);
    table.SetFiltros(lines);
    // If the table kept a reference instead of a copy, it would now hold an empty list, which
    // rejects every record, and the expected 3 and 5 would not appear.
    lines.Clear();
    table.SetFiltered(true);
    EXPECT_EQ(VisibleIds(table), (std::vector<int>{3, 5}));
    // Given while the filter is on: the new lines must count at once, without switching it off and
    // on again.
    table.SetFiltros(Lines({"NUM=20"}, 0));
    EXPECT_EQ(VisibleIds(table), (std::vector<int>{5}));
}

TEST(ZorMemoryTable, FieldsAreTheDictionaryDrivenClasses) {
    TZorMemoryTable table;
    Define(table);
    // Define has no floating-point column, so one is added to cover the third field class.
    table.GetFieldDefs().Add("IMPORTE", FieldType::Float);
    table.Open();
    EXPECT_NE(dynamic_cast<TZorIBStringField*>(&table.FieldByName("NOMBRE")), nullptr);
    EXPECT_NE(dynamic_cast<TZorIntegerField*>(&table.FieldByName("NUM")), nullptr);
    EXPECT_NE(dynamic_cast<TZorFloatField*>(&table.FieldByName("IMPORTE")), nullptr);
}

class LineNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        table_.GetFieldDefs().Add("LINEA", FieldType::Integer);
        // Names the column that receives the automatic line number. It is set before the first
        // Append, which is when the number is worked out.
        table_.CampoInc = "LINEA";
        table_.Open();
    }
    // Append proposes a number of its own, and the assignment replaces it, so the records hold
    // exactly the numbers listed, in that order.
    void Add(std::initializer_list<int> numbers) {
        for (int number : numbers) {
            table_.Append();
            table_.FieldByName("LINEA").SetAsInteger(number);
            table_.Post();
        }
    }
    // A failed ASSERT in a helper ends the helper and not the test, so after a failed search the
    // test goes on with the cursor wherever it is.
    void Locate(int number) { ASSERT_TRUE(table_.Locate("LINEA", Variant(number))); }
    TZorMemoryTable table_;
};

TEST_F(LineNumbers, AppendingAddsTenThousandToTheCurrentRecord) {
    // There is no current record yet, so the count starts from 0: 0 + 10000.
    table_.Append();
    EXPECT_EQ(table_.CampoIncValor(), "10000");
    EXPECT_EQ(table_.FieldByName("LINEA").AsInteger(), 10000);
    table_.Post();
    Add({20000, 30000, 50000});
    Locate(30000);  // the current record counts, not the last one
    table_.Append();
    EXPECT_EQ(table_.CampoIncValor(), "40000");
    table_.Cancel();
}

TEST_F(LineNumbers, AppendingPastTheLargestIntegerIsRefused) {
    // 2147480000 + 10000 is 2147490000, which is 6353 above the largest 32-bit integer. The
    // refusal must come before a record is begun, hence the checks for the browse state and the
    // unchanged count.
    Add({2147480000});
    EXPECT_THROW(table_.Append(), Exception);
    EXPECT_EQ(table_.State(), DataSetState::Browse);
    EXPECT_EQ(table_.RecordCount(), 1);
}

TEST_F(LineNumbers, InsertingTakesTheMidpointWithThePreviousRecord) {
    struct Case {
        std::initializer_list<int> numbers;
        int before;
        const char* expected;
    };
    // Without a previous record the lower bound is 0, so inserting before 10000 gives 5000. Before
    // a first record numbered 0 the midpoint would be 0 as well, and 10000 is used instead. The
    // new number can equal a neighbour's, as with 1 and 2, so these numbers are not unique keys.
    const Case cases[] = {
        {{10000, 20000}, 20000, "15000"},
        {{10000, 20000}, 10000, "5000"},
        {{0, 20000}, 0, "10000"},
        {{1, 2}, 2, "2"},  // 1.5: the half goes to the even neighbour
        {{2, 3}, 3, "2"},  // 2.5
    };
    table_.InsercionManual = true;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expected);
        // The cases share one table, and records left from the case before would change which one
        // is the previous record.
        table_.EmptyTable();
        Add(test.numbers);
        Locate(test.before);
        table_.Insert();
        EXPECT_EQ(table_.CampoIncValor(), test.expected);
        EXPECT_EQ(table_.FieldByName("LINEA").AsString(), test.expected);
        table_.Post();
        // Inserted before the record it was on.
        table_.Next();
        EXPECT_EQ(table_.FieldByName("LINEA").AsInteger(), test.before);
    }
}

TEST_F(LineNumbers, InsertingIntoAnEmptyTableGivesTenThousand) {
    table_.InsercionManual = true;
    // With neither a current nor a previous record, Insert gives the same first number as Append.
    table_.Insert();
    EXPECT_EQ(table_.CampoIncValor(), "10000");
    table_.Cancel();
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

class MemoryTableDictionary : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        // The transaction is bound but not started, which lets the first test see whether reading
        // the dictionary leaves it inactive.
        transaction_.SetDefaultDatabase(&database_);
    }
    FbTransaction transaction_;
};

TEST_F(MemoryTableDictionary, ReadOnceAtTheFirstOpenAndAppliedAtEveryOpen) {
    TZorMemoryTable lotes;
    lotes.GetFieldDefs().Add("CODIGO", FieldType::String, 10);
    lotes.GetFieldDefs().Add("NOMBRE", FieldType::String, 40);
    lotes.Open();
    EXPECT_EQ(lotes.DicInterno(), nullptr);  // no table name, no transaction: nothing read
    // With no dictionary the label falls back to the field's name.
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayLabel(), "CODIGO");
    lotes.Close();

    // Both properties are set while the table is closed, and the next Open reads the dictionary
    // because none has been read so far.
    lotes.TableName = "SS_LOTE";
    lotes.IBTransaction = &transaction_;
    lotes.Open();
    ASSERT_NE(lotes.DicInterno(), nullptr);
    // The expected label is "Código" in UTF-8 bytes. The literal is split because a hexadecimal
    // escape takes in as many hex digits as follow, and the "d" of "digo" would be read as part of
    // it.
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayLabel(),
              "C\xC3\xB3"
              "digo");
    EXPECT_FALSE(transaction_.Active());  // the read's own transaction is committed
    lotes.Close();

    // Changes the stored label between two openings. A second reading would show "Otro"; the old
    // label proves that the dictionary in memory is used again.
    Execute(
        "update Z_DIC_CAMPOS set ETIQUETA = 'Otro' where NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO "
        "= 'CODIGO'");
    lotes.Open();
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayLabel(),
              "C\xC3\xB3"
              "digo");  // kept, applied to the new fields
}

TEST_F(MemoryTableDictionary, DomainFlagsDefaultsAndRefreshAreLeftToTheDatabaseDatasets) {
    // Gives the row a default and a refresh mark, so that finding neither in the dictionary below
    // means they were left out and not that the database had none.
    Execute(
        "update Z_DIC_CAMPOS set VALOR_DEFECTO = 'x', REFRESCAR = 'S' where NOMBRE_TABLA = "
        "'SS_LOTE' and NOMBRE_CAMPO = 'NOMBRE'");
    TZorMemoryTable lotes;
    lotes.GetFieldDefs().Add("CODIGO", FieldType::String, 10);
    lotes.GetFieldDefs().Add("NOMBRE", FieldType::String, 40);
    lotes.TableName = "SS_LOTE";
    lotes.IBTransaction = &transaction_;
    lotes.Open();
    TDicInterno& dic = *lotes.DicInterno();
    EXPECT_FALSE(dic.FindCampo("CODIGO")->Codigo);  // a COD_ domain
    EXPECT_EQ(dic.FindCampo("NOMBRE")->ValDefecto, "");
    EXPECT_FALSE(dic.FindCampo("NOMBRE")->Refrescar);
    lotes.Append();
    lotes.FieldByName("CODIGO").SetAsString("abc");
    // The text comes back in lower case, just as it was assigned, in keeping with the flag being
    // off.
    EXPECT_EQ(lotes.FieldByName("CODIGO").AsString(), "abc");
    lotes.Cancel();
}

}  // namespace
}  // namespace zor::test

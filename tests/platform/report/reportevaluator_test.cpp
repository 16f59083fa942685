// Expressions: field references, operators, variables, functions, the
// OnGetValue chain and the function libraries.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "platform/core/datetext.h"
#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "platform/report/bandtotals.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/reportformat.h"
#include "platform/report/zorfunctionlibrary.h"
#include "tests/support/messageof.h"
#include "tests/support/scopedlocale.h"

namespace zor::test {
namespace {

using namespace zor::report;

// One dataset with a single current row, fixed values for date, time and page, and an evaluator
// over them. The evaluator sees the context as it is when an expression is evaluated, so tests can
// change context_ after construction. Members are built in the order declared, which puts context_
// before the evaluator that takes it.
class Expressions : public ::testing::Test {
protected:
    Expressions() : settings_(SpanishFormatSettings()), evaluator_(context_) {
        clientes_.GetFieldDefs().Add("NOMBRE", FieldType::String, 40);
        clientes_.GetFieldDefs().Add("Nombre corto", FieldType::String, 40);
        clientes_.GetFieldDefs().Add("IMPORTE", FieldType::Float);
        clientes_.GetFieldDefs().Add("UNIDADES", FieldType::Integer);
        clientes_.GetFieldDefs().Add("ALTA", FieldType::Date);
        // The row below never sets this field, so it stays null; its reference is expected to give
        // an empty text.
        clientes_.GetFieldDefs().Add("VACIO", FieldType::String, 10);
        clientes_.Open();
        clientes_.Append();
        clientes_.FieldByName("NOMBRE").SetAsString("Ñandú S.L.");
        clientes_.FieldByName("Nombre corto").SetAsString("Ñandú");
        clientes_.FieldByName("IMPORTE").SetValue(Variant(1234.5));
        clientes_.FieldByName("UNIDADES").SetValue(Variant(7));
        clientes_.FieldByName("ALTA").SetValue(Variant::FromDateTime(EncodeDate(2024, 2, 29)));
        clientes_.Post();
        // The same dataset goes in under a plain name and a report dataset name, so that
        // references through either one read the same row.
        dataSets_.Add("Clientes", &clientes_);
        dataSets_.AddReportDataSet("frClientes", &clientes_);
        context_.dataSets = &dataSets_;
        context_.values.date = EncodeDate(2024, 3, 5);
        context_.values.time = EncodeTime(10, 20, 30, 0);
        context_.values.page = 2;
        context_.values.totalPages = 5;
        // Runs again for each test of the fixture, while the registry is global; repeated
        // registration has to leave one library.
        RegisterZorFunctionLibrary();
    }

    // Evaluates without a memo format, so tests compare the plain text of the value, with the
    // decimal comma and date order of the Spanish settings.
    std::string Text(const std::string& expression) { return PlainText(evaluator_.Evaluate(expression)); }

    ScopedFormatSettings settings_;
    MemoryData clientes_;
    ReportDataSets dataSets_;
    ReportContext context_;
    Evaluator evaluator_;
};

TEST_F(Expressions, ValuesOfTheTable) {
    struct Case {
        const char* expression;
        const char* text;  // PlainText of the value
    };
    // Some rows pin down less obvious rules. '5' + 2 adds because the text reads as a number,
    // while 'Nº ' + 7 joins. The variable NoSeEvalua does not exist, so IF must leave the branch
    // not chosen unevaluated. COPY, LENGTH and POS count characters, not UTF-8 bytes: Ñandú S.L.
    // has length 10. COPY's largest count must not overflow when added to the start. 2.675 gives
    // 2,67 because the nearest double lies just below it. CHR wraps at 256, so 65 + 256 gives A.
    const Case cases[] = {
        // Field references, with and without quotes, in any case.
        {"[Clientes.\"NOMBRE\"]", "Ñandú S.L."},
        {"[Clientes.NOMBRE]", "Ñandú S.L."},
        {"Clientes.\"NOMBRE\"", "Ñandú S.L."},
        {"[clientes.nombre]", "Ñandú S.L."},
        {"[Clientes.\"Nombre corto\"]", "Ñandú"},
        {"[frClientes.\"UNIDADES\"]", "7"},
        {"[Clientes.\"VACIO\"]", ""},
        {"[Clientes.\"ALTA\"]", "29/02/2024"},
        // Text operators.
        {"'Sr. ' + [Clientes.\"Nombre corto\"]", "Sr. Ñandú"},
        {"'it''s'", "it's"},
        {"'Nº ' + [Clientes.\"UNIDADES\"]", "Nº 7"},
        {"'5' + 2", "7"},
        // Arithmetic, precedence, integers kept.
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3,5"},
        {"7 mod 3", "1"},
        {"7 div 2", "3"},
        {"-5 + 2", "-3"},
        {"[Clientes.\"IMPORTE\"] * 1.21", "1493,745"},
        {"[[Clientes.\"UNIDADES\"] * [Clientes.\"IMPORTE\"]]", "8641,5"},
        // Comparisons and logic.
        {"2 > 1 and 3 < 4", "True"},
        {"not (1 = 1)", "False"},
        {"'abc' < 'abd'", "True"},
        {"[Clientes.\"UNIDADES\"] >= 7", "True"},
        {"[Clientes.\"UNIDADES\"] <> 7 or 1 = 2", "False"},
        // Built-in variables.
        {"[PAGE#] + 1", "3"},
        {"[PAGE#] / [TOTALPAGES]", "0,4"},
        {"[DATE]", "05/03/2024"},
        {"[TIME]", "10:20:30"},
        {"[DATE] + 1", "06/03/2024"},
        // Built-in functions.
        {"IF([Clientes.\"UNIDADES\"] = 7, 'siete', [NoSeEvalua])", "siete"},
        {"UPPERCASE('ñandú')", "ÑANDÚ"},
        {"LOWERCASE('ÑANDÚ')", "ñandú"},
        {"COPY([Clientes.\"NOMBRE\"], 2, 4)", "andú"},
        {"COPY('abc', 3, 10)", "c"},
        {"COPY('abc', 2, 9223372036854775807)", "bc"},
        {"LENGTH([Clientes.\"NOMBRE\"])", "10"},
        {"POS('dú', 'Ñandú')", "4"},
        {"TRIM('  a b  ')", "a b"},
        {"FORMATFLOAT('#,##0.00', 1234567.891)", "1.234.567,89"},
        {"FORMATFLOAT('0.00', 2.675)", "2,67"},
        {"FORMATDATETIME('dd/mm/yyyy hh:nn', [DATE] + [TIME])", "05/03/2024 10:20"},
        {"FORMATDATETIME('d \"de\" mmmm', [Clientes.\"ALTA\"])", "29 de febrero"},
        {"YEAROF([Clientes.\"ALTA\"]) * 100 + MONTHOF([Clientes.\"ALTA\"])", "202402"},
        {"DAYOF(STRTODATE('05/03/2024'))", "5"},
        {"MAXNUM(3, 4.5)", "4,5"},
        {"MINNUM(3, 4.5)", "3"},
        // The framework's library over Windows-1252 code points.
        {"CHR(241)", "ñ"},
        {"CHR(65 + 256)", "A"},
        {"CHR(128)", "€"},
        {"ORD('ñ')", "241"},
        {"ORD('€')", "128"},
        {"ORD(CHR(13))", "13"},
        {"ORD('A')", "65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Catching the exception turns it into a failure of this row, so the remaining rows still
        // run.
        try {
            EXPECT_EQ(Text(c.expression), c.text);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message();
        }
    }
}

TEST_F(Expressions, FailuresOfTheTable) {
    struct Case {
        const char* expression;
        const char* message;
    };
    // The messages are compared whole, since they quote the user's expression. A reference with a
    // dot fails as a field even when the dataset itself is unknown; a bare name fails as a
    // variable. ORD refuses '✓' although it is one character, because Windows-1252 has no code for
    // it. 31/02/2024 has the right shape but is no day of the calendar.
    const Case cases[] = {
        {"ORD('ab')", "ORD espera un string de longitud 1 (ab)."},
        {"ORD('')", "ORD espera un string de longitud 1 ()."},
        {"ORD('✓')", "ORD espera un string de longitud 1 (✓)."},
        {"CHR('x')", "CHR espera un número entero (x)."},
        {"CHR(1, 2)", "Número de parámetros erróneo en la función CHR"},
        {"[Clientes.\"NOEXISTE\"]", "No se puede encontrar el campo Clientes.\"NOEXISTE\""},
        {"[Proveedores.CIF]", "No se puede encontrar el campo Proveedores.CIF"},
        {"[Desconocida]", "No se puede encontrar la variable Desconocida"},
        {"SUMAR(1)", "Función desconocida: SUMAR"},
        {"1 / 0", "División por cero"},
        {"'a' * 2", "No es un número: a"},
        {"1 +", "Expresión errónea (incompleta): 1 +"},
        {"'abc", "Expresión errónea (falta la comilla de cierre): 'abc"},
        {"[Clientes.NOMBRE", "Expresión errónea (falta \"]\"): [Clientes.NOMBRE"},
        {"1 2", "Expresión errónea (sobra \"2\"): 1 2"},
        {"COPY('a', 1)", "Número de parámetros erróneo en la función COPY"},
        {"STRTODATE('31/02/2024')", "No es una fecha o una hora válida: 31/02/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(MessageOf([&] { evaluator_.Evaluate(c.expression); }), c.message);
    }
}

TEST_F(Expressions, NestingBeyondTheLimitIsRefusedBeforeTheStackRunsOut) {
    // Builds the opening text levels times, a 1, and the closing text as often: "(" and ")" with 2
    // levels give ((1)). An empty closing text serves the prefix operators.
    const auto nested = [](const std::string& open, const std::string& close, int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += "1";
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    // A flat chain of 300 additions has no brackets at all, but must be refused with the same
    // message as the nested forms.
    std::string sum = "1";
    for (int i = 0; i < 300; ++i) sum += " + 1";
    for (const std::string& text : {nested("(", ")", 100000), nested("[", "]", 100000), nested("-", "", 100000),
                                    nested("not ", "", 100000), nested("LENGTH(", ")", 300), sum}) {
        SCOPED_TRACE(text.substr(0, 20));
        const std::string message = MessageOf([&] { evaluator_.Evaluate(text); });
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the text.
        EXPECT_EQ(message.rfind("Expresión errónea (demasiado anidada): ", 0), 0u);
        // The refusal quotes the expression's start, not its hundreds of kilobytes.
        EXPECT_LE(message.size(), std::string("Expresión errónea (demasiado anidada): ").size() + 80 + 3);
    }
    // The limit is on depth, not on the total number of brackets: the 50 parentheses are closed
    // before the 50 square brackets open, and the sum is 1 + 1.
    EXPECT_EQ(Text(nested("(", ")", 50) + " + " + nested("[", "]", 50)), "2");
}

// Integer arithmetic whose result leaves 64 bits goes on in floating
// point, as with a fractional operand, instead of wrapping round.
TEST_F(Expressions, IntegerResultsPastSixtyFourBitsAreFloats) {
    // The first rows step just over the edge: 2^63 - 1 plus 1, 2^32 times itself, and the lowest
    // integer negated or divided by -1, whose result 2^63 has no 64-bit form. The last three start
    // from literals already too large for an integer, so div and mod must work on doubles: div
    // cuts towards zero as trunc does, and mod takes the sign of the left operand as fmod does.
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"9223372036854775807 + 1", 9223372036854775808.0},
        {"-9223372036854775807 - 1 - 1", -9223372036854775809.0},
        {"4294967296 * 4294967296", 18446744073709551616.0},
        {"-(-9223372036854775807 - 1)", 9223372036854775808.0},
        {"(-9223372036854775807 - 1) div -1", 9223372036854775808.0},
        {"100000000000000000000.5 div 7", std::trunc(1e20 / 7)},
        {"100000000000000000000.5 mod 7", std::fmod(1e20, 7)},
        {"-10000000000000000000.5 mod 3", std::fmod(-1e19, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Exact equality is meant: the expected values are doubles, and the powers of two among
        // them are held without rounding.
        EXPECT_EQ(evaluator_.Evaluate(c.expression).AsDouble(), c.value);
    }
    // The largest 64-bit integer still fits, so the sum stays an integer. A double has 53 bits of
    // precision and would lose the last digits.
    EXPECT_EQ(Text("9223372036854775806 + 1"), "9223372036854775807");
}

// A design whose variables V1..Vn each use the next one twice; the last
// one reads the program's value COUNTED, which counts how often it is asked.
ReportDesign ChainedVariables(int count) {
    std::string objects;
    // With a count of 3 this gives V1 = [V2] + [V2], V2 = [V3] + [V3] and V3 = [COUNTED], so V1 is
    // 4 times COUNTED; in general the factor is 2^(count - 1).
    for (int i = 1; i <= count; ++i) {
        const std::string next = "V" + std::to_string(i + 1);
        const std::string field = i == count ? "[COUNTED]" : "[" + next + "] + [" + next + "]";
        objects += "<Objects" + std::to_string(i) + "><Item Value=\"V" + std::to_string(i) +
                   "\"/><Typ Value=\"2\"/><OtherKind Value=\"1\"/><Field Value=\"" + field + "\"/></Objects" +
                   std::to_string(i) + ">";
    }
    return ReportDesign::FromText("<?xml version=\"1.0\"?><CONFIG><LazReport><Pages><FVal><Count Value=\"" +
                                  std::to_string(count) + "\"/>" + objects +
                                  "</FVal></Pages></LazReport></CONFIG>");
}

TEST_F(Expressions, EachDesignVariableIsWorkedOutOncePerEvaluation) {
    const ReportDesign design = ChainedVariables(20);
    context_.SetDesign(&design);
    int asked = 0;
    context_.OnGetValue = [&](const std::string& name, Variant& value) {
        // The count goes up before it is returned, so the value also tells which request it
        // answers: 1 for the first, 2 for the second.
        if (name == "COUNTED") value = Variant(++asked);
    };
    // Nineteen doublings of 1 give 2^19 = 524288. Working out each use separately would ask for
    // COUNTED that many times; the single request shows that a variable's value is kept during the
    // evaluation.
    EXPECT_EQ(Text("[V1]"), "524288");
    EXPECT_EQ(asked, 1);
    // Each outermost name is an evaluation of its own, asked afresh (the
    // next record's value could differ): 2 * 2^19 + 3.
    EXPECT_EQ(Text("[V1] + [V20]"), "1048579");
    // V1 asks once more and gets 2, V20 asks for itself and gets 3, so the count goes from 1 to 3.
    EXPECT_EQ(asked, 3);
}

// A total over the dataset moves the record under an evaluation: a
// variable reads each record's value there, and the current one after.
TEST_F(Expressions, ATotalOverTheDataSetReadsEachRecordsVariable) {
    clientes_.Append();
    clientes_.FieldByName("UNIDADES").SetValue(Variant(3));
    clientes_.Post();
    // Goes back to the row with 7 units; the total below has to leave the dataset there again.
    clientes_.First();
    const ReportDesign design = ReportDesign::FromText(
        "<?xml version=\"1.0\"?><CONFIG><LazReport><Pages><FVal><Count Value=\"2\"/><Objects1><Item Value=\"U\"/>"
        "<Typ Value=\"2\"/><OtherKind Value=\"1\"/><Field Value=\"[UNIDADES]\"/></Objects1><Objects2>"
        "<Item Value=\"T\"/><Typ Value=\"2\"/><OtherKind Value=\"1\"/><Field Value=\"[U] * 100 + SUM([U]) * 10 + "
        "[U]\"/></Objects2></FVal></Pages></LazReport></CONFIG>");
    context_.SetDesign(&design);
    // The variable U names its field without a dataset, so it can only be found through the band's
    // current dataset.
    context_.currentDataSet = &clientes_;
    auto totals = std::make_shared<BandTotals>();
    totals->SetMainDataSet(&clientes_);
    context_.libraries.push_back(totals);
    // U is 7 on the current row and the sum is 7 + 3 = 10, so 7 * 100 + 10 * 10 + 7 = 807. Keeping
    // U's first value during the sum would give 14 and a result of 847; keeping the last record's
    // value afterwards would end in 803.
    EXPECT_EQ(Text("[T]"), "807");
}

TEST_F(Expressions, MemoTextExpandsEachBracketUnderTheMemoFormat) {
    // Encode packs the format into the single number a memo stores, which is the form ExpandMemo
    // takes.
    const uint32_t fixedTwo = DisplayFormat{FormatCategory::Number, 1, 2, ','}.Encode();
    const uint32_t shortDate = DisplayFormat{FormatCategory::Date, kCustomFormat, 0, ','}.Encode();
    // Only the bracket is replaced; the text around it and the line end come through unchanged.
    EXPECT_EQ(evaluator_.ExpandMemo("Total: [Clientes.\"IMPORTE\"] €\r\n", fixedTwo), "Total: 1234,50 €\r\n");
    EXPECT_EQ(evaluator_.ExpandMemo("[DATE] - [Clientes.ALTA]", shortDate), "05/03/2024 - 29/02/2024");
    // Without its closing bracket the text is no expression and is printed as it stands, although
    // PAGE# is a known variable.
    EXPECT_EQ(evaluator_.ExpandMemo("Sin cerrar [PAGE#"), "Sin cerrar [PAGE#");
    // A bracket inside a quoted text does not close the expression, so the scan has to follow the
    // quotes.
    EXPECT_EQ(evaluator_.ExpandMemo("['a]b']"), "a]b");
    // The first " - 7 = " lies outside the brackets and is plain text. The second bracket holds a
    // whole expression, 7 - 7, whose zero is printed as one space; the 7 before it is not zero and
    // stays.
    EXPECT_EQ(evaluator_.ExpandMemo("[Clientes.\"UNIDADES\"] - 7 = [[Clientes.\"UNIDADES\"] - 7]", 0, {},
                                    kMemoHideZeros),
              "7 - 7 =  ");
}

TEST_F(Expressions, ABareNameReadsTheBandsCurrentDataset) {
    // With no current dataset a bare name can only be a variable, and the message says so. Setting
    // the dataset on the next line is enough for the same name to be read as a field.
    EXPECT_EQ(MessageOf([&] { evaluator_.Evaluate("[NOMBRE]"); }), "No se puede encontrar la variable NOMBRE");
    context_.currentDataSet = &clientes_;
    EXPECT_EQ(Text("[NOMBRE]"), "Ñandú S.L.");
}

TEST_F(Expressions, UnknownNamesGoThroughTheOnGetValueChainAndFailWhenNobodyAnswers) {
    std::vector<std::string> calls;
    // The form's handler, installed first: it answers the company's name.
    context_.OnGetValue = [&](const std::string& name, Variant& value) {
        // Handlers answer by assigning value and leave it alone for names they do not know. That
        // matters here because this one also runs after the helper has answered.
        calls.push_back("form:" + name);
        if (name == "EMPRESA") value = Variant("Zorvo");
    };
    // A handler installed later takes the event over and keeps the one it
    // replaced: its own answer first, the saved handler last.
    GetValueEvent saved = context_.OnGetValue;
    int pageCounter = 3;
    // saved is captured by value, so the earlier handler lives on inside this one after the event
    // is replaced. Calling context_.OnGetValue here instead would call this handler again without
    // end.
    context_.OnGetValue = [&, saved](const std::string& name, Variant& value) {
        calls.push_back("helper:" + name);
        if (name == "PAGEDOC#") value = Variant(pageCounter);
        if (saved) saved(name, value);
    };

    EXPECT_EQ(Text("[PAGEDOC#]"), "3");
    EXPECT_EQ(Text("[EMPRESA]"), "Zorvo");
    EXPECT_EQ(MessageOf([&] { evaluator_.Evaluate("[NADIE]"); }), "No se puede encontrar la variable NADIE");
    // Each name passes through both handlers, helper first, even PAGEDOC#, which the helper had
    // already answered.
    EXPECT_EQ(calls, (std::vector<std::string>{"helper:PAGEDOC#", "form:PAGEDOC#", "helper:EMPRESA", "form:EMPRESA",
                                               "helper:NADIE", "form:NADIE"}));

    // What the engine knows never reaches the event.
    calls.clear();
    EXPECT_EQ(Text("[PAGE#]"), "2");
    EXPECT_EQ(Text("[Clientes.\"UNIDADES\"]"), "7");
    // The variable is set as Empresa and read as EMPRESA: case does not matter, and it comes
    // before the form's answer for that name.
    context_.SetVariable("Empresa", Variant("Variable del programa"));
    EXPECT_EQ(Text("[EMPRESA]"), "Variable del programa");
    EXPECT_TRUE(calls.empty());
}

// A library that shows what it received: DOBLE evaluates its argument,
// TEXTO gives it as written without evaluating it.
class ProbeLibrary : public FunctionLibrary {
public:
    const std::vector<std::string>& Names() const override { return names_; }
    Variant Evaluate(const std::string& name, const FunctionArguments& arguments) override {
        // The count after the bar shows that arguments which are not used are still passed on.
        if (name == "TEXTO") return Variant(arguments.Text(0) + "|" + std::to_string(arguments.Count()));
        // Value evaluates the argument at the moment it is asked for, so the library decides
        // whether an expression is worked out at all.
        return Variant(arguments.Value(0).AsDouble() * 2);
    }
    FunctionDescription Describe(const std::string&) const override { return {FunctionCategory::Other, ""}; }

private:
    std::vector<std::string> names_{"TEXTO", "DOBLE"};
};

TEST_F(Expressions, LibrariesGetTheirArgumentsUnevaluated) {
    auto library = std::make_shared<ProbeLibrary>();
    GlobalFunctionLibraries().Register(library);
    // Neither NoExiste nor Banda1 can be evaluated here, so the call succeeds only if both
    // arguments stay as text.
    EXPECT_EQ(Text("TEXTO([NoExiste] * 2, Banda1)"), "[NoExiste] * 2|2");
    // The lower-case name finds DOBLE, and the argument is 7 + 1, which doubles to 16.
    EXPECT_EQ(Text("doble([Clientes.\"UNIDADES\"] + 1)"), "16");
    // The registry outlives the test, so the probe has to be taken out again; the next line shows
    // that its names go with it.
    GlobalFunctionLibraries().Unregister(library.get());
    EXPECT_EQ(MessageOf([&] { evaluator_.Evaluate("DOBLE(1)"); }), "Función desconocida: DOBLE");

    // The engine's own libraries come before the global ones.
    context_.libraries.push_back(library);
    EXPECT_EQ(Text("DOBLE(2)"), "4");
}

// The process's locale (a program sets its own at start) must not reach
// the numbers: literals read with ".", texts written with the settings'
// comma.
TEST_F(Expressions, NumbersIgnoreTheProcesssLocale) {
    // The C library looks for locale data in LOCPATH when a locale is set, so this has to come
    // before ScopedLocale.
    setenv("LOCPATH", ZOR_TEST_LOCALE_DIR, 1);
    ScopedLocale spanish(LC_ALL, "es_ES.UTF-8");
    const uint32_t fixedTwo = DisplayFormat{FormatCategory::Number, 1, 2, ','}.Encode();
    const uint32_t thousands = DisplayFormat{FormatCategory::Number, 3, 2, ','}.Encode();
    // Under a locale with a decimal comma, strtod would stop reading 1.21 at the point and give 1,
    // and the product would print as 2.
    EXPECT_EQ(Text("1.21 * 2"), "2,42");
    EXPECT_EQ(Text("FORMATFLOAT('#,##0.00', 2500.4)"), "2.500,40");
    // The two formats differ in grouping only: 1234567,89 here and 1.234.567,89 with thousands
    // below. Without a format all three decimals are kept.
    EXPECT_EQ(evaluator_.ExpandMemo("[2.675] [1234567.891]", fixedTwo), "2,67 1234567,89");
    EXPECT_EQ(evaluator_.ExpandMemo("[1234567.891]", thousands), "1.234.567,89");
    EXPECT_EQ(evaluator_.ExpandMemo("[1234567.891]"), "1234567,891");
}

TEST(ZorFunctionLibrary, ListsChrThenOrdWithTheirDescriptions) {
    TfrZorFunctionLibrary library;
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"CHR", "ORD"}));
    EXPECT_EQ(library.Describe("CHR").text, "CHR(<Number>)/Returns character for ascii number.");
    EXPECT_EQ(library.Describe("ORD").text, "ORD(<String of length 1>)/Returns ascii number for character.");
    EXPECT_EQ(library.Describe("ORD").category, FunctionCategory::String);
    // Registering twice, perhaps after earlier tests of the fixture did so too, must leave one
    // entry. The loop counts by type, as other libraries may share the registry; the cast gives
    // null for those and adds 0.
    RegisterZorFunctionLibrary();
    RegisterZorFunctionLibrary();
    int registered = 0;
    for (const auto& entry : GlobalFunctionLibraries().Libraries())
        registered += dynamic_cast<TfrZorFunctionLibrary*>(entry.get()) != nullptr;
    EXPECT_EQ(registered, 1);
}

}  // namespace
}  // namespace zor::test

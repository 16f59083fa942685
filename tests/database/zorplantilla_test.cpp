// The template expander over one record and a parameter list: escapes,
// columns that continue on extra lines, hexadecimal bytes, nested blocks,
// the short form, formats, other datasets, and every error message.

#include <gtest/gtest.h>

#include "database/zorplantilla.h"
#include "platform/core/formatsettings.h"
#include "platform/core/stringlist.h"
#include "platform/data/memorydata.h"
#include "tests/support/childrun.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Expands short templates against one posted record and a list of parameters, and compares the
// text or the error message with a table of cases. Expand hands ExpandirPlantilla the record, the
// parameters and a lookup that finds the second dataset by name; Error runs Expand and keeps only
// the message of what it throws. The fixture is built anew for each test, so a parameter that one
// test adds is not seen by another.
class Plantilla : public ::testing::Test {
protected:
    // As the first member, the settings are in force before the datasets are built and until they
    // are destroyed; the decimal comma in TOTAL=3,5 and in 1.234,50 depends on them.
    Plantilla() : spanish(SpanishFormatSettings()) {
        data.Name = "CLIENTES";
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add("NOMBRE", FieldType::String, 40);
        defs.Add("NOTAS", FieldType::Memo);
        defs.Add("LINEAS", FieldType::Memo);
        defs.Add("IMPORTE", FieldType::Float);
        defs.Add("UNIDADES", FieldType::Integer);
        defs.Add("ALTA", FieldType::DateTime);
        defs.Add("BAJA", FieldType::Date);
        data.Open();
        data.FieldByName("NOMBRE").SetDisplayLabel("Nombre del cliente");
        data.Append();
        data.FieldByName("NOMBRE").SetAsString("Ana");
        data.FieldByName("NOTAS").SetAsString("Lorem ipsum dolor sit amet consectetur adipiscing");
        data.FieldByName("LINEAS").SetAsString("línea uno\r\nlínea dos");
        data.FieldByName("IMPORTE").SetAsFloat(1234.5);
        data.FieldByName("UNIDADES").SetAsInteger(7);
        data.FieldByName("ALTA").SetAsDateTime(46001.5);  // 10/12/2025 12:00
        data.Post();

        other.Name = "PEDIDOS";
        other.GetFieldDefs().Add("NUMERO", FieldType::Integer);
        other.Open();
        other.Append();
        other.FieldByName("NUMERO").SetAsInteger(501);
        other.Post();

        // NUMERO is also a field of PEDIDOS, with 501, so a result of 9 or 501 shows which source
        // was used. The quotes around a value are not part of it.
        for (const char* line : {"TITULO='Informe anual'", "N=12", "TOTAL=3,5",
                                 "VACIO=", "CORTO='aaa bbb'", "OTRO='ccc ddd'", "NUMERO=9"})
            parameters.Add(line);
    }

    std::string Expand(const std::string& plantilla) {
        std::string result;
        // Null means an unknown dataset: {NINGUNO.NUMERO} then gives the parameter's 9, while
        // {NINGUNO.NOMBRE|3} gives three blanks although the record has a NOMBRE.
        ExpandirPlantilla(plantilla, &data, &parameters, result, [this](const std::string& name) {
            return name == "PEDIDOS" ? static_cast<const DataSet*>(&other) : nullptr;
        });
        return result;
    }

    std::string Error(const std::string& plantilla) {
        return MessageOf([&] { Expand(plantilla); });
    }

    ScopedFormatSettings spanish;
    MemoryData data;
    MemoryData other;
    StringList parameters;
};

struct PlantillaCase {
    const char* what;
    const char* plantilla;
    const char* expected;
};

TEST_F(Plantilla, Values) {
    const PlantillaCase cases[] = {
        {"plain text", "Hola", "Hola"},
        {"field by name, any case", "{nombre}", "Ana"},
        {"field by display label", "{Nombre del cliente}", "Ana"},
        {"escaped brace and hash", "\\{NOMBRE} y \\#N", "{NOMBRE} y #N"},
        {"other backslashes stay", "a\\b", "a\\b"},
        {"right aligned", "[{TITULO|R15}]", "[  Informe anual]"},
        {"left aligned", "[{N|L5}]", "[12   ]"},
        {"R width 10", "[{NOMBRE|R10}]", "[       Ana]"},
        {"L width 10", "[{NOMBRE|L10}]", "[Ana       ]"},
        {"text cut to width", "[{TITULO|L7}]", "[Informe]"},
        {"unknown with width writes blanks", "[{NADA|5}]", "[     ]"},
        {"unknown without width writes nothing", "[{NADA}]", "[]"},
        {"empty parameter", "[{VACIO}]", "[]"},
        {"number format", "[{IMPORTE|R12|#,##0.00}]", "[    1.234,50]"},
        {"date format", "{ALTA||dd/mm/yyyy hh:nn}", "10/12/2025 12:00"},
        {"text format", "[{NOMBRE||%-6s}]", "[Ana   ]"},
        {"NULL keeps its column", "[{BAJA|L4|dd/mm}]", "[    ]"},
        {"short form integer", "[#N|I5]", "[   12]"},
        {"short form decimals", "[#TOTAL|D6]", "[  3,50]"},
        {"short form three decimals", "[#IMPORTE|E2]", "[1234,500]"},
        {"short form date", "#ALTA|T10", "10/12/2025"},
        {"short form time", "#ALTA|T5", "12:00"},
        {"short form text", "[#NOMBRE|5]", "[Ana  ]"},
        {"short form ends at other characters", "#UNIDADES uds.", "7 uds."},
        {"short form, name in any case", "[#Nombre]", "[Ana]"},
        {"hex bytes", "{$414243}", "ABC"},
        {"hex lower case, CR LF", "{$0d0a}", "\r\n"},
        {"hex through Windows-1252", "{$F1E180}", "ñá€"},
        {"dataset of the same owner", "{PEDIDOS.NUMERO}", "501"},
        {"own dataset by name", "{clientes.NOMBRE}", "Ana"},
        {"unknown dataset: parameters only", "{NINGUNO.NUMERO}/{NINGUNO.NOMBRE|3}", "9/   "},
    };
    // A width pads or cuts text, as Informe anual at L7 gives Informe, but a number is not cut:
    // IMPORTE at E2 gives 1234,500, eight characters in a column of two. R12 puts four blanks
    // before the eight characters of 1.234,50. The half day in 46001.5 gives 12:00.
    for (const PlantillaCase& c : cases) EXPECT_EQ(Expand(c.plantilla), c.expected) << c.what;
}

TEST_F(Plantilla, Conditions) {
    const PlantillaCase cases[] = {
        {"bare name with value", "{IFDEF NOMBRE}si{ELSE}no{ENDIF}", "si"},
        {"bare name NULL", "{IFDEF BAJA}si{ELSE}no{ENDIF}", "no"},
        {"bare name absent", "{IFDEF NADA}si{ELSE}no{ENDIF}", "no"},
        {"bare parameter empty", "{IFDEF VACIO}si{ELSE}no{ENDIF}", "no"},
        {"bare parameter", "{ifdef titulo}si{else}no{endif}", "si"},
        {"no else part", "a{IFDEF NADA}si{ENDIF}b", "ab"},
        {"equal text", "{IFDEF NOMBRE = Ana}si{ELSE}no{ENDIF}", "si"},
        {"different number", "{IFDEF UNIDADES <> 7}si{ELSE}no{ENDIF}", "no"},
        {"parameter without its quotes", "{IFDEF TITULO=Informe anual}si{ELSE}no{ENDIF}", "si"},
        {"greater or equal reads as written", "{IFDEF UNIDADES >= 5}si{ELSE}no{ENDIF}", "si"},
        {"less reads as written", "{IFDEF UNIDADES < 5}si{ELSE}no{ENDIF}", "no"},
        {"greater", "{IFDEF IMPORTE > 1000}si{ELSE}no{ENDIF}", "si"},
        {"less or equal", "{IFDEF IMPORTE <= 1234,5}si{ELSE}no{ENDIF}", "si"},
        {"empty constant tests definedness", "{IFDEF NOMBRE =}si{ENDIF}", "si"},
        {"nested, both levels", "{IFDEF NOMBRE}A{IFDEF NADA}B{ELSE}C{ENDIF}D{ELSE}E{ENDIF}F",
         "ACDF"},
        {"nested in the else part", "{IFDEF NADA}A{ELSE}{IFDEF N}B{ELSE}C{ENDIF}{ENDIF}", "B"},
        {"inner else not taken as outer", "{IFDEF NADA}{IFDEF N}x{ELSE}y{ENDIF}{ELSE}z{ENDIF}",
         "z"},
        {"blocks in a row", "{IFDEF N}1{ENDIF}{IFDEF NADA}2{ENDIF}{IFDEF N}3{ENDIF}", "13"},
        {"variables inside a block", "{IFDEF N}[{N|R4}]{ENDIF}", "[  12]"},
        {"block left open runs to the end", "{IFDEF N}abc", "abc"},
    };
    // Blocks are matched by depth even where they are skipped: with NADA absent, the outer block
    // must pass over the inner ELSE and ENDIF to reach z. The constant 1234,5 is read with the
    // decimal comma and equals IMPORTE, so <= holds.
    for (const PlantillaCase& c : cases) EXPECT_EQ(Expand(c.plantilla), c.expected) << c.what;
}

TEST_F(Plantilla, ColumnsContinueOnExtraLines) {
    // Extra lines are indented to where the value began, six blanks for "Nota: ". In the
    // continuation template adipiscing has 16 blanks before it: those six, plus ten to right-align
    // ten characters in a column of 20.
    const PlantillaCase cases[] = {
        {"memo in a < column of 20 breaks at the last blank within 21 characters",
         "Nota: {NOTAS|<20}.",
         "Nota: Lorem ipsum dolor   .\r\n"
         "      sit amet consectetur\r\n"
         "      adipiscing          "},
        {"a multi-line memo in an L column keeps its first line in place", "[{LINEAS|L12}]",
         "[línea uno   ]\r\n línea dos   "},
        {"each line continues its own values", "{CORTO|<5}|\n{OTRO|<5}|",
         "aaa  |\nbbb  \r\nccc  |\r\nddd  "},
        {"an explicit continuation template", "Nota: {NOTAS|<20}\\\r\n>>>   {NOTAS|>20}\r\nFin",
         // its own overflow continues under the value, as any line does
         "Nota: Lorem ipsum dolor   \r\n>>>   sit amet consectetur\r\n                "
         "adipiscing\r\nFin"},
        {"no blank in the second half: cut at the width", "{TITULO|<4}",
         "Info\r\nrme \r\nanua\r\nl   "},
    };
    // A line may look one character past its width for a blank. The first 21 characters of NOTAS
    // are "Lorem ipsum dolor sit", whose last blank is the 18th, so sit moves down; "sit amet
    // consectetur" then fills all 20, because the blank after it is the 21st. With width 4,
    // Informe has no blank among its first five characters and is cut after Info.
    for (const PlantillaCase& c : cases) EXPECT_EQ(Expand(c.plantilla), c.expected) << c.what;
}

TEST_F(Plantilla, Errors) {
    const PlantillaCase cases[] = {
        {"IFDEF without its brace", "{IFDEF NOMBRE", "Falta '}' en un IFDEF de la plantilla"},
        {"variable without its brace", "Hola {NOMBRE",
         "Falta '}' en la definición de una variable de la plantilla."},
        {"odd hex digits", "{$414}", "La cadena HEX \"414\" está mal formada."},
        {"not hex", "{$4g}", "La cadena HEX \"4G\" está mal formada."},
        {"width not numeric", "{NOMBRE|X5}",
         "La longitud no es numérica en la variable NOMBRE|X5."},
        {"short form width not numeric", "#N|I5|2",
         "La longitud no es numérica en la variable N|I5|2."},
        {"bad text format", "{NOMBRE||%d}", "Error al aplicar el formato '%D'."},
        {"two arguments", "{NOMBRE||%s%s}", "Error al aplicar el formato '%S%S'."},
    };
    // Text read as hexadecimal or as a format is quoted back in upper case: 4g is reported as 4G
    // and %d as %D.
    for (const PlantillaCase& c : cases) EXPECT_EQ(Error(c.plantilla), c.expected) << c.what;

    std::string deep;
    // N has a value, so each block is entered and the depth grows. An unclosed block alone is no
    // error, as {IFDEF N}abc shows; the nesting is what raises here.
    for (int i = 0; i < 100; ++i) deep += "{IFDEF N}";
    EXPECT_EQ(Error(deep), "Demasiados IFDEF anidados en la plantilla");
}

TEST_F(Plantilla, ContinuationWithTooFewValues) {
    // {A} takes the single value, so {B} has none left and the call raises instead of writing
    // nothing.
    const std::vector<std::string> values{"uno"};
    int counter = 0;
    std::string result;
    EXPECT_EQ(
        MessageOf([&] {
            ExpandirVariablesPlantilla("{A} {B}", &data, &parameters, counter, &values, result);
        }),
        "No existe ningún valor para el parámetro B de la línea de continuación \"{A} {B}\".");
}

// What a template asks for beyond its own size: a narrow column whose long
// value wraps a character a line, indented to its column or not, and
// hundreds of wide fields. Each is refused before it costs gigabytes or
// hours, in a child under a memory limit of its own; refusals quote only
// the start of what they refuse.
TEST_F(Plantilla, ExpansionHasABudget) {
    const std::string tooLarge = "La plantilla se expande a más de 16 MB de texto.";
    // With its column 2000 blanks to the right, a million one-character lines would need about 2
    // GB.
    const std::string longValue(1'000'000, 'x');
    parameters.Add("LARGO='" + longValue + "'");
    std::string wideFields;
    for (int i = 0; i < 300; ++i) wideFields += "{TITULO|L100000}";
    // These templates are built at run time, so the struct owns them as std::string; PlantillaCase
    // would keep pointers to temporaries.
    const struct {
        const char* what;
        std::string plantilla;
        std::string expected;
    } cases[] = {
        {"a one-character column far to the right", std::string(2000, ' ') + "{LARGO|<1}", tooLarge},
        {"a one-character column at the start", "{LARGO|<1}", tooLarge},
        {"three hundred fields a hundred thousand wide", wideFields, tooLarge},
        {"a width that is no number, quoted from its start", "{N|" + std::string(300'000, 'X') + "}",
         "La longitud no es numérica en la variable N|" + std::string(78, 'X') + "...."},
        {"hexadecimal digits, quoted from their start", "{$" + std::string(300'001, '4') + "}",
         "La cadena HEX \"" + std::string(80, '4') + "...\" está mal formada."},
    };
    // In the width message, N| and 78 X make the 80 characters quoted; three dots mark the cut and
    // the fourth ends the sentence.
    for (const auto& c : cases) {
        // A refusal in the child throws past substr, and its message comes back whole as Result.
        // The cut to 100 characters applies only to a text that was expanded, and keeps it small.
        const ChildOutcome outcome = RunInChild([&] { return Expand(c.plantilla).substr(0, 100); }, 512);
        EXPECT_EQ(outcome.Failure, "") << c.what;
        EXPECT_EQ(outcome.Result, c.expected) << c.what;
    }
}

TEST_F(Plantilla, WithoutDataSetOrParameters) {
    std::string result;
    // Without sources X is undefined: the ELSE part is taken, and the width still writes three
    // blanks.
    ExpandirPlantilla("{IFDEF X}a{ELSE}b{ENDIF}[{X|3}]", nullptr, nullptr, result);
    EXPECT_EQ(result, "b[   ]");
}

}  // namespace
}  // namespace zor::test

// Command texts: parsing into the fields and composing back.

#include <gtest/gtest.h>

#include <cctype>

#include "framework/commands/zorcomando.h"

namespace zor {
namespace {

using Lines = std::vector<std::string>;

// The texts are parsed with a null model, and every field is checked for every row, not only the
// one the row is about. A row such as "app=X" therefore also proves that an unrecognised key
// leaves the table, form, statement and flags at their defaults.
TEST(TZorComando, ParsesTheTextsAsTheSyntaxSays) {
    struct Case {
        const char* what;
        const char* text;
        std::string nombreTabla;
        int formTipo;
        Lines parametros;
        // Rows are filled by position, and these defaults let a short row stop after its
        // parameters. A row that needs a later member must spell out those before it: the
        // MOSTRAR_TODO row passes two empty strings and false just to reach its final true.
        std::string form = {};
        std::string sql = {};
        bool soloLectura = false;
        bool mostrarTodo = false;
    };
    // The prefix sets the form type first and later entries can replace it.
    // "T:SS_LOTE;FORM_TIPO=1" starts at 2 and ends at 1, while "G:X;FORM_TIPO=dos" stays at 1
    // because the value is not a number.
    const Case cases[] = {
        {"empty text", "", "", 0, {}},
        {"lower-case prefix names the table", "t:ss_lote", "ss_lote", 2, {}},
        {"report prefix", "G:SS_LOTE;COD_LOTE=0001", "SS_LOTE", 1, {"COD_LOTE=0001"}},
        {"entry overrides the prefix", "T:SS_LOTE;FORM_TIPO=1", "SS_LOTE", 1, {}},
        {"first word with = is kept as written", "T:NOMBRE_TABLA=SS_LOTE", "SS_LOTE", 2, {}},
        {"a key in lower case is a parameter", "app=X", "", 0, {"app=X"}},
        {"flags only for S exactly",
         "SOLO_LECTURA=s;MOSTRAR_TODO=S",
         "",
         0,
         {},
         "",
         "",
         false,
         true},
        {"read-only table", "T:SS_LOTE;SOLO_LECTURA=S", "SS_LOTE", 2, {}, "", "", true},
        {"a later entry wins", "FORM=A;FORM=B", "", 0, {}, "B"},
        {"form type not a number keeps the prefix", "G:X;FORM_TIPO=dos", "X", 1, {}},
        {"quoted value keeps ; and blanks", "A=\" x;y \";B='z'", "", 0, {"A= x;y ", "B=z"}},
        {"unquoted value may hold =",
         "SQL=select 1 where a=b",
         "",
         0,
         {},
         "",
         "select 1 where a=b"},
        {"ID_COMANDO without a model is ignored", "ID_COMANDO=12;X=1", "", 0, {"X=1"}},
    };
    for (const Case& c : cases) {
        TZorComando command(nullptr, c.text);
        EXPECT_EQ(command.NombreTabla(), c.nombreTabla) << c.what;
        EXPECT_EQ(command.FormTipo(), c.formTipo) << c.what;
        EXPECT_EQ(command.Parametros.Lines(), c.parametros) << c.what;
        EXPECT_EQ(command.Form(), c.form) << c.what;
        EXPECT_EQ(command.SQL(), c.sql) << c.what;
        EXPECT_EQ(command.SoloLectura(), c.soloLectura) << c.what;
        EXPECT_EQ(command.MostrarTodo(), c.mostrarTodo) << c.what;
        // -1 means that the command is bound to no model entry. It holds for the ID_COMANDO=12 row
        // too, where the number is dropped without an error and does not turn up among the
        // parameters.
        EXPECT_EQ(command.Id(), -1) << c.what;
    }
}

TEST(TZorComando, RefusesAnyOtherPrefix) {
    // One letter and a colon at the start are enough to be read as a prefix, so a Windows path is
    // refused as well instead of being taken for a form or a parameter.
    for (const char* text : {"C:\\Datos\\informe.lrf", "c:;X=1", "x:SS_LOTE"}) {
        try {
            TZorComando command(nullptr, text);
            // This records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << text << ": no exception";
        } catch (const EComandoIndicador& e) {
            // The message shows the letter in upper case whatever was typed: "x:SS_LOTE" must
            // report "Indicador X: no soportado".
            const std::string prefix =
                std::string(1, static_cast<char>(std::toupper(text[0]))) + ":";
            EXPECT_EQ(e.Message(), "Indicador " + prefix + " no soportado") << text;
        }
    }
    // The splitter's own complaint passes through.
    EXPECT_THROW(TZorComando(nullptr, "A=\"sin cerrar"), Exception);
}

TEST(TZorComando, ComposesWhatParsesBackToTheSameCommand) {
    struct Case {
        const char* what;
        const char* text;
        // The two compositions differ in how they write the form type. For "T:SS_LOTE" GetTexto
        // writes FORM_TIPO=2 as an entry, and GetTextoCompleto puts "T:" in front, followed by an
        // empty first word and then NOMBRE_TABLA.
        const char* texto;          // GetTexto
        const char* textoCompleto;  // GetTextoCompleto
    };
    // A prefix counts only at the start of the text, so the G:X after FORM=FORMLOTE stays a plain
    // parameter. That is also why a first parameter that looks like a prefix has to be composed in
    // quotes: bare, it would parse back as a form type or be refused.
    const Case cases[] = {
        {"empty", "", "", ""},
        {"table form", "T:SS_LOTE;SOLO_LECTURA=S",
         "FORM_TIPO=2;NOMBRE_TABLA=SS_LOTE;SOLO_LECTURA=S",
         "T:;NOMBRE_TABLA=SS_LOTE;SOLO_LECTURA=S"},
        {"form and parameters", "FORM=FORMLOTE;G:X", "FORM=FORMLOTE;G:X", "FORM=FORMLOTE;G:X"},
        {"report prefix after the form", "G:SS_LOTE;FORM=F;COD_LOTE=0001",
         "FORM=F;FORM_TIPO=1;NOMBRE_TABLA=SS_LOTE;COD_LOTE=0001",
         "G:FORM=F;NOMBRE_TABLA=SS_LOTE;COD_LOTE=0001"},
        {"statement last", "SQL=select 1 from rdb$database;MOSTRAR_TODO=S",
         "MOSTRAR_TODO=S;SQL=select 1 from rdb$database",
         "MOSTRAR_TODO=S;SQL=select 1 from rdb$database"},
        {"leading blank quoted", "A=\" uno\"", "A=\" uno\"", "A=\" uno\""},
        {"a ; in a value is quoted", "A='x;y'", "A=\"x;y\"", "A=\"x;y\""},
        {"a leading quote is quoted, inner ones doubled", "A=\"\"\"dicho\"\" y hecho\"",
         "A=\"\"\"dicho\"\" y hecho\"", "A=\"\"\"dicho\"\" y hecho\""},
        {"a statement with ; is quoted", "SQL=\"select 1 from a; select 2 from b\"",
         "SQL=\"select 1 from a; select 2 from b\"", "SQL=\"select 1 from a; select 2 from b\""},
        // The command's own fields follow the parameters' rule.
        {"a ; in the form is quoted", "FORM=\"a;b\"", "FORM=\"a;b\"", "FORM=\"a;b\""},
        {"a ; in the application, a quote leading the component", "APP=\"x;y\";COMP=\"'c\"",
         "APP=\"x;y\";COMP=\"'c\"", "APP=\"x;y\";COMP=\"'c\""},
        {"a table name with a quote and a ;", "T:\"\"\"T;1\"", "FORM_TIPO=2;NOMBRE_TABLA=\"\"\"T;1\"",
         "T:;NOMBRE_TABLA=\"\"\"T;1\""},
        {"a leading blank in the form is quoted", "FORM=\" F\"", "FORM=\" F\"", "FORM=\" F\""},
        {"a first parameter that reads like a prefix is quoted", "\"c:x\"=1", "\"c:x\"=1", "\"c:x\"=1"},
        {"so is one without a value", "'t:'", "\"t:\"", "\"t:\""},
        // A quote in front opens the name: no prefix is read there.
        {"a first name beginning with \":\" and a blank", "\":T \"=1", "\":T \"=1", "\":T \"=1"},
        {"a first name \"::\"", "'::'", "\"::\"", "\"::\""},
        {"an empty first name before a value beginning with \":\"", "\"\"=:x", "\"\"=:x", "\"\"=:x"},
        {"a name with nothing after its \"=\" keeps it", "X=1;\"a;b=\";\"C=\"", "X=1;\"a;b=\";\"C=\"",
         "X=1;\"a;b=\";\"C=\""},
        {"a parameter without value holding a ; or a leading quote", "A=1;'x;''y';\"\"\"z\"",
         "A=1;\"x;'y\";\"\"\"z\"", "A=1;\"x;'y\";\"\"\"z\""},
    };
    for (const Case& c : cases) {
        TZorComando command(nullptr, c.text);
        // Each composing method gets a command of its own. A composed text is kept, and GetTexto
        // can return the one GetTextoCompleto left behind, so a shared object could hide a
        // difference between them.
        TZorComando other(nullptr, c.text);
        EXPECT_EQ(command.GetTexto(), c.texto) << c.what;
        EXPECT_EQ(other.GetTextoCompleto(), c.textoCompleto) << c.what;
        // Both expected texts must lead back to the same fields, although they are spelled
        // differently. The parameters are compared as a list, so their order has to survive too.
        for (const std::string& composed : {std::string(c.texto), std::string(c.textoCompleto)}) {
            TZorComando back(nullptr, composed);
            EXPECT_EQ(back.NombreTabla(), command.NombreTabla()) << c.what << ": " << composed;
            EXPECT_EQ(back.FormTipo(), command.FormTipo()) << c.what << ": " << composed;
            EXPECT_EQ(back.Form(), command.Form()) << c.what << ": " << composed;
            EXPECT_EQ(back.App(), command.App()) << c.what << ": " << composed;
            EXPECT_EQ(back.Comp(), command.Comp()) << c.what << ": " << composed;
            EXPECT_EQ(back.SQL(), command.SQL()) << c.what << ": " << composed;
            EXPECT_EQ(back.SoloLectura(), command.SoloLectura()) << c.what << ": " << composed;
            EXPECT_EQ(back.MostrarTodo(), command.MostrarTodo()) << c.what << ": " << composed;
            EXPECT_EQ(back.Parametros.Lines(), command.Parametros.Lines())
                << c.what << ": " << composed;
        }
    }
}

TEST(TZorComando, KeepsTheComposedTextUntilAFieldChanges) {
    TZorComando command(nullptr, "FORM=A");
    EXPECT_EQ(command.GetTextoCompleto(), "FORM=A");
    // A parameter added afterwards does not reach the kept text...
    command.Parametros.Add("X=1");
    // Parametros is changed directly, without a setter that could drop the kept text, so X=1 is
    // absent until some field really changes.
    EXPECT_EQ(command.GetTexto(), "FORM=A");
    // ...an equal value changes nothing, a different one forgets the text.
    command.SetForm("A");
    EXPECT_EQ(command.TextoCompuesto(), "FORM=A");
    command.SetSoloLectura(true);
    // TextoCompuesto only shows what is kept and composes nothing: it is empty here although the
    // command still has its form.
    EXPECT_EQ(command.TextoCompuesto(), "");
    EXPECT_EQ(command.GetTexto(), "FORM=A;SOLO_LECTURA=S;X=1");

    TZorComando copy;
    copy.Assign(command);
    // The command holds a composed text at this point, yet the copy starts with none. Assign
    // carries over the fields and parameters, and the copy composes for itself.
    EXPECT_EQ(copy.TextoCompuesto(), "");
    EXPECT_EQ(copy.GetTexto(), "FORM=A;SOLO_LECTURA=S;X=1");
    copy.Limpiar();
    // The copy had just kept a non-empty text, so an empty result shows that Limpiar drops that
    // text along with the fields.
    EXPECT_EQ(copy.GetTexto(), "");
    EXPECT_TRUE(copy.Parametros.Empty());
}

}  // namespace
}  // namespace zor

// The dictionary script built from rows: only what is set gives a
// statement, in the order the editor writes them, and every text value has
// its single quotes doubled, keys included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/admin/scriptdiccionario.h"

namespace zor::test {
namespace {

// Sets the name and nothing else, so each test fills in just the values whose statements it wants
// to see.
TDicTablaScript Tabla(const std::string& nombre) {
    TDicTablaScript tabla;
    tabla.Nombre = nombre;
    return tabla;
}

// The column carries its table's name itself, and both names go into its WHERE clause; pass the
// same table name as the one given to Tabla.
TDicCampoScript Campo(const std::string& tabla, const std::string& nombre) {
    TDicCampoScript campo;
    campo.NombreTabla = tabla;
    campo.NombreCampo = nombre;
    return campo;
}

TEST(ScriptDiccionario, AnEmptyDictionaryIsJustTheCommit) {
    EXPECT_EQ(ScriptDiccionario({}), "COMMIT;\r\n");
    // A table without description, settings or column settings adds nothing.
    TDicTablaScript vacia = Tabla("CLIENTES");
    TDicCampoScript codigo = Campo("CLIENTES", "CODIGO");
    // "N" in both flags counts as nothing set, the same as leaving them out, so the column gives
    // no statement.
    codigo.Visible = "N";
    codigo.SoloLectura = "N";
    vacia.Campos.push_back(codigo);
    EXPECT_EQ(ScriptDiccionario({vacia}), "COMMIT;\r\n");
}

// The table's statements come before those of its columns, and COMMIT closes the script. Within
// the column the label comes first and the description last, whatever the order in which the test
// assigns them.
TEST(ScriptDiccionario, EveryStatementInOrder) {
    TDicTablaScript tabla = Tabla("CLIENTES");
    tabla.Descripcion = "Clientes";
    tabla.TreeView = "ARBOL";
    tabla.SepararProc = "SEP";
    tabla.CampoFiltrar = "COD_GRUPO";
    TDicCampoScript campo = Campo("CLIENTES", "CODIGO");
    campo.Etiqueta = "Código";
    campo.OjearTabla = "GRUPOS";
    campo.OjearSqlSelect = "select * from GRUPOS";
    // The one number among the values: it is written without quotes, as POSICION=2.
    campo.Posicion = 2;
    campo.Ayuda = "Ayuda";
    campo.OjearDesc = "NOMBRE";
    campo.Visible = "S";
    campo.SoloLectura = "N";
    campo.Descripcion = "El código";
    tabla.Campos.push_back(campo);
    // The ending shared by the column's seven UPDATE statements. The label has none, since it goes
    // through a procedure that takes both names as arguments.
    const std::string donde = " WHERE NOMBRE_TABLA='CLIENTES' AND NOMBRE_CAMPO='CODIGO';\r\n";
    EXPECT_EQ(ScriptDiccionario({tabla}),
              "EXECUTE PROCEDURE Z_ACTU_ETIQ_TABLA 'CLIENTES', 'Clientes';\r\n"
              "UPDATE Z_DIC_TABLAS set TREE_VIEW = 'ARBOL' where NOMBRE = 'CLIENTES';\r\n"
              "UPDATE Z_DIC_TABLAS set SEPARAR_PROC = 'SEP' where NOMBRE = 'CLIENTES';\r\n"
              "UPDATE Z_DIC_TABLAS set CAMPO_FILTRAR = 'COD_GRUPO' where NOMBRE = 'CLIENTES';\r\n"
              "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO 'CLIENTES', 'CODIGO', 'Código';\r\n"
              "UPDATE Z_DIC_CAMPOS SET OJEAR_TABLA='GRUPOS'" + donde +
              "UPDATE Z_DIC_CAMPOS SET OJEAR_SQL_SELECT='select * from GRUPOS'" + donde +
              "UPDATE Z_DIC_CAMPOS SET POSICION=2" + donde +
              "UPDATE Z_DIC_CAMPOS SET AYUDA='Ayuda'" + donde +
              "UPDATE Z_DIC_CAMPOS SET OJEAR_DESC='NOMBRE'" + donde +
              "UPDATE Z_DIC_CAMPOS SET VISIBLE='S', SOLO_LECTURA='N'" + donde +
              "UPDATE Z_DIC_CAMPOS SET DESCRIPCION='El código'" + donde +
              "COMMIT;\r\n");
}

// Both flags go into one statement, which appears as soon as either is "S". The other is then
// written as it stands, even when empty: "" with "S" gives VISIBLE='', SOLO_LECTURA='S'. "N" and
// "" alone are not enough to produce it.
TEST(ScriptDiccionario, VisibilityPairOnlyWhenEitherIsSet) {
    struct Caso {
        const char* visible;
        const char* soloLectura;
        const char* esperado;  // null: no statement
    };
    for (const Caso& caso : {Caso{"N", "N", nullptr}, Caso{"", "", nullptr}, Caso{"S", "N", "VISIBLE='S', SOLO_LECTURA='N'"},
                             Caso{"N", "S", "VISIBLE='N', SOLO_LECTURA='S'"}, Caso{"", "S", "VISIBLE='', SOLO_LECTURA='S'"}}) {
        SCOPED_TRACE(std::string(caso.visible) + "/" + caso.soloLectura);
        TDicTablaScript tabla = Tabla("T");
        TDicCampoScript campo = Campo("T", "C");
        campo.Visible = caso.visible;
        campo.SoloLectura = caso.soloLectura;
        tabla.Campos.push_back(campo);
        const std::string script = ScriptDiccionario({tabla});
        // The null has to be tested before the expected text is built, because a std::string
        // cannot be made from a null pointer.
        if (caso.esperado == nullptr) {
            EXPECT_EQ(script, "COMMIT;\r\n");
        } else {
            EXPECT_EQ(script, std::string("UPDATE Z_DIC_CAMPOS SET ") + caso.esperado +
                                  " WHERE NOMBRE_TABLA='T' AND NOMBRE_CAMPO='C';\r\nCOMMIT;\r\n");
        }
    }
}

// Each text value of the script with a quote in it comes out doubled: a
// quote in any of them must not end its literal.
TEST(ScriptDiccionario, QuotesDoubledInEveryLiteral) {
    // The quote in the table's name has to be doubled in two places: as an argument of the
    // procedures and inside the WHERE clauses.
    TDicTablaScript tabla = Tabla("T'1");
    tabla.Descripcion = "Tabla de O'Brien";
    tabla.TreeView = "A'B";
    tabla.SepararProc = "S'P";
    tabla.CampoFiltrar = "C'F";
    TDicCampoScript campo = Campo("T'1", "C'2");
    campo.Etiqueta = "L'x";
    campo.OjearTabla = "O'T";
    // This value already holds a doubled quote, and its quotes are not taken as escaped: each one
    // is doubled again. The two in the middle of O''Brien come out as four, so that the server
    // reads back exactly this text.
    campo.OjearSqlSelect = "where N = 'O''Brien'";
    campo.Ayuda = "Use 'S' o 'N'";
    campo.OjearDesc = "D'x";
    // One flag has to be "S" for the pair's statement to appear at all. Posicion is left unset,
    // and so the expected script has no POSICION line.
    campo.Visible = "S";
    campo.SoloLectura = "N";
    campo.Descripcion = "it's";
    tabla.Campos.push_back(campo);
    const std::string donde = " WHERE NOMBRE_TABLA='T''1' AND NOMBRE_CAMPO='C''2';\r\n";
    EXPECT_EQ(ScriptDiccionario({tabla}),
              "EXECUTE PROCEDURE Z_ACTU_ETIQ_TABLA 'T''1', 'Tabla de O''Brien';\r\n"
              "UPDATE Z_DIC_TABLAS set TREE_VIEW = 'A''B' where NOMBRE = 'T''1';\r\n"
              "UPDATE Z_DIC_TABLAS set SEPARAR_PROC = 'S''P' where NOMBRE = 'T''1';\r\n"
              "UPDATE Z_DIC_TABLAS set CAMPO_FILTRAR = 'C''F' where NOMBRE = 'T''1';\r\n"
              "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO 'T''1', 'C''2', 'L''x';\r\n"
              "UPDATE Z_DIC_CAMPOS SET OJEAR_TABLA='O''T'" + donde +
              "UPDATE Z_DIC_CAMPOS SET OJEAR_SQL_SELECT='where N = ''O''''Brien'''" + donde +
              "UPDATE Z_DIC_CAMPOS SET AYUDA='Use ''S'' o ''N'''" + donde +
              "UPDATE Z_DIC_CAMPOS SET OJEAR_DESC='D''x'" + donde +
              "UPDATE Z_DIC_CAMPOS SET VISIBLE='S', SOLO_LECTURA='N'" + donde +
              "UPDATE Z_DIC_CAMPOS SET DESCRIPCION='it''s'" + donde + "COMMIT;\r\n");
}

TEST(ScriptDiccionario, AnEmptyLabelStillGivesItsStatement) {
    TDicTablaScript tabla = Tabla("T");
    TDicCampoScript campo = Campo("T", "C");
    // Setting the label to empty text is not the same as leaving it unset: the columns of the
    // tests above that never touch it get no label statement. Here the procedure is still called,
    // with '' as its third argument, so a label can be emptied through the script.
    campo.Etiqueta = "";
    tabla.Campos.push_back(campo);
    EXPECT_EQ(ScriptDiccionario({tabla}), "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO 'T', 'C', '';\r\nCOMMIT;\r\n");
}

}  // namespace
}  // namespace zor::test

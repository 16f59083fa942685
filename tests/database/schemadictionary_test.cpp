// The schema's dictionary settings and text functions, run on the engine
// as the forms and other programs run them.

#include <gtest/gtest.h>

#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

// The tree view moves a branch of a code tree (codes joined by "|") with
// one statement of this shape.
SCHEMA_TEST_BOTH(TextFunctionsOfTheTreeMove) {
    auto& f = fixture;
    EXPECT_EQ(f.Rows("select F_MID('01|02|07', 3, 5), F_MID('abc', 0, 2), F_MID('abc', 2, 10), "
                     "F_MID('abc', 5, 1), F_MID('abc', -1, 1), F_MID('abc', 1, -2), "
                     "F_MID(null, 0, 1), F_STRINGLENGTH('Ñandú'), F_STRINGLENGTH(''), "
                     "F_STRINGLENGTH(null) from rdb$database"),
              (std::vector<Row>{{"02|07", "ab", "c", "", "a", "", "<null>", "5", "0", "<null>"}}));
    f.Execute("create table FAMILIA (CODIGO varchar(40) not null primary key)");
    for (const char* code : {"01", "01|02", "01|02|07", "01|02ñ", "01|03", "05", "ñu|02", "ñu|02|x"})
        f.Execute("insert into FAMILIA values (?)", {Variant(code)});
    // 01|02 under 05: the branch moves, its neighbours stay.
    f.Execute(
        "update FAMILIA set CODIGO = '05|' || F_MID(CODIGO, 3, F_STRINGLENGTH(CODIGO) - 3) "
        "where CODIGO like '01|02|%' or CODIGO = '01|02'");
    // ñu|02 to the top: the prefix counts characters, not bytes.
    f.Execute(
        "update FAMILIA set CODIGO = '' || F_MID(CODIGO, 3, F_STRINGLENGTH(CODIGO) - 3) "
        "where CODIGO like 'ñu|02|%' or CODIGO = 'ñu|02'");
    EXPECT_EQ(f.Rows("select CODIGO from FAMILIA order by CODIGO"),
              (std::vector<Row>{{"01"}, {"01|02ñ"}, {"01|03"}, {"02"}, {"02|x"}, {"05"}, {"05|02"},
                                {"05|02|07"}}));
}

SCHEMA_TEST_BOTH(ExtendedSettingsByTableColumnAndForm) {
    auto& f = fixture;
    auto ext = [&](const char* column, const char* form) {
        return f.Rows(std::string("select S_SELECT_SQL, S_MENU_ADICIONAL, S_COD_AGRUP_CONSOLIDACION, "
                                  "S_FILTRO_POR_DEFECTO, S_FILTRO_DEL_SISTEMA from "
                                  "Z_GET_DIC_CAMPOS_EXT('SS_TAREA', ") +
                      (column ? std::string("'") + column + "'" : "null") + ", null, '" + form +
                      "')");
    };
    // Nothing stored: one row of nulls, for the table and for a column.
    EXPECT_EQ(ext(nullptr, "F1"),
              (std::vector<Row>{{"<null>", "<null>", "<null>", "<null>", "<null>"}}));
    EXPECT_EQ(ext("NOMBRE", "F1"),
              (std::vector<Row>{{"<null>", "<null>", "<null>", "<null>", "<null>"}}));
    f.Execute(
        "update Z_DIC_CAMPOS set FILTRO_DEL_SISTEMA = '<>X' where NOMBRE_TABLA = 'SS_TAREA' and "
        "NOMBRE_CAMPO = 'NOMBRE'");
    f.Execute(
        "insert into Z_DIC_TABLAS_EXT (NOMBRE_TABLA, SELECT_SQL, MENU_ADICIONAL) values "
        "('SS_TAREA', 'select * from SS_TAREA', 'A\\B=select 1 from rdb$database')");
    f.Execute(
        "insert into Z_DIC_TABLAS_EXT (NOMBRE_TABLA, COD_FORM, SELECT_SQL) values ('SS_TAREA', "
        "'F1', 'select NOMBRE from SS_TAREA')");
    f.Execute(
        "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_AGRUP_CONSOLIDACION, "
        "FILTRO_POR_DEFECTO) values ('SS_TAREA', 'NOMBRE', 'G1', 'A')");
    f.Execute(
        "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_FORM, FILTRO_POR_DEFECTO) "
        "values ('SS_TAREA', 'NOMBRE', 'F1', 'B')");
    f.Execute(
        "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_FORM, FILTRO_DEL_SISTEMA) "
        "values ('SS_TAREA', 'EMAIL_ASUNTO', 'F2', '=Y')");
    // A form's own row wins setting by setting over the one for every form,
    // which wins over the column's row of Z_DIC_CAMPOS.
    EXPECT_EQ(ext(nullptr, "F1"),
              (std::vector<Row>{{"select NOMBRE from SS_TAREA", "A\\B=select 1 from rdb$database",
                                 "<null>", "<null>", "<null>"}}));
    EXPECT_EQ(ext(nullptr, "F2"),
              (std::vector<Row>{{"select * from SS_TAREA", "A\\B=select 1 from rdb$database",
                                 "<null>", "<null>", "<null>"}}));
    EXPECT_EQ(ext("NOMBRE", "F1"),
              (std::vector<Row>{{"<null>", "<null>", "G1", "B", "<>X"}}));
    EXPECT_EQ(ext("NOMBRE", "F2"),
              (std::vector<Row>{{"<null>", "<null>", "G1", "A", "<>X"}}));
    // The table-wide list answers what the column's call answers.
    EXPECT_EQ(f.Rows("select S_NOMBRE_CAMPO, S_COD_AGRUP_CONSOLIDACION, S_FILTRO_POR_DEFECTO, "
                     "S_FILTRO_DEL_SISTEMA from Z_GET_DIC_CAMPOS_EXT_TABLA('SS_TAREA', 'F2') "
                     "order by 1"),
              (std::vector<Row>{{"EMAIL_ASUNTO", "<null>", "<null>", "=Y"},
                                {"NOMBRE", "G1", "A", "<>X"}}));
    EXPECT_EQ(f.Rows("select S_NOMBRE_CAMPO from Z_GET_DIC_CAMPOS_EXT_TABLA('SS_TAREA', 'F1') "
                     "order by 1"),
              (std::vector<Row>{{"NOMBRE"}}));
    // The demo company's settings.
    EXPECT_EQ(f.Rows("select S_MENU_ADICIONAL from Z_GET_DIC_CAMPOS_EXT('SS_LOTE', null, null, "
                     "'FORMLOTE')"),
              (std::vector<Row>{{"Lote\\Número de tareas=select count(*) as TAREAS from SS_TAREA "
                                 "where COD_LOTE = :CODIGO"}}));
    EXPECT_EQ(f.Rows("select S_FILTRO_POR_DEFECTO from Z_GET_DIC_CAMPOS_EXT('SS_RESULTADO', "
                     "'RESULTADO', null, 'FORMRESULTADO')"),
              (std::vector<Row>{{"Error"}}));
}

}  // namespace
}  // namespace zor::test

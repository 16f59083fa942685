// The contracts of the database procedures and triggers that the forms and
// the start-up rely on, on a database made from the program's own scripts,
// embedded and through the server on 127.0.0.1.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "schemafixture.h"

namespace {

using ::testing::HasSubstr;
using zor::Variant;
using zor::test::Row;
using zor::test::Schema;
using zor::test::SchemaFixture;
using zor::test::SchemaLoopback;

SCHEMA_TEST_BOTH(CreatesTheSchemaWithTheDemoCompany) {
    EXPECT_EQ(fixture.Value("select NOMBRE from EMPRESA"), "Distribuciones Ñandú, S.L.");
    EXPECT_EQ(fixture.Value("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"), "WIN1252");
    EXPECT_EQ(fixture.Value("select MON$FORCED_WRITES from MON$DATABASE"), "1");
    EXPECT_EQ(fixture.Value("select count(*) from SS_LOTE"), "3");
    // Labels written as UTF-8 in the scripts reach the WIN1252 columns intact.
    EXPECT_EQ(fixture.Value("select ETIQUETA from Z_DIC_CAMPOS where NOMBRE_TABLA = 'SS_TAREA' "
                            "and NOMBRE_CAMPO = 'CON_CONTRASENA'"),
              "Contraseña");
    // Parameters derived from the demo documents' commands.
    EXPECT_EQ(fixture.Rows("select NOMBRE, VALOR from SS_DOC_PARAM where COD_LOTE = '1' order by NOMBRE"),
              (std::vector<Row>{{"DESDE", "_FE(-7/+0/+0)"}, {"HASTA", "_FE(-1/+0/+0)"}}));
}

// What the framework reads from the metadata: domains, relation order,
// cascades, blob kinds, indexes. The same scripts make both kinds of
// database, so the embedded one is enough.
TEST_F(Schema, MetadataTheFormsReadFromTheSchema) {
    const char* domainOf = "select trim(RDB$FIELD_SOURCE) from RDB$RELATION_FIELDS "
                           "where RDB$RELATION_NAME = ? and RDB$FIELD_NAME = ?";
    struct Case {
        const char* table;
        const char* column;
        const char* prefix;  // what the dictionary makes of the column
    } const cases[] = {
        {"SS_LOTE", "CODIGO", "COD"},           {"SS_LOTE", "CONFIRMADO", "SIN"},
        {"SS_TAREA", "NRO_LINEA", "NUM"},       {"SS_DOC", "NRO_LINEA", "NUM"},
        {"SS_DOC", "NRO_LIN_TAREA", "REF"},     {"SS_DOC_PARAM", "NRO_LIN_DOC", "REF"},
        {"SS_LISTA_DEST_LIN", "ID", "GEN"},     {"EMPRESA", "CIF_NIF", "CIF"},
        {"SS_TAREA", "EMAIL_ASUNTO", "VAR"},
    };
    for (const Case& c : cases) {
        const std::string domain = Value(domainOf, {c.table, c.column});
        if (std::string(c.prefix) == "VAR") {
            EXPECT_EQ(domain.rfind("RDB$", 0), 0u) << c.table << "." << c.column << ": " << domain;
        } else {
            EXPECT_EQ(domain.substr(0, 3), c.prefix) << c.table << "." << c.column << ": " << domain;
        }
    }
    // The generator the framework finds by name for the recipients' key.
    EXPECT_EQ(Value("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_SS_LISTA_DEST_LIN_ID'"), "1");

    // Relations in index-name order: the batch's own key comes first.
    EXPECT_EQ(Rows("select trim(ise.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS relc "
                   "join RDB$INDEX_SEGMENTS ise on ise.RDB$INDEX_NAME = relc.RDB$INDEX_NAME "
                   "where relc.RDB$RELATION_NAME = 'SS_LOTE_EXCLUSIVO' and relc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                   "order by relc.RDB$INDEX_NAME"),
              (std::vector<Row>{{"COD_LOTE"}, {"COD_LOTE_EX"}}));
    // Renumbering a task carries every row below it.
    EXPECT_EQ(Rows("select trim(c.RDB$RELATION_NAME), trim(r.RDB$UPDATE_RULE) from RDB$REF_CONSTRAINTS r "
                   "join RDB$RELATION_CONSTRAINTS c on c.RDB$CONSTRAINT_NAME = r.RDB$CONSTRAINT_NAME "
                   "join RDB$RELATION_CONSTRAINTS u on u.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
                   "where u.RDB$RELATION_NAME in ('SS_TAREA', 'SS_DOC') order by 1"),
              (std::vector<Row>{{"SS_DOC", "CASCADE"},
                                {"SS_DOC_PARAM", "CASCADE"},
                                {"SS_TAREA_DEST", "CASCADE"},
                                {"SS_TAREA_EMAIL_IMAGENES", "CASCADE"},
                                {"SS_TAREA_PARAM", "CASCADE"}}));
    // Designs and files are binary blobs.
    for (const char* column : {"DISENO_LAZ", "FICHERO"}) {
        EXPECT_EQ(Value("select f.RDB$FIELD_SUB_TYPE from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                        "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = ? "
                        "and rf.RDB$FIELD_NAME = ?",
                        {"SS_DOC", column}),
                  "0")
            << column;
    }
    // Results outlive their batch and are read newest first.
    EXPECT_EQ(Value("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'SS_RESULTADO' "
                    "and RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
              "0");
    EXPECT_EQ(Value("select count(*) from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                    "where i.RDB$RELATION_NAME = 'SS_RESULTADO' and i.RDB$INDEX_TYPE = 1 and s.RDB$FIELD_NAME = 'ID'"),
              "1");
    // "update or insert" without MATCHING goes by exactly this key.
    EXPECT_EQ(Rows("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s "
                   "on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$RELATION_NAME = 'SS_TAREA_EMAIL_IMAGENES' "
                   "and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by s.RDB$FIELD_POSITION"),
              (std::vector<Row>{{"COD_LOTE"}, {"NRO_LIN_TAREA"}, {"NRO_LINEA"}}));
}

SCHEMA_TEST_BOTH(NextCodeOfANumberingSeries) {
    const char* next = "execute procedure XJ4_GEN_NRO_TABLA('SS_LOTE')";
    // The demo's batches 1 to 3 were typed; the series goes on after them,
    // and steps over a code a user typed meanwhile.
    EXPECT_EQ(fixture.Value(next), "4");
    fixture.Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('5', 'tecleado')");
    EXPECT_EQ(fixture.Value(next), "6");
    // A series that never ran starts at 1.
    EXPECT_EQ(fixture.Value("execute procedure XJ4_GEN_NRO_TABLA('SS_PLAN_CAB')"), "3");
    EXPECT_EQ(fixture.Value("execute procedure XJ4_GEN_NRO_TABLA('EMAIL_PLANTILLA')"), "1");
    // Test mode numbers its own series, with "P" codes.
    fixture.Execute("execute procedure Z_SET_CONEXION('PDF', null, null, null, null, null)");
    fixture.Execute("update TPV_DATOS_CONEXION set SIMULACION = 3 where ID_CONEXION = CURRENT_CONNECTION");
    EXPECT_EQ(fixture.Value(next), "P1");
    EXPECT_THAT(fixture.ErrorOf("execute procedure XJ4_GEN_NRO_TABLA('SS_LOTE\" where 1=1 --')"),
                HasSubstr("Nombre de tabla o campo no válido"));
}

SCHEMA_TEST_BOTH(SetConexionWithSixAndEightInputs) {
    const std::string connection = fixture.Value("select CURRENT_CONNECTION from RDB$DATABASE");
    // Six inputs: the last two take their defaults.
    EXPECT_EQ(fixture.Value("execute procedure Z_SET_CONEXION(?, null, ?, ?, ?, null)",
                            {"PDF", 47801, "PC-1", "pepe"}),
              connection);
    EXPECT_EQ(fixture.Rows("select COD_APLICACION, PUERTO_MENSAJES, NOMBRE_MAQUINA, NOMBRE_USUARIO_PC, "
                           "TEXTO, VERSION_PROGRAMA from Z_CONEXION where ID_CONEXION = CURRENT_CONNECTION"),
              (std::vector<Row>{{"PDF", "47801", "PC-1", "pepe", "", "<null>"}}));
    // Eight inputs update the same row.
    EXPECT_EQ(fixture.Value("execute procedure Z_SET_CONEXION(?, null, ?, ?, ?, null, '', ?)",
                            {"PDF", 47802, "PC-1", "pepe", "1.4.0"}),
              connection);
    EXPECT_EQ(fixture.Rows("select PUERTO_MENSAJES, VERSION_PROGRAMA from Z_CONEXION"),
              (std::vector<Row>{{"47802", "1.4.0"}}));
    EXPECT_EQ(fixture.Rows("select SIMULACION, NOMBRE_MAQUINA, TIPO_APLICACION from TPV_DATOS_CONEXION "
                           "where ID_CONEXION = CURRENT_CONNECTION"),
              (std::vector<Row>{{"1", "PC-1", "PDF"}}));
    // The input list the client reads to give defaults to missing inputs.
    EXPECT_EQ(fixture.Value("select count(*) from RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME = "
                            "'Z_SET_CONEXION' and RDB$PARAMETER_TYPE = 0 and RDB$DEFAULT_SOURCE is not null"),
              "2");
}

SCHEMA_TEST_BOTH(NewLineNumbers) {
    // Tasks of a batch whose code needs its quote doubled in the condition.
    fixture.Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('O''N', 'comillas')");
    for (int line : {10000, 20000, 20001})
        fixture.Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA) values ('O''N', ?)", {line});
    const std::string condition = "COD_LOTE='O''N'";
    auto generate = [&](Variant last, const char* manual) {
        return fixture.Value("execute procedure UT_GEN_NRO_LINEA('SS_TAREA', 'NRO_LINEA', ?, ?, ?)",
                             {last, condition, manual});
    };
    EXPECT_EQ(generate(10000, "N"), "15000");           // after a line: between it and the next
    EXPECT_EQ(generate(10000, "S"), "5000");            // before the first line
    EXPECT_EQ(generate(20001, "N"), "30001");           // after the last
    EXPECT_EQ(generate(Variant::Null(), "N"), "30001");  // no line given: at the end
    // No room between 20000 and 20001: the lines from 20001 on move on by
    // 10000, their children with them.
    fixture.Execute("insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('O''N', 20001, 10000, 'd')");
    EXPECT_EQ(generate(20000, "N"), "25000");
    EXPECT_EQ(fixture.Rows("select NRO_LINEA from SS_TAREA where COD_LOTE = 'O''N' order by 1"),
              (std::vector<Row>{{"10000"}, {"20000"}, {"30001"}}));
    EXPECT_EQ(fixture.Value("select NRO_LIN_TAREA from SS_DOC where COD_LOTE = 'O''N'"), "30001");
    // Other batches' lines are not touched.
    EXPECT_EQ(fixture.Value("select count(*) from SS_TAREA where COD_LOTE = '1' and NRO_LINEA = 10000"), "1");
}

SCHEMA_TEST_BOTH(MoveALineUpAndDown) {
    fixture.Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 20000, 'segunda')");
    fixture.Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 30000, 'tercera')");
    const char* move = "execute procedure UT_MOVER_NRO_LINEA('SS_TAREA', 'NRO_LINEA', ?, 'COD_LOTE=''1''', ?)";
    auto names = [&] { return fixture.Rows("select NOMBRE from SS_TAREA where COD_LOTE = '1' order by NRO_LINEA"); };

    EXPECT_EQ(fixture.Value(move, {30000, -1}), "20000");
    EXPECT_EQ(names(), (std::vector<Row>{{"Ventas de la semana"}, {"tercera"}, {"segunda"}}));
    EXPECT_EQ(fixture.Value(move, {10000, 1}), "20000");
    EXPECT_EQ(names(), (std::vector<Row>{{"tercera"}, {"Ventas de la semana"}, {"segunda"}}));
    // The moved task keeps its documents, recipients and parameters.
    EXPECT_EQ(fixture.Rows("select NRO_LIN_TAREA, NOMBRE from SS_DOC where COD_LOTE = '1'"),
              (std::vector<Row>{{"20000", "Resumen de ventas"}}));
    EXPECT_EQ(fixture.Value("select count(*) from SS_TAREA_DEST where COD_LOTE = '1' and NRO_LIN_TAREA = 20000"), "1");
    EXPECT_EQ(fixture.Value("select count(*) from SS_DOC_PARAM where COD_LOTE = '1' and NRO_LIN_TAREA = 20000"), "2");

    // Beyond the ends: an error, nothing moves.
    EXPECT_THAT(fixture.ErrorOf(move, {10000, -1}), HasSubstr("La línea 10000 ya es la primera"));
    EXPECT_THAT(fixture.ErrorOf(move, {30000, 1}), HasSubstr("La línea 30000 ya es la última"));
    EXPECT_THAT(fixture.ErrorOf(move, {12345, 1}), HasSubstr("No existe la línea 12345"));
    EXPECT_EQ(names(), (std::vector<Row>{{"tercera"}, {"Ventas de la semana"}, {"segunda"}}));
}

SCHEMA_TEST_BOTH(CopyABatch) {
    const std::string copy = fixture.Value("execute procedure SS_LOTE_COPIAR('3', null)");
    EXPECT_EQ(copy, "4");
    EXPECT_EQ(fixture.Rows("select NOMBRE, CONFIRMADO, COD_PLAN from SS_LOTE where CODIGO = ?", {copy}),
              (std::vector<Row>{{"Recordatorio de facturas", "N", "2"}}));
    const char* tasks = "select NRO_LINEA, NOMBRE, COD_LISTA_DEST, EMAIL_ASUNTO from SS_TAREA where COD_LOTE = ?";
    EXPECT_EQ(fixture.Rows(tasks, {copy}), fixture.Rows(tasks, {"3"}));
    const char* recipients = "select NRO_LIN_TAREA, NRO_LINEA, TIPO_DESTINATARIO, DESTINATARIO, NOMBRE_CAMPO_DSET "
                             "from SS_TAREA_DEST where COD_LOTE = ? order by 1, 2";
    EXPECT_EQ(fixture.Rows(recipients, {copy}), fixture.Rows(recipients, {"3"}));
    const char* params = "select NRO_LIN_DOC, NOMBRE, VALOR, COD_LISTA_DEST, NOMBRE_CAMPO_DSET from SS_DOC_PARAM "
                         "where COD_LOTE = ? order by 1, 2";
    EXPECT_EQ(fixture.Rows(params, {copy}), fixture.Rows(params, {"3"}));
    EXPECT_EQ(fixture.Rows(params, {copy}).size(), 3u);
    // The design travels byte for byte.
    EXPECT_EQ(fixture.Value("select count(*) from SS_DOC a join SS_DOC b on b.COD_LOTE = '3' "
                            "and b.NRO_LINEA = a.NRO_LINEA and b.DISENO_LAZ = a.DISENO_LAZ where a.COD_LOTE = ?",
                            {copy}),
              "1");
    // A code given is used; an unknown batch is an error.
    EXPECT_EQ(fixture.Value("execute procedure SS_LOTE_COPIAR('1', 'COPIA')"), "COPIA");
    EXPECT_EQ(fixture.Value("select COD_LOTE_EX from SS_LOTE_EXCLUSIVO where COD_LOTE = 'COPIA'"), "2");
    EXPECT_THAT(fixture.ErrorOf("execute procedure SS_LOTE_COPIAR('99', null)"), HasSubstr("No existe el lote 99"));
}

SCHEMA_TEST_BOTH(RegistryValues) {
    const char* set = "execute procedure Z_REG_SET_VALOR(?, ?, ?, ?, ?, ?, ?, null, ?, ?)";
    const char* get = "select S_VAL_INTEGER, cast(S_VAL_DOUBLE * 10 as integer), S_VAL_STRING "
                      "from Z_REG_GET_VALOR(?, ?, ?, ?, ?)";
    // Shared root (no user, no workstation) and the current user's scope.
    fixture.Execute(set, {"HDBKEY_ROOT", Variant::Null(), Variant::Null(), "PDF\\Formularios\\FormLote",
                          "VersionComponentes", Variant::Null(), Variant::Null(), "1.4.0", Variant::Null()});
    fixture.Execute(set, {"HDBKEY_CURRENT_USER", "", Variant::Null(), "VUDEDIDEROZ\\OPCIONES\\EXPORT",
                          "EXCEL_PATH", 7, 2.5, "/usr/bin/localc", Variant::FromBytes({0, 1, 255})});
    EXPECT_EQ(fixture.Rows(get, {"HDBKEY_ROOT", Variant::Null(), Variant::Null(), "PDF\\Formularios\\FormLote",
                                 "VersionComponentes"}),
              (std::vector<Row>{{"<null>", "<null>", "1.4.0"}}));
    const std::vector<Variant> excel = {"HDBKEY_CURRENT_USER", "", Variant::Null(), "VUDEDIDEROZ\\OPCIONES\\EXPORT",
                                        "EXCEL_PATH"};
    EXPECT_EQ(fixture.Rows(get, excel), (std::vector<Row>{{"7", "25", "/usr/bin/localc"}}));
    // The empty user is the connected one; NULL is no user at all.
    EXPECT_EQ(fixture.Value("select USUARIO from Z_REGISTRO where NOMBRE_VALOR = 'EXCEL_PATH'"),
              zor::test::FbTestDatabase::User());
    EXPECT_TRUE(fixture.Rows(get, {"HDBKEY_CURRENT_USER", Variant::Null(), Variant::Null(),
                                   "VUDEDIDEROZ\\OPCIONES\\EXPORT", "EXCEL_PATH"})
                    .empty());
    EXPECT_EQ(fixture.Value("select octet_length(S_VAL_BLOB) from Z_REG_GET_VALOR(?, ?, ?, ?, ?)", excel), "3");
    // Setting again replaces; deleting removes.
    fixture.Execute(set, {"HDBKEY_ROOT", Variant::Null(), Variant::Null(), "PDF\\Formularios\\FormLote",
                          "VersionComponentes", Variant::Null(), Variant::Null(), "1.5.0", Variant::Null()});
    EXPECT_EQ(fixture.Value("select count(*) from Z_REGISTRO"), "2");
    fixture.Execute("execute procedure Z_REG_DEL_VALOR(?, ?, ?, ?, ?)", excel);
    EXPECT_TRUE(fixture.Rows(get, excel).empty());
    EXPECT_EQ(fixture.Value("select count(*) from Z_REGISTRO"), "1");
}

SCHEMA_TEST_BOTH(MenusOfTheConnectionsApplication) {
    fixture.Execute("execute procedure Z_SET_CONEXION('PDF', null, null, null, null, null)");
    // A new database has no menu model: no rows, and no error.
    EXPECT_TRUE(fixture.Rows("select * from Z_GET_MENUS(null)").empty());
    // A registered form's main menu and an entry defined under it.
    fixture.Execute("insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, COD_FORM_TIPO, ES_FIJO, NOMBRE_CLASE) "
                    "values ('PDF', 'FORMPRINCIPAL', 'FormPrincipal', 'PRINCIPAL', 'S', 'TFormPrincipal')");
    fixture.Execute("insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, COD_FORM_COMP_TIPO, "
                    "ES_FIJO) values ('PDF', 'FORMPRINCIPAL', 'MAINMENU1', 'MainMenu1', 'MAINMENU', 'S')");
    fixture.Execute("insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, PERTENECE_A, "
                    "COD_FORM_COMP_TIPO, ES_FIJO, ETIQUETA, ORDEN) values ('PDF', 'FORMPRINCIPAL', 'INFORMES', "
                    "'MAINMENU1', 'MENUITEM', 'N', 'Informes', 1)");
    EXPECT_EQ(fixture.Rows("select S_COD_FORM, S_NOMBRE_CLASE, S_COD_FORM_COMP, S_PERTENECE_A, S_ES_FIJO, "
                           "S_VISIBLE from Z_GET_MENUS(null)"),
              (std::vector<Row>{{"FORMPRINCIPAL", "TFormPrincipal", "MAINMENU1", "<null>", "S", "S"},
                                {"FORMPRINCIPAL", "TFormPrincipal", "INFORMES", "MAINMENU1", "N", "S"}}));
    EXPECT_TRUE(fixture.Rows("select * from Z_GET_MENUS('OTRA')").empty());
}

SCHEMA_TEST_BOTH(NextRunsOfWeeklyAndMonthlySchedules) {
    const char* runs = "select FECHA_EJEC, NRO_LINEA from SS_SEL_PLAN_EJEC_N(?, ?, ?)";
    const Variant saturday = "2026-12-12 10:00:00";
    // Schedule 1: Mondays at 07:30.
    EXPECT_EQ(fixture.Rows("select cast(FECHA_EJEC as varchar(24)), NRO_LINEA from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
                           {"1", saturday, 3}),
              (std::vector<Row>{{"2026-12-14 07:30:00.0000", "10000"},
                                {"2026-12-21 07:30:00.0000", "10000"},
                                {"2026-12-28 07:30:00.0000", "10000"}}));
    // Schedule 2: the first of each month at 06:00; a run on the day itself
    // counts only after the moment given.
    EXPECT_EQ(fixture.Rows("select cast(FECHA_EJEC as varchar(24)) from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
                           {"2", "2027-01-01 06:00:00", 2}),
              (std::vector<Row>{{"2027-02-01 06:00:00.0000"}, {"2027-03-01 06:00:00.0000"}}));
    // Every 30 minutes from 09:00 to 10:00 on working days (holidays of the
    // calendar excluded).
    fixture.Execute("update SS_PLAN_CAB set COD_CALENDARIO = 'NAC' where CODIGO = '2'");
    fixture.Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA, EJEC_DIA_LABORAL, EJEC_CADA_MINUTOS, "
                    "EJEC_HORA_DESDE, EJEC_HORA_HASTA) values ('2', 20000, 'S', 30, '09:00', '10:00')");
    fixture.Execute("delete from SS_PLAN_LIN where COD_PLAN = '2' and NRO_LINEA = 10000");
    EXPECT_EQ(fixture.Rows("select cast(FECHA_EJEC as varchar(24)) from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
                           {"2", "2026-12-24 09:45:00", 3}),
              (std::vector<Row>{{"2026-12-24 10:00:00.0000"},
                                {"2026-12-28 09:00:00.0000"},  // 25th a holiday, 26-27th a weekend
                                {"2026-12-28 09:30:00.0000"}}));
    EXPECT_TRUE(fixture.Rows(runs, {"NO EXISTE", saturday, 3}).empty());
}

SCHEMA_TEST_BOTH(ConfirmedBatchKeepsItsTasks) {
    // Batch 3 of the demo is confirmed; a second task for it first.
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '3'");
    fixture.Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('3', 20000, 'segunda')");
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO = '3'");
    const std::string error = fixture.ErrorOf("update SS_TAREA set NOMBRE = 'otro' where COD_LOTE = '3'");
    EXPECT_THAT(error, HasSubstr("El lote 3 está confirmado: quite la confirmación antes de modificar sus tareas."));
    EXPECT_THAT(fixture.ErrorOf("insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA) values ('3', 10000, 20000)"),
                HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(fixture.ErrorOf("update SS_DOC_PARAM set VALOR = 'x' where COD_LOTE = '3'"),
                HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(fixture.ErrorOf("delete from SS_TAREA_DEST where COD_LOTE = '3'"), HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(fixture.ErrorOf("execute procedure UT_MOVER_NRO_LINEA('SS_TAREA', 'NRO_LINEA', 10000, "
                                "'COD_LOTE=''3''', 1)"),
                HasSubstr("El lote 3 está confirmado"));
    EXPECT_EQ(fixture.Rows("select NOMBRE from SS_TAREA where COD_LOTE = '3' order by NRO_LINEA"),
              (std::vector<Row>{{"Facturas del mes"}, {"segunda"}}));
    // Unconfirmed, the same change goes through; the other batches never were locked.
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '3'");
    EXPECT_EQ(fixture.ErrorOf("update SS_TAREA set NOMBRE = 'otro' where COD_LOTE = '3'"), "");
    EXPECT_EQ(fixture.ErrorOf("update SS_TAREA set NOMBRE = 'otro' where COD_LOTE = '1'"), "");
    // Unconfirming a list unconfirms the batches that use it.
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO in ('1', '3')");
    fixture.Execute("update SS_LISTA_DEST set CONFIRMADO = 'N' where CODIGO = '2'");
    EXPECT_EQ(fixture.Rows("select CODIGO, CONFIRMADO from SS_LOTE order by CODIGO"),
              (std::vector<Row>{{"1", "S"}, {"2", "N"}, {"3", "N"}}));
    // A whole batch, confirmed or not, can go, with everything below it.
    fixture.Execute("delete from SS_LOTE where CODIGO = '1'");
    EXPECT_EQ(fixture.Value("select count(*) from SS_DOC_PARAM where COD_LOTE = '1'"), "0");
}

}  // namespace

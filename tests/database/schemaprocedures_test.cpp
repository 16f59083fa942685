// The contracts of the database procedures and triggers that the forms and
// the start-up rely on, on a database made from the program's own scripts,
// embedded and through the server on 127.0.0.1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/zorprocedures.h"
#include "database/zorscriptrunner.h"
#include "tests/database/schemafixture.h"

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
    EXPECT_EQ(
        fixture.Rows("select NOMBRE, VALOR from SS_DOC_PARAM where COD_LOTE = '1' order by NOMBRE"),
        (std::vector<Row>{{"DESDE", "_FE(-7/+0/+0)"}, {"HASTA", "_FE(-1/+0/+0)"}}));
}

// What the framework reads from the metadata: domains, relation order,
// cascades, blob kinds, indexes. The same scripts make both kinds of
// database, so the embedded one is enough.
TEST_F(Schema, MetadataTheFormsReadFromTheSchema) {
    const char* domainOf =
        "select trim(RDB$FIELD_SOURCE) from RDB$RELATION_FIELDS "
        "where RDB$RELATION_NAME = ? and RDB$FIELD_NAME = ?";
    struct Case {
        const char* table;
        const char* column;
        const char* prefix;  // what the dictionary makes of the column
    } const cases[] = {
        {"SS_LOTE", "CODIGO", "COD"},        {"SS_LOTE", "CONFIRMADO", "SIN"},
        {"SS_TAREA", "NRO_LINEA", "NUM"},    {"SS_DOC", "NRO_LINEA", "NUM"},
        {"SS_DOC", "NRO_LIN_TAREA", "REF"},  {"SS_DOC_PARAM", "NRO_LIN_DOC", "REF"},
        {"SS_LISTA_DEST_LIN", "ID", "GEN"},  {"EMPRESA", "CIF_NIF", "CIF"},
        {"SS_TAREA", "EMAIL_ASUNTO", "VAR"},
    };
    for (const Case& c : cases) {
        const std::string domain = Value(domainOf, {c.table, c.column});
        if (std::string(c.prefix) == "VAR") {
            EXPECT_EQ(domain.rfind("RDB$", 0), 0u) << c.table << "." << c.column << ": " << domain;
        } else {
            EXPECT_EQ(domain.substr(0, 3), c.prefix)
                << c.table << "." << c.column << ": " << domain;
        }
    }
    // The generator the framework finds by name for the recipients' key.
    EXPECT_EQ(Value("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = "
                    "'GEN_SS_LISTA_DEST_LIN_ID'"),
              "1");

    // Relations in index-name order: the batch's own key comes first.
    EXPECT_EQ(Rows("select trim(ise.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS relc "
                   "join RDB$INDEX_SEGMENTS ise on ise.RDB$INDEX_NAME = relc.RDB$INDEX_NAME "
                   "where relc.RDB$RELATION_NAME = 'SS_LOTE_EXCLUSIVO' and "
                   "relc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                   "order by relc.RDB$INDEX_NAME"),
              (std::vector<Row>{{"COD_LOTE"}, {"COD_LOTE_EX"}}));
    // Renumbering a task carries every row below it.
    EXPECT_EQ(
        Rows("select trim(c.RDB$RELATION_NAME), trim(r.RDB$UPDATE_RULE) from RDB$REF_CONSTRAINTS r "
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
    EXPECT_EQ(Value("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                    "'SS_RESULTADO' "
                    "and RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
              "0");
    EXPECT_EQ(Value("select count(*) from RDB$INDICES i join RDB$INDEX_SEGMENTS s on "
                    "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                    "where i.RDB$RELATION_NAME = 'SS_RESULTADO' and i.RDB$INDEX_TYPE = 1 and "
                    "s.RDB$FIELD_NAME = 'ID'"),
              "1");
    // The document form's procedure picker, as it asks, and the label it
    // gives each input.
    EXPECT_EQ(Rows("select a.NOMBRE, a.DESCRIPCION, b.RDB$DESCRIPTION as \"Descripción\"\n"
                   "from Z_DIC_TABLAS a\n"
                   "join RDB$PROCEDURES b on b.RDB$PROCEDURE_NAME = a.NOMBRE\n"
                   "where b.RDB$PROCEDURE_TYPE = 1\n"
                   "order by 1"),
              (std::vector<Row>{{"SS_DEMO_VENTAS", "Ventas por cliente y día",
                                 "Ventas por cliente y día (ejemplo)"}}));
    EXPECT_EQ(Value("select ETIQUETA from Z_DIC_CAMPOS where NOMBRE_TABLA = :NOMBRE_TABLA and "
                    "NOMBRE_CAMPO = :NOMBRE_CAMPO",
                    {"SS_DEMO_VENTAS", "DESDE"}),
              "Fecha desde");
    // "update or insert" without MATCHING goes by exactly this key.
    EXPECT_EQ(Rows("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c join "
                   "RDB$INDEX_SEGMENTS s "
                   "on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$RELATION_NAME = "
                   "'SS_TAREA_EMAIL_IMAGENES' "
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
    // The numbering form finds the counter under the company's installation
    // key and the connection's mode.
    fixture.Execute("execute procedure Z_SET_CONEXION('PDF', null, null, null, null, null)");
    EXPECT_EQ(fixture.Rows("Select A.COD_EMPRESA, A.NUMERO\nFrom XJ4_NUMERACION_CONTADOR A\n"
                           "Join EMPRESA B On A.COD_EMPRESA = B.CLAVE_INSTALACION\n"
                           "Join TPV_DATOS_CONEXION C On C.ID_CONEXION = \nCURRENT_CONNECTION And "
                           "C.SIMULACION = A.SIMULACION\nwhere A.TABLA = 'SS_LOTE'"),
              (std::vector<Row>{{"DEMO", "6"}}));
    EXPECT_EQ(
        fixture.Value("select NUMERO from VW_XJ4_NUMERACION_CONTADOR where TABLA = 'SS_LOTE'"),
        "6");
    // A series that never ran starts at 1.
    EXPECT_EQ(fixture.Value("execute procedure XJ4_GEN_NRO_TABLA('SS_PLAN_CAB')"), "3");
    EXPECT_EQ(fixture.Value("execute procedure XJ4_GEN_NRO_TABLA('EMAIL_PLANTILLA')"), "1");
    // Test mode numbers its own series, with "P" codes.
    fixture.Execute(
        "update TPV_DATOS_CONEXION set SIMULACION = 3 where ID_CONEXION = CURRENT_CONNECTION");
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
    EXPECT_EQ(fixture.Rows(
                  "select COD_APLICACION, PUERTO_MENSAJES, NOMBRE_MAQUINA, NOMBRE_USUARIO_PC, "
                  "TEXTO, VERSION_PROGRAMA from Z_CONEXION where ID_CONEXION = CURRENT_CONNECTION"),
              (std::vector<Row>{{"PDF", "47801", "PC-1", "pepe", "", "<null>"}}));
    // Eight inputs update the same row.
    EXPECT_EQ(fixture.Value("execute procedure Z_SET_CONEXION(?, null, ?, ?, ?, null, '', ?)",
                            {"PDF", 47802, "PC-1", "pepe", "1.4.0"}),
              connection);
    EXPECT_EQ(fixture.Rows("select PUERTO_MENSAJES, VERSION_PROGRAMA from Z_CONEXION"),
              (std::vector<Row>{{"47802", "1.4.0"}}));
    // The client's address without the port of this one connection (none
    // for the embedded engine).
    const std::string ip = fixture.Value("select IP from Z_CONEXION");
    if (fixture.file_.Access() == zor::test::FbAccess::Embedded) {
        EXPECT_EQ(ip, "<null>");
    } else {
        EXPECT_FALSE(ip.empty());
        EXPECT_EQ(ip.find('/'), std::string::npos) << ip;
    }
    EXPECT_EQ(
        fixture.Rows("select SIMULACION, NOMBRE_MAQUINA, TIPO_APLICACION from TPV_DATOS_CONEXION "
                     "where ID_CONEXION = CURRENT_CONNECTION"),
        (std::vector<Row>{{"1", "PC-1", "PDF"}}));
    // As the framework calls it: through ExecProcedure, which leaves out
    // trailing inputs that have defaults.
    zor::FbTransaction transaction;
    transaction.SetDefaultDatabase(&fixture.database_);
    Variant results;
    zor::ExecProcedure(transaction, "Z_SET_CONEXION",
                       zor::VarArrayOf({"PDF", Variant::Null(), Variant::Null(), Variant::Null(),
                                        Variant::Null(), Variant::Null()}),
                       false, results);
    EXPECT_EQ(results[0].AsString(), connection);
    zor::ExecProcedure(transaction, "Z_SET_CONEXION",
                       zor::VarArrayOf({"PDF", Variant::Null(), 47803, "PC-2", "ana",
                                        Variant::Null(), "", "1.5.0"}),
                       false, results);
    EXPECT_EQ(results[0].AsString(), connection);
    EXPECT_EQ(
        fixture.Rows("select PUERTO_MENSAJES, NOMBRE_MAQUINA, VERSION_PROGRAMA from Z_CONEXION"),
        (std::vector<Row>{{"47803", "PC-2", "1.5.0"}}));
}

// A Linux host name may have 64 characters and the login name comes from
// the environment: the start-up's registration takes them whatever their
// length and keeps what the columns hold.
TEST_F(Schema, StartUpRegistersLongMachineAndLoginNames) {
    const std::string host(64, 'h');
    const std::string login(80, 'u');
    Execute("update or insert into USUARIO (CODIGO) values (CURRENT_USER)");
    EXPECT_EQ(ErrorOf("execute procedure UT_ACTUALIZA_USR(?, ?, null, 47801)", {login, host}), "");
    EXPECT_EQ(ErrorOf("execute procedure Z_SET_CONEXION(?, null, 47801, ?, ?, null, '', '1.0')",
                      {"PDF", host, login}),
              "");
    EXPECT_EQ(Rows("select NOMBRE_MAQUINA, NOMBRE_USUARIO_PC from Z_CONEXION "
                   "where ID_CONEXION = CURRENT_CONNECTION"),
              (std::vector<Row>{{host.substr(0, 63), login.substr(0, 63)}}));
    EXPECT_EQ(Rows("select NOMBRE_PC, USUARIO_PC from USUARIO where CODIGO = CURRENT_USER"),
              (std::vector<Row>{{host.substr(0, 63), login.substr(0, 63)}}));
    EXPECT_EQ(Value("select NOMBRE_MAQUINA from TPV_DATOS_CONEXION "
                    "where ID_CONEXION = CURRENT_CONNECTION"),
              host.substr(0, 63));
    // The role comes from the options as typed; the server ignores a role
    // that does not exist, however long, and lets the user in.
    const std::string role(70, 'r');
    EXPECT_EQ(ErrorOf("execute procedure UT_ACTUALIZA_USR(?, ?, ?, 47801)", {login, host, role}),
              "");
    EXPECT_EQ(Value("select ROL from USUARIO where CODIGO = CURRENT_USER"), role.substr(0, 63));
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
    EXPECT_EQ(generate(10000, "N"), "15000");            // after a line: between it and the next
    EXPECT_EQ(generate(10000, "S"), "5000");             // before the first line
    EXPECT_EQ(generate(20001, "N"), "30001");            // after the last
    EXPECT_EQ(generate(Variant::Null(), "N"), "30001");  // no line given: at the end
    // No room between 20000 and 20001: the lines from 20001 on move on by
    // 10000, their children with them.
    fixture.Execute(
        "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('O''N', 20001, "
        "10000, 'd')");
    EXPECT_EQ(generate(20000, "N"), "25000");
    EXPECT_EQ(fixture.Rows("select NRO_LINEA from SS_TAREA where COD_LOTE = 'O''N' order by 1"),
              (std::vector<Row>{{"10000"}, {"20000"}, {"30001"}}));
    EXPECT_EQ(fixture.Value("select NRO_LIN_TAREA from SS_DOC where COD_LOTE = 'O''N'"), "30001");
    // Other batches' lines are not touched.
    EXPECT_EQ(
        fixture.Value("select count(*) from SS_TAREA where COD_LOTE = '1' and NRO_LINEA = 10000"),
        "1");
    // The shift is a procedure of its own: it refuses names that would
    // leave their quotes as the others do.
    for (const char* names : {"'SS_TAREA\" where 1=1 --', 'NRO_LINEA'",
                              "'SS_TAREA', 'NRO_LINEA\" + 1 --'"})
        EXPECT_THAT(fixture.ErrorOf(std::string("execute procedure UT_DESPLAZAR_NRO_LINEA(") +
                                    names + ", 0, '1=1')"),
                    HasSubstr("Nombre de tabla o campo no válido"))
            << names;
}

SCHEMA_TEST_BOTH(MoveALineUpAndDown) {
    fixture.Execute(
        "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 20000, 'segunda')");
    fixture.Execute(
        "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 30000, 'tercera')");
    const char* move =
        "execute procedure UT_MOVER_NRO_LINEA('SS_TAREA', 'NRO_LINEA', ?, 'COD_LOTE=''1''', ?)";
    auto names = [&] {
        return fixture.Rows("select NOMBRE from SS_TAREA where COD_LOTE = '1' order by NRO_LINEA");
    };

    EXPECT_EQ(fixture.Value(move, {30000, -1}), "20000");
    EXPECT_EQ(names(), (std::vector<Row>{{"Ventas de la semana"}, {"tercera"}, {"segunda"}}));
    EXPECT_EQ(fixture.Value(move, {10000, 1}), "20000");
    EXPECT_EQ(names(), (std::vector<Row>{{"tercera"}, {"Ventas de la semana"}, {"segunda"}}));
    // The moved task keeps its documents, recipients and parameters.
    EXPECT_EQ(fixture.Rows("select NRO_LIN_TAREA, NOMBRE from SS_DOC where COD_LOTE = '1'"),
              (std::vector<Row>{{"20000", "Resumen de ventas"}}));
    EXPECT_EQ(
        fixture.Value(
            "select count(*) from SS_TAREA_DEST where COD_LOTE = '1' and NRO_LIN_TAREA = 20000"),
        "1");
    EXPECT_EQ(
        fixture.Value(
            "select count(*) from SS_DOC_PARAM where COD_LOTE = '1' and NRO_LIN_TAREA = 20000"),
        "2");

    // Beyond the ends: an error, nothing moves.
    EXPECT_THAT(fixture.ErrorOf(move, {10000, -1}), HasSubstr("La línea 10000 ya es la primera"));
    EXPECT_THAT(fixture.ErrorOf(move, {30000, 1}), HasSubstr("La línea 30000 ya es la última"));
    EXPECT_THAT(fixture.ErrorOf(move, {12345, 1}), HasSubstr("No existe la línea 12345"));
    EXPECT_EQ(names(), (std::vector<Row>{{"tercera"}, {"Ventas de la semana"}, {"segunda"}}));
}

SCHEMA_TEST_BOTH(CopyABatch) {
    const std::string copy = fixture.Value("execute procedure SS_LOTE_COPIAR('3', null)");
    EXPECT_EQ(copy, "4");
    EXPECT_EQ(
        fixture.Rows("select NOMBRE, CONFIRMADO, COD_PLAN from SS_LOTE where CODIGO = ?", {copy}),
        (std::vector<Row>{{"Recordatorio de facturas", "N", "2"}}));
    const char* tasks =
        "select NRO_LINEA, NOMBRE, COD_LISTA_DEST, EMAIL_ASUNTO from SS_TAREA where COD_LOTE = ?";
    EXPECT_EQ(fixture.Rows(tasks, {copy}), fixture.Rows(tasks, {"3"}));
    const char* recipients =
        "select NRO_LIN_TAREA, NRO_LINEA, TIPO_DESTINATARIO, DESTINATARIO, NOMBRE_CAMPO_DSET "
        "from SS_TAREA_DEST where COD_LOTE = ? order by 1, 2";
    EXPECT_EQ(fixture.Rows(recipients, {copy}), fixture.Rows(recipients, {"3"}));
    const char* params =
        "select NRO_LIN_DOC, NOMBRE, VALOR, COD_LISTA_DEST, NOMBRE_CAMPO_DSET from SS_DOC_PARAM "
        "where COD_LOTE = ? order by 1, 2";
    EXPECT_EQ(fixture.Rows(params, {copy}), fixture.Rows(params, {"3"}));
    EXPECT_EQ(fixture.Rows(params, {copy}).size(), 3u);
    // The design travels byte for byte.
    EXPECT_EQ(
        fixture.Value(
            "select count(*) from SS_DOC a join SS_DOC b on b.COD_LOTE = '3' "
            "and b.NRO_LINEA = a.NRO_LINEA and b.DISENO_LAZ = a.DISENO_LAZ where a.COD_LOTE = ?",
            {copy}),
        "1");
    // A code given is used; an unknown batch is an error.
    EXPECT_EQ(fixture.Value("execute procedure SS_LOTE_COPIAR('1', 'COPIA')"), "COPIA");
    EXPECT_EQ(fixture.Value("select COD_LOTE_EX from SS_LOTE_EXCLUSIVO where COD_LOTE = 'COPIA'"),
              "2");
    EXPECT_THAT(fixture.ErrorOf("execute procedure SS_LOTE_COPIAR('99', null)"),
                HasSubstr("No existe el lote 99"));
}

SCHEMA_TEST_BOTH(RegistryValues) {
    // Addresses as the registry routines send them: scope 0 (shared root, no
    // user, no workstation), 1 (current user) and 2 (this workstation).
    const char* set = "execute procedure Z_REG_SET_VALOR(?, ?, ?, ?, ?, ?, ?, null, ?, ?)";
    const char* get =
        "select S_VAL_INTEGER, cast(S_VAL_DOUBLE * 10 as integer), S_VAL_STRING "
        "from Z_REG_GET_VALOR(?, ?, ?, ?, ?)";
    const std::vector<Variant> version = {"HDBKEY_ROOT", Variant::Null(), Variant::Null(),
                                          "PDF\\Formularios\\FormLote", "VersionComponentes"};
    const std::vector<Variant> layout = {"HDBKEY_CUR_USER", "", Variant::Null(), "PDF\\Rejillas",
                                         "Anchura"};
    const std::vector<Variant> excel = {"HDBKEY_LOCAL_MACH", Variant::Null(), "",
                                        "VUDEDIDEROZ\\OPCIONES\\EXPORT", "EXCEL_PATH"};
    auto withValues = [](std::vector<Variant> address, std::vector<Variant> values) {
        address.insert(address.end(), values.begin(), values.end());
        return address;
    };
    fixture.Execute(
        set, withValues(version, {Variant::Null(), Variant::Null(), "1.4.0", Variant::Null()}));
    fixture.Execute(set,
                    withValues(layout, {7, 2.5, Variant::Null(), Variant::FromBytes({0, 1, 255})}));
    fixture.Execute(set, withValues(excel, {Variant::Null(), Variant::Null(), "/usr/bin/localc",
                                            Variant::Null()}));
    EXPECT_EQ(fixture.Rows(get, version), (std::vector<Row>{{"<null>", "<null>", "1.4.0"}}));
    EXPECT_EQ(fixture.Rows(get, layout), (std::vector<Row>{{"7", "25", "<null>"}}));
    EXPECT_EQ(fixture.Value("select octet_length(S_VAL_BLOB) from Z_REG_GET_VALOR(?, ?, ?, ?, ?)",
                            layout),
              "3");
    // The empty user is the connected one; NULL is no user at all.
    EXPECT_EQ(fixture.Value("select USUARIO from Z_REGISTRO where NOMBRE_VALOR = 'Anchura'"),
              zor::test::FbTestDatabase::User());
    EXPECT_TRUE(fixture
                    .Rows(get, {"HDBKEY_CUR_USER", Variant::Null(), Variant::Null(),
                                "PDF\\Rejillas", "Anchura"})
                    .empty());
    // Another connection of the same machine, registered or not, finds the
    // workstation's value.
    zor::FbDatabase other;
    fixture.Connect(other);
    EXPECT_EQ(SchemaFixture::RowsOn(other, get, excel),
              (std::vector<Row>{{"<null>", "<null>", "/usr/bin/localc"}}));
    SchemaFixture::RowsOn(other,
                          "execute procedure Z_SET_CONEXION('PDF', null, 1, 'PC-1', 'ana', null)");
    EXPECT_EQ(SchemaFixture::RowsOn(other, get, excel).size(), 1u);
    // Setting again replaces; deleting removes.
    fixture.Execute(
        set, withValues(version, {Variant::Null(), Variant::Null(), "1.5.0", Variant::Null()}));
    EXPECT_EQ(fixture.Value("select count(*) from Z_REGISTRO"), "3");
    fixture.Execute("execute procedure Z_REG_DEL_VALOR(?, ?, ?, ?, ?)", excel);
    EXPECT_TRUE(fixture.Rows(get, excel).empty());
    EXPECT_EQ(fixture.Value("select count(*) from Z_REGISTRO"), "2");
}

SCHEMA_TEST_BOTH(MenusOfTheConnectionsApplication) {
    fixture.Execute("execute procedure Z_SET_CONEXION('PDF', null, null, null, null, null)");
    // A new database has no menu model: no rows, and no error.
    EXPECT_TRUE(fixture.Rows("select * from Z_GET_MENUS(null)").empty());
    // A registered form's main menu and an entry defined under it.
    fixture.Execute(
        "insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, COD_FORM_TIPO, ES_FIJO, NOMBRE_CLASE) "
        "values ('PDF', 'FORMPRINCIPAL', 'FormPrincipal', 'PRINCIPAL', 'S', 'TFormPrincipal')");
    fixture.Execute(
        "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, "
        "COD_FORM_COMP_TIPO, "
        "ES_FIJO) values ('PDF', 'FORMPRINCIPAL', 'MAINMENU1', 'MainMenu1', 'MAINMENU', 'S')");
    fixture.Execute(
        "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, PERTENECE_A, "
        "COD_FORM_COMP_TIPO, ES_FIJO, ETIQUETA, ORDEN) values ('PDF', 'FORMPRINCIPAL', 'INFORMES', "
        "'MAINMENU1', 'MENUITEM', 'N', 'Informes', 1)");
    EXPECT_EQ(
        fixture.Rows(
            "select S_COD_FORM, S_NOMBRE_CLASE, S_COD_FORM_COMP, S_PERTENECE_A, S_ES_FIJO, "
            "S_VISIBLE from Z_GET_MENUS(null)"),
        (std::vector<Row>{{"FORMPRINCIPAL", "TFormPrincipal", "MAINMENU1", "<null>", "S", "S"},
                          {"FORMPRINCIPAL", "TFormPrincipal", "INFORMES", "MAINMENU1", "N", "S"}}));
    EXPECT_TRUE(fixture.Rows("select * from Z_GET_MENUS('OTRA')").empty());
}

SCHEMA_TEST_BOTH(NextRunsOfWeeklyAndMonthlySchedules) {
    const char* runs = "select FECHA_EJEC, NRO_LINEA from SS_SEL_PLAN_EJEC_N(?, ?, ?)";
    const Variant saturday = "2026-12-12 10:00:00";
    // Schedule 1: Mondays at 07:30.
    EXPECT_EQ(
        fixture.Rows(
            "select cast(FECHA_EJEC as varchar(24)), NRO_LINEA from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
            {"1", saturday, 3}),
        (std::vector<Row>{{"2026-12-14 07:30:00.0000", "10000"},
                          {"2026-12-21 07:30:00.0000", "10000"},
                          {"2026-12-28 07:30:00.0000", "10000"}}));
    // Schedule 2: the first of each month at 06:00; a run on the day itself
    // counts only after the moment given.
    EXPECT_EQ(
        fixture.Rows("select cast(FECHA_EJEC as varchar(24)) from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
                     {"2", "2027-01-01 06:00:00", 2}),
        (std::vector<Row>{{"2027-02-01 06:00:00.0000"}, {"2027-03-01 06:00:00.0000"}}));
    // Every 30 minutes from 09:00 to 10:00 on working days (holidays of the
    // calendar excluded).
    fixture.Execute("update SS_PLAN_CAB set COD_CALENDARIO = 'NAC' where CODIGO = '2'");
    fixture.Execute(
        "insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA, EJEC_DIA_LABORAL, EJEC_CADA_MINUTOS, "
        "EJEC_HORA_DESDE, EJEC_HORA_HASTA) values ('2', 20000, 'S', 30, '09:00', '10:00')");
    fixture.Execute("delete from SS_PLAN_LIN where COD_PLAN = '2' and NRO_LINEA = 10000");
    EXPECT_EQ(
        fixture.Rows("select cast(FECHA_EJEC as varchar(24)) from SS_SEL_PLAN_EJEC_N(?, ?, ?)",
                     {"2", "2026-12-24 09:45:00", 3}),
        (std::vector<Row>{{"2026-12-24 10:00:00.0000"},
                          {"2026-12-28 09:00:00.0000"},  // 25th a holiday, 26-27th a weekend
                          {"2026-12-28 09:30:00.0000"}}));
    EXPECT_TRUE(fixture.Rows(runs, {"NO EXISTE", saturday, 3}).empty());
}

SCHEMA_TEST_BOTH(ConfirmedBatchKeepsItsTasks) {
    // Batch 3 of the demo is confirmed; a second task for it first.
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '3'");
    fixture.Execute(
        "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('3', 20000, 'segunda')");
    fixture.Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO = '3'");
    const std::string error =
        fixture.ErrorOf("update SS_TAREA set NOMBRE = 'otro' where COD_LOTE = '3'");
    EXPECT_THAT(
        error,
        HasSubstr(
            "El lote 3 está confirmado: quite la confirmación antes de modificar sus tareas."));
    EXPECT_THAT(
        fixture.ErrorOf(
            "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA) values ('3', 10000, 20000)"),
        HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(fixture.ErrorOf("update SS_DOC_PARAM set VALOR = 'x' where COD_LOTE = '3'"),
                HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(fixture.ErrorOf("delete from SS_TAREA_DEST where COD_LOTE = '3'"),
                HasSubstr("El lote 3 está confirmado"));
    EXPECT_THAT(
        fixture.ErrorOf("execute procedure UT_MOVER_NRO_LINEA('SS_TAREA', 'NRO_LINEA', 10000, "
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

namespace {

// What the start-up and the framework's forms read beyond the procedures
// above; the same scripts make both kinds of database, so embedded only.
TEST_F(Schema, StartUpFindsItsRows) {
    // Ports for the command listener: the first row is skipped, so more than one.
    EXPECT_GE(Rows("select S_PUERTO from UT_GET_PUERTOS_ESCUCHA").size(), 3u);
    EXPECT_EQ(Rows("select a.NOMBRE_CORTO, b.SERVIDOR_SMTP, c.CODIGO from EMPRESA a "
                   "join EMPRESA_COMUNICACION b on a.CODIGO = b.CODIGO left join USUARIO c on "
                   "c.CODIGO = USER"),
              (std::vector<Row>{{"Ñandú", "smtp.example.com", zor::test::FbTestDatabase::User()}}));
    EXPECT_EQ(Value("select max(NOMBRE) from Z_CONTROL_VERSION where left(NOMBRE, 5) between "
                    "'00000' and '99999'"),
              "00001_inicial");
    Execute("execute procedure UT_ACTUALIZA_USR('pepe', 'PC-1', null, 47801)");
    EXPECT_EQ(Rows("select USUARIO_PC, NOMBRE_PC, PUERTO from USUARIO where CODIGO = USER"),
              (std::vector<Row>{{"pepe", "PC-1", "47801"}}));
    EXPECT_EQ(Value("select SS_USAR_FP_REPORT from Z_DATABASE"), "N");
    // Form registration's fix-up: a component whose parent is gone hangs at the top.
    Execute("insert into Z_FORM (COD_APLICACION, CODIGO, ES_FIJO) values ('PDF', 'FORMLOTE', 'S')");
    Execute(
        "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, PERTENECE_A, ES_FIJO) "
        "values ('PDF', 'FORMLOTE', 'DUPLICAR1', 'REGISTRO1', 'S')");
    Execute("execute procedure Z_FORM_COMP_ARREGLAR('PDF', 'FORMLOTE')");
    EXPECT_EQ(Value("select PERTENECE_A from Z_FORM_COMPONENT where CODIGO = 'DUPLICAR1'"),
              "<null>");
    // A report row with a generated code, found through the view.
    const std::string code =
        Value("execute procedure TPV_CREAR_INFORME(null, 'Lotes', 7, 'INFORME_FR', 'FORMLOTE')");
    EXPECT_EQ(Rows("select ID_COMANDO, COD_FORM, PLANTILLA from VW_TPV_INFORME_FR where CODIGO = ?",
                   {code}),
              (std::vector<Row>{{"7", "FORMLOTE", "<null>"}}));
    // The dictionary's extended settings answer one row per column asked.
    // The table's list holds the columns with rows of their own in
    // Z_DIC_CAMPOS_EXT, each once, with the answer of the column's call;
    // a column with its Z_DIC_CAMPOS filters alone is left to the
    // dictionary, which reads them with the column.
    EXPECT_EQ(
        Rows("select * from Z_GET_DIC_CAMPOS_EXT('SS_LOTE', 'CODIGO', null, 'FORMLOTE')").size(),
        1u);
    Execute(
        "update Z_DIC_CAMPOS set FILTRO_DEL_SISTEMA = '<>''X''' where NOMBRE_TABLA = 'SS_LOTE' "
        "and NOMBRE_CAMPO in ('NOMBRE', 'CODIGO')");
    Execute(
        "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_FORM, FILTRO_POR_DEFECTO) "
        "values ('SS_LOTE', 'CODIGO', '', 'A')");
    Execute(
        "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_FORM, FILTRO_POR_DEFECTO) "
        "values ('SS_LOTE', 'CODIGO', 'FORMLOTE', 'B')");
    EXPECT_EQ(Rows("select S_NOMBRE_CAMPO, S_FILTRO_POR_DEFECTO, S_FILTRO_DEL_SISTEMA from "
                   "Z_GET_DIC_CAMPOS_EXT_TABLA('SS_LOTE', 'FORMLOTE')"),
              (std::vector<Row>{{"CODIGO", "B", "<>'X'"}}));
    EXPECT_EQ(Rows("select S_FILTRO_DEL_SISTEMA from Z_GET_DIC_CAMPOS_EXT('SS_LOTE', 'NOMBRE', "
                   "null, 'FORMLOTE')"),
              (std::vector<Row>{{"<>'X'"}}));
    EXPECT_TRUE(Rows("select * from Z_SINC_CAMPOS_RO('SS_LOTE')").empty());
    EXPECT_EQ(Rows("select S_SUBCADENA from DIVIDE_CADENA_LARGA(?)", {"uno\r\ndos\ntres"}),
              (std::vector<Row>{{"uno"}, {"dos"}, {"tres"}}));
}

TEST_F(Schema, BatchTriggersFillWhatTheFormsShow) {
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('N1', 'nuevo')");
    EXPECT_EQ(Rows("select USUARIO_CREAR, iif(FECHA_CREAR is null, 'N', 'S'), USUARIO_MODIFICAR "
                   "from SS_LOTE "
                   "where CODIGO = 'N1'"),
              (std::vector<Row>{{zor::test::FbTestDatabase::User(), "S", "<null>"}}));
    Execute("update SS_LOTE set NOMBRE = 'cambiado' where CODIGO = 'N1'");
    EXPECT_EQ(Value("select USUARIO_MODIFICAR from SS_LOTE where CODIGO = 'N1'"),
              zor::test::FbTestDatabase::User());
    // An update marked as coming from a process leaves the audit alone and
    // clears the mark (the results form's "Repetir").
    Execute("update SS_LOTE set USUARIO_MODIFICAR = null, TRG_OFF = 'S' where CODIGO = 'N1'");
    Execute(
        "update SS_LOTE set FECHA_EJEC_REPETIR = '2026-12-07 07:30', TRG_OFF = 'S' where CODIGO = "
        "'N1'");
    EXPECT_EQ(Rows("select TRG_OFF, USUARIO_MODIFICAR, cast(FECHA_EJEC_REPETIR as varchar(24)) "
                   "from SS_LOTE "
                   "where CODIGO = 'N1'"),
              (std::vector<Row>{{"N", "<null>", "2026-12-07 07:30:00.0000"}}));
    // The excluding batch's name comes with its code.
    Execute("insert into SS_LOTE_EXCLUSIVO (COD_LOTE, COD_LOTE_EX) values ('N1', '2')");
    EXPECT_EQ(Value("select NOM_LOTE_EX from SS_LOTE_EXCLUSIVO where COD_LOTE = 'N1'"),
              "Cierre mensual");
    EXPECT_FALSE(
        ErrorOf("insert into SS_LOTE_EXCLUSIVO (COD_LOTE, COD_LOTE_EX) values ('N1', 'N1')")
            .empty());
}

TEST_F(Schema, DesignBytesPassAWin1252ConnectionUnchanged) {
    // UTF-8 XML whose bytes are no Windows-1252 text (0x81, 0x8D are unassigned there).
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Title Value=\"ÁÍ €\"/>";
    const std::vector<uint8_t> bytes(xml.begin(), xml.end());
    Execute("update SS_DOC set DISENO_LAZ = ? where COD_LOTE = '1'", {Variant::FromBytes(bytes)});
    zor::FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    transaction.StartTransaction();
    zor::FbStatement statement(&database_, &transaction);
    statement.SetSQL("select DISENO_LAZ from SS_DOC where COD_LOTE = '1'");
    statement.ExecQuery();
    EXPECT_EQ(statement.Fields(0).AsBytes(), bytes);
}

TEST_F(Schema, DictionaryEditorsScriptApplies) {
    // The text "Generar script" writes, run as a script on another database.
    const std::string script =
        "EXECUTE PROCEDURE Z_ACTU_ETIQ_TABLA 'SS_LOTE', 'Lotes de envío';\r\n"
        "UPDATE Z_DIC_TABLAS set TREE_VIEW = 'COD_PLAN' where NOMBRE = 'SS_LOTE';\r\n"
        "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO 'SS_LOTE', 'NOMBRE', 'Nombre del lote';\r\n"
        "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO 'SS_LOTE', 'DESCRIPCION', 'Descripción';\r\n"
        "UPDATE Z_DIC_CAMPOS SET OJEAR_SQL_SELECT='select CODIGO from T where N = ''O''''Brien''' "
        "WHERE NOMBRE_TABLA='SS_LOTE' AND NOMBRE_CAMPO='DESCRIPCION';\r\n"
        "COMMIT;\r\n";
    zor::RunScript(database_, "diccionario.sql", script);
    EXPECT_EQ(Rows("select DESCRIPCION, TREE_VIEW from Z_DIC_TABLAS where NOMBRE = 'SS_LOTE'"),
              (std::vector<Row>{{"Lotes de envío", "COD_PLAN"}}));
    EXPECT_EQ(Rows("select NOMBRE_CAMPO, ETIQUETA, OJEAR_SQL_SELECT from Z_DIC_CAMPOS where "
                   "NOMBRE_TABLA = 'SS_LOTE' "
                   "and NOMBRE_CAMPO in ('NOMBRE', 'DESCRIPCION') order by 1"),
              (std::vector<Row>{
                  {"DESCRIPCION", "Descripción", "select CODIGO from T where N = 'O''Brien'"},
                  {"NOMBRE", "Nombre del lote", "<null>"}}));
    // The form-definitions editor's tables, below a registered form.
    Execute("insert into Z_FORM (COD_APLICACION, CODIGO) values ('PDF', 'FORMLOTE')");
    Execute(
        "insert into Z_FORM_PESTANA (COD_APLICACION, COD_FORM, CODIGO) values ('PDF', 'FORMLOTE', "
        "'TSGENERAL')");
    Execute(
        "insert into Z_FORM_TABLA (COD_APLICACION, COD_FORM, CODIGO) values ('PDF', 'FORMLOTE', "
        "'CAB')");
    Execute(
        "insert into Z_FORM_CAMPO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, "
        "COD_FORM_PESTANA) "
        "values ('PDF', 'FORMLOTE', 'CAB', 'NOMBRE', 'TSGENERAL')");
    Execute("delete from Z_FORM where CODIGO = 'FORMLOTE'");
    EXPECT_EQ(Value("select count(*) from Z_FORM_PESTANA"), "0");
    EXPECT_EQ(Value("select count(*) from Z_FORM_TABLA"), "0");
}

TEST_F(Schema, TaskEmailToAndFromATemplate) {
    const char* copy = "execute procedure SS_TAREA_COPIAR_PLANTILLA(?, ?, ?, ?)";
    // Task to a new template: nothing was overwritten.
    EXPECT_EQ(Value(copy, {"1", 10000, "SEMANAL", "S"}), "N");
    EXPECT_EQ(
        Rows(
            "select EMAIL_ASUNTO, COD_SERVIDOR_SMTP from EMAIL_PLANTILLA where CODIGO = 'SEMANAL'"),
        (std::vector<Row>{{"Sus ventas de la semana", "PRINCIPAL"}}));
    // Template to a task that had a body: "S", and the task takes the template's texts.
    EXPECT_EQ(Value(copy, {"1", 10000, "MENSUAL", "N"}), "S");
    EXPECT_EQ(Rows("select EMAIL_ASUNTO, COD_EMAIL_PLANTILLA from SS_TAREA where COD_LOTE = '1'"),
              (std::vector<Row>{{"Su informe mensual", "MENSUAL"}}));
    EXPECT_THAT(ErrorOf(copy, {"1", 10000, "NO_EXISTE", "N"}),
                HasSubstr("No existe la plantilla NO_EXISTE"));
    EXPECT_THAT(ErrorOf(copy, {"1", 99999, "MENSUAL", "N"}), HasSubstr("No existe la tarea 99999"));
}

TEST_F(Schema, RecordingTheFieldsOfAList) {
    // Within one transaction: two fields recorded, then the recording closed.
    zor::FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    transaction.StartTransaction();
    zor::FbStatement statement(&database_, &transaction);
    statement.SetSQL(
        "execute procedure SS_INS_LISTA_DEST_CAMPOS(:LISTA, :CAMPO, :ETIQUETA, :CERRAR)");
    auto record = [&](Variant field, Variant label, const char* close) {
        statement.ParamByName("LISTA").SetValue("2");
        statement.ParamByName("CAMPO").SetValue(field);
        statement.ParamByName("ETIQUETA").SetValue(label);
        statement.ParamByName("CERRAR").SetValue(close);
        statement.ExecQuery();
    };
    record("CODIGO", "Cliente", "N");               // known: keeps the label the user gave
    record("POBLACION", "Población", "N");          // new
    record(Variant::Null(), Variant::Null(), "S");  // RAZON_SOCIAL and CORREO_E were not recorded
    transaction.Commit();
    EXPECT_EQ(Rows("select NOMBRE_CAMPO_DSET, ETIQUETA from SS_LISTA_DEST_CAMPOS where COD_LISTA = "
                   "'2' order by 1"),
              (std::vector<Row>{{"CODIGO", "Código"}, {"POBLACION", "Población"}}));
}

}  // namespace

#pragma once
// Header only. SELECT statements of the application's forms and framework,
// over the demo database's objects: the corpus the SELECT analysis is checked
// and measured with.

namespace zor::test {

// SELECTs of the application's forms and framework, as written there.
inline const char* const kSelectCorpus[] = {
    "select a.EJEC_NOMBRE, a.EJEC_VERSION from EJECUTABLES a left join Z_CONTROL_VERSION b on "
    "a.DEPENDE_DE_VERSION "
    "= b.NOMBRE where upper(a.EJEC_NOMBRE) = :ejecNombre and ((a.DEPENDE_DE_VERSION is null) or "
    "(b.NOMBRE is not "
    "null))",
    "select S_PUERTO from UT_GET_PUERTOS_ESCUCHA",
    "select COD_APLICACION from Z_CONEXION where ID_CONEXION = CURRENT_CONNECTION",
    "select CODIGO from USUARIO where CODIGO = :CODIGO",
    "select a.NOMBRE, a.NOMBRE_CORTO, a.CIF_NIF, a.TELEFONO, a.CORREO_E, a.CLAVE_INSTALACION, "
    "a.CLAVE_INSTALACION_GRUPO, a.DIVISA, b.SERVIDOR_SMTP, b.SERVIDOR_SINC_TPV, c.CODIGO as "
    "COD_USUARIO from EMPRESA "
    "a join EMPRESA_COMUNICACION b on a.CODIGO = b.CODIGO left join USUARIO c on c.CODIGO = USER",
    "select max(NOMBRE), CAST('NOW' AS TIMESTAMP) from Z_CONTROL_VERSION where left(NOMBRE, 5) "
    "between '00000' and "
    "'99999'",
    "select * from Z_FORM where COD_APLICACION = :COD_APLICACION and CODIGO = :CODIGO",
    "select * from Z_FORM_COMPONENT where COD_APLICACION = :COD_APLICACION and COD_FORM = "
    ":COD_FORM and CODIGO = "
    ":CODIGO",
    "select * from Z_FORM_TABLA where COD_FORM = :COD_FORM",
    "select a.ID, a.COD_APLICACION, a.COD_FORM, a.COD_FORM_COMPONENT, a.COMANDO_CRUDO, "
    "a.NOMBRE_TABLA, a.SQL, "
    "a.SOLO_LECTURA, a.MOSTRAR_TODO, b.ES_INFORME, b.ES_CABLINDET from Z_COMANDO a join Z_CONEXION "
    "c on "
    "((a.COD_APLICACION = c.COD_APLICACION) or (a.COD_APLICACION is null)) and c.ID_CONEXION = "
    "CURRENT_CONNECTION "
    "left join Z_FORM_TIPO b on a.COD_FORM_TIPO = b.CODIGO order by a.ID ",
    "select * from Z_GET_MENUS(null) ",
    "select CODIGO from VW_TPV_INFORME_FR where CODIGO = :COD_INFORME ",
    "select 1, CODIGO from VW_TPV_INFORME_FR where ID_COMANDO = :ID_COMANDO union select 2, CODIGO "
    "from "
    "VW_TPV_INFORME_FR where COD_FORM = :COD_FORM order by 1 ",
    // The dictionary-table form's select, over the columns this schema keeps.
    "Select A.NOMBRE, A.DESCRIPCION, A.GRAN_TABLA, \r\nA.PROTEGER_NO_NULO, \r\nA.TREE_VIEW, \r\n"
    "A.SEPARAR_PROC, A.CAMPO_FILTRAR\r\nFrom Z_DIC_TABLAS A",
    "Select A.TABLA, A.RECTIFICATIVO, A.COD_SISTEMA\r\nFrom XJ4_NUMERACION_TABLAS A\r\nOrder By "
    "A.TABLA",
    "Select A.COD_EMPRESA, A.TABLA, A.RECTIFICATIVO, A.ANNO, A.MES, \r\nA.SIMULACION, A.NUMERO\r\n"
    "From XJ4_NUMERACION_CONTADOR A\r\nJoin EMPRESA B On A.COD_EMPRESA = B.CLAVE_INSTALACION\r\n"
    "Join TPV_DATOS_CONEXION C On C.ID_CONEXION = \r\nCURRENT_CONNECTION And C.SIMULACION = "
    "A.SIMULACION",
    "Select A.ID_CONEXION, A.USUARIO, A.COD_APLICACION, A.IP, A.PUERTO_MENSAJES, A.NOMBRE_MAQUINA, "
    "\r\n"
    "A.NOMBRE_USUARIO_PC, A.FECHA_CREADO, A.FECHA_ACTIVADO, A.TRACE From Z_CONEXION A\r\n"
    "Where A.ID_CONEXION = CURRENT_CONNECTION",
    "select SS_USAR_FP_REPORT from Z_DATABASE rows 1",
    "Select * From SS_LOTE A order by A.CODIGO",
    "Select *\r\nFrom SS_TAREA A\r\nwhere A.COD_LOTE = :\"Cab.CODIGO\"\r\norder by A.NRO_LINEA",
    "Select *\r\nFrom SS_LOTE_EXCLUSIVO A\r\nwhere A.COD_LOTE = :\"Cab.CODIGO\"\r\norder by "
    "A.COD_LOTE_EX",
    "Select *\r\nFrom SS_DOC A\r\nwhere A.COD_LOTE = :COD_LOTE\r\nand A.NRO_LIN_TAREA = "
    ":NRO_LIN_TAREA",
    "select NRO_LINEA, CONTENIDO from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = :COD_LOTE and "
    "NRO_LIN_TAREA = "
    ":NRO_LIN_TAREA and NOMBRE_FICHERO = :NOMBRE_FICHERO rows 1",
    "select coalesce(max(NRO_LINEA) + 10000, 10000) from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = "
    ":COD_LOTE and "
    "NRO_LIN_TAREA = :NRO_LIN_TAREA",
    "select a.NOMBRE, a.DESCRIPCION, b.RDB$DESCRIPTION as \"Descripción\"\r\nfrom Z_DIC_TABLAS "
    "a\r\n"
    "join RDB$PROCEDURES b on b.RDB$PROCEDURE_NAME = a.NOMBRE\r\nwhere b.RDB$PROCEDURE_TYPE = "
    "1\r\norder by 1",
    "select ETIQUETA from Z_DIC_CAMPOS where NOMBRE_TABLA = :NOMBRE_TABLA and NOMBRE_CAMPO = "
    ":NOMBRE_CAMPO",
    "Select *\r\nFrom SS_LISTA_DEST\r\norder by CODIGO",
    "SELECT * FROM TERCERO",
    "select a.CODIGO, a.NOMBRE from SS_LOTE a join SS_TAREA b on a.CODIGO = b.COD_LOTE and "
    "b.COD_LISTA_DEST = "
    ":COD_LISTA_DEST and a.CONFIRMADO = 'S' group by a.CODIGO, a.NOMBRE",
    "Select * From SS_PLAN_CAB A",
    "select * from SS_SEL_PLAN_EJEC_N(:\"Cab.CODIGO\", :FECHA_ULT_EJEC, 6)",
    "Select * \r\nFrom SS_RESULTADO A\r\nOrder By A.ID desc\r\n",
    // Statements the demo company keeps in its data: a recipient list's
    // select and a document's command.
    "select CODIGO, RAZON_SOCIAL, CORREO_E from TERCERO where TIPO = 'CL'",
    "select * from SS_DEMO_VENTAS(:DESDE, :HASTA)",
    // Unqualified columns over several FROM items, found by the lookup.
    "select NOMBRE_CORTO, SERVIDOR_SMTP, NOMBRE from EMPRESA a join EMPRESA_COMUNICACION b on "
    "a.CODIGO = b.CODIGO",
    "select p.*, l.NOMBRE from SS_SEL_PLAN_EJEC_N('X', null, 2) p, SS_LOTE l",
};

}  // namespace zor::test

/*
 * Turns dictionary settings held in memory into one SQL text, without touching a database. Tables
 * are taken in the order given, each table's own settings before those of its columns, and the
 * COMMIT closes the text. An unset value gives no statement, so running the script leaves what the
 * target database has there.
 */
#include "framework/admin/scriptdiccionario.h"

namespace zor {

namespace {

constexpr const char* kFin = ";\r\n";

// The WHERE of a column's statements.
std::string DondeCampo(const TDicCampoScript& campo) {
    return " WHERE NOMBRE_TABLA=" + LiteralSQL(campo.NombreTabla) + " AND NOMBRE_CAMPO=" + LiteralSQL(campo.NombreCampo);
}

// "UPDATE Z_DIC_CAMPOS SET COLUMN=value WHERE ..." of one column setting.
std::string SetCampo(const TDicCampoScript& campo, const std::string& asignacion) {
    return "UPDATE Z_DIC_CAMPOS SET " + asignacion + DondeCampo(campo) + kFin;
}

// Etiqueta and Posicion are tested for NULL and the other texts for being empty: an empty label or
// a position 0 still gives a statement, an empty help text does not.
void AgregarCampo(std::string& script, const TDicCampoScript& campo) {
    if (campo.Etiqueta)
        script += "EXECUTE PROCEDURE Z_ACTU_ETIQ_CAMPO " + LiteralSQL(campo.NombreTabla) + ", " +
                  LiteralSQL(campo.NombreCampo) + ", " + LiteralSQL(*campo.Etiqueta) + kFin;
    if (!campo.OjearTabla.empty()) script += SetCampo(campo, "OJEAR_TABLA=" + LiteralSQL(campo.OjearTabla));
    if (!campo.OjearSqlSelect.empty())
        script += SetCampo(campo, "OJEAR_SQL_SELECT=" + LiteralSQL(campo.OjearSqlSelect));
    if (campo.Posicion) script += SetCampo(campo, "POSICION=" + std::to_string(*campo.Posicion));
    if (!campo.Ayuda.empty()) script += SetCampo(campo, "AYUDA=" + LiteralSQL(campo.Ayuda));
    if (!campo.OjearDesc.empty()) script += SetCampo(campo, "OJEAR_DESC=" + LiteralSQL(campo.OjearDesc));
    // Both flags go into one statement as soon as either is "S"; with "N" in both, nothing is
    // written.
    if (campo.Visible == "S" || campo.SoloLectura == "S")
        script += SetCampo(campo, "VISIBLE=" + LiteralSQL(campo.Visible) + ", SOLO_LECTURA=" + LiteralSQL(campo.SoloLectura));
    if (!campo.Descripcion.empty()) script += SetCampo(campo, "DESCRIPCION=" + LiteralSQL(campo.Descripcion));
}

void AgregarTabla(std::string& script, const TDicTablaScript& tabla) {
    if (!tabla.Descripcion.empty())
        script += "EXECUTE PROCEDURE Z_ACTU_ETIQ_TABLA " + LiteralSQL(tabla.Nombre) + ", " +
                  LiteralSQL(tabla.Descripcion) + kFin;
    const std::pair<const char*, const std::string*> ajustes[] = {
        {"TREE_VIEW", &tabla.TreeView}, {"SEPARAR_PROC", &tabla.SepararProc}, {"CAMPO_FILTRAR", &tabla.CampoFiltrar}};
    // TREE_VIEW "S" of table CLIENTES gives UPDATE Z_DIC_TABLAS set TREE_VIEW = 'S' where NOMBRE =
    // 'CLIENTES'.
    for (const auto& [columna, valor] : ajustes)
        if (!valor->empty())
            script += std::string("UPDATE Z_DIC_TABLAS set ") + columna + " = " + LiteralSQL(*valor) +
                      " where NOMBRE = " + LiteralSQL(tabla.Nombre) + kFin;
    for (const TDicCampoScript& campo : tabla.Campos) AgregarCampo(script, campo);
}

}  // namespace

// The text d'Or becomes 'd''Or'. Going byte by byte suffices in UTF-8, where the quote's byte does
// not occur inside a longer character.
std::string LiteralSQL(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        result += c;
        if (c == '\'') result += '\'';
    }
    return result + "'";
}

// Without tables the script is just the COMMIT.
std::string ScriptDiccionario(const std::vector<TDicTablaScript>& tablas) {
    std::string script;
    for (const TDicTablaScript& tabla : tablas) AgregarTabla(script, tabla);
    return script + "COMMIT" + kFin;
}

}  // namespace zor

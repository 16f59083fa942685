#pragma once
// The script of the data dictionary's settings ("Generar script" of the
// dictionary editor): statements that apply the tables' and columns'
// labels, lookups, positions, help and visibility to another database,
// each followed by ";" and CRLF, and a closing COMMIT. Every text value
// goes into its literal with its single quotes doubled.

#include <optional>
#include <string>
#include <vector>

namespace zor {

// A column's settings as Z_DIC_CAMPOS has them; nullopt is NULL.
struct TDicCampoScript {
    std::string NombreTabla;
    std::string NombreCampo;
    std::optional<std::string> Etiqueta;
    std::string OjearTabla;
    std::string OjearSqlSelect;
    std::optional<int> Posicion;
    std::string Ayuda;
    std::string OjearDesc;
    std::string Visible;
    std::string SoloLectura;
    std::string Descripcion;
};

// A table's settings as Z_DIC_TABLAS has them, with its columns.
struct TDicTablaScript {
    std::string Nombre;
    std::string Descripcion;
    std::string TreeView;
    std::string SepararProc;
    std::string CampoFiltrar;
    std::vector<TDicCampoScript> Campos;
};

// The text in single quotes, each of its single quotes doubled.
std::string LiteralSQL(const std::string& text);

std::string ScriptDiccionario(const std::vector<TDicTablaScript>& tablas);

}  // namespace zor

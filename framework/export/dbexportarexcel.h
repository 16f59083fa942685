#pragma once
// The work of the generic actions "Exportar a hoja de cálculo" and
// "Importar de hoja de cálculo" of the main data module: the dataset the
// user looks at written into a file he names (proposed in the export
// folder), then the result dialog over the active form.

namespace zor {

class TDMPrincipal;

inline constexpr const char* kFiltroExportacion =
    "Hoja de cálculo|*.xls;*.xlsx;*.odf|Fichero SYLK|*.slk|Comma separated values|*.csv|Todos los ficheros|*.*";
inline constexpr const char* kSinCarpetaExportacion =
    "Por favor, define antes la carpeta preferida de exportación en las opciones del programa.";

// Only with a focused open dataset (else false: not handled). Asks for the
// file, writes it (datasetexport.h) and, when the active form is a
// framework form, opens the result dialog over it. True: handled, also
// when the user cancels the file dialog.
bool DBExportarExcel(TDMPrincipal& principal);

// Importing a spreadsheet is not offered: raises "Función
// TDMPrincipal.DBImportarExcelExecute no soportada.".
[[noreturn]] void DBImportarExcel();

}  // namespace zor

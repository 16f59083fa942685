#pragma once
// The handlers of the generic actions, one per action of the main data
// module's list (zoractions.h), and their table. The table is handed to the
// data modules when the program starts (definicionacciones.cpp).

namespace zor {

class TDMPrincipal;

// --- the handlers (one per action) -------------------------------------------

// Records and their editing (accionesdbedit.cpp).
bool DBInsertarExecute(TDMPrincipal& principal);
bool DBInsertarHijoExecute(TDMPrincipal& principal);
bool DBBorrarExecute(TDMPrincipal& principal);
bool DBPrimeroExecute(TDMPrincipal& principal);
bool DBAnteriorExecute(TDMPrincipal& principal);
bool DBSiguienteExecute(TDMPrincipal& principal);
bool DBUltimoExecute(TDMPrincipal& principal);
bool DBEscapeExecute(TDMPrincipal& principal);

// Filters, sorting, record zoom and the spreadsheet (accionesfiltros.cpp).
bool DBFiltrarExecute(TDMPrincipal& principal);
bool DBMostrarTodoExecute(TDMPrincipal& principal);
bool DBInformacionFiltroExecute(TDMPrincipal& principal);
bool DBOrdenarASCExecute(TDMPrincipal& principal);
bool DBOrdenarDESCExecute(TDMPrincipal& principal);
bool DBOrdenarCLEARExecute(TDMPrincipal& principal);
bool DBInfoRegistroExecute(TDMPrincipal& principal);
bool DBExportarExcelExecute(TDMPrincipal& principal);
bool DBImportarExcelExecute(TDMPrincipal& principal);

// Totals (accionestotales.cpp).
bool DBTotalesExecute(TDMPrincipal& principal);

// Lookups, record sheet and list (accionesojear.cpp).
bool DBListaExecute(TDMPrincipal& principal);
bool DBOjearExecute(TDMPrincipal& principal);
bool DBOjearFiltrarExecute(TDMPrincipal& principal);
bool DBFichaExecute(TDMPrincipal& principal);

// The active form, the clipboard, files and the application
// (accionesgenerales.cpp).
bool SalirExecute(TDMPrincipal& principal);
bool CopiarExecute(TDMPrincipal& principal);
bool PegarExecute(TDMPrincipal& principal);
bool CortarExecute(TDMPrincipal& principal);
bool AceptarExecute(TDMPrincipal& principal);
bool CancelarExecute(TDMPrincipal& principal);
bool ImprimirExecute(TDMPrincipal& principal);
bool PreliminarExecute(TDMPrincipal& principal);
bool ImportarExecute(TDMPrincipal& principal);
bool ExportarExecute(TDMPrincipal& principal);
bool AbrirExecute(TDMPrincipal& principal);
bool GuardarExecute(TDMPrincipal& principal);
bool GuardarComoExecute(TDMPrincipal& principal);

// Moving the focus (accionesnavegacion.cpp).
bool NavCtrlPgDownExecute(TDMPrincipal& principal);
bool NavCtrlPgUpExecute(TDMPrincipal& principal);
bool NavAbajoExecute(TDMPrincipal& principal);
bool NavArribaExecute(TDMPrincipal& principal);
bool NavIzquierdaExecute(TDMPrincipal& principal);
bool NavDerechaExecute(TDMPrincipal& principal);
bool NavIntroExecute(TDMPrincipal& principal);

// The framework grid's tools (accionesrejilla.cpp).
bool DBCopiarAnteriorExecute(TDMPrincipal& principal);
bool GridBuscarExecute(TDMPrincipal& principal);
bool GridFiltrarRapidoExecute(TDMPrincipal& principal);
bool GridColumnasExecute(TDMPrincipal& principal);

}  // namespace zor

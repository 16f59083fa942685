#pragma once
// ZorActions, the generic actions of the main data module: record
// navigation, insert, delete, cancel, filter, sort, totals, record zoom,
// spreadsheet export, clipboard, accept and cancel of the active form,
// field-to-field navigation, grid tools and exit. Menus, tool bars and the
// forms' key handler run them by name; each works on what has the focus
// (control, data source, dataset, field) as the module's lookups find it.
//
// Every action is a QAction of the module (caption, hint, shortcut shown,
// "category" property) and one handler "<name>Execute" that answers whether
// it handled the request: a request not handled lets the key go on to the
// control.

#include <QObject>

#include <string>
#include <vector>

#include "accionesgenericas.h"

class QAction;

namespace zor {

class TDMPrincipal;

// One handler: true when it did its work (the handled flag).
using TAccionExecute = bool (*)(TDMPrincipal& principal);

struct TDefAccion {
    const char* Name;
    const char* Category;  // "DBEdit", "General", "Navigation", "GridEdit"
    const char* Caption;
    const char* Hint;
    widgets::TShortCut ShortCut;
    TAccionExecute Execute;
};

// The 46 actions in the order of the action list.
const std::vector<TDefAccion>& DefinicionAcciones();

class TZorActions : public QObject {
public:
    // Makes the QActions as children of the module; a triggered QAction runs
    // its handler under the application's exception guard.
    explicit TZorActions(TDMPrincipal& principal);

    const std::vector<ZorAction>& Lista() const { return lista_; }
    // The action of that name, or null.
    QAction* Accion(const std::string& name) const;
    // Runs the handler of the action; its exceptions pass on. An unknown
    // name is not handled.
    bool EjecutarAccion(const std::string& name);

private:
    TDMPrincipal& principal_;
    std::vector<ZorAction> lista_;
};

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

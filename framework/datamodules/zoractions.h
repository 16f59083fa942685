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

#include "framework/base/accionesgenericas.h"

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

// The table of the actions, in the order of the action list. Their handlers
// work on the grids, trees, dialogs and forms of the layers above this one
// (framework/actions), which hands the table over at start-up
// (RegistrarDefinicionAcciones), before any main module is made. Empty until
// then.
using TDefinicionAcciones = const std::vector<TDefAccion>& (*)();
void RegistrarDefinicionAcciones(TDefinicionAcciones definicion);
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

}  // namespace zor

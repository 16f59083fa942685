// The actions of the framework grid with the focus: copy from the previous
// record, find, quick filter and the column dialog.

#include "framework/actions/definicionacciones.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/gridbuscar.h"
#include "framework/dialogs/gridcolumnas.h"
#include "framework/grid/zordbgrid.h"

namespace zor {

namespace {

bool EnRejilla(TDMPrincipal& principal, void (*work)(grid::TZorDBGrid&)) {
    auto* grid = dynamic_cast<grid::TZorDBGrid*>(principal.GetControlFoco());
    if (grid == nullptr) return false;
    work(*grid);
    return true;
}

}  // namespace

bool DBCopiarAnteriorExecute(TDMPrincipal& principal) {
    return EnRejilla(principal, [](grid::TZorDBGrid& grid) { grid.CopiarAnterior(); });
}
bool GridBuscarExecute(TDMPrincipal& principal) {
    return EnRejilla(principal, [](grid::TZorDBGrid& grid) { BuscarEnRejilla(grid); });
}
bool GridFiltrarRapidoExecute(TDMPrincipal& principal) {
    return EnRejilla(principal, [](grid::TZorDBGrid& grid) { grid.FiltrarRapido(); });
}
bool GridColumnasExecute(TDMPrincipal& principal) {
    return EnRejilla(principal, [](grid::TZorDBGrid& grid) { OrdenarColumnas(grid); });
}

}  // namespace zor

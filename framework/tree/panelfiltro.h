#pragma once
// The filter panel above a grid: a read-only grid over the lookup table of
// the grid's filter field (the dictionary's CampoFiltrar and its OjearTabla).
// Picking a row there filters the grid to that category 300 ms after the
// last move. The panel owns the lookup table, its source and the deferred
// filter; the form decides whether the panel is wanted (its menu switch)
// and hands in what it keeps (transaction, stored sizes, re-entry guard).

#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "database/zordatasource.h"
#include "database/zoribtable.h"
#include "framework/tree/arbolcategorias.h"
#include "platform/widgets/docklayout.h"

namespace zor::tree {

// The grid's filter field when its dataset's dictionary names one that has
// a lookup table; null otherwise (also without an open Firebird dataset).
Field* CampoFiltroConTabla(const grid::TZorDBGrid* grid);

class TPanelFiltro : public widgets::DockPanel {
public:
    // The panel, its grid and lookup table for the main grid, on the
    // grid's parent; the table is opened on the transaction.
    TPanelFiltro(grid::TZorDBGrid* mainGrid, const std::string& lookupTable, FbTransaction& transaction,
                 widgets::TimerSource& timers, const bool& formBusy,
                 std::function<void(TZorDataSource&, Field&, DataSet&)> apply);
    ~TPanelFiltro() override;

    grid::TZorDBGrid* GridFiltro() const { return gridFiltro_; }
    TZorIBTable& Tabla() { return tabla_; }
    // Moves the lookup table to the row of the main record's values
    // (without starting the deferred filter); whether it moved.
    bool Sincronizar(Field& filterField);

private:
    // The deferred filter's end: filters the main grid by the current row.
    void Aplicar();

    QPointer<grid::TZorDBGrid> mainGrid_;
    grid::TZorDBGrid* gridFiltro_;
    TZorIBTable tabla_;
    TZorDataSource fuente_;
    const bool& formBusy_;
    std::function<void(TZorDataSource&, Field&, DataSet&)> apply_;
    FiltroDiferido filtro_;
    bool siguiendo_ = false;  // moving the table ourselves: no deferred filter
};

struct OpcionesPanelFiltro {
    // The stored value of a name (the panel's name + ".Height"), if any.
    std::function<std::optional<int>(const std::string& name)> LeerTamano;
    FbTransaction* Transaccion = nullptr;
    widgets::TimerSource* Temporizadores = nullptr;
    // The form's re-entry guard, held while the panel is built or a filter
    // applied.
    const bool* Ocupado = nullptr;
    // Filters the main grid's source by the lookup row (the form's
    // AplicarFiltroLookup).
    std::function<void(TZorDataSource&, Field&, DataSet&)> Aplicar;
    // For the category tree of the filter grid.
    OpcionesArbol Arbol;
};

// Shows (wanted) or hides the grid's filter panel and its splitter, making
// them on first need, and moves the lookup table to the main record's
// category, filtering the main grid at once. Nothing when the grid has no
// filter field with a lookup table or stands where no panel fits.
TPanelFiltro* MontarPanelFiltro(grid::TZorDBGrid* grid, bool wanted, const OpcionesPanelFiltro& opciones);

}  // namespace zor::tree

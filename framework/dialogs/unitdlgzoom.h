#pragma once
// The record zoom: the current record of a dataset as a list of field
// names, values and internal names, in the framework grid over a memory
// table.

#include <string>

#include "framework/ui/unitdlgbase.h"

namespace zor {

class DataSet;
class TZorDataSource;
class TZorMemoryTable;

namespace grid {
class TZorDBGrid;
}

class TDlgZoom : public TDlgBase {
public:
    explicit TDlgZoom(QWidget* owner);

    TZorMemoryTable& Lista() { return lista_; }
    grid::TZorDBGrid* ZorDBGrid1() const { return grid_; }
    // Opens Lista with one record per field of the dataset, on the first.
    void Cargar(const DataSet& dataSet);

private:
    TZorMemoryTable& lista_;
    TZorDataSource& ds_;
    grid::TZorDBGrid* grid_;
};

// "Zoom - " and the query's statement (its lines joined), else the table.
std::string TituloZoom(const DataSet& dataSet);

// Shows the current record of the dataset in the zoom dialog.
void ZoomRegistro(DataSet* dataSet);

}  // namespace zor

#pragma once
// The filters dialog: every filter of a data source as a row of field (a
// pick list of the fields' display names) and condition, to edit, add or
// drop; on acceptance the source takes the rows as its whole set of
// filters.

#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "framework/ui/unitdlgbase.h"

class QTableWidget;

namespace zor {

class TZorDataSource;

class TDlgFiltros : public TDlgBase {
public:
    static constexpr int kFilasIniciales = 10;

    explicit TDlgFiltros(QWidget* owner);

    QTableWidget* Lista() const { return lista_; }
    // The pick list of column 0.
    void SetCampos(std::vector<std::string> displayNames);
    const std::vector<std::string>& Campos() const { return campos_; }

private:
    // Emptying a field cell empties its condition.
    void ListaSetEditText(int row, int column);

    QTableWidget* lista_;
    std::vector<std::string> campos_;
};

// Shows the filters of the source; on OK its filters (and the linked
// source's) become the rows that name a field.
void MostrarFiltros(TZorDataSource* source);

}  // namespace zor

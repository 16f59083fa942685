#pragma once
// The grid's column dialog: the columns in their order, each with a box that
// shows or hides it; "Subir" and "Bajar" move the selected column. On
// acceptance the grid takes that order and visibility as its own columns,
// bound to their fields by name, so they stay when the dataset is opened
// again.

#include "framework/ui/unitdlgbase.h"

class QListWidget;
class QPushButton;

namespace zor::grid {

class TZorDBGrid;

class TDlgColumnasRejilla : public TDlgBase {
public:
    TDlgColumnasRejilla(TZorDBGrid& grid, QWidget* owner);

    QListWidget* Lista() const { return lista_; }
    QPushButton* BtnSubir() const { return btnSubir_; }
    QPushButton* BtnBajar() const { return btnBajar_; }
    // Gives the grid the columns as the list holds them.
    void AplicarColumnas();

private:
    void Mover(int step);

    TZorDBGrid& grid_;
    QListWidget* lista_;
    QPushButton* btnSubir_;
    QPushButton* btnBajar_;
};

// Shows the column dialog; true when the grid took new columns.
bool OrdenarColumnas(TZorDBGrid& grid);

}  // namespace zor::grid

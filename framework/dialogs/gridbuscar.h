#pragma once
// The grid's find dialog: a column and a text; "Buscar" moves the grid's
// dataset to the next record after the current one whose value in that
// column shows the text (letters compared without regard to case) and
// leaves the dialog open for the next search. A search that finds nothing
// says so and leaves the record where it was.

#include <string>

#include "framework/ui/unitdlgbase.h"

class QComboBox;
class QLineEdit;

namespace zor::grid {

class TZorDBGrid;

inline constexpr const char* kTextoNoEncontrado = "No se ha encontrado el texto.";

class TDlgBuscarRejilla : public TDlgBase {
public:
    TDlgBuscarRejilla(TZorDBGrid& grid, QWidget* owner);

    QComboBox* CBColumna() const { return cbColumna_; }
    QLineEdit* EdtTexto() const { return edtTexto_; }
    // True when a record was found (and became the current one).
    bool BuscarSiguiente();

private:
    TZorDBGrid& grid_;
    QComboBox* cbColumna_;
    QLineEdit* edtTexto_;
};

// Shows the find dialog over the grid, its column preset to the selected one.
void BuscarEnRejilla(TZorDBGrid& grid);

}  // namespace zor::grid

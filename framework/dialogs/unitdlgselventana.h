#pragma once
// The window picker: the open windows of the program by title, sorted
// ignoring case, never itself. The main window's window-list item shows it
// modally, reads VENTANA_NOMBRE of the current row after OK and brings that
// window to the front.

#include <string>

#include "framework/dialogs/unitdlginput.h"

namespace zor {

namespace grid {
class TZorDBGrid;
}

class TDlgSelVentana : public TDlgInput {
public:
    explicit TDlgSelVentana(QWidget* owner);

    grid::TZorDBGrid* ZorDBGrid1() const { return grid_; }
    // Fills the table with the windows shown now.
    void DoAbrirDatasets() override;
    // The chosen window's object name (VENTANA_NOMBRE of the current row).
    std::string VentanaElegida() const;

private:
    grid::TZorDBGrid* grid_;
};

// Shows the picker; the chosen window's object name, empty when cancelled.
std::string SeleccionarVentana(QWidget* owner);

}  // namespace zor

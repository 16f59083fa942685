#pragma once
// The company choice: SeleccionarEmpresa lists the installations of the
// options in TDlgSelEmpresa when there are several, and the dialog can put a
// desktop shortcut for the selected one on the user's desktop.

#include <QPushButton>

#include <string>

#include "framework/dialogs/unitdlginput.h"

class QListWidget;

namespace zor {

class TZorInstalacion;
class TZorInstalaciones;

class TDlgSelEmpresa : public TDlgInput {
public:
    TDlgSelEmpresa(QWidget* owner, const std::string& nombreApp);

    QListWidget* LBEmpresas() const { return lbEmpresas_; }
    QPushButton* BtnCrearIcono() const { return btnCrearIcono_; }
    // Fills the list, one item per entry, and selects the first.
    void Llenar(const TZorInstalaciones& entries);
    // The selected item's entry, or null.
    const TZorInstalacion* Seleccionada() const;
    // Writes the desktop shortcut of the selected installation.
    void BtnCrearIconoClick();

private:
    std::string nombreApp_;
    QListWidget* lbEmpresas_;
    QPushButton* btnCrearIcono_;
};

// The text of an installation in the list: its key, or "KEY: Company" when
// the company name is given and differs from the key.
std::string TextoEmpresa(const TZorInstalacion& entry);

// The chosen installation's key; empty when there is none or the user
// cancelled. One installation is chosen without asking.
void SeleccionarEmpresa(const TZorInstalaciones& entries, const std::string& nombreApp, std::string& clave);

}  // namespace zor

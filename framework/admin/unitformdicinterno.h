#pragma once
// TFormDicInterno, the data dictionary's editor: the header grid holds the
// tables, views and procedures of Z_DIC_TABLAS, the lines the columns of
// the current one (Z_DIC_CAMPOS). "Generar script" puts a script of the
// dictionary's settings on the clipboard, "Abrir" opens the data of the
// current table or procedure, "Numeraciones" its numbering series. The
// header's height is kept beside the window placement.

#include <string>
#include <vector>

#include "framework/admin/scriptdiccionario.h"
#include "framework/forms/unitformcablindet.h"

class QAction;

namespace zor {

namespace widgets {
class DockSplitter;
}

class TFormDicInterno : public TFormCabLinDet {
public:
    static constexpr const char* kNoDevuelveCampos = " no devuelve campos";
    static constexpr const char* kTipoDesconocido = "No se reconoce el tipo (tabla o proc.) de ";
    // The least height of the header panel, stored and restored.
    static constexpr int kAlturaMinimaCab = 10;

    explicit TFormDicInterno(QWidget* owner);

    grid::TZorDBGrid* GridCabGeneral;
    widgets::DockSplitter* Splitter1;
    QAction* Numeraciones1;

    // "Generar script": the script of every table's settings to the
    // clipboard; the database is not changed.
    void Calcular1Click();
    // "Abrir": the current table or view in a read-only grid, the current
    // procedure in the query/report form.
    void Confirmar1Click();
    // "Numeraciones": the numbering series of the current table.
    void Numeraciones1Click();
    // The header's settings and columns, every table from the first.
    std::vector<TDicTablaScript> LeerDiccionario();

    // The stored header height ("PanelCab.Height"), at least 10; a missing
    // value keeps the current height.
    void RestaurarAlturaCab();
    void GuardarAlturaCab();
    void AjustarPaneles() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool HayTabla() const;
};

// Registers the form under "TFormDicInterno".
void RegistrarFormDicInterno();

}  // namespace zor

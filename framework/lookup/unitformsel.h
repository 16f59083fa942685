#pragma once
// TFormSel, the base of the lookup windows: a data-entry form opened for one
// field of another form (the target field). When it closes with a result it
// writes into that field the chosen row's value, the values of several
// chosen rows, or the path of a value in a tree, and posts the target: at
// once, or through the owner form (UWM_POSTDATASET) after the lookup is
// gone. Rows marked "NO_F6" (or "S_NO_F6") = "S" may not be chosen.

#include <string>

#include "framework/forms/unitformchild.h"

namespace zor {

class DataSet;
class Field;
struct TreeViewFields;
class Variant;

namespace grid {
class TZorDBGrid;
}

// "Este elemento no puede seleccionarse, pruebe con otro o consulte con el
// administrador de su sistema o con el servicio técnico"
extern const char* const kElementoNoSeleccionable;

class TFormSel : public TFormChild {
public:
    explicit TFormSel(QWidget* owner);
    // Asks the owner form to post the target when a selection was written
    // for it to post.
    ~TFormSel() override;

    Field* CampoDestino() const { return campoDestino_; }
    const std::string& NombreCampoDestino() const { return nombreCampoDestino_; }
    DataSet* DataSetDestino() const { return dataSetDestino_; }
    // The same field again changes nothing; null forgets the target.
    void SetCampoDestino(Field* field);
    // The grid whose selected rows make a multiple selection; set by the
    // descendant that owns the grid.
    grid::TZorDBGrid* GridSeleccion = nullptr;

    void FormCreate() override;
    // Also outside a modal run the result is kept, so that the close knows
    // whether the lookup was accepted or cancelled.
    void Aceptar() override;
    void Cancelar() override;
    // Writes the selection into the target field (nothing after a cancel);
    // false when nothing was written. The close has the target posted.
    bool DevolverSeleccion();
    // Enter on the first column of the selection grid accepts the lookup,
    // unless the grid's dataset is inserting.
    void FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                      bool& spare) override;

protected:
    // The target field found again by its name (a reconnection makes it
    // anew); null when its dataset no longer has it.
    Field* CampoDestinoReencontrado();
    // The closing sequence, then the selection, then OnBeforeClose.
    void DoClose(TCloseAction& action) override;
    void AlPerderConexionAlAceptar() override;
    bool CerrarSinConexion() override;

private:
    // The value of the result field for the lookup's current row: the
    // value itself, or with a tree the path of codes from its root.
    Variant ValorFila(DataSet& lookup, Field& result, const std::string& pathDelimiter,
                      const TreeViewFields& tree);
    void PrepararDestino();
    // Posts the target, or has the owner form post it once this window is
    // gone.
    void PublicarDestino();
    bool Cancelado() const;

    Field* campoDestino_ = nullptr;
    std::string nombreCampoDestino_;
    DataSet* dataSetDestino_ = nullptr;
    // The target, once written for the owner form to post.
    Field* campoPostDiferido_ = nullptr;
    // The selection went into the target before the window closed (its
    // Aceptar met a lost connection).
    bool seleccionDevuelta_ = false;
    // The user did not connect again after the selection went into the
    // target: it stays there in edit, not posted.
    bool destinoSinPublicar_ = false;
};

}  // namespace zor

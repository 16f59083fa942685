// The record actions: insert, delete, the four moves and escape, on the
// dataset of the focused control.

#include <QPointer>
#include <QWidget>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/actions/definicionacciones.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

constexpr const char* kEliminarRegistro = "¿Eliminar registro?";

// The open dataset of the focused control, or null.
DataSet* DataSetEnfocado(TDMPrincipal& principal) {
    DataSource* source = principal.GetDataSourceActivo();
    return principal.DataSetActivo(source) ? source->GetDataSet() : nullptr;
}

bool RejillaSoloLectura(QWidget* control) {
    auto* grid = dynamic_cast<grid::TZorDBGrid*>(control);
    return grid != nullptr && grid->ReadOnly();
}

bool RejillaSinInsercion(QWidget* control) {
    auto* grid = dynamic_cast<grid::TZorDBGrid*>(control);
    return grid != nullptr && (grid->ReadOnly() || grid->DisableInsert);
}

// Switches a framework data source's auto-post off for its lifetime and
// gives it back as it was, whatever way the insert ends.
class AutoPostApagado {
public:
    explicit AutoPostApagado(DataSource* source) : source_(dynamic_cast<TZorDataSource*>(source)) {
        if (source_ == nullptr) return;
        estaba_ = source_->AutoPost;
        source_->AutoPost = false;
    }
    ~AutoPostApagado() {
        if (source_ != nullptr) source_->AutoPost = estaba_;
    }
    AutoPostApagado(const AutoPostApagado&) = delete;
    AutoPostApagado& operator=(const AutoPostApagado&) = delete;

private:
    TZorDataSource* source_;
    bool estaba_ = false;
};

bool Mover(TDMPrincipal& principal, void (DataSet::*move)()) {
    DataSet* dataSet = DataSetEnfocado(principal);
    if (dataSet == nullptr) return false;
    (dataSet->*move)();
    return true;
}

bool InsertarEnArbol(QWidget* control, bool comoHijo) {
    auto* tree = dynamic_cast<tree::TZorDBTreeView*>(control);
    if (tree == nullptr) return false;
    // At the selected node (no mouse position), with an empty key.
    tree->InsertarNodo(-2, -2, comoHijo, Variant(), "");
    return true;
}

}  // namespace

bool DBInsertarExecute(TDMPrincipal& principal) {
    // The new record is edited in the record view.
    if (auto* form = dynamic_cast<TFormCabLinDet*>(principal.GetFormActivo())) form->SetModoLista(false);
    QWidget* control = principal.GetControlFoco();
    if (InsertarEnArbol(control, false)) return true;
    if (RejillaSinInsercion(control)) return false;
    DataSource* source = principal.GetDataSourceActivo();
    // A closed dataset has no fields to find the focused one among.
    if (!principal.DataSetActivo(source)) return false;
    Field* field = principal.GetCampoFoco();
    if (field == nullptr) return false;
    DataSet& dataSet = *source->GetDataSet();
    auto* zorDataSet = dynamic_cast<TZorIBDataSet*>(&dataSet);
    if (IsEditing(dataSet)) {
        try {
            TZorDataSource::AutoPostField(field, nullptr);
        } catch (...) {
            // The user sees what was refused.
            if (dynamic_cast<TZorDBEdit*>(control) != nullptr) SelectText(control);
            throw;
        }
    }
    if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(control)) {
        grid->SetSelectedIndex(grid->FirstVisibleColumn());
    } else if (control != nullptr) {
        EnfocarPrimerCampo(control);
    }
    AutoPostApagado autoPost(source);
    // The insertion comes from the user, not from code. Marked after the
    // pending record's post, which clears the mark.
    if (zorDataSet != nullptr) zorDataSet->InsercionManual = true;
    dataSet.Insert();
    // The key is generated when the record is posted.
    if (zorDataSet != nullptr && zorDataSet->ClaveAuto && IsEditing(dataSet)) dataSet.Post();
    return true;
}

bool DBInsertarHijoExecute(TDMPrincipal& principal) { return InsertarEnArbol(principal.GetControlFoco(), true); }

bool DBBorrarExecute(TDMPrincipal& principal) {
    QWidget* control = principal.GetControlFoco();
    if (RejillaSoloLectura(control)) return false;
    DataSet* dataSet = DataSetEnfocado(principal);
    if (dataSet == nullptr) return false;
    TRegistroPreguntado registro(*dataSet);
    const QPointer<QWidget> foco(control);
    if (widgets::CurrentPrompter().MsgSiNo(kEliminarRegistro)) {
        HacerTrasReconectar([&] { registro.Reencontrar().Delete(); });
        if (foco) foco->setFocus();
    }
    return true;
}

bool DBPrimeroExecute(TDMPrincipal& principal) { return Mover(principal, &DataSet::First); }
bool DBAnteriorExecute(TDMPrincipal& principal) { return Mover(principal, &DataSet::Prior); }
bool DBSiguienteExecute(TDMPrincipal& principal) { return Mover(principal, &DataSet::Next); }
bool DBUltimoExecute(TDMPrincipal& principal) { return Mover(principal, &DataSet::Last); }

bool DBEscapeExecute(TDMPrincipal& principal) {
    // In a grid's cell, Esc first forgets what was typed into the cell.
    if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(principal.GetControlFoco()); grid != nullptr && grid->DeshacerCelda())
        return true;
    DataSource* source = principal.GetDataSourceActivo();
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    if (dataSet != nullptr && IsEditing(*dataSet)) {
        dataSet->Cancel();
        return true;
    }
    return CancelarExecute(principal);
}

}  // namespace zor

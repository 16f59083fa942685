#include "framework/datamodules/reconexion.h"

#include "database/recordposition.h"
#include "foundation/trace.h"
#include "framework/datamodules/formadatamodule.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fberror.h"
#include "platform/widgets/guard.h"

namespace zor {

const char* const kRegistroCambiado =
    "El registro sobre el que se preguntaba ya no está en el formulario. Repita la operación.";
const char* const kTrabajoPerdido =
    "Se ha vuelto a conectar con la base de datos mientras se preguntaba y no se ha guardado nada. Repita la "
    "operación.";

namespace {

// Counted for the actions that ask (HacerTrasReconectar, TTrabajoPreguntado).
int reconexiones = 0;

}  // namespace

TEstadoFormularios::TEstadoFormularios(TDM& modulo) {
    for (QWidget* form : FormsConDataModule()) {
        auto* bound = dynamic_cast<IFormaDataModule*>(form);
        if (bound == nullptr || bound->GetDataModule() != &modulo) continue;
        forms_.emplace_back(form);
        for (DataSet* dataSet : bound->DataSets()) {
            auto* fb = dynamic_cast<FbDataSet*>(dataSet);
            if (fb == nullptr || fb->Database() != &modulo.IBDBProd()) continue;
            if (fb->Active()) {
                conjuntos_.push_back(Anotar(form, *fb));
            } else if (const auto& lugar = fb->PlaceWhenConnectionLost()) {
                // Closed by the lost connection itself (the commit or end
                // of its transaction met it): open again where it was.
                if (fb->Prepared()) fb->SaveParams();
                conjuntos_.push_back({form, fb, DataSetState::Browse, {lugar->keyFields, lugar->values}, {}});
            }
        }
    }
}

TEstadoFormularios::Conjunto TEstadoFormularios::Anotar(QWidget* form, FbDataSet& dataSet) {
    Conjunto conjunto{form, &dataSet, dataSet.State(), CurrentRecordPosition(dataSet), {}};
    // The select's parameters go with its preparation.
    if (dataSet.Prepared()) dataSet.SaveParams();
    if (!IsEditing(conjunto.estado)) return conjunto;
    // What the user typed: every value of a new record, the changed ones of
    // an edit (the others are read again as they are now).
    for (const Field* field : dataSet.FieldList()) {
        if (field->Kind != FieldKind::Data || field->ReadOnly) continue;
        const Variant value = field->IsNull() ? Variant::Null() : field->Value();
        const bool guardar =
            conjunto.estado == DataSetState::Insert ? !value.IsNull() : ChangedByEdit(dataSet, *field);
        if (guardar) conjunto.tecleado.emplace_back(field->FieldName(), value);
    }
    return conjunto;
}

void TEstadoFormularios::Restaurar() {
    for (Conjunto& conjunto : conjuntos_) {
        if (conjunto.form.isNull()) continue;
        try {
            Reabrir(conjunto);
        } catch (const std::exception& error) {
            Trace(tlError, "Reconexión: no se ha reabierto " + conjunto.dataSet->Name + ": " + error.what());
        }
    }
    for (const QPointer<QWidget>& form : forms_) {
        auto* bound = dynamic_cast<IFormaDataModule*>(form.data());
        if (bound == nullptr) continue;
        try {
            bound->TrasReconectar();
        } catch (const std::exception& error) {
            Trace(tlError, "Reconexión: " + form->objectName().toStdString() + ": " + error.what());
        }
    }
}

void TEstadoFormularios::Reabrir(Conjunto& conjunto) {
    FbDataSet& dataSet = *conjunto.dataSet;
    if (!dataSet.Active()) {
        if (dataSet.ParamValues().Count() > 0) {
            dataSet.Prepare();
            dataSet.RestoreParams();
        }
        dataSet.Open();
    }
    bool encontrado = conjunto.posicion.Empty();
    if (!encontrado) encontrado = LocateRecordPosition(dataSet, conjunto.posicion);
    if (!encontrado)
        Trace(tlWarning, "Reconexión: " + dataSet.Name + " ya no tiene el registro en el que estaba.");
    if (conjunto.estado == DataSetState::Insert) {
        dataSet.Insert();
    } else if (conjunto.estado == DataSetState::Edit && encontrado) {
        dataSet.Edit();
    } else {
        return;
    }
    for (const auto& [name, value] : conjunto.tecleado)
        if (Field* field = dataSet.FindField(name)) field->SetValue(value);
}

int ReconexionesHechas() { return reconexiones; }
void AnotarReconexion() { ++reconexiones; }

bool HacerTrasReconectar(const std::function<void()>& trabajo, const std::function<void()>& alPerderla) {
    const int antes = ReconexionesHechas();
    try {
        trabajo();
        return true;
    } catch (const std::exception& error) {
        if (ClassifyFailure(error) != FbFailure::LostConnection) throw;
        if (alPerderla) alPerderla();
        widgets::ReportException(std::current_exception());
    }
    if (ReconexionesHechas() == antes) return false;
    trabajo();
    return true;
}

TRegistroPreguntado::TRegistroPreguntado(DataSet& dataSet)
    : dataSet_(dataSet), estado_(dataSet.State()), posicion_(CurrentRecordPosition(dataSet)) {}

DataSet& TRegistroPreguntado::Reencontrar() {
    // A new record, or none: the dataset as it was.
    if (posicion_.Empty() && dataSet_.Active() && (estado_ != DataSetState::Insert || dataSet_.State() == estado_))
        return dataSet_;
    if (IsAtRecordPosition(dataSet_, posicion_)) return dataSet_;
    // A reconnection reads the records again and goes back to the one that
    // was current; a record the answer found elsewhere is looked for, never
    // taken for the one asked about.
    if (dataSet_.Active() && !IsEditing(dataSet_.State()) && LocateRecordPosition(dataSet_, posicion_))
        return dataSet_;
    throw Exception(kRegistroCambiado);
}

void TTrabajoPreguntado::Comprobar() const {
    if (ReconexionesHechas() != reconexiones_) throw Exception(kTrabajoPerdido);
}

}  // namespace zor

#include "reconexion.h"

#include "exception.h"
#include "fbdataset.h"
#include "formadatamodule.h"
#include "trace.h"
#include "unitdm.h"
#include "unitdmprincipal.h"
#include "unitzorformbase.h"

namespace zor {

namespace {

// The value a field had when the edit began: the cached record, which the
// edit leaves as it was read.
Variant ValorLeido(const DataSet& dataSet, const Field& field) {
    return dataSet.RowValue(dataSet.CurrentRow(), field);
}

bool MismoValor(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    return a == b;
}

}  // namespace

TEstadoFormularios::TEstadoFormularios(TDM& modulo) {
    for (QWidget* form : FormsConDataModule()) {
        auto* bound = dynamic_cast<IFormaDataModule*>(form);
        auto* zorForm = dynamic_cast<TZorFormBase*>(form);
        if (bound == nullptr || zorForm == nullptr || bound->GetDataModule() != &modulo) continue;
        for (DataSet* dataSet : zorForm->DataSets()) {
            auto* fb = dynamic_cast<FbDataSet*>(dataSet);
            if (fb != nullptr && fb->Active() && fb->Database() == &modulo.IBDBProd())
                conjuntos_.push_back(Anotar(form, *fb));
        }
    }
}

TEstadoFormularios::Conjunto TEstadoFormularios::Anotar(QWidget* form, FbDataSet& dataSet) {
    Conjunto conjunto{form, &dataSet, dataSet.State(), {}, {}, {}};
    // The select's parameters go with its preparation.
    if (dataSet.Prepared()) dataSet.SaveParams();
    if (conjunto.estado != DataSetState::Insert && !dataSet.IsEmpty()) {
        if (const std::string dbKey = dataSet.GetDBKey(); !dbKey.empty()) {
            conjunto.clave = kDbKeyName;
            conjunto.valoresClave.push_back(Variant(dbKey));
        } else {
            for (const std::string& name : dataSet.KeyFieldNames)
                if (const Field* field = dataSet.FindField(name)) {
                    conjunto.clave += (conjunto.clave.empty() ? "" : ";") + name;
                    conjunto.valoresClave.push_back(ValorLeido(dataSet, *field));
                }
        }
    }
    if (!IsEditing(conjunto.estado)) return conjunto;
    // What the user typed: every value of a new record, the changed ones of
    // an edit (the others are read again as they are now).
    for (const Field* field : dataSet.FieldList()) {
        if (field->Kind != FieldKind::Data || field->ReadOnly) continue;
        const Variant value = field->IsNull() ? Variant::Null() : field->Value();
        const bool guardar = conjunto.estado == DataSetState::Insert
                                 ? !value.IsNull()
                                 : !MismoValor(value, ValorLeido(dataSet, *field));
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
    bool encontrado = conjunto.clave.empty();
    if (!encontrado) encontrado = dataSet.Locate(conjunto.clave, conjunto.valoresClave);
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

}  // namespace zor

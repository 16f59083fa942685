#include "framework/controls/postrule.h"

#include <QTimer>
#include <QWidget>

#include "database/zordicproperties.h"
#include "database/zoribfieldprops.h"
#include "framework/base/zorvoutilswin.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fberror.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

constexpr std::string_view kClaveNoValida = "Clave no válida\rProbablemente ";
constexpr std::string_view kYaExista = " ya exista";
// "violation of PRIMARY or UNIQUE KEY constraint" and "attempt to store
// duplicate value (visible to active transactions) in unique index".
constexpr intptr_t kUniqueKeyViolation = 335544665;
constexpr intptr_t kNoDuplicate = 335544349;

// The last exit whose post failed and kept its record; compared by
// address only, never reached through.
struct SalidaFallida {
    const QWidget* control = nullptr;
    const DataSet* dataSet = nullptr;
};
SalidaFallida salidaFallida;
// The dataset whose failed post is giving the focus back to its control,
// while it does: the control the failed exit had moved the focus to is
// left again at once, and leaving it is no exit of the user's (posting
// there would fail and hand the focus back to itself, and the two controls
// would pass the failure between them, told again each time).
const DataSet* focoDevuelto = nullptr;

// The control whose refused text waits for the user, until it gets the
// focus back; compared by address only as well.
SalidaFallida textoRechazado;

// A control of the dataset is left while the focus goes back to the
// refused text: no exit posts the record on the way.
bool CedeAlTextoRechazado(const DataSet* dataSet) {
    return dataSet != nullptr && textoRechazado.dataSet == dataSet && IsEditing(dataSet->State());
}

void DevolverFocoAhora(const DataSet* dataSet, QWidget* control) {
    focoDevuelto = dataSet;
    try {
        SetFocusVisible(control);
    } catch (...) {
        focoDevuelto = nullptr;
        throw;
    }
    focoDevuelto = nullptr;
}

void DevolverFoco(const DataSet* dataSet, QWidget* control, bool desdeLaCola) {
    if (control == nullptr) return;
    if (desdeLaCola)
        QTimer::singleShot(0, control, widgets::Guard([control, dataSet] { DevolverFocoAhora(dataSet, control); }));
    else
        DevolverFocoAhora(dataSet, control);
}

}  // namespace

bool CampoRetrasaPost(const Field& field) {
    auto* delay = dynamic_cast<const TZorFieldDelayPost*>(&field);
    return delay != nullptr && delay->DelayPost;
}

bool DataSetRetrasaPost(const DataSet& dataSet) {
    const Variant value = GetDicProp(dataSet, "DelayPost");
    return !value.IsEmpty() && !value.IsNull() && value.AsBoolean();
}

bool EsClaveDuplicada(const std::exception& error) {
    auto* server = dynamic_cast<const FbError*>(&error);
    return server != nullptr && (server->GdsCode() == kUniqueKeyViolation || server->GdsCode() == kNoDuplicate);
}

std::string MensajeClaveNoValida(const Field& field) {
    return std::string(kClaveNoValida) + field.FieldName() + ": " + field.AsString() + std::string(kYaExista);
}

void PostearPorCampo(Field& field) {
    DataSet& dataSet = *field.GetDataSet();
    SetDicProp(dataSet, "CampoCausante", Variant(field.FieldName()));
    try {
        dataSet.Post();
    } catch (const std::exception& error) {
        if (!EsClaveDuplicada(error)) throw;
        throw Exception(MensajeClaveNoValida(field));
    }
}

bool ConservaRegistro(const std::exception& error) { return ClassifyFailure(error) != FbFailure::Other; }

void TrasFalloAlGrabar(DataSet* dataSet, QWidget* control, bool focoDesdeLaCola) {
    bool conservar = dataSet != nullptr && dataSet->State() == DataSetState::Insert;
    try {
        throw;
    } catch (const std::exception& error) {
        conservar = conservar || ConservaRegistro(error);
    } catch (...) {
    }
    salidaFallida = conservar ? SalidaFallida{control, dataSet} : SalidaFallida{};
    if (!conservar && dataSet != nullptr && IsEditing(dataSet->State())) dataSet->Cancel();
    DevolverFoco(dataSet, control, focoDesdeLaCola);
}

void TrasTextoRechazado(DataSet* dataSet, QWidget* control) {
    salidaFallida = SalidaFallida{control, dataSet};
    textoRechazado = SalidaFallida{control, dataSet};
    DevolverFoco(dataSet, control, true);
}

bool RecuperaTextoRechazado(const QWidget* control) {
    if (control == nullptr || textoRechazado.control != control) return false;
    textoRechazado = {};
    return true;
}

bool SalidaYaFallida(const QWidget* control, const DataSet* dataSet) {
    if (dataSet != nullptr && focoDevuelto == dataSet) return true;
    if (CedeAlTextoRechazado(dataSet)) return true;
    const bool fallida = control != nullptr && salidaFallida.control == control && salidaFallida.dataSet == dataSet;
    if (fallida) salidaFallida = {};
    return fallida;
}

DataSource* FuenteDelControlActivo(const QWidget* control) {
    if (control == nullptr) return nullptr;
    QWidget* active = GetControlEnfocado(control->window());
    // The control itself when it is the inner part of a data-aware composite.
    for (QWidget* up = active; up != nullptr; up = up->parentWidget()) {
        if (auto* dataAware = widgets::DataAwareOf(up)) return dataAware->GetDataSource();
        if (up->isWindow()) break;
    }
    return nullptr;
}

bool GrabarRegistro(Field* field, const QWidget* control, ReglaPost regla) {
    if (field == nullptr || field->GetDataSet() == nullptr) return false;
    if (focoDevuelto == field->GetDataSet()) return false;
    salidaFallida = {};
    DataSet& dataSet = *field->GetDataSet();
    if (!dataSet.Active()) return false;
    if (regla.soloEditando && !IsEditing(dataSet.State())) return false;
    if (CedeAlTextoRechazado(&dataSet)) return false;
    if (regla.delayDelCampo && CampoRetrasaPost(*field)) return false;
    if (regla.delayDelDataSet && DataSetRetrasaPost(dataSet)) {
        DataSource* active = FuenteDelControlActivo(control);
        if (active != nullptr && active->GetDataSet() == &dataSet) return false;
    }
    PostearPorCampo(*field);
    return true;
}

}  // namespace zor

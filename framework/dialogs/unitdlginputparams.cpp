/*
 * Asks the user for the parameters of a statement or dataset by turning them into a one-record
 * memory table, showing input fields for it and copying the values back. Both
 * PedirParametrosConsulta overloads first rule out the cases with nothing to ask, then give
 * Preguntar three callables: one fills the dialog, one names a parameter for the trace and one
 * stores a value. The source has to be prepared before its parameters are counted or read, which
 * ParametrosDe takes care of. A cancelled dialog leaves the parameters as they were.
 */
#include "framework/dialogs/unitdlginputparams.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "database/zorcrearmemtab.h"
#include "database/zordatasetutils.h"
#include "foundation/trace.h"
#include "framework/datamodules/unitdm.h"
#include "framework/dialogs/crearcampos.h"
#include "platform/core/exception.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

constexpr char kMensaje[] = "Por favor, introduzca los parámetros para la consulta.";
// The simulation parameter's names, in order of preference.
constexpr const char* kCamposSimulacion[] = {"SIM", "P_SIM", "SIMULACION", "P_SIMULACION"};

// Throws for a dataset of another kind, so callers can use the reference without checking it.
FbDataSet& FirebirdDataSet(DataSet& dataSet) {
    auto* firebird = dynamic_cast<FbDataSet*>(&dataSet);
    if (firebird == nullptr)
        throw Exception("PedirParametrosConsulta error interno: " + dataSet.Name + " no es un dataset de Firebird.");
    return *firebird;
}

// Counting has a side effect: an unprepared source is prepared first, and stays prepared for the
// code that then builds the memory table. An FbQuery is tried first, so that it is prepared and
// counted through its own type.
int ParametrosDe(DataSet& dataSet) {
    FbDataSet& firebird = FirebirdDataSet(dataSet);
    if (auto* query = dynamic_cast<FbQuery*>(&firebird)) {
        if (!query->Prepared()) query->Prepare();
        return query->ParamCount();
    }
    if (!firebird.Prepared()) firebird.Prepare();
    return firebird.ParamCount();
}

int ParametrosDe(FbStatement& statement) {
    if (!statement.Prepared()) statement.Prepare();
    return statement.ParamCount();
}

// The table's fields, the simulation one hidden and set, become input
// fields; the dialog grows by what they need.
void CompletarDialogo(TDlgInputParams& dialog) {
    // Insert and Post leave one record in the table for the input fields to work on. The
    // simulation field is hidden and set before CrearCamposFromDataset runs, since the controls
    // are made from the table as it stands then.
    TZorMemoryTable& table = dialog.MTCab();
    table.Open();
    table.Insert();
    // Only the first name found is hidden and set. With both P_SIM and SIMULACION present, P_SIM
    // takes the simulation value and SIMULACION stays an ordinary field.
    for (const char* name : kCamposSimulacion) {
        if (Field* field = table.FindField(name)) {
            field->Visible = false;
            TDM* module = dialog.GetDM();
            // Without a data module the normal simulation value is used.
            field->SetAsInteger(module != nullptr ? module->Simulacion() : TDM::kSimulacionNormal);
            break;
        }
    }
    table.Post();
    const TamanoExtra extra = CrearCamposFromDataset(dialog.DSCab(), dialog.PanelCenter, false, kAlturaColumnaCampos);
    // The dialog grows but never shrinks: an extra height of 40 adds 40, a negative one adds
    // nothing.
    dialog.resize(dialog.width() + std::max(0, extra.anchura), dialog.height() + std::max(0, extra.altura));
}

// Shows the dialog and, on OK, hands each field's value to set by
// position with the parameter's name for the trace.
void Preguntar(QWidget* owner, const std::string& caption, const std::string& message,
               const std::function<void(TDlgInputParams&)>& prepare,
               const std::function<std::string(int, const Field&)>& paramName,
               const std::function<void(int, const Field&)>& setParam) {
    auto dialog = std::make_unique<TDlgInputParams>(owner);
    if (!caption.empty()) dialog->setWindowTitle(QString::fromStdString(caption));
    if (!message.empty()) dialog->SetMensaje(QString::fromStdString(message));
    prepare(*dialog);
    // Cancelling returns before any call to setParam, so no parameter is changed.
    if (!dialog->Ejecutar()) return;
    TZorMemoryTable& table = dialog->MTCab();
    // Goes through every field, hidden ones too; that is how the simulation value reaches its
    // parameter. The index passed on is the field's position in the memory table, so a callable
    // that uses it relies on the table keeping the order of the parameters.
    for (int i = 0; i < table.FieldCount(); ++i) {
        const Field& field = table.Fields(i);
        ZTRACE(tlTrace, "dlgField \"" + field.FieldName() + "\" ->");
        ZTRACE(tlTrace, "  dsetField " + paramName(i, field));
        setParam(i, field);
    }
}

}  // namespace

TDlgInputParams::TDlgInputParams(QWidget* owner) : TDlgInput(owner) {
    setObjectName(QStringLiteral("DlgInputParams"));
    SetMensaje(QString::fromUtf8(kMensaje));
}

void PrepararDlgParametros(TDlgInputParams& dialog, FbStatement& statement) {
    // Returns with the dialog untouched when there is nothing to ask; otherwise the call has also
    // prepared the statement that the table is built from.
    if (ParametrosDe(statement) == 0) return;
    CrearMemTabFromDataset(dialog.MTCab(), statement, true, false, nullptr);
    CompletarDialogo(dialog);
}

void PrepararDlgParametros(TDlgInputParams& dialog, DataSet& dataSet) {
    if (ParametrosDe(dataSet) == 0) return;
    CrearMemTabFromDataset(dialog.MTCab(), dataSet, true, false, nullptr);
    CompletarDialogo(dialog);
}

void PedirParametrosConsulta(QWidget* owner, FbStatement* statement, const std::string& caption,
                             const std::string& message) {
    // An empty statement is turned away here, before ParametrosDe would try to prepare it.
    if (statement == nullptr || statement->SQL().empty()) return;
    // PrepararDlgParametros makes this test too, but by then the dialog exists and would be shown
    // without fields.
    if (ParametrosDe(*statement) == 0) return;
    ZTRACE(tlTrace, GetIBSQLInfo(statement));
    // The lambdas capture by reference, which holds because Preguntar finishes with them before it
    // returns.
    Preguntar(
        owner, caption, message, [&](TDlgInputParams& dialog) { PrepararDlgParametros(dialog, *statement); },
        [&](int i, const Field&) { return statement->Params(i).Name(); },
        [&](int i, const Field& field) { statement->Params(i).SetValue(field.Value()); });
}

void PedirParametrosConsulta(QWidget* owner, DataSet* dataSet, const std::string& caption,
                             const std::string& message) {
    if (dataSet == nullptr) return;
    // A dataset that is not a Firebird one ends in an exception here, unlike a null or empty one,
    // which is passed over quietly.
    FbDataSet& firebird = FirebirdDataSet(*dataSet);
    if (firebird.SelectSQL().empty()) return;
    if (ParametrosDe(firebird) == 0) return;
    ZTRACE(tlTrace, GetDataSetInfo(dataSet));
    // A query is filled by position: field 0 goes to parameter 0, and so on. Other Firebird
    // datasets are filled by name below.
    if (auto* query = dynamic_cast<FbQuery*>(&firebird)) {
        Preguntar(
            owner, caption, message, [&](TDlgInputParams& dialog) { PrepararDlgParametros(dialog, *query); },
            [&](int i, const Field&) { return "\"" + query->Params().at(static_cast<std::size_t>(i)).Name + "\""; },
            [&](int i, const Field& field) { query->Params().at(static_cast<std::size_t>(i)).Value = field.Value(); });
        return;
    }
    // A name used twice is one field, as the memory table has it: setting
    // it by name sets every use.
    Preguntar(
        owner, caption, message, [&](TDlgInputParams& dialog) { PrepararDlgParametros(dialog, firebird); },
        [&](int, const Field& field) { return field.FieldName(); },
        [&](int, const Field& field) { firebird.ParamByName(field.FieldName()).SetValue(field.Value()); });
}

}  // namespace zor

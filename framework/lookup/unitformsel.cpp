#include "framework/lookup/unitformsel.h"

#include <set>
#include <utility>

#include "database/zordatasetutils.h"
#include "database/zoribfieldprops.h"
#include "database/zoribnumfields.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/modal.h"

namespace zor {

const char* const kElementoNoSeleccionable =
    "Este elemento no puede seleccionarse, pruebe con otro o consulte con el administrador de su sistema "
    "o con el servicio técnico";

namespace {

// The selection handler of the target, when its class has one.
FieldNotifyEvent* SeleccionOk(Field* field) {
    if (auto* text = dynamic_cast<TZorTextProps*>(field)) return &text->OnSeleccionOk;
    if (auto* number = dynamic_cast<TZorFloatField*>(field)) return &number->OnSeleccionOk;
    return nullptr;
}

// The first field a user sees in the dataset; its first field when none is
// visible.
Field* PrimerCampoVisible(DataSet& dataSet) {
    for (Field* field : dataSet.FieldList())
        if (field->Visible) return field;
    return dataSet.FieldCount() > 0 ? &dataSet.Fields(0) : nullptr;
}

}  // namespace

TFormSel::TFormSel(QWidget* owner) : TFormChild(owner) {
    // The centre panel fills the window.
    PanelTop->resize(PanelTop->width(), 0);
    PanelTop->hide();
    PanelLeft->resize(0, PanelLeft->height());
    PanelLeft->hide();
    PanelRight->resize(0, PanelRight->height());
    PanelRight->hide();
}

TFormSel::~TFormSel() {
    // The owner posts the target once this window is gone; it checks that
    // the field is still one of its own before touching it.
    auto* owner = dynamic_cast<TZorFormBase*>(parentWidget());
    if (campoPostDiferido_ == nullptr || owner == nullptr) return;
    auto* message = new widgets::FormEvent(widgets::UWM_POSTDATASET);
    message->Data = campoPostDiferido_;
    widgets::PostFormEvent(owner, message);
}

void TFormSel::SetCampoDestino(Field* field) {
    if (field == campoDestino_) return;
    campoDestino_ = field;
    nombreCampoDestino_ = field != nullptr ? field->FieldName() : std::string();
    dataSetDestino_ = field != nullptr ? field->GetDataSet() : nullptr;
}

void TFormSel::FormCreate() {
    TFormChild::FormCreate();
    campoPostDiferido_ = nullptr;
}

void TFormSel::Aceptar() {
    if (!widgets::IsShownModally(this)) widgets::SetModalResult(this, widgets::mrOk);
    TFormChild::Aceptar();
}

void TFormSel::AlPerderConexionAlAceptar() {
    // The commit of the lookup's transaction met a lost connection. A
    // field's lookup shows rows that belong to the target field, which the
    // reconnection makes anew: the choice goes into the target now, while
    // they are there, and the target keeps it as typed across the
    // reconnection. A lookup's own rows, closed by the commit, are read
    // again on the row chosen and chosen once connected.
    if (campoDestino_ != nullptr && !seleccionDevuelta_) seleccionDevuelta_ = DevolverSeleccion();
}

bool TFormSel::CerrarSinConexion() {
    // The choice is in the target as if typed there: the lookup closes, and
    // the target keeps it in edit for the user's next post, which asks
    // again to connect; posting it now would only ask again at once.
    // Without a choice written the lookup stays open to be accepted again.
    destinoSinPublicar_ = seleccionDevuelta_;
    return seleccionDevuelta_;
}

void TFormSel::Cancelar() {
    // The first cancel may only discard an edit of the lookup's record; the
    // result counts only once the window closes.
    if (!widgets::IsShownModally(this)) widgets::SetModalResult(this, widgets::mrCancel);
    TFormChild::Cancelar();
}

bool TFormSel::Cancelado() const {
    const int result = widgets::GetModalResult(this);
    // A modal window closed by its frame has no result yet: cancelled.
    return result == widgets::mrCancel || (result == widgets::mrNone && widgets::IsShownModally(this));
}

void TFormSel::DoClose(TCloseAction& action) {
    campoPostDiferido_ = nullptr;
    TNotifyEvent saved = std::exchange(OnBeforeClose, nullptr);
    struct Devolver {
        TNotifyEvent& target;
        TNotifyEvent& handler;
        ~Devolver() { target = handler; }
    } devolver{OnBeforeClose, saved};
    TFormChild::DoClose(action);
    if (action == TCloseAction::caNone) return;
    if (campoDestino_ != nullptr && (seleccionDevuelta_ || DevolverSeleccion()) && !Cancelado()) {
        CampoDestinoReencontrado();
        if (!destinoSinPublicar_) PublicarDestino();
    }
    if (saved) saved(*this);
}

Field* TFormSel::CampoDestinoReencontrado() {
    Field* field = dataSetDestino_ != nullptr ? dataSetDestino_->FindField(nombreCampoDestino_) : nullptr;
    if (field != nullptr) campoDestino_ = field;
    return field;
}

bool TFormSel::DevolverSeleccion() {
    if (Cancelado()) return false;
    CampoDestinoReencontrado();
    DataSource* source = GetControlDataSource();
    DataSet* lookup = source != nullptr ? source->GetDataSet() : nullptr;
    if (lookup == nullptr || lookup->FieldCount() == 0) return false;
    Field* result = &lookup->Fields(0);
    Field* noF6 = lookup->FindField("NO_F6");
    if (noF6 == nullptr) noF6 = lookup->FindField("S_NO_F6");
    if (noF6 != nullptr && noF6->AsString() == "S") throw Exception(kElementoNoSeleccionable);
    if (auto* props = dynamic_cast<TZorLookupProps*>(campoDestino_))
        if (Field* named = lookup->FindField(props->OjearCampo); named != nullptr && !props->OjearCampo.empty())
            result = named;
    if (IsEditing(lookup)) lookup->Post();

    FieldNotifyEvent* seleccionOk = SeleccionOk(campoDestino_);
    if (seleccionOk != nullptr && *seleccionOk) {
        (*seleccionOk)(*result);
    } else {
        std::string multiDelimiter, pathDelimiter;
        if (auto* text = dynamic_cast<TZorTextProps*>(campoDestino_)) {
            multiDelimiter = text->OjearMultiSelDelim;
            pathDelimiter = text->OjearMultiMultiSelDelim;
        }
        TreeViewFields tree;
        if (!pathDelimiter.empty() && !GetTreeViewFields(*lookup, tree)) pathDelimiter.clear();
        if (!multiDelimiter.empty() && GridSeleccion != nullptr && GridSeleccion->MultiSelect) {
            std::string list;
            const std::vector<Bookmark> rows = GridSeleccion->SelectedRows();
            for (const Bookmark row : rows) {
                lookup->GotoBookmark(row);
                if (!list.empty()) list += multiDelimiter;
                list += VarToStr(ValorFila(*lookup, *result, pathDelimiter, tree));
            }
            PrepararDestino();
            campoDestino_->SetText(list);
        } else {
            const Variant value = ValorFila(*lookup, *result, pathDelimiter, tree);
            PrepararDestino();
            campoDestino_->SetValue(value);
        }
    }

    return true;
}

void TFormSel::PublicarDestino() {
    if (dynamic_cast<TZorFormBase*>(parentWidget()) != nullptr) {
        campoPostDiferido_ = campoDestino_;
    } else if (IsEditing(dataSetDestino_)) {
        ControlsDisabledScope disabled(*dataSetDestino_);
        dataSetDestino_->Post();
    }
}

Variant TFormSel::ValorFila(DataSet& lookup, Field& result, const std::string& pathDelimiter,
                            const TreeViewFields& tree) {
    if (pathDelimiter.empty() || tree.ParentField.empty()) return result.Value();
    std::string value = result.Text();
    // A hierarchy whose parents lead back to a row already passed would
    // never reach its root: the walk stops there with an error.
    std::set<std::string> keys;
    if (Field* key = lookup.FindField(tree.KeyField)) keys.insert(key->AsString());
    for (;;) {
        Field* parent = lookup.FindField(tree.ParentField);
        if (parent == nullptr || parent->IsNull()) break;
        const std::string parentKey = parent->AsString();
        if (!lookup.Locate(tree.KeyField, parent->Value())) break;
        value = result.Text() + pathDelimiter + value;
        if (!keys.insert(parentKey).second)
            throw Exception("La jerarquía es circular: \"" + result.Text() + "\" es antecesor de sí mismo (" +
                            value + ").");
    }
    return Variant(value);
}

void TFormSel::PrepararDestino() {
    dataSetDestino_->Edit();
    if (IsEditing(dataSetDestino_)) return;
    dataSetDestino_->Edit();
    campoDestino_ = &dataSetDestino_->FieldByName(nombreCampoDestino_);
}

void TFormSel::FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                            bool& spare) {
    TFormChild::FiltrarTecla(control, key, toForm, toMenu, swallow, spare);
    if (swallow || key != widgets::VK_RETURN) return;
    auto* grid = dynamic_cast<grid::TZorDBGrid*>(control);
    DataSet* dataSet = grid != nullptr ? grid->GetDataSet() : nullptr;
    if (dataSet == nullptr || dataSet->State() == DataSetState::Insert) return;
    Field* first = PrimerCampoVisible(*dataSet);
    if (first == nullptr || grid->SelectedField() != first) return;
    swallow = true;
    toForm = false;
    toMenu = false;
    Aceptar();
}

}  // namespace zor

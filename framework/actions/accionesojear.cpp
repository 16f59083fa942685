// The lookup, record-sheet and list actions: the value picker for the
// focused field, the record sheet of the field, and the list view or the
// list of the active data source.

#include <QLineEdit>

#include "database/zoribtextfields.h"
#include "foundation/zortext.h"
#include "framework/actions/definicionacciones.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "framework/ui/unitformbase.h"
#include "platform/widgets/formevents.h"

namespace zor {

namespace {

// What the user typed into the focused edit before asking for the lookup:
// only a modified, non-blank text of a record being edited.
std::string TextoTecleado(QWidget* control) {
    auto* edit = dynamic_cast<TZorDBEdit*>(control);
    if (edit == nullptr && control != nullptr) edit = dynamic_cast<TZorDBEdit*>(control->parentWidget());
    if (edit == nullptr || !edit->Edit()->isModified()) return {};
    const std::string text = edit->Edit()->text().toStdString();
    if (Trim(text).empty()) return {};
    Field* field = edit->GetField();
    return field != nullptr && IsEditing(field->GetDataSet()) ? text : std::string();
}

bool Ojear(TDMPrincipal& principal, bool filtrar) {
    Field* field = principal.GetCampoFoco();
    QWidget* form = principal.GetFormActivo();
    if (field == nullptr || dynamic_cast<TFormBase*>(form) == nullptr) return false;
    return OjearValorCampo(form, field, filtrar, TextoTecleado(principal.GetControlFoco()));
}

}  // namespace

bool DBListaExecute(TDMPrincipal& principal) {
    QWidget* form = principal.GetFormActivo();
    if (auto* cabLinDet = dynamic_cast<TFormCabLinDet*>(form)) {
        cabLinDet->SetModoLista(!cabLinDet->GetModoLista());
        return true;
    }
    if (dynamic_cast<TFormBase*>(form) == nullptr) return false;
    return AbrirListaTabla(form) != nullptr;
}

bool DBOjearExecute(TDMPrincipal& principal) { return Ojear(principal, false); }

bool DBOjearFiltrarExecute(TDMPrincipal& principal) { return Ojear(principal, true); }

bool DBFichaExecute(TDMPrincipal& principal) {
    Field* field = principal.GetCampoFoco();
    if (auto* text = dynamic_cast<TZorTextProps*>(field); text != nullptr && text->OnFicha) {
        text->OnFicha(*field);
        return true;
    }
    if (QWidget* main = principal.VentanaPrincipal())
        widgets::PostFormEvent(main, new widgets::FormEvent(widgets::UWM_FORM_RELACIONADO));
    return true;
}

}  // namespace zor

// The lookup, record-sheet and list actions. The routines of the value
// pickers, the record sheet and the list of a data source are not part of
// the framework yet, so those requests answer "not handled" and the key goes
// on to the control; each handler is the one place to wire its routine.

#include "unitdmprincipal.h"
#include "unitformcablindet.h"
#include "zoractions.h"

namespace zor {

// A header/lines/detail form toggles its list view.
bool DBListaExecute(TDMPrincipal& principal) {
    auto* form = dynamic_cast<TFormCabLinDet*>(principal.GetFormActivo());
    if (form == nullptr) return false;
    form->SetModoLista(!form->GetModoLista());
    return true;
}
bool DBOjearExecute(TDMPrincipal&) { return false; }
bool DBOjearFiltrarExecute(TDMPrincipal&) { return false; }
bool DBFichaExecute(TDMPrincipal&) { return false; }

}  // namespace zor

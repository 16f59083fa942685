// The lookup, record-sheet and list actions. Their routines (the value
// pickers, the record sheet, the list view and the list of a data source)
// are not part of the framework yet, so each answers "not handled" and the
// key goes on to the control; each is the one place to wire its routine.

#include "unitdmprincipal.h"
#include "zoractions.h"

namespace zor {

bool DBListaExecute(TDMPrincipal&) { return false; }
bool DBOjearExecute(TDMPrincipal&) { return false; }
bool DBOjearFiltrarExecute(TDMPrincipal&) { return false; }
bool DBFichaExecute(TDMPrincipal&) { return false; }

}  // namespace zor

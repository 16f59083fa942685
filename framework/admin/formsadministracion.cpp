/*
 * Calls the registration function of each of the four forms, which must happen before a form is
 * created by its class name.
 */
#include "framework/admin/formsadministracion.h"

#include "framework/admin/unitformdesigner.h"
#include "framework/admin/unitformdicinterno.h"
#include "framework/admin/unitformnumeracion.h"
#include "framework/admin/unitformprocordenacion.h"

namespace zor {

void RegistrarFormsAdministracion() {
    RegistrarFormDicInterno();
    RegistrarFormDesigner();
    RegistrarFormNumeracion();
    RegistrarFormProcOrdenacion();
}

}  // namespace zor

#include "formsadministracion.h"

#include "unitformdesigner.h"
#include "unitformdicinterno.h"
#include "unitformnumeracion.h"
#include "unitformprocordenacion.h"

namespace zor {

void RegistrarFormsAdministracion() {
    RegistrarFormDicInterno();
    RegistrarFormDesigner();
    RegistrarFormNumeracion();
    RegistrarFormProcOrdenacion();
}

}  // namespace zor

/*
 * Supplies the factory that makes each company module a TDMPdf and, once the base class has
 * created them, checks their dynamic type.
 */
#include "reportdist/unitdmprincipalpdf.h"

#include <string>

#include "platform/core/exception.h"
#include "reportdist/unitdmpdf.h"

namespace zor {

TDMPrincipal::TClaseDM TDMPrincipalPdf::ClaseTDMPdf() {
    return [](TDMPrincipal& owner) -> TDM* { return new TDMPdf(&owner); };
}

TDMPrincipalPdf::TDMPrincipalPdf(TEntornoDM entorno, TAbrirBD abrirBD, QObject* owner, TClaseDM clase)
    : TDMPrincipal(std::move(entorno), std::move(clase), std::move(abrirBD), owner) {}

void TDMPrincipalPdf::DataModuleCreate() {
    TDMPrincipal::DataModuleCreate();
    // The constructor accepts another factory, so a module not derived from TDMPdf stops the
    // creation with its zero-based position.
    for (int i = 0; i < CountDM(); ++i)
        if (dynamic_cast<TDMPdf*>(DM(i)) == nullptr)
            throw Exception("El datamodule en la posición " + std::to_string(i) + " no es de tipo TDMPdf.");
}

}  // namespace zor

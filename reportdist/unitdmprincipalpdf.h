#pragma once
// TDMPrincipalPdf, the main module of the report distribution program:
// every company database gets a TDMPdf.

#include "framework/datamodules/unitdmprincipal.h"

namespace zor {

class TDMPrincipalPdf : public TDMPrincipal {
public:
    static TClaseDM ClaseTDMPdf();

    // clase: the class of the company modules; the program's is TDMPdf.
    explicit TDMPrincipalPdf(TEntornoDM entorno, TAbrirBD abrirBD = {}, QObject* owner = nullptr,
                             TClaseDM clase = ClaseTDMPdf());

    // The framework's creation; then every company module must be a TDMPdf.
    void DataModuleCreate() override;
};

}  // namespace zor

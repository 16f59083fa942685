#pragma once
// The report distribution program's options: the framework's options with
// a BASE_DE_DATOS section that also keeps the certificates text.

#include <string>

#include "foundation/zorappopt.h"

namespace zor {

class TZorAppOptBDPdf : public TZorAppOptBaseDeDatos {
public:
    ZOR_OPTION_CLASS
    std::string Certificados;

protected:
    TZorAppOptBDPdf() = default;
};

class TZorAppOptPdf : public TZorAppOpt {
public:
    ZOR_OPTION_CLASS
    // The BASE_DE_DATOS section is made as a TZorAppOptBDPdf.
    const OptionClass& MapPropClass(const OptionClass& declared) override;
    // The BASE_DE_DATOS section; raises when it is of another class.
    virtual TZorAppOptBDPdf& GetBaseDeDatosPdf() const;

protected:
    TZorAppOptPdf() = default;
};

}  // namespace zor

/*
 * Describes the two option classes to the options framework and puts a section with a certificates
 * text in place of the plain database section. The typed getter relies on that substitution, since
 * it casts whatever section it finds.
 */
#include "reportdist/unitoptionpdf.h"

#include "platform/core/exception.h"

namespace zor {

const OptionClass& TZorAppOptBDPdf::StaticClass() {
    using C = TZorAppOptBDPdf;
    static const OptionClass optionClass{"TZorAppOptBDPdf",
                                         &TZorAppOptBaseDeDatos::StaticClass(),
                                         [] { return new C; },
                                         {TextProp("Certificados", &C::Certificados)}};
    return optionClass;
}

const OptionClass& TZorAppOptPdf::StaticClass() {
    static const OptionClass optionClass{
        "TZorAppOptPdf", &TZorAppOpt::StaticClass(), [] { return new TZorAppOptPdf; }, {}};
    return optionClass;
}

const OptionClass& TZorAppOptPdf::MapPropClass(const OptionClass& declared) {
    // Compared by address, so just the exact base section class is replaced; other declared
    // classes go to the inherited mapping.
    if (&declared == &TZorAppOptBaseDeDatos::StaticClass()) return TZorAppOptBDPdf::StaticClass();
    return TZorAppOpt::MapPropClass(declared);
}

TZorAppOptBDPdf& TZorAppOptPdf::GetBaseDeDatosPdf() const {
    TZorAppOptBaseDeDatos& section = BASE_DE_DATOS();
    auto* pdf = dynamic_cast<TZorAppOptBDPdf*>(&section);
    if (pdf == nullptr) throw Exception("Invalid class typecast: " + section.Class().name);
    return *pdf;
}

}  // namespace zor

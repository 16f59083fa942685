#pragma once
// The report of a document (SS_DOC.DISENO_LAZ) as the document form loads
// and checks it, without the form: which design it loads, when it refuses
// one, and which data sources a design names that the nightly processor
// does not provide.

#include <optional>
#include <string>
#include <string_view>

#include "platform/report/reportdesign.h"

namespace zor {

// What CargarInforme gives the form for its current document.
struct InformeDocumento {
    bool vacio = true;            // the document has no design
    report::ReportDesign diseno;  // its design; a new blank one when vacio
};

// The design of the current document. hayDocumento false (the header dataset
// closed or empty): nullopt. disenoLaz: DISENO_LAZ, nullopt when NULL.
// usarFPReport: the database's choice of the second engine, which this
// program refuses with "ZorvoPdf error interno: Cambio a FPReport (n)..."
// where a document needs a new design (n = 1 NULL, 3 empty) or holds one
// that is no XML design (n = 2, whatever the choice). A document without
// design gets a blank design of its own, never the one loaded before.
// A text that begins with "<" but is no design raises EDesignError.
std::optional<InformeDocumento> CargarInforme(bool hayDocumento,
                                              const std::optional<std::string>& disenoLaz,
                                              bool usarFPReport);

// The sources named in the design's bracketed expressions ("[Source.Field]")
// other than "LinDatos" and "LinParams" (exact case), each once in order of
// first use, joined by commas; a name with a blank, a control character, a
// comma or a double quote is quoted with its quotes doubled. "" when none.
std::string FuentesDeDatosNoAccesibles(std::string_view diseno);

inline constexpr const char* kCambioAFPReport1 =
    "ZorvoPdf error interno: Cambio a FPReport (1). Mande una copia de la pantalla a Zorvo, por "
    "favor.";
inline constexpr const char* kCambioAFPReport2 =
    "ZorvoPdf error interno: Cambio a FPReport (2). Mande una copia de la pantalla a Zorvo, por "
    "favor.";
inline constexpr const char* kCambioAFPReport3 =
    "ZorvoPdf error interno: Cambio a FPReport (3). Mande una copia de la pantalla a Zorvo, por "
    "favor.";

}  // namespace zor

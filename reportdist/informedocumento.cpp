/*
 * Chooses the design a document's report starts from, and lists the data sources its expressions
 * name. CargarInforme separates a NULL, an empty and a filled text, each with its own refusal.
 * FuentesDeDatosNoAccesibles scans the raw text for brackets without building a design, and hands
 * each new source to AppendName.
 */
#include "reportdist/informedocumento.h"

#include <unordered_set>
#include <vector>

#include "platform/core/exception.h"
#include "platform/report/designedit.h"

namespace zor {
namespace {

// The cast matters where char is signed: UTF-8 bytes above 127 would be negative there and pass
// for control characters.
bool NeedsQuotes(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') return true;
    return false;
}

void AppendName(std::string& result, std::string_view name) {
    if (!result.empty()) result += ',';
    if (!NeedsQuotes(name)) {
        result += name;
        return;
    }
    result += '"';
    for (char c : name) {
        if (c == '"') result += '"';
        result += c;
    }
    result += '"';
}

}  // namespace

std::optional<InformeDocumento> CargarInforme(bool hayDocumento,
                                              const std::optional<std::string>& disenoLaz,
                                              bool usarFPReport) {
    if (!hayDocumento) return std::nullopt;
    InformeDocumento informe;
    if (!disenoLaz) {
        if (usarFPReport) throw Exception(kCambioAFPReport1);
    } else if (!disenoLaz->empty()) {
        // Only the first byte is tested, so a blank ahead of the "<" is refused too.
        if (disenoLaz->front() != '<') throw Exception(kCambioAFPReport2);
        informe.diseno = report::ReportDesign::FromText(*disenoLaz);
        informe.vacio = false;
        return informe;
    } else if (usarFPReport) {
        throw Exception(kCambioAFPReport3);
    }
    // An empty text is no design either: the document starts from a blank one.
    informe.diseno = report::NewDesign();
    return informe;
}

std::string FuentesDeDatosNoAccesibles(std::string_view diseno) {
    std::string result;
    // The views point into diseno, which outlives the set, so no name is copied.
    std::unordered_set<std::string_view> found;
    std::size_t position = 0;
    while ((position = diseno.find('[', position)) != std::string_view::npos) {
        const std::size_t start = position + 1;
        const std::size_t end = diseno.find(']', start);
        // Without a closing bracket no later "[" can close either.
        if (end == std::string_view::npos) break;
        const std::string_view expression = diseno.substr(start, end - start);
        position = end + 1;
        // The source ends at the first point: "[Datos.Importe]" gives Datos, while a bracket
        // without a point names no source.
        const std::size_t point = expression.find('.');
        if (point == std::string_view::npos) continue;
        const std::string_view source = expression.substr(0, point);
        if (source == "LinDatos" || source == "LinParams") continue;
        if (found.insert(source).second) AppendName(result, source);
    }
    return result;
}

}  // namespace zor

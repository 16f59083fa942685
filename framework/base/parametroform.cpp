/*
 * Quotes a value only when the plain text would be split or trimmed on reading.
 */
#include "framework/base/parametroform.h"

namespace zor {

namespace {

bool Blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool NecesitaComillas(const std::string& value) {
    // Must come first: front and back are undefined on an empty string.
    if (value.empty()) return false;
    if (Blanco(value.front()) || Blanco(value.back())) return true;
    return value.find_first_of(";\"'") != std::string::npos;
}

}  // namespace

std::string ParametroForm(const std::string& name, const std::string& value) {
    if (!NecesitaComillas(value)) return name + "=" + value;
    std::string quoted = "\"";
    for (char c : value) {
        // The value a;"b" is written as "a;""b""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return name + "=" + quoted + "\"";
}

}  // namespace zor

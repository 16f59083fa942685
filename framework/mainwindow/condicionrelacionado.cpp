#include "condicionrelacionado.h"

namespace zor {

namespace {

// "=" + value as the splitter reads it back: quoted with '"' (a quote
// inside doubled) when a separator, an equals sign or a quote in the value
// would cut it.
std::string ValorCitado(std::string_view value) {
    if (value.find_first_of(";=\"'") == std::string_view::npos) return "=" + std::string(value);
    std::string quoted = "\"=";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string AgregarCondicion(std::string_view condicion, std::string_view name,
                             std::string_view value) {
    std::string result(condicion);
    if (!result.empty()) result += ';';
    result += name;
    result += '=';
    result += ValorCitado(value);
    return result;
}

}  // namespace zor

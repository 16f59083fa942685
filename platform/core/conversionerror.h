#pragma once
// The messages of a text that is not the value asked for (a number or a date
// typed by the user, a part of a date expression), in the words the dataset
// fields use for the same failure.

#include <string>
#include <string_view>

namespace zor {

inline std::string NoEsEnteroValido(std::string_view text) {
    return "'" + std::string(text) + "' no es un número entero válido.";
}

inline std::string NoEsNumeroValido(std::string_view text) {
    return "'" + std::string(text) + "' no es un número válido.";
}

inline std::string NoEsFechaValida(std::string_view text) {
    return "'" + std::string(text) + "' no es una fecha válida.";
}

}  // namespace zor

#pragma once
// The parameter text that opens the form of the record a lookup field
// refers to: "NAME==value" entries joined by ";", where the value (with its
// leading "=") is quoted as ParametroForm quotes it, so that the
// form's parameter splitter gives the same value back.

#include <string>
#include <string_view>

namespace zor {

// condicion with the entry name + "==" + value appended (";" between
// entries).
std::string AgregarCondicion(std::string_view condicion, std::string_view name,
                             std::string_view value);

}  // namespace zor

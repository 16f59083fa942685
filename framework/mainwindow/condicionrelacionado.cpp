/*
 * Works on a copy of the text and leaves quoting to ParametroForm; an empty text gets no leading
 * semicolon.
 */
#include "framework/mainwindow/condicionrelacionado.h"

#include "framework/base/parametroform.h"

namespace zor {

std::string AgregarCondicion(std::string_view condicion, std::string_view name,
                             std::string_view value) {
    std::string result(condicion);
    if (!result.empty()) result += ';';
    return result + ParametroForm(std::string(name), "=" + std::string(value));
}

}  // namespace zor

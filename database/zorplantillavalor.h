#pragma once
// How the template expander writes one value: cut to its column, through
// its format, aligned and padded.

#include <string>

#include "platform/core/variant.h"
#include "platform/data/fieldtype.h"

namespace zor {

// A value for the template with the field type that decides its formatting
// (parameters are text, integer or float).
struct TemplateValue {
    Variant value;
    FieldType type = FieldType::String;
};

struct TemplateColumn {
    int width = 0;       // 0: no width
    char alignment = 0;  // 'L', 'R', '<', '>' or 0 for none
    std::string format;  // empty: none
};

struct FormattedTemplateValue {
    std::string text;
    std::string remainder;  // what did not fit; continues on the next line
};

// Raises "Error al aplicar el formato '<format>'." when the format fails.
FormattedTemplateValue FormatTemplateValue(const TemplateValue& value,
                                           const TemplateColumn& column);

// The runtime's Format with one text argument: "%s" with an optional "-",
// width and precision, "%%"; anything else raises.
std::string FormatTextArgument(std::string_view format, std::string_view text);

}  // namespace zor

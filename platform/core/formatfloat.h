#pragma once
// FormatFloat: a number through a picture such as "#,##0.00" or "#0.00##",
// as the original runtime formats field values and report numbers.
//
// A pattern has up to three sections separated by ";": positive, negative
// (written without a sign of its own) and zero. In a section "0" is a digit
// always written, "#" a digit written only when significant, the first "."
// the decimal separator of the settings, "," anywhere before it asks for
// thousand separators; text in single or double quotes and any other
// character are copied. The value is rounded half away from zero at the last
// decimal placeholder, after reading it to 15 significant digits as the
// runtime did (so 2.675 gives 2.68). Scientific patterns ("0.0E+00") are not
// supported: the letters are copied like any other character.

#include "platform/core/formatsettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace zor {

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& settings = GetFormatSettings());

// The ";"-separated sections of a pattern (a ";" in quotes is text).
std::vector<std::string_view> FormatFloatSections(std::string_view pattern);

}  // namespace zor

#pragma once
// Display formats of memo views. A memo's Format setting packs four bytes
// (docs/report-format.md): the decimal separator character (bits 0-7), the
// number of decimals (8-15), the kind within the category (16-23) and the
// category (24-31); kind 4 of each category is the user's own pattern in
// FormatStr.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/variant.h"

namespace zor::report {

enum class FormatCategory { Text = 0, Number = 1, Date = 2, Time = 3, Boolean = 4 };

inline constexpr int kCustomFormat = 4;

struct DisplayFormat {
    FormatCategory category = FormatCategory::Text;
    int kind = 0;
    int decimals = 2;
    char decimalSeparator = ',';

    static DisplayFormat Decode(uint32_t format);
    uint32_t Encode() const;
};

// The text of value under the memo's format, the pattern of a custom kind,
// and the memo's hide-zeros flag (a zero shows as one blank, as the engine
// keeps the line). Text values pass unchanged whatever the format; NULL
// gives "". Numbers round their binary value (2.675 with two decimals is
// 2,67).
std::string FormatValue(const Variant& value, uint32_t format, std::string_view formatStr, bool hideZeros = false);

// The text of a value with no format: numbers with the settings' decimal
// separator and up to 15 significant digits, dates as short date (and time
// when it has one), booleans as "True"/"False".
std::string PlainText(const Variant& value);

// FormatFloat as report expressions and custom number formats use it: the
// runtime's pictures (reportformat.cpp), with the value rounded at the
// picture's last decimal from its exact binary value.
std::string ReportFormatFloat(std::string_view pattern, double value, char decimalSeparator);

}  // namespace zor::report

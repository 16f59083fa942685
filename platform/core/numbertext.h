#pragma once
// Numbers to text and back as the original's runtime did it: locale-free
// parsing with the decimal separator of the format settings, and the
// shortest general form (15 significant digits) for floating-point text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/formatsettings.h"

namespace zor {

// Pascal's Currency: a count of ten-thousandths in 64 bits, exact for the
// NUMERIC/DECIMAL columns of up to four decimals that the client maps to it.
struct Currency {
    int64_t scaled = 0;

    static constexpr int64_t kScale = 10'000;
    // Rounds to the nearest ten-thousandth (ties to even); nullopt when the
    // value does not fit.
    static std::optional<Currency> FromDouble(double value) noexcept;
    double ToDouble() const noexcept { return static_cast<double>(scaled) / kScale; }

    friend auto operator<=>(Currency, Currency) = default;
};

// Optional leading blanks, sign, then decimal digits or a hexadecimal number
// written "$FF" or "0xFF"; nothing may follow.
std::optional<int64_t> TryStrToInt64(std::string_view text) noexcept;

// Optional blanks around, sign, digits with at most one decimal separator
// (the one of the settings, no other), optional exponent. No thousand
// separators, no "inf" or "nan".
std::optional<double> TryStrToFloat(std::string_view text, const FormatSettings& settings = GetFormatSettings());

// A currency read exactly from its decimal text (a double keeps only 15 to
// 17 of the 19 digits a currency holds): the syntax of TryStrToFloat,
// decimals beyond the fourth rounded half to even; a text with an exponent
// goes through the double. nullopt when the value does not fit.
std::optional<Currency> TryStrToCurr(std::string_view text, const FormatSettings& settings = GetFormatSettings());

// General form with the given significant digits: trailing zeros dropped,
// scientific ("1,5E20", "1E-5") when the exponent is 15 digits or more or
// below -4.
std::string FloatToStr(double value, const FormatSettings& settings = GetFormatSettings(), int digits = 15);
// Up to four decimals, trailing zeros dropped ("12,5", "3").
std::string CurrToStr(Currency value, const FormatSettings& settings = GetFormatSettings());

}  // namespace zor

/*
 * Parses integers, floating-point numbers and currency from text, and writes the last two back.
 * The parsers return nullopt both for bad syntax and for values that do not fit. The decimal
 * separator comes from the settings, not from the C locale. TryStrToCurr uses TryStrToFloat as its
 * syntax check and then reads the digits again as an integer, so that no precision is lost in a
 * double. The writers work on digit strings and insert the separator themselves.
 */
#include "platform/core/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/asciichars.h"

namespace zor {

namespace {

std::string_view TrimBlanks(std::string_view text) noexcept {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<Currency> Currency::FromDouble(double value) noexcept {
    // nearbyint follows the current rounding mode, which is ties to even by default. The range
    // test has to precede the cast, since converting a double that does not fit is undefined.
    double scaled = std::nearbyint(value * kScale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0) return std::nullopt;
    return Currency{static_cast<int64_t>(scaled)};
}

std::optional<int64_t> TryStrToInt64(std::string_view text) noexcept {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    // The magnitude is read unsigned so that -9223372036854775808 can be read, whose magnitude is
    // one more than the largest positive value. Hexadecimal obeys the same limits:
    // "$FFFFFFFFFFFFFFFF" is refused, not read as -1.
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t kMaxPositive = 9223372036854775807ULL;
    if (negative) {
        if (magnitude > kMaxPositive + 1) return std::nullopt;
        return static_cast<int64_t>(0 - magnitude);
    }
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<double> TryStrToFloat(std::string_view text, const FormatSettings& settings) {
    text = TrimBlanks(text);
    std::string plain;
    plain.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A "+" is dropped because std::from_chars does not accept one in front.
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) plain += text[i++], ++digits;
    if (i < text.size() && text[i] == settings.decimalSeparator) {
        plain += '.';
        ++i;
        while (i < text.size() && IsAsciiDigit(text[i])) plain += text[i++], ++digits;
    }
    // With a comma as separator ",5" and "5," pass, but a lone "," does not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && IsAsciiDigit(text[i])) plain += text[i++], ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Currency> TryStrToCurr(std::string_view text, const FormatSettings& settings) {
    const std::optional<double> number = TryStrToFloat(text, settings);  // checks the syntax
    if (!number) return std::nullopt;
    text = TrimBlanks(text);
    if (text.find_first_of("eE") != std::string_view::npos) return Currency::FromDouble(*number);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    __extension__ using Wide = unsigned __int128;
    constexpr Wide kLimit = Wide{1} << 63;  // the magnitude of INT64_MIN
    Wide scaled = 0;
    int decimals = -1;  // digits read after the separator, -1 before it
    bool roundUp = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == settings.decimalSeparator) {
            decimals = 0;
            continue;
        }
        if (decimals >= 4) {
            // The fifth decimal and those after it only decide the rounding.
            const bool beyondHalf = text.find_first_not_of('0', i + 1) != std::string_view::npos;
            // On an exact half the last kept digit decides: "2,00005" has scaled 20000, which is
            // even and stays; "2,00015" has 20001, which is odd and becomes 20002.
            roundUp = c > '5' || (c == '5' && (beyondHalf || scaled % 2 == 1));
            break;
        }
        scaled = scaled * 10 + static_cast<unsigned>(c - '0');
        if (decimals >= 0) ++decimals;
        // Stopping here also keeps the 128-bit number from wrapping on long input, with room left
        // for the scaling below.
        if (scaled > kLimit * 10) return std::nullopt;  // far past any currency
    }
    // "12,5" arrives with 125 and one decimal, so three more factors of ten give 125000.
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) scaled *= 10;
    if (roundUp) ++scaled;
    // A magnitude of 2^63 fits just as a negative number.
    if (scaled > kLimit || (!negative && scaled == kLimit)) return std::nullopt;
    const auto magnitude = static_cast<uint64_t>(scaled);
    return Currency{negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude)};
}

std::string FloatToStr(double value, const FormatSettings& settings, int digits) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    char buffer[64];
    // Rounding happens here, so the exponent read below already includes any carry into a new
    // digit. The buffer has room for up to 56 digits.
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    std::string_view scientific(buffer);
    std::string result;
    if (scientific.front() == '-') {
        result += '-';
        scientific.remove_prefix(1);
    }
    size_t exponentAt = scientific.find('e');
    std::string_view exponentText = scientific.substr(exponentAt + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string mantissa;
    // Keeping just the digits drops the decimal point, whatever character the process locale gave
    // it.
    for (char c : scientific.substr(0, exponentAt))
        if (IsAsciiDigit(c)) mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    if (exponent >= digits || exponent < -4) {
        result += mantissa[0];
        if (mantissa.size() > 1) {
            result += settings.decimalSeparator;
            // Here 1 is a position: the digits from the second on are appended.
            result.append(mantissa, 1);
        }
        result += 'E';
        result += std::to_string(exponent);
        return result;
    }
    if (exponent < 0) {
        result += '0';
        result += settings.decimalSeparator;
        // 0.05 has exponent -2, so one zero comes between the separator and the 5.
        result.append(static_cast<size_t>(-exponent - 1), '0');
        result += mantissa;
        return result;
    }
    auto wholeDigits = static_cast<size_t>(exponent) + 1;
    // 1500 has mantissa 15 and four whole digits, so two zeros are added; 12.5 has mantissa 125,
    // split after two digits.
    if (mantissa.size() <= wholeDigits) {
        result += mantissa;
        result.append(wholeDigits - mantissa.size(), '0');
    } else {
        result.append(mantissa, 0, wholeDigits);
        result += settings.decimalSeparator;
        result.append(mantissa, wholeDigits);
    }
    return result;
}

std::string CurrToStr(Currency value, const FormatSettings& settings) {
    // Negating as unsigned also works for the lowest int64_t, which has no positive counterpart.
    uint64_t magnitude = value.scaled < 0 ? 0 - static_cast<uint64_t>(value.scaled)
                                          : static_cast<uint64_t>(value.scaled);
    std::string result = value.scaled < 0 ? "-" : "";
    result += std::to_string(magnitude / Currency::kScale);
    // Adding kScale keeps the leading zeros: a remainder of 500 becomes 10500, then "0500", and
    // "05" once the trailing zeros go.
    std::string fraction = std::to_string(magnitude % Currency::kScale + Currency::kScale).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) {
        result += settings.decimalSeparator;
        result += fraction;
    }
    return result;
}

}  // namespace zor

/*
 * Writes a number through a picture of placeholders and literal text. FormatFloat splits the
 * pattern into sections, picks one by the sign of the value and hands it to Apply. Apply reads the
 * section twice: Analyse counts the placeholders, Digits then rounds the value to that many
 * decimals as digit strings, and the second pass copies literals and deals the digits out. Both
 * passes must treat quotes, commas and points alike, or the counts no longer match the output.
 */
#include "platform/core/formatfloat.h"

#include "platform/core/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zor {

namespace {

struct Picture {
    int integerZeros = 0;   // "0" before the decimal point
    int integerPlaces = 0;  // "0" and "#" before it
    int decimalZeros = 0;   // "0" after it
    int decimalPlaces = 0;  // "0" and "#" after it
    bool thousands = false;
};

Picture Analyse(std::string_view section) {
    Picture picture;
    bool decimals = false;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
        case '\'':
        case '"': quote = c; break;
        case '.': decimals = true; break;
        case ',':
            if (!decimals) picture.thousands = true;
            break;
        case '0':
        case '#':
            if (decimals) {
                ++picture.decimalPlaces;
                // Places up to the last "0" are mandatory, so "0.#0" has decimalZeros 2.
                if (c == '0') picture.decimalZeros = picture.decimalPlaces;
            } else {
                ++picture.integerPlaces;
                // From the first "0" on, a "#" counts as a zero too: "#0#" gives integerZeros 2.
                if (c == '0' || picture.integerZeros > 0) ++picture.integerZeros;
            }
            break;
        default: break;
        }
    }
    return picture;
}

// |value| rounded half away from zero to `decimals` places, as integer
// digits (no leading zeros, may be empty) and exactly `decimals` digits.
void Digits(double value, int decimals, std::string& integer, std::string& fraction) {
    char buffer[40];
    // Fifteen significant digits hide the binary error: 2.675 is held slightly below itself but
    // prints as 2.67500000000000e+00, so the digit at the cut is a 5 and two places give 2.68.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    // The C library writes the process's decimal point (a comma under a
    // Spanish locale): only the digits are taken.
    for (const char* p = buffer; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;  // digits before the decimal point
    // Small numbers get leading zeros until one digit stands before the point: 0.05 has exponent
    // -2, so point starts at -1 and two zeros go in.
    while (point < 1) {
        digits.insert(digits.begin(), '0');
        ++point;
    }
    std::size_t cut = static_cast<std::size_t>(point + decimals);
    if (cut < digits.size() && digits[cut] >= '5') {
        std::size_t i = cut;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // The digits before the cut were all 9 and are now 0. 9.996 to two places becomes 1000
        // with point 2 and cut 4, hence 10 and 00.
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
            ++cut;
        } else {
            ++digits[i - 1];
        }
    }
    digits.resize(cut, '0');
    integer = digits.substr(0, static_cast<std::size_t>(point));
    integer.erase(0, integer.find_first_not_of('0') == std::string::npos ? integer.size()
                                                                         : integer.find_first_not_of('0'));
    fraction = digits.substr(static_cast<std::size_t>(point));
}

std::string Apply(std::string_view section, double value, bool withSign, const FormatSettings& settings) {
    Picture picture = Analyse(section);
    std::string integer;
    std::string fraction;
    Digits(value, picture.decimalPlaces, integer, fraction);
    bool nonZero = !integer.empty() || fraction.find_first_not_of('0') != std::string::npos;
    // Optional zeros go and mandatory ones stay: 1.5 through "#0.00##" has the fraction 5000, cut
    // back to 50.
    while (static_cast<int>(fraction.size()) > picture.decimalZeros && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(integer.size()) < picture.integerZeros)
        integer.insert(0, static_cast<std::size_t>(picture.integerZeros) - integer.size(), '0');

    std::string out;
    // A value that rounds to zero loses its sign: -0.001 through "0.00" shows zeros without a
    // minus.
    if (withSign && value < 0 && nonZero) out += '-';
    // Integer digits beyond the placeholders all go at the first one.
    int pending = static_cast<int>(integer.size()) - picture.integerPlaces;
    std::size_t next = 0;
    int decimalIndex = 0;
    bool decimals = false;
    bool decimalWritten = false;
    char quote = 0;
    auto emitDigit = [&]() {
        out += integer[next++];
        // The separator depends on the digits still to come, so it falls in the right place even
        // if literals stand between the placeholders.
        std::size_t left = integer.size() - next;
        if (picture.thousands && left > 0 && left % 3 == 0) out += settings.thousandSeparator;
    };
    for (char c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        switch (c) {
        case '\'':
        case '"': quote = c; break;
        case ',': break;
        case '.':
            if (!decimals) {
                decimals = true;
                // A picture with no integer placeholder (".00") still shows
                // the integer digits, before the decimal point.
                while (next < integer.size()) emitDigit();
                if (!fraction.empty()) {
                    out += settings.decimalSeparator;
                    decimalWritten = true;
                }
            } else {
                out += c;
            }
            break;
        case '0':
        case '#':
            if (decimals) {
                if (decimalWritten && decimalIndex < static_cast<int>(fraction.size()))
                    out += fraction[static_cast<std::size_t>(decimalIndex)];
                ++decimalIndex;
            } else {
                // 1234567 through "#,##0" has 7 digits for 4 places, so pending is 3: the first
                // "#" writes 1, 2 and 3, and then its own digit 4.
                while (pending > 0) {
                    emitDigit();
                    --pending;
                }
                if (pending < 0)
                    ++pending;  // a leading "#" with no digit for it
                else if (next < integer.size())
                    emitDigit();
            }
            break;
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string_view> FormatFloatSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // This last push runs even for an empty pattern, so the result has at least one section. The
    // views point into pattern, which must outlive them.
    sections.push_back(pattern.substr(start));
    return sections;
}

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& settings) {
    if (pattern.empty() || !std::isfinite(value)) return FloatToStr(value, settings);
    std::vector<std::string_view> sections = FormatFloatSections(pattern);
    // The unrounded value decides, so 0.001 uses the first section even when it prints as zero. An
    // empty second or third section falls back to the first.
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return Apply(sections[2], value, false, settings);
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) return Apply(sections[1], value, false, settings);
    return Apply(sections[0], value, true, settings);
}

}  // namespace zor

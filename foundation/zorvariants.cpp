#include "foundation/zorvariants.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/zordates.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kConvertPrefix = "Error al convertir \"";
constexpr std::string_view kNotInteger = "\" en un número entero.";
constexpr std::string_view kNotNumber = "\" en un número.";
constexpr std::string_view kNotDate = "\" en una fecha/hora.";

constexpr size_t kShownCharacters = 120;

[[noreturn]] void RaiseConversion(std::string_view text, std::string_view ending) {
    throw Exception(std::string(kConvertPrefix) + std::string(text) + std::string(ending));
}

std::string ShownText(std::string_view text) {
    std::string_view shown = Utf8Truncate(text, kShownCharacters);
    std::string result;
    result.reserve(shown.size());
    for (char c : shown) {
        if (static_cast<unsigned char>(c) < 32) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            result += buffer;
        } else {
            result += c;
        }
    }
    size_t total = Utf8Length(text);
    if (total > kShownCharacters) result += "...(" + std::to_string(total - kShownCharacters) + " more)";
    return result;
}

std::string Bounds(int low, int high) { return "[" + std::to_string(low) + ", " + std::to_string(high) + "]"; }

}  // namespace

double RoundDecimals(double x, int decimals) {
    double factor = std::pow(10.0, decimals);
    double whole = std::trunc(x);
    return whole + std::nearbyint(factor * (x - whole)) / factor;
}

Variant StrToIntVariant(std::string_view text, bool silent, VarTypeCode sampleType) {
    if (auto value = TryStrToInt64(text)) {
        if (*value >= INT32_MIN && *value <= INT32_MAX) return Variant(static_cast<int32_t>(*value));
        // Beyond 32 bits only where the column holds such values.
        if (sampleType == varInt64) return Variant(*value);
        if (sampleType == varLongWord && *value > 0 && *value <= UINT32_MAX)
            return Variant::FromInteger(*value, varLongWord);
    }
    if (silent) return {};
    RaiseConversion(text, kNotInteger);
}

Variant StrToFloatVariant(std::string_view text, bool silent) {
    std::string normal(text);
    char separator = GetFormatSettings().decimalSeparator;
    char other = separator == '.' ? ',' : separator == ',' ? '.' : '\0';
    if (other != '\0')
        if (size_t at = normal.find(other); at != std::string::npos) normal[at] = separator;
    if (auto value = TryStrToFloat(normal)) return Variant(*value);
    if (silent) return {};
    RaiseConversion(normal, kNotNumber);
}

Variant StrToDateVariant(std::string_view text, bool silent) {
    TDateTime value = 0;
    try {
        value = StringToDateTimeAuto(text);
    } catch (const Exception&) {
        if (silent) return {};
        throw;
    }
    if (value != 0) return Variant::FromDateTime(value);
    if (silent) return {};
    RaiseConversion(text, kNotDate);
}

Variant StrToVariantAs(std::string_view text, const Variant& sample, bool silent) {
    VarTypeCode type = VarType(sample);
    switch (type) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return StrToIntVariant(text, silent, type);
    case varSingle:
    case varDouble:
    case varCurrency: return StrToFloatVariant(text, silent);
    case varDate: return StrToDateVariant(text, silent);
    case varOleStr:
    case varStrArg:
    case varString: return Variant(std::string(text));
    case varBoolean: {
        char first = text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return Variant(first == '1' || first == 'S' || first == 'T' || first == 'Y');
    }
    default: break;
    }
    if (Variant value = StrToDateVariant(text, true); !value.IsEmpty()) return value;
    if (Variant value = StrToIntVariant(text, true); !value.IsEmpty()) return value;
    if (Variant value = StrToFloatVariant(text, true); !value.IsEmpty()) return value;
    return Variant(std::string(text));
}

bool VariantsEqual(const Variant& a, const Variant& b) {
    if ((a.IsEmpty() && b.IsEmpty()) || (a.IsNull() && b.IsNull())) return true;
    if (a.IsEmpty() || a.IsNull() || b.IsEmpty() || b.IsNull()) return false;
    if (a.IsArray() && b.IsArray()) return VariantArraysEqual(a, b);
    if (a.IsArray() || b.IsArray()) return false;
    return a == b;
}

bool VariantArraysEqual(const Variant& a, const Variant& b) {
    if (a.DimCount() != 1 || b.DimCount() != 1 || a.ElementCount() != b.ElementCount()) return false;
    int aLow = a.LowBound(1);
    int bLow = b.LowBound(1);
    for (int i = 0; i < static_cast<int>(a.ElementCount()); ++i)
        if (!VariantsEqual(a[aLow + i], b[bLow + i])) return false;
    return true;
}

std::string VariantToText(const Variant& value, bool noTypePrefix) {
    if (value.IsEmpty()) return "<unassigned>";
    if (value.IsNull()) return "<null>";
    if (value.IsArray()) {
        std::string result = "Array: ";
        int dims = value.DimCount();
        for (int dim = 1; dim <= dims; ++dim) result += Bounds(value.LowBound(dim), value.HighBound(dim));
        if (dims == 1) {
            result += "\r\n";
            for (int i = value.LowBound(1); i <= value.HighBound(1); ++i) {
                if (i > value.LowBound(1)) result += '\t';
                result += "[" + std::to_string(i) + "]: " + VariantToText(value[i], noTypePrefix);
            }
        } else if (dims == 2) {
            for (int j = value.LowBound(2); j <= value.HighBound(2); ++j) {
                result += "\r\n";
                for (int i = value.LowBound(1); i <= value.HighBound(1); ++i) {
                    if (i > value.LowBound(1)) result += '\t';
                    result += "[" + std::to_string(i) + "," + std::to_string(j) +
                              "]: " + VariantToText(value.Get({i, j}), noTypePrefix);
                }
            }
        }
        return result;
    }
    if (value.IsText()) {
        std::string result;
        if (!noTypePrefix) {
            switch (value.Type()) {
            case varOleStr: result = "(OleStr) "; break;
            case varStrArg: result = "(StrArg) "; break;
            default: result = "(String) "; break;
            }
        }
        return result + ShownText(value.AsString());
    }
    return value.AsString();
}

}  // namespace zor

/*
 * Holds a value whose type is known only at run time, and converts, indexes and compares such
 * values. type_ names the type and payload_ carries it: integers, booleans and scaled currency as
 * int64_t, floating-point numbers and dates as double, text as std::string, arrays as a shared
 * ArrayData. The two must agree, because the conversions choose the std::get alternative from
 * type_. A conversion that cannot be done throws an Exception naming both types. Typed array
 * elements and VarAsType go through ConvertTo, which builds on the As... methods, and so does
 * comparison of mixed types.
 */
#include "platform/core/variant.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/datetext.h"
#include "platform/core/exception.h"

namespace zor {

// Does not record which of items and bytes is in use: the element type in the owning Variant's
// type_ decides, so both must be set up together.
struct Variant::ArrayData {
    // One entry per dimension, first dimension first. A high one below low marks an empty
    // dimension.
    std::vector<ArrayBound> bounds;
    // Elements with the last index running fastest; byte arrays keep their
    // elements in bytes instead, so that a blob is not a vector of Variants.
    std::vector<Variant> items;
    std::vector<uint8_t> bytes;
};

namespace {

// Patterns passed to Fill need two %s: the source type first, then the target.
constexpr const char* kCastMessage = "No se puede convertir un valor de tipo (%s) en tipo (%s).";
constexpr const char* kOverflowMessage = "Desbordamiento al convertir un valor de tipo (%s) en tipo (%s).";
constexpr const char* kIndexMessage = "Índice fuera de los límites de la matriz.";
constexpr const char* kNotArrayMessage = "El valor no es una matriz.";
constexpr const char* kCreateArrayMessage = "No se puede crear la matriz.";

// Both searches start at the front, so the second finds its placeholder only because the first has
// been replaced. first must therefore not contain "%s" itself; callers pass type names.
std::string Fill(const char* pattern, const std::string& first, const std::string& second) {
    std::string result = pattern;
    result.replace(result.find("%s"), 2, first);
    result.replace(result.find("%s"), 2, second);
    return result;
}

// The range test relies on the numeric order of the codes. Boolean and currency are not integer
// codes, although they too are stored as int64_t.
bool IsIntegerCode(VarTypeCode code) noexcept {
    return code == varSmallint || code == varInteger || (code >= varShortInt && code <= varInt64);
}

bool IsTextCode(VarTypeCode code) noexcept {
    return code == varOleStr || code == varStrArg || code == varString;
}

// Range of each integer code.
bool FitsCode(int64_t value, VarTypeCode code) noexcept {
    switch (code) {
    case varShortInt: return value >= -128 && value <= 127;
    case varByte: return value >= 0 && value <= 255;
    case varSmallint: return value >= -32768 && value <= 32767;
    case varWord: return value >= 0 && value <= 65535;
    case varInteger: return value >= INT32_MIN && value <= INT32_MAX;
    case varLongWord: return value >= 0 && value <= UINT32_MAX;
    // Lets varInt64 through, but also codes that are no integers, so callers test IsIntegerCode
    // first.
    default: return true;
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 0x7F can
    // be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "True" and "False" read as booleans in any case, as the runtime did.
std::optional<bool> BooleanWord(std::string_view text) noexcept {
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

// Rounds to the nearest integer, ties to even; nullopt when out of range.
std::optional<int64_t> RoundToInt64(double value) noexcept {
    double rounded = std::nearbyint(value);
    // The limits are -2^63, which fits, and 2^63, which does not, hence < on one side and >= on
    // the other. Casting a value outside them, or a NaN, would be undefined.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<int64_t>(rounded);
}

int64_t RoundCurrency(Currency value) noexcept {
    int64_t whole = value.scaled / Currency::kScale;
    int64_t rest = value.scaled % Currency::kScale;
    int64_t half = Currency::kScale / 2;
    if (rest > half || (rest == half && whole % 2 != 0)) return whole + 1;
    if (rest < -half || (rest == -half && whole % 2 != 0)) return whole - 1;
    return whole;
}

}  // namespace

// ---- construction ----------------------------------------------------------

Variant::Variant(VarTypeCode type, Payload payload) noexcept : type_(type), payload_(std::move(payload)) {}

// True is stored as 1, yet the numeric conversions return -1 for it. Code that reads the payload
// directly must test for non-zero.
Variant::Variant(bool value) noexcept : Variant(varBoolean, int64_t{value ? 1 : 0}) {}
Variant::Variant(double value) noexcept : Variant(varDouble, value) {}
// Stores the scaled integer, so readers must wrap it in Currency again before using it as an
// amount.
Variant::Variant(Currency value) noexcept : Variant(varCurrency, value.scaled) {}
Variant::Variant(std::string value) noexcept : Variant(varString, std::move(value)) {}
Variant::Variant(std::string_view value) : Variant(varString, std::string(value)) {}
// value must not be null. Without this overload a string literal would convert to bool and become
// a varBoolean.
Variant::Variant(const char* value) : Variant(varString, std::string(value)) {}

void Variant::AssignText(std::string_view text) {
    // Reuses the held string's storage where it can. The type is set again because the old text
    // may have carried another text code, such as varOleStr.
    if (auto* held = std::get_if<std::string>(&payload_)) {
        held->assign(text);
        type_ = varString;
        return;
    }
    *this = Variant(std::string(text));
}

// size is the width in bytes of the source type. Eight bytes become varInt64, an unsigned
// four-byte value varLongWord, and everything else varInteger, even one- and two-byte types. The
// caller works out fits, as value has already been narrowed to int64_t here.
Variant Variant::FromIntegral(int64_t value, size_t size, bool isSigned, bool fits) {
    if (!fits) throw Exception(Fill(kOverflowMessage, "UInt64", "Int64"));
    if (size == 8) return Variant(varInt64, value);
    if (!isSigned && size == 4) return Variant(varLongWord, value);
    return Variant(varInteger, value);
}

// Null is not Empty: AsInt64, AsDouble and AsString turn Empty into 0 or an empty text but throw
// for Null.
Variant Variant::Null() noexcept { return Variant(varNull, std::monostate{}); }
const Variant& NullVariant() noexcept {
    // Built on the first call and kept to the end of the program, so the returned reference may be
    // held.
    static const Variant null = Variant::Null();
    return null;
}
Variant Variant::FromDateTime(TDateTime value) noexcept { return Variant(varDate, value); }
Variant Variant::FromSingle(float value) noexcept { return Variant(varSingle, static_cast<double>(value)); }

Variant Variant::FromInteger(int64_t value, VarTypeCode code) {
    // The kind is checked before the range, because FitsCode accepts codes it does not know.
    if (!IsIntegerCode(code)) throw Exception(Fill(kCastMessage, "Int64", VarTypeAsText(code)));
    if (!FitsCode(value, code)) throw Exception(Fill(kOverflowMessage, "Int64", VarTypeAsText(code)));
    return Variant(code, value);
}

Variant Variant::FromText(std::string value, VarTypeCode code) {
    if (!IsTextCode(code)) throw Exception(Fill(kCastMessage, "String", VarTypeAsText(code)));
    return Variant(code, std::move(value));
}

Variant Variant::FromBytes(std::vector<uint8_t> bytes) {
    auto array = std::make_shared<ArrayData>();
    // The size must be read before bytes is moved away on the next line. No bytes give the bounds
    // 0 to -1.
    array->bounds = {ArrayBound{0, static_cast<int>(bytes.size()) - 1}};
    array->bytes = std::move(bytes);
    return Variant(varArray | varByte, std::move(array));
}

// Dates and booleans do not count as numeric, although AsDouble converts them.
bool Variant::IsNumeric() const noexcept {
    return IsIntegerCode(type_) || type_ == varSingle || type_ == varDouble || type_ == varCurrency;
}

bool Variant::IsText() const noexcept { return IsTextCode(type_); }

// ---- conversions -----------------------------------------------------------

void Variant::RaiseCast(const char* target) const {
    throw Exception(Fill(kCastMessage, VarTypeAsText(type_), target));
}

void Variant::RaiseOverflow(const char* target) const {
    throw Exception(Fill(kOverflowMessage, VarTypeAsText(type_), target));
}

// target only names the wanted type in error messages. Text is tried as an integer first, so that
// large values keep digits a double would lose beyond 2^53; then as a float, rounded half to even;
// then as True or False.
int64_t Variant::ToInt64(const char* target) const {
    if (type_ == varEmpty) return 0;
    if (IsIntegerCode(type_)) return std::get<int64_t>(payload_);
    if (type_ == varBoolean) return std::get<int64_t>(payload_) ? -1 : 0;
    if (type_ == varCurrency) return RoundCurrency(Currency{std::get<int64_t>(payload_)});
    if (type_ == varSingle || type_ == varDouble || type_ == varDate) {
        if (auto value = RoundToInt64(std::get<double>(payload_))) return *value;
        RaiseOverflow(target);
    }
    if (IsText()) {
        const std::string& text = std::get<std::string>(payload_);
        if (auto value = TryStrToInt64(text)) return *value;
        if (auto value = TryStrToFloat(text)) {
            if (auto rounded = RoundToInt64(*value)) return *rounded;
            RaiseOverflow(target);
        }
        if (auto value = BooleanWord(text)) return *value ? -1 : 0;
    }
    RaiseCast(target);
}

int64_t Variant::AsInt64() const { return ToInt64("Int64"); }

int32_t Variant::AsInteger() const {
    int64_t value = ToInt64("Integer");
    // ToInt64 has checked only the 64-bit range, so the narrower one is checked before the cast.
    if (value < INT32_MIN || value > INT32_MAX) RaiseOverflow("Integer");
    return static_cast<int32_t>(value);
}

double Variant::AsDouble() const {
    if (type_ == varEmpty) return 0;
    // Integers beyond 2^53 may be rounded here; VarCompareValue compares integer pairs through
    // AsInt64 for that reason.
    if (IsIntegerCode(type_)) return static_cast<double>(std::get<int64_t>(payload_));
    if (type_ == varBoolean) return std::get<int64_t>(payload_) ? -1 : 0;
    if (type_ == varCurrency) return Currency{std::get<int64_t>(payload_)}.ToDouble();
    if (type_ == varSingle || type_ == varDouble || type_ == varDate) return std::get<double>(payload_);
    if (IsText()) {
        const std::string& text = std::get<std::string>(payload_);
        if (auto value = TryStrToFloat(text)) return *value;
        if (auto value = BooleanWord(text)) return *value ? -1 : 0;
    }
    RaiseCast("Double");
}

Currency Variant::AsCurrency() const {
    if (type_ == varCurrency) return Currency{std::get<int64_t>(payload_)};
    // Refused early so that the message names Currency; AsDouble would name Double.
    if (type_ == varNull || IsArray()) RaiseCast("Currency");
    if (IsIntegerCode(type_) || type_ == varBoolean) {
        int64_t value = AsInt64();
        // Checked before multiplying, because signed overflow is undefined.
        if (value > INT64_MAX / Currency::kScale || value < INT64_MIN / Currency::kScale) RaiseOverflow("Currency");
        return Currency{value * Currency::kScale};
    }
    if (IsText()) {
        // The direct parse comes first to avoid rounding through a double. Text it does not
        // accept, such as "True", falls through to AsDouble.
        if (auto exact = TryStrToCurr(std::get<std::string>(payload_))) return *exact;
    }
    double value = 0;
    try {
        value = AsDouble();
    } catch (const Exception&) {
        // Replaces the error from AsDouble, which names Double as the target.
        RaiseCast("Currency");
    }
    if (auto currency = Currency::FromDouble(value)) return *currency;
    RaiseOverflow("Currency");
}

// Nothing is rounded first, so 0.4 is true although AsInt64 gives 0 for it. Text is tried as a
// word, then as a number.
bool Variant::AsBoolean() const {
    if (type_ == varEmpty) return false;
    if (type_ == varBoolean || IsIntegerCode(type_) || type_ == varCurrency) return std::get<int64_t>(payload_) != 0;
    if (type_ == varSingle || type_ == varDouble || type_ == varDate) return std::get<double>(payload_) != 0;
    if (IsText()) {
        const std::string& text = std::get<std::string>(payload_);
        if (auto value = BooleanWord(text)) return *value;
        if (auto value = TryStrToFloat(text)) return *value != 0;
    }
    RaiseCast("Boolean");
}

TDateTime Variant::AsDateTime() const {
    if (type_ == varEmpty) return 0;
    if (type_ == varNull || IsArray()) RaiseCast("Date");
    // Text goes through the date parser alone, with no fallback to a number. Other convertible
    // types become a day count by AsDouble.
    if (IsText()) {
        if (auto value = TryStrToDateTime(std::get<std::string>(payload_))) return *value;
        RaiseCast("Date");
    }
    return AsDouble();
}

std::string Variant::AsString() const {
    switch (type_) {
    case varEmpty: return {};
    case varBoolean: return std::get<int64_t>(payload_) ? "True" : "False";
    // Seven digits, about what a Single holds. The value was widened to double, and more digits
    // would show the widening: 0.1 as 0.100000001490116.
    case varSingle: return FloatToStr(std::get<double>(payload_), GetFormatSettings(), 7);
    case varDouble: return FloatToStr(std::get<double>(payload_));
    case varCurrency: return CurrToStr(Currency{std::get<int64_t>(payload_)});
    case varDate: return DateTimeToStr(std::get<double>(payload_));
    default: break;
    }
    if (IsIntegerCode(type_)) return std::to_string(std::get<int64_t>(payload_));
    if (IsText()) return std::get<std::string>(payload_);
    RaiseCast("String");
}

std::vector<uint8_t> Variant::AsBytes() const {
    // A byte array of several dimensions comes out flat, last index fastest. Text gives its bytes
    // as stored, without a terminator.
    if (type_ == (varArray | varByte)) return Array().bytes;
    if (IsText()) {
        const std::string& text = std::get<std::string>(payload_);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    RaiseCast("Array Byte");
}

// ---- arrays ----------------------------------------------------------------

const Variant::ArrayData& Variant::Array() const {
    if (!IsArray()) throw Exception(kNotArrayMessage);
    return *std::get<std::shared_ptr<ArrayData>>(payload_);
}

// Arrays are shared between copies until one of them changes.
Variant::ArrayData& Variant::MutableArray() {
    if (!IsArray()) throw Exception(kNotArrayMessage);
    auto& shared = std::get<std::shared_ptr<ArrayData>>(payload_);
    // A copy is made only while another Variant holds the same block, so the others keep the old
    // contents. Nested arrays stay shared until they are changed in turn.
    if (shared.use_count() > 1) shared = std::make_shared<ArrayData>(*shared);
    return *shared;
}

int Variant::DimCount() const noexcept {
    return IsArray() ? static_cast<int>(std::get<std::shared_ptr<ArrayData>>(payload_)->bounds.size()) : 0;
}

int Variant::LowBound(int dim) const {
    const ArrayData& array = Array();
    // Dimensions count from 1, while the bounds vector counts from 0.
    if (dim < 1 || dim > static_cast<int>(array.bounds.size())) throw Exception(kIndexMessage);
    return array.bounds[static_cast<size_t>(dim - 1)].low;
}

int Variant::HighBound(int dim) const {
    const ArrayData& array = Array();
    if (dim < 1 || dim > static_cast<int>(array.bounds.size())) throw Exception(kIndexMessage);
    return array.bounds[static_cast<size_t>(dim - 1)].high;
}

size_t Variant::ElementCount() const noexcept {
    if (!IsArray()) return 0;
    const ArrayData& array = *std::get<std::shared_ptr<ArrayData>>(payload_);
    return ElementType() == varByte ? array.bytes.size() : array.items.size();
}

// Multiplies the offset so far by the width of the next dimension and adds the index within it.
// With bounds 0..1 and 1..3, indices (1, 2) give 1, then 1 * 3 + 1 = 4. An empty dimension refuses
// any index, since its high is below its low.
size_t Variant::Offset(const ArrayData& array, const int* indices, size_t count) const {
    if (count != array.bounds.size()) throw Exception(kIndexMessage);
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        const ArrayBound& bound = array.bounds[i];
        if (indices[i] < bound.low || indices[i] > bound.high) throw Exception(kIndexMessage);
        offset = offset * static_cast<size_t>(bound.high - bound.low + 1) + static_cast<size_t>(indices[i] - bound.low);
    }
    return offset;
}

Variant Variant::GetAt(const int* indices, size_t count) const {
    const ArrayData& array = Array();
    size_t offset = Offset(array, indices, count);
    // Bytes are stored bare and become a varByte Variant only when read.
    if (ElementType() == varByte) return Variant(varByte, int64_t{array.bytes[offset]});
    return array.items[offset];
}

namespace {

// Converts a value for a typed array element or an explicit type change.
Variant ConvertTo(const Variant& value, VarTypeCode code) {
    // varVariant as the target means that any type is accepted unchanged.
    if (value.Type() == code || code == varVariant) return value;
    if (IsIntegerCode(code)) {
        // AsInt64 rounds before the range is checked: 255.4 fits varByte as 255, while 300 raises
        // the overflow error.
        int64_t number = value.AsInt64();
        if (!FitsCode(number, code))
            throw Exception(Fill(kOverflowMessage, VarTypeAsText(value.Type()), VarTypeAsText(code)));
        return Variant::FromInteger(number, code);
    }
    switch (code) {
    case varSingle: return Variant::FromSingle(static_cast<float>(value.AsDouble()));
    case varDouble: return Variant(value.AsDouble());
    case varCurrency: return Variant(value.AsCurrency());
    case varDate: return Variant::FromDateTime(value.AsDateTime());
    case varBoolean: return Variant(value.AsBoolean());
    default: break;
    }
    if (IsTextCode(code)) return Variant::FromText(value.AsString(), code);
    throw Exception(Fill(kCastMessage, VarTypeAsText(value.Type()), VarTypeAsText(code)));
}

}  // namespace

void Variant::PutAt(const int* indices, size_t count, const Variant& value) {
    // Throws for a non-array or a bad index before anything changes.
    size_t offset = Offset(Array(), indices, count);
    VarTypeCode element = ElementType();
    // Null and arrays can be stored only in arrays of Variant. Empty passes and is converted, to 0
    // for a number.
    if (element != varVariant && (value.IsNull() || value.IsArray()))
        throw Exception(Fill(kCastMessage, VarTypeAsText(value.Type()), VarTypeAsText(element)));
    // Converted before MutableArray, so a failed conversion neither changes nor copies the array.
    // It also allows an array to be stored in itself: converted shares the block, MutableArray
    // then makes a copy to write to, and no cycle arises.
    Variant converted = ConvertTo(value, element);
    ArrayData& array = MutableArray();
    if (element == varByte)
        array.bytes[offset] = static_cast<uint8_t>(std::get<int64_t>(converted.payload_));
    else
        array.items[offset] = std::move(converted);
}

Variant Variant::Get(std::initializer_list<int> indices) const { return GetAt(indices.begin(), indices.size()); }
Variant Variant::Get(const std::vector<int>& indices) const { return GetAt(indices.data(), indices.size()); }
void Variant::Put(std::initializer_list<int> indices, const Variant& value) {
    PutAt(indices.begin(), indices.size(), value);
}
void Variant::Put(const std::vector<int>& indices, const Variant& value) {
    PutAt(indices.data(), indices.size(), value);
}

Variant VarArrayCreate(const std::vector<ArrayBound>& bounds, VarTypeCode elementType) {
    // The range from varSingle to varDate relies on the numeric order of the codes.
    bool simple = elementType == varVariant || IsIntegerCode(elementType) || IsTextCode(elementType) ||
                  (elementType >= varSingle && elementType <= varDate) || elementType == varBoolean;
    if (bounds.empty() || !simple) throw Exception(kCreateArrayMessage);
    size_t count = 1;
    for (const ArrayBound& bound : bounds) {
        // high may be low - 1, which gives a width of 0 and so an array without elements. Anything
        // lower would wrap in the cast to size_t.
        if (bound.high < bound.low - 1) throw Exception(kCreateArrayMessage);
        count *= static_cast<size_t>(bound.high - bound.low + 1);
    }
    auto array = std::make_shared<Variant::ArrayData>();
    array->bounds = bounds;
    // The same choice between bytes and items is made by GetAt, PutAt and ElementCount. Typed
    // elements start as 0 converted to their type, False for varBoolean.
    if (elementType == varByte)
        array->bytes.assign(count, 0);
    else
        array->items.assign(count, elementType == varVariant ? Variant() : ConvertTo(Variant(0), elementType));
    return Variant(static_cast<VarTypeCode>(varArray | elementType), std::move(array));
}

Variant VarArrayOf(const std::vector<Variant>& elements) {
    // No elements give the bounds 0 to -1, which VarArrayCreate accepts as empty.
    Variant result = VarArrayCreate({ArrayBound{0, static_cast<int>(elements.size()) - 1}}, varVariant);
    for (size_t i = 0; i < elements.size(); ++i) result.Put({static_cast<int>(i)}, elements[i]);
    return result;
}

// ---- free routines ---------------------------------------------------------

VarTypeCode VarType(const Variant& value) noexcept { return value.Type(); }

std::string VarTypeAsText(VarTypeCode code) {
    // Strips the array flag and names the element type, so varArray | varByte reads "Array Byte".
    if (code & varArray) return "Array " + VarTypeAsText(code & varTypeMask);
    switch (code) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varStrArg: return "StrArg";
    case varString: return "String";
    default: break;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "$%04X", code);
    return buffer;
}

// Turns Null into an empty text where AsString would throw; an array still throws.
std::string VarToStr(const Variant& value) { return value.IsNull() ? std::string() : value.AsString(); }

Variant VarAsType(const Variant& value, VarTypeCode code) {
    // Empty and Null come back unchanged whatever code asks for, so the result need not have the
    // requested type.
    if (value.IsEmpty() || value.IsNull()) return value;
    if (value.IsArray() && value.Type() != code)
        throw Exception(Fill(kCastMessage, VarTypeAsText(value.Type()), VarTypeAsText(code)));
    return ConvertTo(value, code);
}

namespace {

// The value of a number, date, boolean or numeric text, for comparisons.
std::optional<double> NumberOf(const Variant& value) {
    if (value.IsText()) {
        std::string text = value.AsString();
        if (auto number = TryStrToFloat(text)) return number;
        // Matches the -1 that AsDouble gives for a true Boolean, so the text "True" equals the
        // value True.
        if (auto word = BooleanWord(text)) return *word ? -1.0 : 0.0;
        return std::nullopt;
    }
    return value.AsDouble();
}

bool IsExactInteger(const Variant& value) noexcept {
    return IsIntegerCode(value.Type()) || value.Type() == varBoolean;
}

}  // namespace

// The order of the cases matters: Empty, Null and arrays must be settled first, because NumberOf
// would throw for Null or an array. Pairs of one exact kind come next, and only mixed pairs and
// floating-point numbers are compared as doubles. Unordered means neither less, equal nor greater,
// as for "abc" against 1.
std::partial_ordering VarCompareValue(const Variant& a, const Variant& b) {
    bool aClear = a.IsEmpty() || a.IsNull();
    bool bClear = b.IsEmpty() || b.IsNull();
    // Null equals Null and Empty equals Empty, but Null against Empty is unordered.
    if (aClear || bClear)
        return aClear && bClear && a.Type() == b.Type() ? std::partial_ordering::equivalent
                                                         : std::partial_ordering::unordered;
    if (a.IsArray() || b.IsArray())
        return a.IsArray() && b.IsArray() && a == b ? std::partial_ordering::equivalent
                                                    : std::partial_ordering::unordered;
    // Compares bytes, so case counts here, unlike in Utf8CompareText.
    if (a.IsText() && b.IsText()) return a.AsString().compare(b.AsString()) <=> 0;
    // Kept in int64_t, since 2^53 and 2^53 + 1 would be equal as doubles.
    if (IsExactInteger(a) && IsExactInteger(b)) return a.AsInt64() <=> b.AsInt64();
    if (a.Type() == varCurrency && b.Type() == varCurrency) return a.AsCurrency() <=> b.AsCurrency();
    auto left = NumberOf(a);
    auto right = NumberOf(b);
    if (!left || !right) return std::partial_ordering::unordered;
    return *left <=> *right;
}

// Calls VarCompareValue only when neither side is an array, and VarCompareValue calls back only
// when both are, so the two do not recurse endlessly. Nested arrays recurse one level at a time.
bool operator==(const Variant& a, const Variant& b) {
    if (a.IsArray() && b.IsArray()) {
        if (a.DimCount() != b.DimCount() || a.ElementCount() != b.ElementCount()) return false;
        // Equal counts are not enough: 0..2 and 1..3 both hold three elements but are different
        // arrays.
        for (int dim = 1; dim <= a.DimCount(); ++dim)
            if (a.LowBound(dim) != b.LowBound(dim) || a.HighBound(dim) != b.HighBound(dim)) return false;
        const auto& left = *std::get<std::shared_ptr<Variant::ArrayData>>(a.payload_);
        const auto& right = *std::get<std::shared_ptr<Variant::ArrayData>>(b.payload_);
        if (a.ElementType() == varByte && b.ElementType() == varByte) return left.bytes == right.bytes;
        for (size_t i = 0; i < a.ElementCount(); ++i) {
            // When only one side stores bytes, its elements are wrapped as Variants, so a byte
            // array can equal an array of another element type holding the same numbers.
            Variant x = a.ElementType() == varByte ? Variant(int64_t{left.bytes[i]}) : left.items[i];
            Variant y = b.ElementType() == varByte ? Variant(int64_t{right.bytes[i]}) : right.items[i];
            if (!(x == y)) return false;
        }
        return true;
    }
    if (a.IsArray() || b.IsArray()) return false;
    // Unordered counts as not equal, so a NaN differs even from itself.
    return VarCompareValue(a, b) == std::partial_ordering::equivalent;
}

}  // namespace zor

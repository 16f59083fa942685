/*
 * Converts values between what callers assign, what a field stores and the text it shows.
 * Assignments come in as a Variant or as text; the Variant setters turn null into Null, pass text
 * on to the class's own SetAsString where it has to be parsed, and convert the rest directly. Both
 * routes end in StoreValue, and input that fails a check raises a DatabaseError before anything is
 * stored. Reading goes the other way, through GetAsString and GetText. At the end, a table maps
 * each field type to the function that creates its class.
 */
#include "platform/data/fields.h"

#include "platform/core/asciichars.h"
#include "platform/core/datetext.h"
#include "platform/core/formatfloat.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/data/dataerrors.h"

#include <cmath>

namespace zor {

namespace {

// Strips blanks only, so a tab or line break counts as content. The setters use it just to
// recognise blank input; the parsers still receive the text as it was typed.
std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

// --- StringField -------------------------------------------------------------

void StringField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    SetAsString(VarToStr(value));
}

void StringField::SetAsString(const std::string& value) {
    // With EmptyStrIsNull off, an empty text is stored as a text value, distinct from Null.
    StoreValue(value.empty() && EmptyStrIsNull ? Variant::Null() : Variant(value));
}

// --- NumericField ------------------------------------------------------------

bool NumericField::IsValidChar(char32_t character) const {
    return IsAsciiDigit(character) || character == '+' || character == '-';
}

std::string NumericField::GetText(bool displayText) const {
    if (IsNull()) return {};
    // Editing falls back to DisplayFormat when EditFormat is empty, but display never borrows
    // EditFormat. With neither set, the text is GetAsString, which a subclass may override.
    const std::string& format = displayText || EditFormat.empty() ? DisplayFormat : EditFormat;
    return format.empty() ? GetAsString() : FormatFloat(format, GetAsFloat());
}

// --- IntegerField ------------------------------------------------------------

void IntegerField::CheckRange(std::int64_t value) const {
    std::int64_t lowest = lowest_;
    std::int64_t highest = highest_;
    // Both bounds apply as soon as either is nonzero: MinValue 0 with MaxValue 100 refuses -1 as
    // well as 101. They then stand in for the type's own limits.
    if (MinValue != 0 || MaxValue != 0) {
        lowest = MinValue;
        highest = MaxValue;
    }
    if (value < lowest || value > highest)
        DatabaseError(dataerror::FieldRangeError, {std::to_string(value), DisplayName(), std::to_string(lowest),
                                                   std::to_string(highest)});
}

void IntegerField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    std::int64_t number = value.AsInt64();
    CheckRange(number);
    // The narrowing loses nothing, because every bound CheckRange can use fits in 32 bits.
    StoreValue(Variant(static_cast<std::int32_t>(number)));
}

void IntegerField::SetAsString(const std::string& value) {
    if (Trimmed(value).empty()) return StoreValue(Variant::Null());
    std::optional<std::int64_t> number = TryStrToInt64(value);
    // Text outside 32 bits is reported as an invalid integer, not as a range error. For a Smallint
    // field, "40000" passes here and is refused by CheckRange, while "3000000000" already stops
    // here. The same number given as a Variant would get the range error instead.
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        DatabaseError(dataerror::InvalidIntegerValue, {value, DisplayName()});
    CheckRange(*number);
    StoreValue(Variant(static_cast<std::int32_t>(*number)));
}

// --- LargeintField -----------------------------------------------------------

void LargeintField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    StoreValue(Variant(value.AsInt64()));
}

void LargeintField::SetAsString(const std::string& value) {
    if (Trimmed(value).empty()) return StoreValue(Variant::Null());
    std::optional<std::int64_t> number = TryStrToInt64(value);
    // The dereference below relies on DatabaseError not returning, as do the other parsing
    // setters.
    if (!number) DatabaseError(dataerror::InvalidIntegerValue, {value, DisplayName()});
    StoreValue(Variant(*number));
}

// --- FloatField --------------------------------------------------------------

void FloatField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    StoreValue(Variant(value.AsDouble()));
}

void FloatField::SetAsString(const std::string& value) {
    if (Trimmed(value).empty()) return StoreValue(Variant::Null());
    std::optional<double> number = TryStrToFloat(value);
    // A parsed infinity or NaN is refused like unreadable text. The Variant route makes no such
    // test on numbers.
    if (!number || !std::isfinite(*number)) DatabaseError(dataerror::InvalidFloatValue, {value, DisplayName()});
    StoreValue(Variant(*number));
}

std::string FloatField::GetAsString() const {
    return IsNull() ? std::string() : FloatToStr(GetAsFloat(), GetFormatSettings(), Precision);
}

bool FloatField::IsValidChar(char32_t character) const {
    // Adds the exponent letter and the locale's decimal separator to the digits and signs. The
    // cast to unsigned char keeps a separator above 127 from turning into a huge code point where
    // char is signed.
    return NumericField::IsValidChar(character) || character == 'E' || character == 'e' ||
           character == static_cast<unsigned char>(GetFormatSettings().decimalSeparator);
}

// --- BCDField ----------------------------------------------------------------

void BCDField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    StoreValue(Variant(value.AsCurrency()));
}

void BCDField::SetAsString(const std::string& value) {
    if (Trimmed(value).empty()) return StoreValue(Variant::Null());
    // Parsed straight to a Currency, without a detour through double that could round the
    // decimals.
    std::optional<Currency> amount = TryStrToCurr(value);
    if (!amount) DatabaseError(dataerror::InvalidFloatValue, {value, DisplayName()});
    StoreValue(Variant(*amount));
}

std::string BCDField::GetAsString() const {
    if (IsNull()) return {};
    // A NUMERIC(18,2) value beyond a currency's range is read as a double.
    if (VarType(StoredValue()) == varDouble) return FloatToStr(GetAsFloat());
    return CurrToStr(GetAsCurrency());
}

bool BCDField::IsValidChar(char32_t character) const {
    return NumericField::IsValidChar(character) ||
           character == static_cast<unsigned char>(GetFormatSettings().decimalSeparator);
}

// --- BooleanField ------------------------------------------------------------

std::string BooleanField::TrueText() const {
    // Cuts at the first semicolon: "True;False" gives "True" here and "False" in FalseText.
    // Without a semicolon the whole string is the true text.
    std::size_t separator = DisplayValues.find(';');
    return separator == std::string::npos ? DisplayValues : DisplayValues.substr(0, separator);
}

std::string BooleanField::FalseText() const {
    std::size_t separator = DisplayValues.find(';');
    // Without a semicolon the false text is empty, so a false value shows as nothing and no typed
    // text can stand for false.
    return separator == std::string::npos ? std::string() : DisplayValues.substr(separator + 1);
}

void BooleanField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    StoreValue(Variant(value.AsBoolean()));
}

std::string BooleanField::GetAsString() const {
    if (IsNull()) return {};
    return GetAsBoolean() ? TrueText() : FalseText();
}

// The true text is tried first, so it wins when both begin alike: with "Yes;Yesterday", "yes"
// gives true and "yest" gives false. The input may be shorter than the display text but not
// longer. Blanks are not trimmed, so a single blank is refused unless a display text begins with
// one.
void BooleanField::SetAsString(const std::string& value) {
    if (value.empty()) return StoreValue(Variant::Null());
    std::string upper = Utf8UpperCase(value);
    auto matches = [&](const std::string& text) {
        // An empty display text must not match, or a missing false text would be open to
        // comparison like a real one.
        return !text.empty() && Utf8UpperCase(text).compare(0, upper.size(), upper) == 0;
    };
    if (matches(TrueText()))
        StoreValue(Variant(true));
    else if (matches(FalseText()))
        StoreValue(Variant(false));
    else
        DatabaseError(dataerror::InvalidBooleanValue, {value, DisplayName()});
}

// --- DateTimeField -----------------------------------------------------------

void DateTimeField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    if (value.IsText()) return SetAsString(VarToStr(value));
    // Normalize is virtual, so a date field drops the time of day and a time field drops the date
    // before storing.
    StoreValue(Variant::FromDateTime(Normalize(value.AsDateTime())));
}

void DateTimeField::SetAsString(const std::string& value) {
    if (Trimmed(value).empty()) return StoreValue(Variant::Null());
    // Text skips Normalize; each kind's ParseText override picks the parser that fits it instead.
    StoreValue(ParseText(value));
}

std::string DateTimeField::GetAsString() const { return GetText(false); }

std::string DateTimeField::GetText(bool displayText) const {
    if (IsNull()) return {};
    TDateTime value = GetAsDateTime();
    // DisplayFormat affects the shown text only. GetAsString asks for the edit text and so keeps
    // the default form whatever the format is.
    if (displayText && !DisplayFormat.empty()) return FormatDateTime(DisplayFormat, value);
    return DefaultText(value);
}

// DateField and TimeField override this together with ParseText, so that each kind writes and
// reads the same sort of text. Change the two as a pair.
std::string DateTimeField::DefaultText(TDateTime value) const { return DateTimeToStr(value); }

Variant DateTimeField::ParseText(const std::string& text) const {
    std::optional<TDateTime> value = TryStrToDateTime(text);
    if (!value) DatabaseError(dataerror::InvalidDateTimeValue, {text});
    return Variant::FromDateTime(*value);
}

TDateTime DateField::Normalize(TDateTime value) const { return DateOf(value); }

std::string DateField::DefaultText(TDateTime value) const { return DateToStr(value); }

Variant DateField::ParseText(const std::string& text) const {
    std::optional<TDateTime> value = TryStrToDate(text);
    if (!value) DatabaseError(dataerror::InvalidDateValue, {text});
    return Variant::FromDateTime(*value);
}

TDateTime TimeField::Normalize(TDateTime value) const { return TimeOf(value); }

std::string TimeField::DefaultText(TDateTime value) const { return TimeToStr(value); }

Variant TimeField::ParseText(const std::string& text) const {
    std::optional<TDateTime> value = TryStrToTime(text);
    if (!value) DatabaseError(dataerror::InvalidTimeValue, {text});
    return Variant::FromDateTime(*value);
}

// --- BlobField and MemoField -------------------------------------------------

void BlobField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    // Text is not singled out here as in the other fields; the Variant's own byte conversion
    // handles it.
    StoreValue(Variant::FromBytes(value.AsBytes()));
}

std::string BlobField::GetAsString() const {
    if (IsNull()) return {};
    std::vector<std::uint8_t> bytes = AsBytes();
    // Bytes are copied one for one with no code page conversion, so the string may hold zero bytes
    // or invalid UTF-8.
    return std::string(bytes.begin(), bytes.end());
}

void BlobField::SetAsString(const std::string& value) {
    // An empty string is passed on as an empty byte array; unlike in MemoField, it is not replaced
    // by Null.
    StoreValue(Variant::FromBytes(std::vector<std::uint8_t>(value.begin(), value.end())));
}

std::vector<std::uint8_t> BlobField::AsBytes() const {
    return IsNull() ? std::vector<std::uint8_t>() : StoredValue().AsBytes();
}

void BlobField::SetAsBytes(std::vector<std::uint8_t> bytes) {
    StoreValue(Variant::FromBytes(std::move(bytes)));
}

void MemoField::SetAsVariant(const Variant& value) {
    if (VarIsNullOrEmpty(value)) return StoreValue(Variant::Null());
    // A byte array is taken over as text, byte for byte, and then follows the same path as other
    // text. An empty array therefore becomes Null while EmptyStrIsNull is on.
    if (value.IsArray()) {
        std::vector<std::uint8_t> bytes = value.AsBytes();
        return SetAsString(std::string(bytes.begin(), bytes.end()));
    }
    SetAsString(VarToStr(value));
}

std::string MemoField::GetAsString() const { return IsNull() ? std::string() : VarToStr(StoredValue()); }

void MemoField::SetAsString(const std::string& value) {
    StoreValue(value.empty() && EmptyStrIsNull ? Variant::Null() : Variant(value));
}

// --- classes by type ---------------------------------------------------------

namespace {
// Gives every class a creator with the same signature, returning the base pointer, so that one
// function pointer type covers them all.
template <typename T>
std::unique_ptr<Field> Make() {
    return std::make_unique<T>();
}
}  // namespace

// Returns a function, not a field: the caller invokes it for each field it wants and owns the
// result. A new field type needs a case here, or it yields null.
std::unique_ptr<Field> (*DefaultFieldClass(FieldType type))() {
    switch (type) {
    case FieldType::String: return &Make<StringField>;
    case FieldType::Smallint: return &Make<SmallintField>;
    case FieldType::Integer: return &Make<IntegerField>;
    case FieldType::Largeint: return &Make<LargeintField>;
    case FieldType::Boolean: return &Make<BooleanField>;
    case FieldType::Float: return &Make<FloatField>;
    case FieldType::BCD: return &Make<BCDField>;
    case FieldType::Date: return &Make<DateField>;
    case FieldType::Time: return &Make<TimeField>;
    case FieldType::DateTime: return &Make<DateTimeField>;
    case FieldType::Memo: return &Make<MemoField>;
    case FieldType::Blob: return &Make<BlobField>;
    case FieldType::Unknown: break;
    }
    return nullptr;
}

}  // namespace zor

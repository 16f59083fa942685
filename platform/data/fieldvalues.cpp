/*
 * Decides whether one stored value equals a search key. Null is settled first, then the field's
 * type picks the comparison: text with its options, numbers and booleans in their own type, dates
 * after parsing a text key. CaseInsensitive and PartialKey have no effect outside text fields.
 */
#include "platform/data/fieldvalues.h"

#include "platform/core/datetext.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"

namespace zor {

namespace {

bool IsTextType(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

bool IsDateType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

// A text key for a date field is read as the user would type it.
TDateTime DateKey(FieldType type, const Variant& key) {
    if (!key.IsText()) return key.AsDateTime();
    std::string text = VarToStr(key);
    std::optional<TDateTime> value = type == FieldType::Date   ? TryStrToDate(text)
                                     : type == FieldType::Time ? TryStrToTime(text)
                                                               : TryStrToDateTime(text);
    // Text the parser rejects is left to the Variant's own conversion, which decides the outcome.
    return value ? *value : key.AsDateTime();
}

}  // namespace

bool KeyMatches(const Field& field, const Variant& stored, const Variant& key, const LocateOptions& options) {
    // If either side is null, the answer is whether both are; past this line both hold a value.
    if (VarIsNullOrEmpty(key) || VarIsNullOrEmpty(stored)) return VarIsNullOrEmpty(key) && VarIsNullOrEmpty(stored);
    FieldType type = field.DataType();
    if (IsTextType(type)) {
        std::string text = VarToStr(stored);
        std::string wanted = VarToStr(key);
        if (options.CaseInsensitive) {
            text = Utf8UpperCase(text);
            wanted = Utf8UpperCase(wanted);
        }
        // With PartialKey, "Smi" finds "Smith" but "Smithson" does not. An empty text key is a
        // prefix of everything, so it matches any text that is not Null.
        return options.PartialKey ? text.compare(0, wanted.size(), wanted) == 0 : text == wanted;
    }
    switch (type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint: return stored.AsInt64() == key.AsInt64();
    case FieldType::BCD:
        // A NUMERIC(18,2) value beyond a currency's range is stored as a double.
        if (VarType(stored) == varDouble) return stored.AsDouble() == key.AsDouble();
        // Compared as Currency, so decimals match exactly without binary rounding.
        return stored.AsCurrency() == key.AsCurrency();
    case FieldType::Float: return stored.AsDouble() == key.AsDouble();
    case FieldType::Boolean: return stored.AsBoolean() == key.AsBoolean();
    default: break;
    }
    if (IsDateType(type)) return stored.AsDateTime() == DateKey(type, key);
    return stored == key;
}

}  // namespace zor

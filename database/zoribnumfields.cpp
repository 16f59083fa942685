/*
 * Lets an integer field take a time typed as hours and minutes, and copies one field's setup to
 * another. IsValidChar admits the separators that SetText splits at; SetText then stores a total
 * in minutes or hands the untouched text to IntegerField.
 */
#include "database/zoribnumfields.h"

#include "database/zordatasetutils.h"
#include "platform/core/numbertext.h"

namespace zor {

namespace {

// Gives nullopt both for text that is no number and for a number outside 32 bits, so SetText needs
// one test for either.
std::optional<std::int64_t> ReadHourPart(std::string_view text) {
    std::optional<std::int64_t> number = TryStrToInt64(text);
    // Bounded so that hours * 60 cannot overflow; the range check refuses
    // what is left.
    if (number && (*number < INT32_MIN || *number > INT32_MAX)) return std::nullopt;
    return number;
}

}  // namespace

void TZorIntegerField::SetText(const std::string& text) {
    std::size_t split = text.find_first_of("Hh");
    if (split == std::string::npos) split = text.find(':');
    if (split != std::string::npos) {
        // With "1h45" split is 1, the parts are "1" and "45", and 105 is stored; "2h" leaves this
        // empty and stores 120.
        const std::string_view minutesText = std::string_view(text).substr(split + 1);
        std::optional<std::int64_t> hours = ReadHourPart(std::string_view(text).substr(0, split));
        std::optional<std::int64_t> minutes = minutesText.empty() ? 0 : ReadHourPart(minutesText);
        if (hours && minutes) return SetAsVariant(Variant(*hours * 60 + *minutes));
    }
    // Plain numbers such as "90" also arrive here, having no separator.
    IntegerField::SetText(text);
}

bool TZorIntegerField::IsValidChar(char32_t character) const {
    return IntegerField::IsValidChar(character) || character == ':' || character == 'H' ||
           character == 'h';
}

const StringList& TZorIntegerField::GetOjearDescSql() {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr) return BuildOjearDescSql(nullptr, std::string(), FieldName());
    return BuildOjearDescSql(GetDataSetTransaction(*dataSet), GetTableName(*dataSet), FieldName());
}

void TZorIntegerField::AssignField(const Field& source) {
    AssignFieldDefinition(*this, source);
    // Each cast tests the real class of source, so a plain integer field passes on formats and
    // range but no dictionary properties.
    if (const auto* numeric = dynamic_cast<const NumericField*>(&source)) {
        DisplayFormat = numeric->DisplayFormat;
        EditFormat = numeric->EditFormat;
    }
    if (const auto* integer = dynamic_cast<const IntegerField*>(&source)) {
        MaxValue = integer->MaxValue;
        MinValue = integer->MinValue;
    }
    if (const auto* own = dynamic_cast<const TZorIntegerField*>(&source)) {
        Ayuda = own->Ayuda;
        DelayPost = own->DelayPost;
        AssignLookupProps(*own);
    }
}

}  // namespace zor

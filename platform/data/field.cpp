/*
 * Gives typed access to one column of the current record, while the value itself stays in the
 * dataset. The getters read through StoredValue and turn Null into a zero or empty value. The
 * typed setters wrap their argument in a Variant and go through the virtual SetAsVariant, so
 * overriding that one method catches them all, and StoreValue hands the result to the dataset.
 */
#include "platform/data/field.h"

#include "platform/data/dataerrors.h"
#include "platform/data/dataset.h"

namespace zor {

Field::Field(FieldType type) : dataType_(type) {}

Field::~Field() = default;

void Field::SetFieldName(const std::string& name) {
    // The name is fixed while the dataset is open; a field without a dataset can be renamed at any
    // time.
    if (dataSet_ && dataSet_->Active()) DatabaseError(dataerror::DataSetOpen);
    fieldName_ = name;
}

int Field::Index() const {
    if (!dataSet_) return -1;
    const auto& fields = dataSet_->FieldList();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == this) return static_cast<int>(i);
    return -1;
}

void Field::SetIndex(int index) {
    if (dataSet_) dataSet_->MoveField(*this, index);
}

int Field::DataSize() const { return 0; }

// Zero or less means not set: a width of 0 gives the base default of 10.
int Field::DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }

bool Field::CanModify() const {
    // Fields of a kind other than Data are refused. Without a dataset only the field's own
    // settings count.
    return !ReadOnly && Kind == FieldKind::Data && (!dataSet_ || dataSet_->CanModify());
}

// A field without a dataset reads as Null, whereas StoreValue raises for it.
const Variant& Field::StoredValue() const { return dataSet_ ? dataSet_->GetFieldValue(*this) : NullVariant(); }

void Field::StoreValue(Variant value) {
    if (!dataSet_) DatabaseError(dataerror::DataSetClosed);
    dataSet_->SetFieldValue(*this, std::move(value));
}

void Field::RaiseAccessError(std::string_view typeName) const {
    DatabaseError(dataerror::FieldAccessError, {DisplayName(), typeName});
}

bool Field::IsNull() const {
    const Variant& value = StoredValue();
    // Empty counts as Null, so the typed getters return their default before any conversion is
    // tried.
    return value.IsNull() || value.IsEmpty();
}

Variant Field::GetAsVariant() const {
    const Variant& value = StoredValue();
    return value.IsEmpty() ? Variant::Null() : value;
}

// Empty is stored as Null, matching what GetAsVariant returns for it.
void Field::SetAsVariant(const Variant& value) { StoreValue(value.IsEmpty() ? Variant::Null() : value); }

std::string Field::GetAsString() const { return IsNull() ? std::string() : VarToStr(StoredValue()); }

void Field::SetAsString(const std::string& value) { SetAsVariant(Variant(value)); }

std::int32_t Field::GetAsInteger() const { return IsNull() ? 0 : StoredValue().AsInteger(); }

void Field::SetAsInteger(std::int32_t value) { SetAsVariant(Variant(value)); }

std::int64_t Field::GetAsLargeInt() const { return IsNull() ? 0 : StoredValue().AsInt64(); }

void Field::SetAsLargeInt(std::int64_t value) { SetAsVariant(Variant(value)); }

double Field::GetAsFloat() const { return IsNull() ? 0.0 : StoredValue().AsDouble(); }

void Field::SetAsFloat(double value) { SetAsVariant(Variant(value)); }

Currency Field::GetAsCurrency() const { return IsNull() ? Currency{} : StoredValue().AsCurrency(); }

void Field::SetAsCurrency(Currency value) { SetAsVariant(Variant(value)); }

bool Field::GetAsBoolean() const { return IsNull() ? false : StoredValue().AsBoolean(); }

void Field::SetAsBoolean(bool value) { SetAsVariant(Variant(value)); }

TDateTime Field::GetAsDateTime() const { return IsNull() ? 0.0 : StoredValue().AsDateTime(); }

void Field::SetAsDateTime(TDateTime value) { SetAsVariant(Variant::FromDateTime(value)); }

// The base ignores the flag, so Text and DisplayText are equal until a class overrides this.
std::string Field::GetText(bool) const { return GetAsString(); }

void Field::SetText(const std::string& text) { SetAsString(text); }

// Refuses control characters: a tab (0x09) fails, a space (0x20) passes.
bool Field::IsValidChar(char32_t character) const { return character >= 0x20; }

void Field::FocusControl() {
    // Travels through the data sources to their links, where FieldDataLink reacts only if the
    // field is its own.
    if (dataSet_ && dataSet_->Active()) dataSet_->NotifyDataSources(DataEvent::FocusControl, this);
}

}  // namespace zor

#pragma once
// The typed field classes. Each keeps its values in its own type (a string
// field stores text, an integer field a 32-bit integer...), converts what it
// is given and refuses what does not fit with the toolkit's message.

#include "platform/data/field.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zor {

class StringField : public Field {
public:
    StringField() : Field(FieldType::String) { Size = 20; }
    // Every value but Null is written as text through SetAsString, so a
    // class that normalises the text there sees assignments of Value too.
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    int DataSize() const override { return Size + 1; }
    // An empty text is stored as Null (the database client's default).
    bool EmptyStrIsNull = true;
    // CHAR column: the server pads it with blanks.
    bool FixedChar = false;
    // Text is converted between the connection's code page and UTF-8.
    bool Transliterate = true;

protected:
    int DefaultDisplayWidth() const override { return Size; }
};

// The numeric fields: right-aligned, digits and signs only.
class NumericField : public Field {
public:
    bool IsValidChar(char32_t character) const override;
    // FormatFloat pictures of the shown and the edited text; without an
    // edit format, editing uses the display format too.
    std::string GetText(bool displayText) const override;
    std::string DisplayFormat;
    std::string EditFormat;
    // The value is an amount of money: exports give it the currency format.
    bool IsCurrency = false;

protected:
    explicit NumericField(FieldType type) : Field(type) { FieldAlignment = Alignment::Right; }
};

class IntegerField : public NumericField {
public:
    IntegerField() : IntegerField(FieldType::Integer, INT32_MIN, INT32_MAX) {}
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    int DataSize() const override { return 4; }
    // A range the value must keep; both 0 means none beyond the type's own.
    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 0;

protected:
    IntegerField(FieldType type, std::int64_t lowest, std::int64_t highest)
        : NumericField(type), lowest_(lowest), highest_(highest) {}
    int DefaultDisplayWidth() const override { return 11; }

private:
    void CheckRange(std::int64_t value) const;
    std::int64_t lowest_;
    std::int64_t highest_;
};

class SmallintField : public IntegerField {
public:
    SmallintField() : IntegerField(FieldType::Smallint, INT16_MIN, INT16_MAX) {}
    int DataSize() const override { return 2; }

protected:
    int DefaultDisplayWidth() const override { return 6; }
};

class LargeintField : public NumericField {
public:
    LargeintField() : NumericField(FieldType::Largeint) {}
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    int DataSize() const override { return 8; }

protected:
    int DefaultDisplayWidth() const override { return 15; }
};

class FloatField : public NumericField {
public:
    FloatField() : NumericField(FieldType::Float) {}
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    std::string GetAsString() const override;
    bool IsValidChar(char32_t character) const override;
    int DataSize() const override { return 8; }
    // Significant digits of the text form.
    int Precision = 15;

protected:
    int DefaultDisplayWidth() const override { return 10; }
};

// NUMERIC/DECIMAL with up to four decimals, kept exact as a Currency.
class BCDField : public NumericField {
public:
    BCDField() : NumericField(FieldType::BCD) { Size = 4; }
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    std::string GetAsString() const override;
    bool IsValidChar(char32_t character) const override;
    int DataSize() const override { return 8; }
    int Precision = 18;

protected:
    int DefaultDisplayWidth() const override { return Precision + 2; }
};

class BooleanField : public Field {
public:
    BooleanField() : Field(FieldType::Boolean) {}
    void SetAsVariant(const Variant& value) override;
    std::string GetAsString() const override;
    // Accepts the true or false text of DisplayValues (or a prefix of it),
    // ignoring case; an empty text makes the field Null.
    void SetAsString(const std::string& value) override;
    int DataSize() const override { return 2; }
    // "true text;false text".
    std::string DisplayValues = "True;False";

protected:
    int DefaultDisplayWidth() const override { return 5; }

private:
    std::string TrueText() const;
    std::string FalseText() const;
};

class DateTimeField : public Field {
public:
    DateTimeField() : DateTimeField(FieldType::DateTime) {}
    void SetAsVariant(const Variant& value) override;
    void SetAsString(const std::string& value) override;
    std::string GetAsString() const override;
    std::string GetText(bool displayText) const override;
    int DataSize() const override { return 8; }
    // FormatDateTime pattern of the shown text; empty: the locale's form.
    std::string DisplayFormat;

protected:
    explicit DateTimeField(FieldType type) : Field(type) {}
    int DefaultDisplayWidth() const override { return 18; }
    // The value as this kind keeps it (date only, time only or both).
    virtual TDateTime Normalize(TDateTime value) const { return value; }
    virtual std::string DefaultText(TDateTime value) const;
    virtual Variant ParseText(const std::string& text) const;
};

class DateField : public DateTimeField {
public:
    DateField() : DateTimeField(FieldType::Date) {}
    int DataSize() const override { return 4; }

protected:
    int DefaultDisplayWidth() const override { return 10; }
    TDateTime Normalize(TDateTime value) const override;
    std::string DefaultText(TDateTime value) const override;
    Variant ParseText(const std::string& text) const override;
};

class TimeField : public DateTimeField {
public:
    TimeField() : DateTimeField(FieldType::Time) {}
    int DataSize() const override { return 4; }

protected:
    int DefaultDisplayWidth() const override { return 8; }
    TDateTime Normalize(TDateTime value) const override;
    std::string DefaultText(TDateTime value) const override;
    Variant ParseText(const std::string& text) const override;
};

// Binary large object: the value is a byte array.
class BlobField : public Field {
public:
    BlobField() : BlobField(FieldType::Blob) {}
    void SetAsVariant(const Variant& value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    std::vector<std::uint8_t> AsBytes() const;
    void SetAsBytes(std::vector<std::uint8_t> bytes);
    bool Transliterate = false;

protected:
    explicit BlobField(FieldType type) : Field(type) {}
};

// Text large object: the value is text.
class MemoField : public BlobField {
public:
    MemoField() : BlobField(FieldType::Memo) { Transliterate = true; }
    // As on StringField: every value but Null goes through SetAsString.
    void SetAsVariant(const Variant& value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    bool EmptyStrIsNull = true;
};

// The toolkit's own field class for each type: the default of
// DataSet::GetFieldClass. Null for FieldType::Unknown.
std::unique_ptr<Field> (*DefaultFieldClass(FieldType type))();

}  // namespace zor

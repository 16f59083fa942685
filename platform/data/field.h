#pragma once
// A field: one column of a dataset's current record, with its presentation
// (label, width, formats), its editing rules and its value through typed
// accessors. The value lives in the dataset's record; the field reads and
// writes it through the dataset, which enforces the state rules.
//
// The typed classes (fields.h) override the conversion hooks. The
// dictionary-driven fields of the database layer override them again: the
// string written as a value (normalisation), the string read (masking), the
// text typed by the user (hours, partial dates), the text shown and the
// characters a control accepts.

#include "platform/core/variant.h"
#include "platform/data/fieldtype.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zor {

class DataSet;

enum class Alignment { Left, Right, Center };

// Which statements a resolver may use the field in.
struct ProviderFlags {
    bool InUpdate = true;
    bool InWhere = true;
    bool InKey = false;
    bool Hidden = false;
    friend bool operator==(const ProviderFlags&, const ProviderFlags&) = default;
};

class Field {
public:
    using Event = std::function<void(Field&)>;

    explicit Field(FieldType type);
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // --- identity --------------------------------------------------------
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    DataSet* GetDataSet() const { return dataSet_; }
    // 1-based column number of a data field in the record; 0 for others.
    int FieldNo() const { return slot_ + 1; }
    // Position among the dataset's fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);
    FieldKind Kind = FieldKind::Data;
    FieldType DataType() const { return dataType_; }
    // Characters of a string field, decimals of a BCD field.
    int Size = 0;
    // Bytes of the value in the original's record layout.
    virtual int DataSize() const;

    // --- presentation ----------------------------------------------------
    // The label shown for the field: FieldName until one is set.
    const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const std::string& label) { displayLabel_ = label; }
    const std::string& DisplayName() const { return DisplayLabel(); }
    // In characters; until set, the field's natural width.
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible = true;
    Alignment FieldAlignment = Alignment::Left;
    std::string EditMask;

    // --- editing ---------------------------------------------------------
    bool ReadOnly = false;
    bool Required = false;
    // Neither the field nor its dataset is read-only.
    bool CanModify() const;

    // --- definition settings (copied with the field's definition) --------
    std::string ConstraintErrorMessage;
    std::string CustomConstraint;
    std::string ImportedConstraint;
    std::string DefaultExpression;
    std::string Origin;
    DataSet* LookupDataSet = nullptr;
    std::string KeyFields;
    std::string LookupKeyFields;
    std::string LookupResultField;
    bool LookupCache = false;
    ProviderFlags Flags;

    // --- value -----------------------------------------------------------
    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }
    Variant Value() const { return GetAsVariant(); }
    void SetValue(const Variant& value) { SetAsVariant(value); }
    std::string AsString() const { return GetAsString(); }
    std::int32_t AsInteger() const { return GetAsInteger(); }
    std::int64_t AsLargeInt() const { return GetAsLargeInt(); }
    double AsFloat() const { return GetAsFloat(); }
    Currency AsCurrency() const { return GetAsCurrency(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    // The text for editing, and the text shown (display format applied).
    std::string Text() const { return GetText(false); }
    std::string DisplayText() const { return GetText(true); }

    // Conversion hooks. The getters of a Null field give 0, "", false; the
    // setters convert to the field's own type and raise the toolkit's
    // message when the value does not fit.
    virtual Variant GetAsVariant() const;
    virtual void SetAsVariant(const Variant& value);
    virtual std::string GetAsString() const;
    virtual void SetAsString(const std::string& value);
    virtual std::int32_t GetAsInteger() const;
    virtual void SetAsInteger(std::int32_t value);
    virtual std::int64_t GetAsLargeInt() const;
    virtual void SetAsLargeInt(std::int64_t value);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(double value);
    virtual Currency GetAsCurrency() const;
    virtual void SetAsCurrency(Currency value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool value);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(TDateTime value);
    // Text of the value: for editing (displayText false) or showing.
    virtual std::string GetText(bool displayText) const;
    // Text typed by the user; the base stores it as the field's string.
    virtual void SetText(const std::string& text);
    // Whether a control lets the user type this character into the field.
    virtual bool IsValidChar(char32_t character) const;

    // Asks the controls showing this field to take the focus.
    void FocusControl();

    // --- events ----------------------------------------------------------
    // OnValidate runs before a new value is stored and may raise to refuse
    // it; OnChange after it is stored.
    Event OnValidate;
    Event OnChange;

    // For the dataset: attaching a field and binding it to its record slot.
    void AttachTo(DataSet* dataSet) { dataSet_ = dataSet; }
    void BindSlot(int slot) { slot_ = slot; }
    int Slot() const { return slot_; }

protected:
    // The stored value of the current record (Null without one).
    const Variant& StoredValue() const;
    // Stores a value already in the field's own type.
    void StoreValue(Variant value);
    [[noreturn]] void RaiseAccessError(std::string_view typeName) const;
    // Natural width in characters when none is set.
    virtual int DefaultDisplayWidth() const { return 10; }

private:
    FieldType dataType_;
    std::string fieldName_;
    std::string displayLabel_;
    int displayWidth_ = 0;
    DataSet* dataSet_ = nullptr;
    int slot_ = -1;
};

}  // namespace zor

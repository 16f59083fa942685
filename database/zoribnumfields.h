#pragma once
// The dictionary-driven numeric fields. An integer field also takes hours
// typed as "2:30", "2h30" or "2H30" and stores them as minutes (150).

#include <cstdint>

#include "database/zoribfieldprops.h"
#include "platform/data/fields.h"

namespace zor {

class TZorIntegerField : public IntegerField,
                         public TZorFieldHelp,
                         public TZorFieldDelayPost,
                         public TZorDescLookupProps {
public:
    TZorIntegerField() = default;
    // Hours and minutes split at the first "h" or "H", else at the first
    // ":" (no minutes counts as 0). A text that does not read so is left to
    // the base conversion, which refuses it.
    void SetText(const std::string& text) override;
    bool IsValidChar(char32_t character) const override;

    const StringList& GetOjearDescSql();
    // Copies the definition, the formats and range and, from a field of
    // this class, every dictionary property.
    void AssignField(const Field& source);

protected:
    TZorIntegerField(FieldType type, std::int64_t lowest, std::int64_t highest)
        : IntegerField(type, lowest, highest) {}
};

class TZorSmallIntField : public TZorIntegerField {
public:
    TZorSmallIntField() : TZorIntegerField(FieldType::Smallint, INT16_MIN, INT16_MAX) {}
    int DataSize() const override { return 2; }

protected:
    int DefaultDisplayWidth() const override { return 6; }
};

// Stores the lookup settings like the others; prepares no lookup of its own.
class TZorFloatField : public FloatField, public TZorFieldHelp, public TZorLookupProps {
public:
    FieldNotifyEvent OnSeleccionOk;
};

}  // namespace zor

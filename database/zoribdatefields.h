#pragma once
// The dictionary-driven date fields. Users type dates short: "5" is the 5th
// of the working date's month, "0503" the 5th of March of its year,
// "050399" 5 March 1999, "T" the working date, "M" its month's last day,
// "A" its year's last day, "N" now; a time follows after "," or "-".

#include <string>

#include "database/zoribfieldprops.h"
#include "platform/core/datetime.h"
#include "platform/data/fields.h"

namespace zor {

// The global variable "FECHA_TRABAJO" read as a date; today when it is
// empty or no date.
TDateTime FechaTrabajo();

// A date typed short, completed to day/month/year from the working date.
// A text holding "/" and a text of 7 or more than 8 characters stay as they
// are; a single character that is no digit nor T, M, A or N gives "".
std::string CompletarFecha(const std::string& text, TDateTime workingDate);

// The whole typed text: the date part before the first "," (else the first
// "-") completed and joined to the time part with a blank.
std::string CompletarFechaHora(const std::string& text, TDateTime workingDate);

class TZorDateTimeField : public DateTimeField, public TZorFieldHelp, public TZorFieldDelayPost {
public:
    TZorDateTimeField() = default;
    // Empty for the texts of a zero date ("00/00/00", "0/0/0000"...).
    std::string GetText(bool displayText) const override;
    // Completes a short date (CompletarFechaHora with FechaTrabajo) before
    // the base conversion.
    void SetText(const std::string& text) override;

    // Copies the definition, the display format and edit mask and, from a
    // field of this class, Ayuda and DelayPost.
    void AssignField(const Field& source);

protected:
    explicit TZorDateTimeField(FieldType type) : DateTimeField(type) {}
};

class TZorDateField : public TZorDateTimeField {
public:
    TZorDateField() : TZorDateTimeField(FieldType::Date) {}
    int DataSize() const override { return 4; }

protected:
    int DefaultDisplayWidth() const override { return 10; }
    TDateTime Normalize(TDateTime value) const override;
    std::string DefaultText(TDateTime value) const override;
    Variant ParseText(const std::string& text) const override;
};

}  // namespace zor

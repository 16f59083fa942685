#pragma once
// The dictionary-driven text fields: the string field (CHAR, VARCHAR) and
// the memo field (text BLOB) that the framework's datasets create. Writing
// a text normalises it by the dictionary's flags: code columns are
// upper-cased, yes/no columns store "S" or "N", tax ids are checked and
// stored corrected. A password string field shows its text masked.

#include <string>

#include "database/zoribfielddesc.h"
#include "database/zoribfieldprops.h"
#include "platform/data/fields.h"

namespace zor {

// "El CIF/NIF introducido no es correcto."
extern const char* const kCifIncorrecto;

// The text a code, yes/no or tax-id column stores for value (not empty).
// trimCode: a code also loses its trailing blanks and control characters
// (the string field; the memo field only upper-cases). Raises kCifIncorrecto
// for a tax id that is wrong and cannot (or may not) be corrected.
std::string NormalizarTexto(const std::string& value, const TZorTextProps& props, bool trimCode);

class TZorIBStringField : public StringField,
                          public TZorFieldHelp,
                          public TZorFieldDelayPost,
                          public TZorDescLookupProps,
                          public TZorTextProps {
public:
    // Masked for a password field (EsContrasena): one "*" per character,
    // except on a connection whose user is exactly "SYSDBA".
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    bool EsContrasena = false;

    // The description statement of the field's lookup on its dataset's
    // table (see TZorDescLookupProps::BuildOjearDescSql).
    const StringList& GetOjearDescSql();
    // The description of the current value (TZorValueDescription).
    std::string GetOjearDescripcion();
    // Copies the definition and, from a field of this class, every
    // dictionary property.
    void AssignField(const Field& source);

private:
    TZorValueDescription description_;
};

class TZorIBMemoField : public MemoField,
                        public TZorFieldHelp,
                        public TZorFieldDelayPost,
                        public TZorDescLookupProps,
                        public TZorTextProps {
public:
    void SetAsString(const std::string& value) override;

    const StringList& GetOjearDescSql();
    std::string GetOjearDescripcion();
    void AssignField(const Field& source);

private:
    TZorValueDescription description_;
};

}  // namespace zor

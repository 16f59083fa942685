#pragma once
// The description of a text field's value (the client's name beside its
// code): the first column that the field's description statement returns
// for the value. It is looked up again only when the value changes.

#include <memory>
#include <string>

#include "platform/firebird/fbstatement.h"

namespace zor {

class Field;
class FbDataSet;

class TZorValueDescription {
public:
    // The description of text, the value of field on dataSet, by the
    // statement sql (the field's description statement). Empty without a
    // statement or a transaction, or when a parameter names neither the
    // field nor another field of the dataset. A transaction started here
    // is rolled back.
    const std::string& Describe(const Field& field, const std::string& text, const std::string& sql,
                                FbDataSet* dataSet);

private:
    std::string lastValue_;
    std::string description_;
    // Prepared once and kept with the field while its statement stays the
    // same.
    std::unique_ptr<FbStatement> statement_;
};

}  // namespace zor

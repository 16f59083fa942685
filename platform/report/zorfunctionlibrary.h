#pragma once
// The framework's report functions CHR and ORD, available in every report
// once registered. Texts are UTF-8 here while the original worked on bytes
// of its code page, so both functions work on Windows-1252 code points:
// CHR(241) is "ñ" and ORD("ñ") is 241, and CHR(13) and CHR(10) stay the
// control characters they were.

#include <memory>

#include "platform/report/reportfunctions.h"

namespace zor::report {

class TfrZorFunctionLibrary : public FunctionLibrary {
public:
    TfrZorFunctionLibrary();
    const std::vector<std::string>& Names() const override { return names_; }
    Variant Evaluate(const std::string& name, const FunctionArguments& arguments) override;
    FunctionDescription Describe(const std::string& name) const override;

private:
    std::vector<std::string> names_;
};

// Adds one TfrZorFunctionLibrary to the libraries of every report (once;
// later calls do nothing), as the unit's initialisation did.
void RegisterZorFunctionLibrary();

}  // namespace zor::report

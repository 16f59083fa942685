#pragma once
// Failures of the report layer: a design that cannot be read, an expression
// that cannot be parsed or evaluated. The message is the text the user sees.

#include "platform/core/exception.h"

namespace zor::report {

class EReportError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EReportError"; }
};

// A design text that is no readable design; line and column (from 1) point
// at the fault, 0 when it has no place (an empty text).
class EDesignError : public EReportError {
public:
    EDesignError(const std::string& message, int line, int column)
        : EReportError(message), line_(line), column_(column) {}
    const char* ClassName() const noexcept override { return "EDesignError"; }
    int Line() const noexcept { return line_; }
    int Column() const noexcept { return column_; }

private:
    int line_;
    int column_;
};

}  // namespace zor::report

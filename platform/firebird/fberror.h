#pragma once
// The failures of the Firebird client layer. Every one carries the server's
// SQL code, its error code (gdscode, the first code of the status vector)
// and the message text, so that callers classify by code and error
// translation reads the text. Errors of the layer itself (a closed cursor, a
// statement without a transaction) have both codes 0.

#include <cstdint>
#include <string>

#include "exception.h"

namespace Firebird {
class FbException;
class IStatus;
}  // namespace Firebird

namespace zor {

class FbError : public Exception {
public:
    explicit FbError(const std::string& message, int sqlCode = 0, intptr_t gdsCode = 0)
        : Exception(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

    int SqlCode() const noexcept { return sqlCode_; }
    intptr_t GdsCode() const noexcept { return gdsCode_; }
    const char* ClassName() const noexcept override { return "EIBClientError"; }

private:
    int sqlCode_;
    intptr_t gdsCode_;
};

// An error the server (or the client library) reported through its status
// vector. The message is the vector's interpreted lines joined by line
// feeds, the first line being the main error ("violation of FOREIGN KEY
// constraint ...").
class FbServerError : public FbError {
public:
    using FbError::FbError;
    const char* ClassName() const noexcept override { return "EIBInterBaseError"; }
};

// The error a status reports.
FbServerError ServerErrorFromStatus(const Firebird::IStatus* status);
[[noreturn]] void RaiseServerError(const Firebird::FbException& error);

}  // namespace zor

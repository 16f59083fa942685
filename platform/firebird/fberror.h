#pragma once
// The failures of the Firebird client layer. Every one carries the server's
// SQL code, its error code (gdscode, the first code of the status vector)
// and the message text, so that callers classify by code and error
// translation reads the text. Errors of the layer itself (a closed cursor, a
// statement without a transaction) have both codes 0.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/exception.h"

namespace Firebird {
class FbException;
class IStatus;
}  // namespace Firebird

namespace zor {

class FbError : public Exception {
public:
    explicit FbError(const std::string& message, int sqlCode = 0, intptr_t gdsCode = 0)
        : Exception(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {
        if (gdsCode != 0) gdsCodes_.push_back(gdsCode);
    }
    // Every error code of the status vector, the first one first: the
    // server reports a conflict as "lock conflict", then "deadlock", then
    // "update conflicts...", and a procedure's failure ends with where it
    // happened.
    FbError(const std::string& message, int sqlCode, std::vector<intptr_t> gdsCodes)
        : Exception(message),
          sqlCode_(sqlCode),
          gdsCode_(gdsCodes.empty() ? 0 : gdsCodes.front()),
          gdsCodes_(std::move(gdsCodes)) {}

    int SqlCode() const noexcept { return sqlCode_; }
    intptr_t GdsCode() const noexcept { return gdsCode_; }
    const std::vector<intptr_t>& GdsCodes() const noexcept { return gdsCodes_; }
    bool HasGdsCode(intptr_t code) const noexcept;
    const char* ClassName() const noexcept override { return "EIBClientError"; }

private:
    int sqlCode_;
    intptr_t gdsCode_;
    std::vector<intptr_t> gdsCodes_;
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

// An update of the current record that did not write it because another
// user changed one of the columns it writes since it was read. The record
// stays in edit with what the user typed, over the row as it is now.
class FbRecordChangedError : public FbError {
public:
    using FbError::FbError;
};

// What a failure means for the program, read from its error codes.
enum class FbFailure {
    Other,
    // The attachment is gone: the network failed, the connection was cut
    // or the server or database shut down. Nothing more can be done on it.
    LostConnection,
    // Another transaction holds the row (an update or delete in flight
    // under "no wait"): the same work may succeed a moment later.
    Conflict,
    // Another user changed what the post was to write (FbRecordChangedError):
    // the typed values stay, for the user to post again on purpose.
    Changed,
};
FbFailure ClassifyFailure(const std::exception& error) noexcept;

// The error a status reports.
FbServerError ServerErrorFromStatus(const Firebird::IStatus* status);
[[noreturn]] void RaiseServerError(const Firebird::FbException& error);

}  // namespace zor

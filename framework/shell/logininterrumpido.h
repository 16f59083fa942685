#pragma once
// The start-up's end when the user cancelled the login or the database
// refused it: "Login interrumpido". The program ends without a window and
// without an error dialog, as the user has just seen the login.

#include "platform/core/exception.h"

namespace zor {

class ELoginInterrumpido : public Exception {
public:
    ELoginInterrumpido() : Exception("Login interrumpido") {}
    const char* ClassName() const noexcept override { return "ELoginInterrumpido"; }
};

}  // namespace zor

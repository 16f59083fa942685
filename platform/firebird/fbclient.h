#pragma once
// Access to Firebird's OO API for the rest of the layer: the master
// interface, a status wrapper that throws, and the guard that turns the
// API's exceptions into FbServerError.

#include <firebird/Interface.h>

#include <utility>

#include "platform/firebird/fberror.h"

namespace zor::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// A status for one thread, reused by every call: each call clears it first.
Firebird::ThrowStatusWrapper& Status();

// Runs body, turning the API's exceptions into FbServerError.
template <class Body>
decltype(auto) Guard(Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const Firebird::FbException& error) {
        RaiseServerError(error);
    }
}

// Releases an interface pointer and clears it; for reference-counted
// interfaces whose work has ended (or failed).
template <class Interface>
void ReleaseInterface(Interface*& object) noexcept {
    if (object) object->release();
    object = nullptr;
}

}  // namespace zor::fb

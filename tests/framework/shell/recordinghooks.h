#pragma once
// A start-up object whose login hook records how it was asked and answers as
// the test says; over the base or over the program's own class. Header only.

#include <string>

#include "framework/shell/unitinitappbase.h"

namespace zor::test {

// Set by the test before the start; read after it.
struct LoginScript {
    static inline bool answer = true;
    static inline std::string typedPassword;  // "": the values stay
    static inline int calls = 0;
    static inline bool forced = false;

    static void Reset() {
        answer = true;
        typedPassword.clear();
        calls = 0;
        forced = false;
    }
};

template <class Base = TInitAppBase>
class RecordingLogin : public Base {
public:
    using Base::Base;

protected:
    bool PedirLogin(std::string&, std::string&, std::string&, std::string& contrasena,
                    bool forzarDialogo) override {
        ++LoginScript::calls;
        LoginScript::forced = forzarDialogo;
        if (!LoginScript::typedPassword.empty()) contrasena = LoginScript::typedPassword;
        return LoginScript::answer;
    }
};

}  // namespace zor::test

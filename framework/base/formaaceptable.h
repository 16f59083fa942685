#pragma once
// What a control asks of the framework form it sits on, from below the form
// root (framework/ui), which implements it: to be accepted, as its Aceptar
// button would (Enter in a tree).

namespace zor {

class IFormaAceptable {
public:
    virtual ~IFormaAceptable() = default;
    virtual void Aceptar() = 0;
};

}  // namespace zor

#pragma once

// Test double of the main data module's generic actions, until their unit
// is built: records each action run and reports it handled.

#include <string>
#include <utility>
#include <vector>

#include "accionesgenericas.h"
#include "unitdmprincipal.h"

namespace zor::test {

class AccionesGrabadas : public TDMPrincipal, public IAccionesGenericas {
public:
    explicit AccionesGrabadas(TEntornoDM entorno, std::vector<ZorAction> actions = {})
        : TDMPrincipal(std::move(entorno)), actions_(std::move(actions)) {}
    const std::vector<ZorAction>& ZorActions() const override { return actions_; }
    bool EjecutarAccion(const std::string& name) override {
        Ejecutadas.push_back(name);
        return true;
    }
    std::vector<std::string> Ejecutadas;

private:
    std::vector<ZorAction> actions_;
};

}  // namespace zor::test

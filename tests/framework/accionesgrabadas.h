#pragma once

// A main data module whose generic actions only record their runs and
// report them handled: for the tests of the key handler, menus and main
// window, which check which action a key or an item asks for, not what the
// action then does to the data (that is tested on the real actions).

#include <string>
#include <utility>
#include <vector>

#include "framework/base/accionesgenericas.h"
#include "framework/datamodules/unitdmprincipal.h"

namespace zor::test {

class AccionesGrabadas : public TDMPrincipal {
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

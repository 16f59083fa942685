#pragma once
// The generic actions of the main data module (next record, previous
// record, lookup, escape, the arrow moves...) as the framework forms' key
// handler drives them: the list with each action's shortcut, and the run of
// one action by name. The main data module implements it; a form asks its
// main data module for it.

#include <string>
#include <vector>

#include "platform/widgets/keycodes.h"

namespace zor {

class TDMPrincipal;

struct ZorAction {
    std::string Name;
    widgets::TShortCut ShortCut = 0;
};

class IAccionesGenericas {
public:
    virtual ~IAccionesGenericas() = default;
    // The action list in its order (the first action of a shortcut wins).
    virtual const std::vector<ZorAction>& ZorActions() const = 0;
    // Runs the action of that name; true when it handled the key.
    virtual bool EjecutarAccion(const std::string& name) = 0;
};

// The actions the main data module offers, or null (none known yet).
IAccionesGenericas* AccionesDe(TDMPrincipal* dmPrincipal);

}  // namespace zor

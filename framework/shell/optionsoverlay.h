#pragma once
// An overlay options file loaded on top of the per-installation options for
// one run. Its values must not end up in the per-installation file when the
// options are saved later, unless the program itself changed them since.

#include "foundation/zoroption.h"

namespace zor {

class OptionsOverlay {
public:
    // Loads overlayFile into options, remembering the values before and after.
    // Raises what the options model raises (an unknown extension).
    OptionsOverlay(TZorOption& options, const std::string& overlayFile);

    // A copy of options in which every value still equal to the overlay's
    // has the value it had before the overlay was loaded.
    OptionPtr<> WithoutOverlay(TZorOption& options) const;

private:
    OptionPtr<> before_;
    OptionPtr<> after_;
};

}  // namespace zor

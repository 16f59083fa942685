/*
 * Holds one FormatSettings object for the process, which the getter, the setter and the scope
 * class share.
 */
#include "platform/core/formatsettings.h"

#include <utility>

namespace zor {

namespace {

FormatSettings& Current() {
    // Being local, it is built on first use, so code running during static initialisation can
    // already call in.
    static FormatSettings settings = SpanishFormatSettings();
    return settings;
}

}  // namespace

FormatSettings SpanishFormatSettings() { return FormatSettings{}; }

const FormatSettings& GetFormatSettings() noexcept { return Current(); }

void SetFormatSettings(const FormatSettings& settings) { Current() = settings; }

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings)
    : previous_(GetFormatSettings()) {
    SetFormatSettings(settings);
}

// Swapping cannot throw, unlike a copy.
ScopedFormatSettings::~ScopedFormatSettings() { std::swap(Current(), previous_); }

}  // namespace zor

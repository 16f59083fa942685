#pragma once
// How wide a text is in a font, in page pixels: what word wrap needs. The
// engine asks it; the renderer's fonts answer it (qttextmetrics.h), so
// that the lines the engine breaks are the lines that get drawn.

#include <string_view>

#include "platform/report/reportdesign.h"

namespace zor::report {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual double TextWidth(const DesignFont& font, std::string_view text) const = 0;
};

}  // namespace zor::report

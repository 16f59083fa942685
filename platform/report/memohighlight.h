#pragma once
// A memo's highlight (reportdesign.h): what the memo looks like while its
// condition holds.

#include <string>

#include "platform/report/preparedreport.h"
#include "platform/report/reportdesign.h"

namespace zor::report {

// The font style setting ("fsBold,fsItalic"...) of a highlight's style
// number: 1 italic, 2 bold, 4 underline, 8 strike-out.
std::string HighlightFontStyle(int styleBits);

// The memo takes the highlight's font style, font colour and fill.
void ApplyHighlight(PreparedObject& memo, const DesignHighlight& highlight);

}  // namespace zor::report

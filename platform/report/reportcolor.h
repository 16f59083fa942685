#pragma once
// Colours as the designs write them: the Pascal names (clBlack, clNavy,
// clNone for no colour...) or "$00BBGGRR", blue, green and red.

#include <QColor>

#include <string_view>

namespace zor::report {

// An invalid QColor for clNone (nothing to paint) and for a text that
// names no colour.
QColor ReportColor(std::string_view text);

}  // namespace zor::report

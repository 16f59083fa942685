#pragma once
// What a stored design may ask of the engine. A design arrives as stored
// XML that no designer need have written, so it is checked once before it
// is laid out: positions, sizes, margins and gaps that the page arithmetic
// in int could not hold, more columns than a page can have, fonts and
// barcode zooms past any paper, and child bands that name each other in a
// ring (printing one would print the next for ever). Past a bound the
// design is refused with a message naming the object and the setting.

#include <cstddef>

#include "platform/report/reportdesign.h"

namespace zor::report {

constexpr long long kMaxDesignPixels = 100000;  // about 27 metres of page
constexpr long long kMaxPaperTenths = 100000;   // 10 metres of paper
constexpr long long kMaxColumns = 100;
constexpr long long kMaxFontPoints = 1000;
constexpr double kMaxBarcodeZoom = 100;
// The longest text an expression may build (texts joined into texts).
constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;

// Raises EReportError for the first setting past its bound or the first
// ring of child bands.
void CheckDesignLimits(const ReportDesign& design);

// Raises EReportError when a text that long is past kMaxTextBytes.
void CheckTextLength(std::size_t bytes);

}  // namespace zor::report

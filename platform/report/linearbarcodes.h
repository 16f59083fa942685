#pragma once
// One-dimensional barcodes as the designs' engine drew them, where that
// differs from zint's drawing: its wide elements are two narrow ones (zint
// draws the 2-of-5 family three wide), Codabar always frames the text with
// the start character A and the stop character B (a text that already has
// them gets them twice), and PostNet carries no check digit.

#include <memory>
#include <string_view>

#include "platform/report/preparedreport.h"

namespace zor::report {

// The symbol with every wide bar and space one narrow module narrower:
// zint's three-module elements become two, its four-module start bar three.
std::shared_ptr<const VectorSymbol> NarrowWideElements(const VectorSymbol& symbol);

// Codabar and PostNet, in modules. Raise EReportError for a character the
// code cannot hold.
std::shared_ptr<const VectorSymbol> EncodeCodabar(std::string_view text);
std::shared_ptr<const VectorSymbol> EncodePostNet(std::string_view text);

}  // namespace zor::report

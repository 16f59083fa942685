#pragma once
// A memo's text laid out in its box: each paragraph a line, or broken into
// lines at blanks when the memo wraps words (a word wider than the memo is
// broken between characters); a line breaks before the word that would
// bring it within 4 pixels of the right edge (and GapX and a wide frame's
// FrameTextInset on both sides). The lines stand from the top (1 + GapY +
// the inset under it), the middle or the bottom
// of the box, a line height apart. A stretched memo of a stretched band
// grows to hold them (stretchedband.h); every line is kept, the box decides
// later which ones show.

#include <string>
#include <vector>

#include "preparedreport.h"
#include "textmetrics.h"

namespace zor::report {

void LayOutMemo(PreparedObject& prepared, const std::vector<std::string>& paragraphs, int gapX, int gapY, bool stretch,
                const TextMetrics& metrics);

}  // namespace zor::report

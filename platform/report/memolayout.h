#pragma once
// A memo's text laid out in its box: each paragraph a line, or broken into
// lines at blanks when the memo wraps words (a word wider than the memo is
// broken between characters); a line breaks before the word that would
// bring it within 4 pixels of the right edge (and GapX and a wide frame's
// FrameTextInset on both sides). The lines stand from the top (1 + GapY +
// the inset under it), the middle or the bottom
// of the box, a line height apart. A stretched memo of a stretched band
// grows to hold them (stretchedband.h); every line is kept, the box decides
// later which ones show (LineFitsBox).

#include <string>
#include <vector>

#include "platform/report/preparedreport.h"
#include "platform/report/textmetrics.h"

namespace zor::report {

void LayOutMemo(PreparedObject& prepared, const std::vector<std::string>& paragraphs, int gapX, int gapY, bool stretch,
                const TextMetrics& metrics);

// Whether the memo's box shows the line. A line prints whole or not at all:
// it shows when the font's pixel height, from 1 pixel above where the line
// is written, ends inside the box. The line spacing under it does not count,
// so an 18-pixel box holds one line of a 12-point font; what the line's
// descent paints past the box is clipped to the box, never to the band.
bool LineFitsBox(const PreparedObject& memo, const PreparedTextLine& line);

}  // namespace zor::report

#pragma once
// A band's objects after the engine has evaluated and wrapped them, before
// they go on the page: how a stretched band gives its stretched memos its
// own height, which lines a memo's box shows, and how a band too tall for
// the rest of the page is cut into a piece that prints there and a piece
// that continues on the next page.
//
// A memo of a stretched band that has its own stretch flag is one line
// height per line plus 2 pixels high (never less than designed), and ends
// at the band's bottom: framed neighbours grow together, so the row stays
// closed. A memo shows only the lines that fit its box; the others are
// not printed (the text itself keeps them for the CSV export).
//
// A band is cut just above the limit (the page footer's top): its
// stretched memos keep the lines that fit there and end 1 pixel under the
// last of them; the rest continues in a piece laid out from y 0, where the
// memos that still have lines carry them from their first pixel and every
// other memo prints empty. Pictures, lines and the like print in the first
// piece only.

#include <vector>

#include "platform/report/preparedreport.h"

namespace zor::report {

// A band laid out at top, its memos holding every line of their text.
struct LaidOutBand {
    std::vector<PreparedObject> objects;
    int top = 0;
    int height = 0;
};

// The pixels a stretched memo of that many lines takes (gapY above and
// below the text).
int StretchedMemoHeight(int lines, int lineHeight, int gapY);

// The last step before printing: in a stretched band every stretched memo
// reaches the band's bottom; then each memo keeps the lines its box shows.
void FinishBand(LaidOutBand& band, bool stretched);

// Cuts band above limit. Returns the continuation (its top 0; no objects
// when nothing is left for it); band keeps the first piece, its memos'
// text reduced to the lines they print. Returns false, changing nothing,
// when the band cannot be cut there: an object that does not stretch
// passes the limit, a stretched memo begins below it, or no line fits.
bool SplitBand(LaidOutBand& band, int limit, LaidOutBand& rest);

// Moves the band and its objects so that it begins at top.
void MoveBand(LaidOutBand& band, int top);

}  // namespace zor::report

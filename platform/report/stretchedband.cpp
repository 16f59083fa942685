/*
 * Stretches, cuts and moves bands whose objects and lines each hold their own y on the page, so a
 * change of place has to reach all of them. SplitBand needs every line still present and
 * FinishBand erases those that do not show, so a band is split first and finished last. The
 * continuation starts at 0 and goes to its place with MoveBand.
 */
#include "platform/report/stretchedband.h"

#include <algorithm>

#include "platform/report/memolayout.h"

namespace zor::report {
namespace {

bool IsStretchedMemo(const PreparedObject& object) {
    // Text that runs upwards keeps its box.
    return object.kind == ObjectKind::Memo && (object.flags & kMemoStretched) && object.angle == 0;
}

std::string TextOf(const std::vector<PreparedTextLine>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i].text;
    }
    return text;
}

// A memo made height high; its lines keep their place against the side
// of the box they are laid out from.
void Resize(PreparedObject& memo, int height) {
    // With 20 pixels of centred text, growing from 40 to 60 moves the lines by 20 - 10 = 10. A
    // layout at the top moves nothing.
    const int textHeight = static_cast<int>(memo.lines.size()) * memo.lineHeight;
    int shift = 0;
    if (memo.layout == "tlBottom")
        shift = height - memo.height;
    else if (memo.layout == "tlCenter")
        shift = (height - textHeight) / 2 - (memo.height - textHeight) / 2;
    memo.height = height;
    for (PreparedTextLine& line : memo.lines) line.y += shift;
}

}  // namespace

// Three lines of 16 with a gapY of 1 take 48 + 2 + 2 = 52.
int StretchedMemoHeight(int lines, int lineHeight, int gapY) { return lines * lineHeight + 2 * gapY + 2; }

void FinishBand(LaidOutBand& band, bool stretched) {
    const int bottom = band.top + band.height;
    for (PreparedObject& object : band.objects) {
        if (object.kind != ObjectKind::Memo) continue;
        // Memos only grow here. This comes before the erasing, since a taller box may show more
        // lines.
        if (stretched && IsStretchedMemo(object) && bottom - object.y > object.height) Resize(object, bottom - object.y);
        std::erase_if(object.lines, [&](const PreparedTextLine& line) { return !LineFitsBox(object, line); });
    }
}

// The first loop only measures, so each return of false leaves band and rest untouched.
bool SplitBand(LaidOutBand& band, int limit, LaidOutBand& rest) {
    // The lines each stretched memo keeps above the limit, with 1 pixel
    // under the last, and where the first piece ends.
    std::vector<std::size_t> kept(band.objects.size(), 0);
    int bottom = band.top;
    bool anyKept = false, anyLeft = false;
    for (std::size_t i = 0; i < band.objects.size(); ++i) {
        const PreparedObject& object = band.objects[i];
        if (!IsStretchedMemo(object)) {
            if (object.y + object.height > limit) return false;
            bottom = std::max(bottom, object.y + object.height);
            continue;
        }
        if (object.y >= limit) return false;
        // With a limit of 100 and lines of 16 at 61, 77 and 93, the ends are 78, 94 and 110: two
        // lines stay and the memo ends at 94.
        std::size_t count = 0;
        while (count < object.lines.size() && object.lines[count].y + object.lineHeight + 1 <= limit) ++count;
        kept[i] = count;
        anyKept = anyKept || count > 0;
        if (count < object.lines.size()) {
            anyLeft = true;
            bottom = std::max(bottom, count ? object.lines[count - 1].y + object.lineHeight + 1 : object.y);
        } else {
            // All its lines fit, so a box reaching past the limit is simply shortened to it.
            bottom = std::max(bottom, std::min(object.y + object.height, limit));
        }
    }
    if (anyLeft && !anyKept) return false;

    rest = LaidOutBand();
    for (std::size_t i = 0; anyLeft && i < band.objects.size(); ++i) {
        const PreparedObject& object = band.objects[i];
        if (object.kind != ObjectKind::Memo) continue;
        PreparedObject piece = object;
        piece.y = 0;
        piece.lines.clear();
        if (IsStretchedMemo(object)) {
            // Three lines left of 16 go to 1, 17 and 33, and y ends at 49, the piece's height.
            int y = 1;
            for (std::size_t line = kept[i]; line < object.lines.size(); ++line, y += object.lineHeight)
                piece.lines.push_back({object.lines[line].x, y, object.lines[line].text});
            // A memo with nothing left reaches the piece's bottom (FinishBand).
            piece.height = piece.lines.empty() ? 0 : y;
        }
        piece.text = TextOf(piece.lines);
        rest.height = std::max(rest.height, piece.height);
        rest.objects.push_back(std::move(piece));
    }
    // Trimming waits until the continuation has copied the lines it takes from here.
    for (std::size_t i = 0; i < band.objects.size(); ++i) {
        PreparedObject& object = band.objects[i];
        if (!IsStretchedMemo(object)) continue;
        if (anyLeft) {
            object.lines.resize(kept[i]);
            object.text = TextOf(object.lines);
        }
        object.height = bottom - object.y;
    }
    band.height = bottom - band.top;
    return true;
}

void MoveBand(LaidOutBand& band, int top) {
    const int shift = top - band.top;
    band.top = top;
    for (PreparedObject& object : band.objects) {
        object.y += shift;
        for (PreparedTextLine& line : object.lines) line.y += shift;
    }
}

}  // namespace zor::report

/*
 * Works out from sizes alone where a picture frame and a caption go inside a rectangle, then
 * builds the fitted frames to paint there. CalcularDisposicion sizes the caption and the glyph,
 * shares the free room between them, reduces the glyph to its style, derives the outer bounds and
 * lastly places both. The glyph size it returns can serve as the cell for PrepararGlyph, so the
 * layout comes first. Neither function keeps state between calls.
 */
#include "framework/controls/speedbuttonlayout.h"

#include <QPainter>

#include <algorithm>

namespace zor {

namespace {

// A size with a side that is not positive has none.
void Normalizar(int& width, int& height) {
    if (width <= 0 || height <= 0) width = height = 0;
}

// Just -1 stands for unset; other values pass through unchanged.
int SinNegativo(int value) { return value == -1 ? 0 : value; }

}  // namespace

ResultadoDisposicion CalcularDisposicion(const DisposicionBoton& b) {
    using enum TButtonLayout;
    using enum TBtnGlyphStyle;
    const bool centred = b.layoutGlyphCenter;
    const bool horizontal = b.layout == blGlyphLeft || b.layout == blGlyphRight;
    const QRect r = b.rect;
    int m = SinNegativo(b.margin);
    int s = SinNegativo(b.spacing);
    int t = centred ? 0 : SinNegativo(b.titleMargin);
    const int n = std::max(b.numGlyphs, 1);
    const int frameWidth = b.picture.width() / n;
    const bool hasGlyph = b.picture.height() > 0 && b.picture.width() > 0;
    // Spacing counts when caption and picture share the room side by side or stacked. With one of
    // them missing, or both centred over each other, there is no gap to keep.
    if (!b.hasText || !hasGlyph || centred) s = 0;
    if (!b.hasText) t = 0;
    const int w0 = r.width();
    const int h0 = r.height();
    int aw = w0 - 2 * m;
    int ah = h0 - 2 * m;
    Normalizar(aw, ah);
    // A fixed side takes the smaller of room and measure; a free side takes the measure whatever
    // the room. With 30 offered and 50 measured, a fixed width stays 30 and a free one becomes 50.
    auto fit = [&](int& tw, int& th) {
        const QSize measured = b.medirTexto(QRect(0, 0, tw, th));
        if (!(tw < measured.width() && b.fixedWidth)) tw = measured.width();
        if (!(th < measured.height() && b.fixedHeight)) th = measured.height();
        Normalizar(tw, th);
    };

    int tw = 0, th = 0;
    if (b.hasText) {
        tw = aw - 2 * t;
        th = ah - 2 * t;
        fit(tw, th);
    }
    int gw = 0, gh = 0;
    // gsNone starts from the frame's own size, held to the inner area on a fixed side. The other
    // styles start from the whole area and are cut down further on.
    if (hasGlyph) {
        gw = aw;
        gh = ah;
        if (b.glyphStyle == gsNone) {
            if (!(gw < frameWidth && b.fixedWidth)) gw = frameWidth;
            if (!(gh < b.picture.height() && b.fixedHeight)) gh = b.picture.height();
        }
        Normalizar(gw, gh);
    }

    if (tw > 0 && gw > 0) {
        if (centred) {
            Normalizar(tw, th);
        } else if (b.glyphStyle != gsNone && horizontal) {
            // The caption takes between half and nine tenths of the free width.
            const int free = aw - s - 2 * t;
            const int maxWidth = free * 90 / 100;
            const int maxHeight = ah - 2 * t;
            // With 100 free pixels the caption is first measured at 50 wide. While it is too tall,
            // it is offered its measured width plus up to 10 more, no further than 90. A measure
            // narrower than the width offered ends the search, even if still too tall.
            QSize text(free * 50 / 100, 0);
            do {
                const int width = text.width();
                text = b.medirTexto(QRect(QPoint(0, 0), text));
                if (text.width() < width) break;
                if (text.height() > maxHeight) {
                    if (text.width() >= maxWidth) {
                        text = QSize(maxWidth, maxHeight);
                        break;
                    }
                    text.setWidth(text.width() + std::min(10, maxWidth - text.width()));
                } else if (text.width() >= maxWidth) {
                    text.setWidth(maxWidth);
                    break;
                }
            } while (text.width() > maxWidth || text.height() > maxHeight);
            tw = text.width();
            th = text.height();
            Normalizar(tw, th);
            // The glyph gets the width the caption left; its height is still the full inner height
            // until the style reduces it below.
            gw = aw - tw - s - 2 * t;
            Normalizar(gw, gh);
        } else if (b.glyphStyle != gsNone) {
            const int maxWidth = aw - 2 * t;
            // With an inner height of 40, spacing 4 and no title margin, the caption may take 36 *
            // 90 / 100 = 32. One 15 high leaves 21 for the glyph.
            const int maxHeight = (ah - s - 2 * t) * 90 / 100;
            const QSize measured = b.medirTexto(QRect(0, 0, maxWidth, maxHeight));
            tw = std::min(measured.width(), maxWidth);
            th = std::min(measured.height(), maxHeight);
            Normalizar(tw, th);
            gh = ah - th - s - 2 * t;
            Normalizar(gw, gh);
        } else if (horizontal) {
            // The picture keeps its size here, so the caption is measured again in the narrower
            // remainder, where it may wrap onto more lines.
            tw = aw - gw - s - 2 * t;
            th = ah - 2 * t;
            Normalizar(tw, th);
            fit(tw, th);
        } else {
            th = std::min(th, ah - gh - s - 2 * t);
            Normalizar(tw, th);
        }
    }

    if (gw > 0) {
        const int pw = frameWidth;
        const int ph = b.picture.height();
        if (b.glyphStyle == gsCrop) {
            gw = std::min(gw, pw);
            gh = std::min(gh, ph);
        } else if (b.glyphStyle == gsShrink) {
            // The side with the smaller ratio decides and the other follows in proportion: a 32 x
            // 16 frame in a 20 x 20 area becomes 20 x 10. A larger area enlarges the frame the
            // same way.
            if (static_cast<double>(gh) / ph > static_cast<double>(gw) / pw)
                gh = ph * gw / pw;
            else
                gw = pw * gh / ph;
        }
        Normalizar(gw, gh);
    }

    ResultadoDisposicion result;
    // The bounds need the configured margin, so they are computed before m is replaced below. A
    // free width of picture 16, gap 4 and caption 40 without margins comes to 60.
    int right = r.left() + w0;
    if (!b.fixedWidth) {
        if (!horizontal || centred)
            right = gw > tw ? r.left() + 2 * m + gw : r.left() + 2 * m + 2 * t + tw;
        else
            right = r.left() + 2 * m + gw + s + 2 * t + tw;
    }
    int bottom = r.top() + h0;
    if (!b.fixedHeight) {
        if (horizontal || centred)
            bottom = gh > th ? r.top() + 2 * m + gh : r.top() + 2 * m + 2 * t + th;
        else
            bottom = r.top() + 2 * m + gh + s + 2 * t + th;
    }
    result.bounds = QRect(QPoint(r.left(), r.top()), QSize(right - r.left(), bottom - r.top()));

    int gx = 0, gy = 0, tx = 0, ty = 0;
    if (horizontal || centred) {
        // The added 1 rounds an odd remainder up: height 21 with a 16 high glyph gives an offset
        // of 3.
        gy = (h0 - gh + 1) / 2;
        ty = (h0 - th + 1) / 2;
    }
    if (!horizontal || centred) {
        gx = (w0 - gw + 1) / 2;
        tx = (w0 - tw + 1) / 2;
    }
    if (!centred) {
        // From here m is the margin that centres the pair, not the configured one. Width 100 with
        // glyph 16, gap 4 and caption 40 gives 20: on the left the glyph starts at 20 and the
        // caption at 44.
        m = std::max(horizontal ? (w0 - (gw + tw + s)) / 2 : (h0 - (gh + th + s)) / 2, 0);
        switch (b.layout) {
        case blGlyphLeft:
            gx = m;
            tx = m + gw + s + t;
            break;
        case blGlyphRight:
            gx = w0 - m - gw;
            tx = gx - s - t - tw;
            break;
        case blGlyphTop:
            gy = m;
            ty = m + gh + s + t;
            break;
        case blGlyphBottom:
            gy = h0 - m - gh;
            ty = gy - s - t - th;
            break;
        }
    }
    result.margin = m;
    result.spacing = s;
    result.titleMargin = t;
    result.glyph = QRect(r.left() + gx, r.top() + gy, gw, gh);
    result.text = QRect(r.left() + tx, r.top() + ty, tw, th);
    return result;
}

QImage PrepararGlyph(const QImage& source, int numGlyphs, QSize cell, TBtnGlyphStyle style) {
    const int n = std::max(numGlyphs, 1);
    if (cell.width() <= 0 || cell.height() <= 0 || source.isNull()) return {};
    QImage prepared(cell.width() * n, cell.height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; padding around a small frame would show them without this
    // fill.
    prepared.fill(Qt::transparent);
    QPainter painter(&prepared);
    const int frameWidth = source.width() / n;
    const int frameHeight = source.height();
    for (int i = 0; i < n; ++i) {
        const QRect target(i * cell.width(), 0, cell.width(), cell.height());
        if (style != TBtnGlyphStyle::gsNone) {
            painter.drawImage(target, source, QRect(i * frameWidth, 0, frameWidth, frameHeight));
            continue;
        }
        // A positive difference crops the frame evenly, a negative one pads the cell. A frame 16
        // wide in a cell of 10 is read from column 3; in a cell of 20 it is drawn from column 2.
        const int dx = (frameWidth - cell.width()) / 2;
        const int dy = (frameHeight - cell.height()) / 2;
        const QSize part(std::min(frameWidth, cell.width()), std::min(frameHeight, cell.height()));
        painter.drawImage(QRect(target.topLeft() + QPoint(std::max(-dx, 0), std::max(-dy, 0)), part), source,
                          QRect(QPoint(i * frameWidth + std::max(dx, 0), std::max(dy, 0)), part));
    }
    return prepared;
}

}  // namespace zor

/*
 * Scales a symbol's boxes to the page and paints them as one batch of black rectangles, then the
 * code's text below. The two axes scale separately: the width follows the module count and the
 * zoom, the height what the box leaves free.
 */
#include "platform/report/barcodedrawing.h"

#include <QFontMetricsF>

#include <algorithm>
#include <limits>

#include "platform/report/reportfonts.h"

namespace zor::report {
namespace {

// The code's line under the bars: its font and the pixels it takes from
// the box's height, the baseline that far above the box's bottom.
constexpr int kTextPixels = 14;
constexpr double kTextBaselineGap = 2;

QFont CodeFont() {
    DesignFont design;
    design.name = "Arial";
    QFont font = ReportFont(design);
    font.setPixelSize(kTextPixels);
    return font;
}

}  // namespace

void DrawBarcodeBars(QPainter& painter, const PreparedObject& object) {
    if (!object.symbol || object.symbol->boxes.empty() || object.symbol->columns <= 0) return;
    const VectorSymbol& symbol = *object.symbol;
    // The bars' extent in the symbol's units, without its quiet zone.
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
    // Reuses the horizontal start values, so the first bar replaces both limits.
    double top = left, bottom = right;
    for (const VectorSymbol::Box& bar : symbol.boxes) {
        left = std::min(left, bar.x);
        right = std::max(right, bar.x + bar.width);
        top = std::min(top, bar.y);
        bottom = std::max(bottom, bar.y + bar.height);
    }
    // Bars without extent would make the scales below divide by zero.
    if (right <= left || bottom <= top) return;
    // With 95 columns, a zoom of 2 and bars 380 units wide, the scale is 0.5 and the bars take 190
    // pixels.
    const double xScale = object.barZoom * symbol.columns / (right - left);
    // A box 50 high with text leaves 36 for the bars; one lower than the text line leaves 0, not a
    // negative height.
    const double barsHeight = std::max(0.0, object.height - (object.barShowText ? kTextPixels : 0.0));
    const double yScale = barsHeight / (bottom - top);
    QVector<QRectF> bars;
    bars.reserve(static_cast<qsizetype>(symbol.boxes.size()));
    for (const VectorSymbol::Box& bar : symbol.boxes)
        bars.append(QRectF(object.x + (bar.x - left) * xScale, object.y + (bar.y - top) * yScale,
                           bar.width * xScale, bar.height * yScale));
    painter.save();
    // An outline would widen the bars and narrow the gaps between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(bars);
    if (object.barShowText && !object.text.empty()) {
        const QFont font = CodeFont();
        // The symbol's own text goes first, as it may hold a check digit the object's text lacks.
        const QString text = QString::fromStdString(symbol.text.empty() ? object.text : symbol.text);
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        const double centre = object.x + object.barZoom * symbol.columns / 2;
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(centre - width / 2, object.y + object.height - kTextBaselineGap), text);
    }
    painter.restore();
}

}  // namespace zor::report

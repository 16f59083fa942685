/*
 * Draws shapes, check boxes and round memo boxes from an object's own position, size, fill and
 * frame. FramePen and FillBrush turn the design's names into a Qt pen and brush; the drawing
 * functions set these between save and restore, so the caller's painter comes back as it was.
 * Later strokes cover earlier ones, which fixes the order of shadow, fill, cross and frame.
 */
#include "platform/report/shapedrawing.h"

#include <QPolygonF>

#include <algorithm>

#include "platform/report/reportcolor.h"

namespace zor::report {
namespace {

// The cross of a checked box: its inset from the frame and its stroke.
constexpr double kCrossInset = 4;
constexpr double kCrossWidth = 3;

// A name not listed here gives a solid line.
Qt::PenStyle PenStyle(const std::string& style) {
    if (style == "frsDash") return Qt::DashLine;
    if (style == "frsDot") return Qt::DotLine;
    if (style == "frsDashDot") return Qt::DashDotLine;
    if (style == "frsDashDotDot") return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

// The fill as a brush; none for clNone and the like.
QBrush FillBrush(const std::string& color) {
    const QColor fill = ReportColor(color);
    return fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
}

// One bordered side is enough: the callers then frame the whole box.
bool AnyBorder(const DesignFrame& frame) {
    return HasFrameBorder(frame, "frbLeft") || HasFrameBorder(frame, "frbTop") ||
           HasFrameBorder(frame, "frbRight") || HasFrameBorder(frame, "frbBottom");
}

}  // namespace

QPen FramePen(const DesignFrame& frame) {
    QColor color = ReportColor(frame.color);
    if (!color.isValid()) color = Qt::black;
    // The width stays at half a pixel or more because Qt draws a pen of width 0 one device pixel
    // wide at any scale.
    return QPen(color, std::max(frame.width, 0.5), PenStyle(frame.style), Qt::FlatCap, Qt::MiterJoin);
}

void DrawShape(QPainter& painter, const PreparedObject& object) {
    const QRectF box(object.x, object.y, object.width, object.height);
    painter.save();
    painter.setPen(FramePen(object.frame));
    painter.setBrush(FillBrush(object.fillColor));
    const std::string& shape = object.shapeType;
    if (shape == "frstEllipse") {
        painter.drawEllipse(box);
    } else if (shape == "frstTriangle") {
        painter.drawPolygon(QPolygonF({box.bottomLeft(), QPointF(box.center().x(), box.top()), box.bottomRight()}));
    } else if (shape == "frstDiagonal1") {
        painter.drawLine(box.topLeft(), box.bottomRight());
    } else if (shape == "frstDiagonal2") {
        painter.drawLine(box.bottomLeft(), box.topRight());
    } else if (shape == "frstRoundRect") {
        // A quarter of the shorter side: a box of 80 by 40 gets a radius of 10.
        const double radius = std::min(box.width(), box.height()) / 4;
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
    painter.restore();
}

void DrawCheckBox(QPainter& painter, const PreparedObject& object) {
    const QRectF box(object.x, object.y, object.width, object.height);
    painter.save();
    const QBrush fill = FillBrush(object.fillColor);
    if (fill.style() != Qt::NoBrush) painter.fillRect(box, fill);
    if (object.checked) {
        // A box 16 pixels wide leaves a cross 8 wide, clear of the frame drawn after it.
        const QRectF cross = box.adjusted(kCrossInset, kCrossInset, -kCrossInset, -kCrossInset);
        painter.setPen(QPen(Qt::black, kCrossWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    }
    if (AnyBorder(object.frame)) {
        painter.setPen(FramePen(object.frame));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    painter.restore();
}

bool IsRoundedBox(const PreparedObject& object) { return object.cornerCurve > 0 || object.shadowWidth > 0; }

void DrawRoundedBox(QPainter& painter, const PreparedObject& object) {
    // The shadow takes its room from the box: 100 by 40 with a shadow of 5 leaves a box of 95 by
    // 35. The limit keeps the box from a negative size; width and height must not be negative
    // themselves, as clamp needs ordered bounds.
    const double shadow = std::clamp(object.shadowWidth, 0, std::min(object.width, object.height));
    const QRectF box(object.x, object.y, object.width - shadow, object.height - shadow);
    const double radius = object.cornerCurve / 2.0;
    painter.save();
    painter.setPen(Qt::NoPen);
    if (shadow > 0) {
        painter.setBrush(FillBrush(object.shadowColor));
        painter.drawRoundedRect(box.translated(shadow, shadow), radius, radius);
    }
    painter.setBrush(FillBrush(object.fillColor));
    // Until here there is no pen, so the shadow gets no outline, nor does a box without borders.
    if (AnyBorder(object.frame)) painter.setPen(FramePen(object.frame));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

}  // namespace zor::report

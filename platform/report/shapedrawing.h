#pragma once
// The views the renderer draws as figures: shapes (rectangle, round
// rectangle, ellipse, triangle, the two diagonals) in the frame's colour,
// width and style over the fill; check boxes, framed, with a cross when
// checked; and the box of a round-rectangle memo, its shadow first.

#include <QPainter>
#include <QPen>

#include "platform/report/preparedreport.h"

namespace zor::report {

// The pen of a frame's lines (and of lines and shapes).
QPen FramePen(const DesignFrame& frame);

void DrawShape(QPainter& painter, const PreparedObject& object);
void DrawCheckBox(QPainter& painter, const PreparedObject& object);

// A memo with round corners or a shadow (a round rectangle).
bool IsRoundedBox(const PreparedObject& object);
// Its shadow, fill and frame: the box less the shadow's width, the shadow
// that far right and down.
void DrawRoundedBox(QPainter& painter, const PreparedObject& object);

}  // namespace zor::report

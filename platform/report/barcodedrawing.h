#pragma once
// A barcode object as the designs' engine drew it: the bars start at the
// box's left edge and take their natural width (one page pixel a module)
// times the zoom, whatever the box's width; they fill the box's height but
// for the line of the code under them when the design shows it, centred
// under the bars.

#include <QPainter>

#include "platform/report/preparedreport.h"

namespace zor::report {

void DrawBarcodeBars(QPainter& painter, const PreparedObject& object);

}  // namespace zor::report

#pragma once
// A memo whose text runs upwards (any angle but 0 is read as 90, as the
// designs' engine did). Words wrap with the box's height as the line's
// length; the lines stand side by side from the box's left, one line
// height apart, or in the middle or at the right for the vertical layouts
// centre and bottom; along each line the alignment acts from the bottom
// (left), the middle or the top (right). Each laid-out line's x is its
// left side and y the point where it starts, near the box's bottom. The
// box keeps its height: such a memo does not stretch.

#include <string>
#include <vector>

#include "platform/report/preparedreport.h"
#include "platform/report/textmetrics.h"

namespace zor::report {

// The angle a memo prints at, from the design's Angle.
int MemoAngle(int designAngle);

void LayOutRotatedMemo(PreparedObject& prepared, const std::vector<std::string>& paragraphs, int gapX, int gapY,
                       const TextMetrics& metrics);

}  // namespace zor::report

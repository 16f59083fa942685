#pragma once
// What the property grid shows when no object is chosen: the report's
// title and its two passes, and the page's paper, orientation and margins.
// Like the object rows, each writes its one setting when it changed.

#include <functional>

#include "platform/report/reportdesign.h"

namespace zor::report {

class PropertyGrid;

// pageChanged is told after the paper, the orientation or a margin
// changed (the canvas is drawn again), reportChanged after a report setting.
void ShowPageProperties(PropertyGrid& grid, ReportDesign& design, DesignPage page,
                        std::function<void()> pageChanged, std::function<void()> reportChanged);

}  // namespace zor::report

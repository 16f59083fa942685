#pragma once
// What the renderer needs of the views it draws rather than writes: the
// shape of a shape view, the corners and shadow of a round rectangle, the
// state of a check box, the zoom and text of a barcode. Read from the
// design into the prepared object, which keeps no link to the design.

#include "platform/report/preparedreport.h"
#include "platform/report/reportdesign.h"

namespace zor::report {

void ReadDrawingSettings(const DesignObject& object, PreparedObject& prepared);

// A checked box's mark as a line of text at its corner, where the text
// export shows it ("X"); an unchecked box has no line.
void MarkCheckBox(PreparedObject& prepared);

}  // namespace zor::report

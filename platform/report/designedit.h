#pragma once
// Changing what a design holds, not only its settings: a new design of one
// blank A4 page, objects added with every setting the engine writes for
// their class, objects removed. An added object goes at the end of its
// page (the engine draws in document order) and the page's ObjectCount
// follows; the other objects' nodes are not touched, so what a designer did
// not change goes back out as it was read.

#include <string>
#include <string_view>

#include "platform/report/reportdesign.h"

namespace zor::report {

// A design of one empty A4 portrait page with the engine's margins.
ReportDesign NewDesign();

// Gives a design without a page (as the engine may store a report never
// laid out) the blank page of a new design; a design with pages stays as
// it is.
void EnsurePage(ReportDesign& design);
// A band of the given type across the page, top and height in page pixels.
DesignObject AddBand(DesignPage page, BandType type, std::string_view name, int top, int height);
// A view of kind Memo, Line or Picture (anything else raises EReportError),
// with the class's defaults: memos stretch and wrap, pictures stretch and
// keep their ratio, lines take the frame's colour.
DesignObject AddView(DesignPage page, ObjectKind kind, std::string_view name, int left, int top,
                     int width, int height);
// Removes the object; the later objects are renumbered (Object1...ObjectN,
// as the engine numbers them) and ObjectCount follows.
void RemoveObject(DesignPage page, DesignObject object);

// The first free name of prefix + number over the whole design ("Memo3"),
// compared ignoring case as the engine finds objects.
std::string UniqueObjectName(const ReportDesign& design, std::string_view prefix);

}  // namespace zor::report

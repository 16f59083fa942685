#pragma once
// Exports of a prepared report that need no drawing: the text grid, CSV
// and HTML as the engine's own export filters wrote them, and the listing
// of the prepared pages (objects, bands, positions, laid-out lines) that
// shows what the engine laid out. All UTF-8 with LF line ends.

#include <string>

#include "platform/report/preparedreport.h"

namespace zor::report {

// One row per 10 page pixels, one column per 6.5: each memo line (and a
// checked box's "X") at the row of its top and the column of its object's
// left edge; a line that does not fit its memo's height is left out. A row
// is built left to right in characters: a line that would start inside the
// text before it follows that text and moves the rest of the row as far
// right; an empty line fills the row with blanks to its column. Each page
// ends with a form feed and a line end.
std::string ExportText(const PreparedReport& report);

// The objects that are cells of the CSV and HTML exports: memos, barcodes,
// and shapes and check boxes as empty cells. Lines and pictures are not.
bool IsExportCell(const PreparedObject& object);

// One line per print of a master header, master data or column header
// band; its cells' texts, ordered by position left to right (top to bottom
// at the same left), every cell quoted.
std::string ExportCsv(const PreparedReport& report);

// A table per page, a row per band print and a cell per export cell,
// on a column grid of the cells' edges in 10-pixel steps; styles as CSS
// classes (htmlexport.cpp).
std::string ExportHtml(const PreparedReport& report);

// Tab-separated: "PAGE n width height"; "OBJ name class type band x y w h
// frames framewidth fill font size style alignment text" per object in
// print order; "TEXT x y object text" per laid-out line.
std::string WritePreparedLayout(const PreparedReport& report);

}  // namespace zor::report

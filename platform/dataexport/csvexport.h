#pragma once
// A dataset as comma-separated values (RFC 4180): UTF-8, CR LF line ends, a
// header line with the FieldName of every field, then one line per record
// from the current one to the last. A value holding a comma, a double quote,
// a line break or blanks at either end is quoted, its quotes doubled.
//
// Values are written so that any program reads them back the same whatever
// its regional settings: NULL is empty, numbers have a "." decimal point and
// no grouping, Booleans are TRUE or FALSE, dates are "yyyy-mm-dd", times
// "hh:mm:ss", date-times by the rule of the spreadsheet export (a date with
// no fraction, a time below one day, else "yyyy-mm-dd hh:mm:ss"); strings,
// memos and blobs are their text.

#include <ostream>

namespace zor {

class DataSet;

// Returns the number of records written; a stream that fails raises
// "Stream write error". The cursor does not move.
int DataSetToCSV(DataSet& dataSet, std::ostream& stream);

}  // namespace zor

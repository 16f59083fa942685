#pragma once
// DataSetToSYLK: a dataset written as a SYLK spreadsheet, the plain-text
// sheet format every spreadsheet program opens. One title row, then one row
// per record; numbers and dates are numeric cells (dates with the picture
// "dd/mm/yyyy"), every other value a text cell.
//
// The bytes are Windows-1252 with CR LF line ends: SYLK names no code page,
// and the spreadsheet programs on the users' machines read it in the
// system's ANSI code page. A character Windows-1252 cannot hold is written
// as "?".

#include <ostream>
#include <vector>

namespace zor {

class DataSet;

// Writes the records from the first to the last (the dataset is left after
// the last) and returns how many were written. columns holds indexes into
// the dataset's fields in the sheet's column order, hidden fields included;
// when empty, every visible field is written, or every field with allFields.
// An index beyond the fields raises the dataset's range error; a stream that
// fails raises "Stream write error".
int DataSetToSYLK(DataSet& dataSet, std::ostream& stream, bool allFields,
                  std::vector<int> columns = {});

}  // namespace zor

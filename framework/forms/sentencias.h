#pragma once
// What the header/lines/detail form asks of a dataset's statement.

#include <string>

namespace zor {

class DataSet;

// Whether the text, trimmed, begins with SELECT in any letter case.
bool EsSelect(const std::string& sql);
// A dataset with something to open: a Firebird dataset with a statement,
// or a memory table.
bool TieneSentencia(const DataSet& dataSet);
// The statement of a Firebird dataset (its query text or select), else "".
const std::string& SentenciaDe(const DataSet& dataSet);

}  // namespace zor

#pragma once
// The designed forms write every column on their first insert, so that what
// the user typed before posting is kept; the columns the user left empty
// then take the table's defaults on the new record, as the server would
// have given them to an insert that left them out.

#include <string>

namespace zor {

class TZorIBDataSet;

// Once per dataset: its ServerDefaults from the table's columns that have a
// default and are not in the primary key.
void PonerDefectosServidor(TZorIBDataSet& dataSet, const std::string& table);

}  // namespace zor

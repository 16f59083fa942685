#pragma once
// The statements the administration forms write their tables with, built
// from the table, its key and the columns each statement writes.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zor {

class DataSet;

using ColumnasAdmin = std::vector<std::string>;

// "Update T A Set", one line "  A.C = :C" per column, then "Where" on the
// key against the OLD_ parameters.
std::string UpdateAdmin(const std::string& table, const ColumnasAdmin& columns, const ColumnasAdmin& key);
// "Insert Into T(C1, C2...)" and "Values(:C1, :C2...)".
std::string InsertAdmin(const std::string& table, const ColumnasAdmin& columns);
// "Delete From T A" and "Where" on the key.
std::string DeleteAdmin(const std::string& table, const ColumnasAdmin& key);
// "select *", "from T", one line per key column: "where"/"and" C = :C.
std::string RefreshAdmin(const std::string& table, const ColumnasAdmin& key);

// Captions for the columns the data dictionary leaves without one: pairs of
// field and caption; a field the dataset lacks is skipped.
void Etiquetar(DataSet& dataSet, std::initializer_list<std::pair<const char*, const char*>> captions);

}  // namespace zor

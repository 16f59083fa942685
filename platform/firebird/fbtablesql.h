#pragma once
// The statements a table dataset generates from its table's metadata:
// select (with the filter in its WHERE and the index's ORDER BY), refresh,
// insert, modify and delete, the last three and the refresh finding the row
// by its row key. Pure text, so the generated statements are testable as
// strings.

#include <string>
#include <string_view>
#include <vector>

namespace zor {

// A column of a table, by its stored name.
struct FbTableColumn {
    std::string Name;
    bool Computed = false;  // COMPUTED BY: read, never written
    bool Array = false;     // no field holds it: never written, so kept
};

// An index of a table: its stored name and the stored names of its fields.
struct FbIndexDef {
    std::string Name;
    std::vector<std::string> Fields;
    bool Unique = false;
    bool Descending = false;
    bool Primary = false;
};

struct FbTableStatements {
    std::string Select;
    std::string Refresh;
    std::string Insert;
    std::string Modify;
    std::string Delete;
};

// `where` is the filter text (empty for none); `order` the stored names of
// the fields to sort by, each descending when `descending` is set.
FbTableStatements GenerateTableStatements(std::string_view table,
                                          const std::vector<FbTableColumn>& columns,
                                          std::string_view where,
                                          const std::vector<std::string>& order, bool descending);

}  // namespace zor

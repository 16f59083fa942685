/*
 * Keeps the ordered list of column definitions, found by name regardless of case and numbered from
 * 1.
 */
#include "platform/data/fielddefs.h"

#include "platform/core/utf8.h"
#include "platform/data/dataerrors.h"

namespace zor {

FieldDef& FieldDefs::Add(const std::string& name, FieldType type, int size, bool required) {
    // Checked before the list grows, so a refused duplicate leaves it unchanged.
    if (IndexOf(name) >= 0) DatabaseError(dataerror::DuplicateFieldName, {name});
    FieldDef& def = items_.emplace_back();
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    // Count already includes the new entry, so the first definition gets 1.
    def.FieldNo = Count();
    return def;
}

int FieldDefs::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (Utf8SameText(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

const FieldDef* FieldDefs::Find(const std::string& name) const {
    int index = IndexOf(name);
    return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)];
}

}  // namespace zor

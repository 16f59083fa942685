#pragma once
// Field definitions: the columns a dataset offers before its fields exist.
// A memory dataset is declared through them; an SQL dataset fills them from
// the statement's output columns when it opens.

#include "platform/data/fieldtype.h"

#include <string>
#include <vector>

namespace zor {

struct FieldDef {
    std::string Name;
    FieldType DataType = FieldType::Unknown;
    int Size = 0;       // characters of a string, decimals (scale) of a BCD
    int Precision = 0;  // digits of a BCD
    bool Required = false;
    int FieldNo = 0;    // 1-based position among the definitions
};

class FieldDefs {
public:
    FieldDef& Add(const std::string& name, FieldType type, int size = 0, bool required = false);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    const FieldDef& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    FieldDef& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
    // Without regard to case; -1 / null when no definition has that name.
    int IndexOf(const std::string& name) const;
    const FieldDef* Find(const std::string& name) const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<FieldDef> items_;
};

}  // namespace zor

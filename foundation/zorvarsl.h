#pragma once
// A string list whose lines are names, each carrying a Variant value in its
// own holder: token bracket levels, saved parameter values and other
// name=value data whose values are not texts.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/stringlist.h"
#include "platform/core/variant.h"

namespace zor {

// The holder of one value; a line's object in a TZorVarSL.
struct TZorVarObj {
    TZorVarObj() = default;
    explicit TZorVarObj(Variant value) : Value(std::move(value)) {}

    Variant Value;
};

class TZorVarSL : public StringListT<std::unique_ptr<TZorVarObj>> {
public:
    // Sorted, duplicates ignored, case-sensitive.
    TZorVarSL();
    // Ignore and Error make the list sorted whatever sorted says, since both
    // need the binary search to see a duplicate.
    TZorVarSL(Duplicates mode, bool caseSensitive, bool sorted);
    // A copy made by Assign: same rules, same lines, values copied.
    TZorVarSL(const TZorVarSL& other);
    TZorVarSL& operator=(const TZorVarSL& other);
    TZorVarSL(TZorVarSL&&) noexcept = default;
    TZorVarSL& operator=(TZorVarSL&&) noexcept = default;

    // The line's value; unassigned when the line has no holder. An index
    // outside the list raises the list's index error.
    Variant GetVariant(int index) const;
    // Gives the line a holder when it has none.
    void SetVariant(int index, Variant value);
    // The value of the line named name (by the list's case rule);
    // unassigned when there is none.
    Variant GetValueVar(std::string_view name) const;
    // Replaces the value of the named line, or adds the line.
    void SetValueVar(std::string_view name, Variant value);
    // Adds the name (a sorted list that ignores duplicates gives the existing
    // line) and sets its value; the index of that line.
    int AddVariant(std::string name, Variant value);

    // From another TZorVarSL: its rules (Sorted, Duplicates, CaseSensitive)
    // and its lines with copies of their values, in its order. From any other
    // list: its texts, without values.
    void Assign(const StringList& source);

    // "NAME:[value]" per line, joined by ",", each value as VariantToText
    // shows it; for traces.
    std::string GetAsText() const;
    // True when every line of other is found here with an equal value (the
    // Variant equality); lines only this list holds do not count. True for
    // no other list.
    bool SameValues(const TZorVarSL* other) const;
};

}  // namespace zor

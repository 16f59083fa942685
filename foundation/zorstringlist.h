#pragma once
// A string list whose sorted order can be descending (SortDesc): every
// comparison is the base one negated, so sorting, Find and IndexOf all work
// on the descending order. Over any list of the platform, with or without a
// payload: TZorStringListOf<StringListT<Payload>>.

#include "platform/core/stringlist.h"

namespace zor {

template <typename List>
class TZorStringListOf : public List {
public:
    bool SortDesc() const { return sortDesc_; }
    // A sorted list is re-sorted in the new direction.
    void SetSortDesc(bool sortDesc) {
        if (sortDesc == sortDesc_) return;
        sortDesc_ = sortDesc;
        if (this->Sorted()) {
            this->SetSorted(false);
            this->SetSorted(true);
        }
    }

    int CompareStrings(std::string_view a, std::string_view b) const override {
        const int result = List::CompareStrings(a, b);
        return sortDesc_ ? -result : result;
    }

private:
    bool sortDesc_ = false;
};

using TZorStringList = TZorStringListOf<StringList>;

}  // namespace zor

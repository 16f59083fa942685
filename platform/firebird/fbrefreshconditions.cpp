// The refresh conditions of a Firebird dataset: queued texts of name=value
// pairs, resolved against the select's columns, and the re-read of the
// cached records that match one of them.
#include <utility>

#include "foundation/zortokens.h"
#include "foundation/zorvariants.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

namespace {

// Pairs separated by ";", values between double or single quotes when they
// need them, nothing trimmed, every pair kept.
StringListT<int> SplitCondition(const std::string& text) {
    StringListT<int> pairs;
    StringToList(text, pairs,
                 StringToListOptions{.ClearFirst = true,
                                     .AllowDuplicates = true,
                                     .Delimiters = ";",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = false});
    return pairs;
}

}  // namespace

// The text itself is the key: one already queued is refused with false. The pair list added with
// it stays empty until ResolveRefreshConditions fills it.
bool FbDataSet::AddRefreshCondition(const std::string& condition) {
    int existing = -1;
    if (refreshConditions_.Find(condition, existing)) return false;
    refreshConditions_.AddObject(condition, std::make_unique<StringListT<int>>());
    return true;
}

const StringListT<int>& FbDataSet::RefreshConditionPairs(int index) const {
    return *refreshConditions_.Objects(index);
}

void FbDataSet::ClearRefreshConditions() {
    refreshConditions_.Clear();
}

// Each pair kept gets its column number counted from 1, because 0 means "not found" during the
// search: the column at index 2 is held as 3, and MatchesRefreshCondition takes the 1 off again.
void FbDataSet::ResolveRefreshConditions() {
    for (int i = 0; i < refreshConditions_.Count(); ++i) {
        auto pairs = std::make_unique<StringListT<int>>(SplitCondition(refreshConditions_[i]));
        // Runs backwards so that deleting a pair does not shift those still to be visited.
        for (int p = pairs->Count() - 1; p >= 0; --p) {
            const std::string name = pairs->Names(p);
            int column = 0;
            for (int c = 0; c < select_.FieldCount() && column == 0; ++c)
                if (Utf8SameText(select_.Fields(c).Name(), name)) column = c + 1;
            if (column == 0)
                pairs->Delete(p);
            else
                pairs->Objects(p) = column;
        }
        // With no known column left the condition cannot narrow anything. The whole queue then
        // becomes one condition without pairs, which matches each record, and the loop must end
        // because its list has been replaced.
        if (pairs->Empty()) {
            ClearRefreshConditions();
            AddRefreshCondition("");
            return;
        }
        refreshConditions_.Objects(i) = std::move(pairs);
    }
}

// One matching condition is enough, but within it all pairs must hold. Needs the columns resolved
// beforehand.
bool FbDataSet::MatchesRefreshCondition(const Record& record) {
    for (int i = 0; i < refreshConditions_.Count(); ++i) {
        const StringListT<int>& pairs = *refreshConditions_.Objects(i);
        bool all = true;
        for (int p = 0; p < pairs.Count() && all; ++p) {
            const Variant value = GetBufferFieldValue(record, nullptr, pairs.Objects(p) - 1);
            all = VariantsEqual(value, StrToVariantAs(pairs.ValueFromIndex(p), value, false));
        }
        if (all) return true;
    }
    return false;
}

bool FbDataSet::RefreshByConditions() {
    // Empties the queue on every way out: the early returns, the normal end and an exception.
    struct ClearQueue {
        FbDataSet& dataSet;
        ~ClearQueue() { dataSet.ClearRefreshConditions(); }
    } clearQueue{*this};
    if (IsEmpty() || refreshConditions_.Empty()) return false;
    CheckBrowseMode();
    const std::optional<std::size_t> current = CurrentIndex();
    // Without a refresh text no single record can be read again, so the cursor is reopened at the
    // current key and row, whatever the conditions say.
    if (RefreshText().empty()) {
        const ControlsDisabledScope disabled(*this);
        ReopenCursor(CurrentDBKey(), current ? RowNumber(*current) : 0);
        Resync();
        return true;
    }
    ResolveRefreshConditions();
    bool reread = false;
    for (std::size_t i = 0; i < CachedCount(); ++i) {
        Record record = CachedRecord(i);
        if (!MatchesRefreshCondition(record)) continue;
        // Works on a copy, put back into the cache only when the refresh succeeds; the closing
        // Resync follows in either case.
        if (RefreshRecord(record)) UpdateCachedRecord(i, record);
        reread = true;
    }
    if (reread) Resync();
    return reread;
}

}  // namespace zor

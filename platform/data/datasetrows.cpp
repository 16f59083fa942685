// Which cached records a dataset shows (its filter's visible list, the row
// numbers and record counts taken from it), bookmarks, and the reads by row
// that views make without moving the cursor.

#include "platform/data/dataset.h"

#include <utility>

#include "platform/data/fields.h"

namespace zor {

// --- visibility ----------------------------------------------------------------

bool DataSet::AcceptsRecord(const Record& record) const {
    if (!KeepsVisibleList()) return true;
    // Field reads go through filterRecord_, so the handler sees this record in place of the
    // current one. The previous pointer is put back on both exits, because a filter can run while
    // another read has its own record set there.
    const Record* saved = std::exchange(filterRecord_, &record);
    bool accept = true;
    try {
        OnFilterRecord(const_cast<DataSet&>(*this), accept);
    } catch (...) {
        filterRecord_ = saved;
        throw;
    }
    filterRecord_ = saved;
    return accept;
}

bool DataSet::Accepts(std::size_t index) const {
    if (!KeepsVisibleList()) return true;
    Record record;
    cache_.Decode(index, record);
    return AcceptsRecord(record);
}

// Built on first need. visible_ holds cache indices in ascending order, which every binary search
// here depends on: if the filter takes records 1, 3 and 4 of five, the list is {1, 3, 4} and row 1
// is index 3.
void DataSet::EnsureVisibleList() const {
    if (!KeepsVisibleList()) {
        if (visibleValid_) const_cast<DataSet*>(this)->DropVisibleList();
        return;
    }
    if (visibleValid_) return;
    visible_.clear();
    Record record;
    for (std::size_t i = 0; i < cache_.Size(); ++i) {
        cache_.Decode(i, record);
        if (AcceptsRecord(record)) visible_.push_back(i);
    }
    // Set last: if the filter throws midway, the partial list stays invalid and the next call
    // starts again from empty.
    visibleValid_ = true;
}

std::optional<std::size_t> DataSet::VisibleFrom(std::size_t index) {
    if (!KeepsVisibleList()) {
        if (!EnsureCached(index)) return std::nullopt;
        return index;
    }
    EnsureVisibleList();
    // A fetched block may hold nothing the filter accepts, so this goes on until a match turns up
    // or FetchBlock returns false. The search is redone each time, since a fetch can append to
    // visible_ and invalidate the iterator.
    for (;;) {
        auto at = std::lower_bound(visible_.begin(), visible_.end(), index);
        if (at != visible_.end()) return *at;
        if (!FetchBlock()) return std::nullopt;
    }
}

std::optional<std::size_t> DataSet::NextVisible(std::size_t from) { return VisibleFrom(from + 1); }

// Looks strictly before the given index and fetches nothing. With {1, 3, 4}, 3 gives 1, and 1
// gives nothing.
std::optional<std::size_t> DataSet::PriorVisible(std::size_t from) {
    from = std::min(from, cache_.Size());
    if (!KeepsVisibleList()) {
        if (from == 0) return std::nullopt;
        return from - 1;
    }
    EnsureVisibleList();
    auto at = std::lower_bound(visible_.begin(), visible_.end(), from);
    if (at == visible_.begin()) return std::nullopt;
    return *(at - 1);
}

std::optional<std::size_t> DataSet::LastVisible() {
    // The last record is not known until the whole set has been read, so this can be a long call.
    FetchAll();
    return PriorVisible(cache_.Size());
}

int DataSet::RecNo() const {
    if (!Active() || state_ == DataSetState::Insert || !HasCurrent()) return 0;
    if (!KeepsVisibleList()) return static_cast<int>(current_) + 1;
    EnsureVisibleList();
    auto at = std::lower_bound(visible_.begin(), visible_.end(), current_);
    const bool shown = at != visible_.end() && *at == current_;
    // Counts from 1. A current record hidden by the filter gets the number of visible rows before
    // it: with {1, 3, 4}, current 3 gives 2 and current 2 gives 1.
    return static_cast<int>(at - visible_.begin()) + (shown ? 1 : 0);
}

// Counts what has been fetched so far, not the whole result; FetchBlock compares it before and
// after a fetch to find the rows added.
int DataSet::RecordCount() const {
    if (!Active()) return 0;
    if (!KeepsVisibleList()) return static_cast<int>(cache_.Size());
    EnsureVisibleList();
    return static_cast<int>(visible_.size());
}

void DataSet::SetFiltered(bool value) {
    if (filtered_ == value) return;
    if (!Active()) {
        filtered_ = value;
        DropVisibleList();
        return;
    }
    CheckBrowseMode();
    BeginReset();
    filtered_ = value;
    DropVisibleList();
    // First can throw, and the reset already begun has to be closed on that path too.
    try {
        First();
    } catch (...) {
        EndReset();
        throw;
    }
    EndReset();
}

void DataSet::RefilterRecords() {
    if (!KeepsVisibleList()) return;
    if (!visibleValid_) {
        EnsureVisibleList();
        return;
    }
    std::vector<std::size_t> before = std::move(visible_);
    DropVisibleList();
    EnsureVisibleList();
    // An unchanged list needs no reset, so views are left undisturbed.
    if (visible_ == before) return;
    // The new list goes in between the two notices of the reset.
    std::swap(before, visible_);
    BeginReset();
    std::swap(before, visible_);
    EndReset();
}

void DataSet::PlaceInserted() {
    const std::size_t at = insertAt_;
    EnsureVisibleList();
    const bool listed = KeepsVisibleList();
    // The filter is asked before any notice or cache change, so if it throws nothing has been half
    // inserted.
    const bool shown = !listed || AcceptsRecord(buffer_);
    int row = -1;
    if (shown)
        row = listed ? static_cast<int>(std::lower_bound(visible_.begin(), visible_.end(), at) - visible_.begin())
                     : static_cast<int>(at);
    if (row >= 0) NotifyRows(RowChange::AboutToInsert, row, 1);
    cache_.Insert(at, cache_.Pack(buffer_.values), buffer_.id, buffer_.sequence);
    CacheChanged();
    // Records from the insertion point on move up one in the cache, so their indices must follow
    // before the new one goes in. Inserting at 3 into {1, 3, 4} gives row 1, then {1, 4, 5}, then
    // {1, 3, 4, 5}.
    if (listed) {
        for (std::size_t& index : visible_)
            if (index >= at) ++index;
        if (shown) visible_.insert(visible_.begin() + row, at);
    }
    current_ = at;
    if (row >= 0) NotifyRows(RowChange::Inserted, row, 1);
}

// Compares where the row was before the edit with whether the filter accepts the edited values:
// the row can stay, leave, appear or remain hidden, and each case sends its own notices. The
// record keeps its cache index, so no other entry of visible_ shifts.
void DataSet::PlaceEdited() {
    const int row = RowOfIndex(current_);
    const bool listed = KeepsVisibleList();
    const bool shown = !listed || AcceptsRecord(buffer_);
    const auto store = [this] {
        cache_.Replace(current_, cache_.Pack(buffer_.values));
        CacheChanged();
    };
    if (row >= 0 && shown) {
        store();
        NotifyRows(RowChange::Changed, row, 1);
    } else if (row >= 0) {
        NotifyRows(RowChange::AboutToRemove, row, 1);
        store();
        visible_.erase(visible_.begin() + row);
        NotifyRows(RowChange::Removed, row, 1);
    } else if (shown) {
        // The row it will take among those shown: with {1, 3, 4} and current 2, newRow is 1 and
        // the list becomes {1, 2, 3, 4}.
        auto at = std::lower_bound(visible_.begin(), visible_.end(), current_);
        const int newRow = static_cast<int>(at - visible_.begin());
        NotifyRows(RowChange::AboutToInsert, newRow, 1);
        store();
        visible_.insert(at, current_);
        NotifyRows(RowChange::Inserted, newRow, 1);
    } else {
        store();
    }
}

void DataSet::RemoveCurrent() {
    const int row = RowOfIndex(current_);
    if (row >= 0) NotifyRows(RowChange::AboutToRemove, row, 1);
    cache_.Erase(current_);
    CacheChanged();
    // Later indices drop by one even when the removed record was hidden. Removing 3 from {1, 3, 4}
    // leaves {1, 4}, then {1, 3}. current_ is not moved, so it now names the record that followed,
    // or the end of the cache.
    if (visibleValid_) {
        if (row >= 0) visible_.erase(visible_.begin() + row);
        for (std::size_t& index : visible_)
            if (index > current_) --index;
    }
    if (row >= 0) NotifyRows(RowChange::Removed, row, 1);
}

// --- reads by row ----------------------------------------------------------------

std::optional<std::size_t> DataSet::IndexOfRow(int row) const {
    if (!Active() || row < 0) return std::nullopt;
    if (!KeepsVisibleList()) {
        if (static_cast<std::size_t>(row) >= cache_.Size()) return std::nullopt;
        return static_cast<std::size_t>(row);
    }
    EnsureVisibleList();
    if (static_cast<std::size_t>(row) >= visible_.size()) return std::nullopt;
    return visible_[static_cast<std::size_t>(row)];
}

// Gives -1 both for an index outside the cache and for a record the filter hides.
int DataSet::RowOfIndex(std::size_t index) const {
    if (index >= cache_.Size()) return -1;
    if (!KeepsVisibleList()) return static_cast<int>(index);
    EnsureVisibleList();
    auto at = std::lower_bound(visible_.begin(), visible_.end(), index);
    if (at == visible_.end() || *at != index) return -1;
    return static_cast<int>(at - visible_.begin());
}

int DataSet::CurrentRow() const {
    if (!Active() || state_ == DataSetState::Insert || !HasCurrent()) return -1;
    return RowOfIndex(current_);
}

// The record being inserted is not in the cache until PlaceInserted, so this is the row it would
// take, counted among the visible ones.
int DataSet::InsertRow() const {
    if (state_ != DataSetState::Insert) return -1;
    if (!KeepsVisibleList()) return static_cast<int>(std::min(insertAt_, cache_.Size()));
    EnsureVisibleList();
    return static_cast<int>(std::lower_bound(visible_.begin(), visible_.end(), insertAt_) - visible_.begin());
}

int DataSet::RowOfBookmark(Bookmark bookmark) {
    if (!Active() || !bookmark) return -1;
    const std::optional<std::size_t> index = FindBookmarkRecord(bookmark);
    return index ? RowOfIndex(*index) : -1;
}

Bookmark DataSet::BookmarkOfRow(int row) const {
    const std::optional<std::size_t> index = IndexOfRow(row);
    return index ? BookmarkOfRecord(*index) : Bookmark{};
}

// The pointer is to shared storage: reading another row overwrites rowRecord_, so it must not be
// kept between calls. Null means there is no such row among those fetched.
const Record* DataSet::RecordOfRow(int row) const {
    const std::optional<std::size_t> index = IndexOfRow(row);
    if (!index) return nullptr;
    // The row being edited shows its unsaved values from the buffer.
    if (state_ == DataSetState::Edit && *index == current_) return &buffer_;
    // A view reads a row field by field: it is decoded once.
    if (rowIndex_ != *index || rowGeneration_ != generation_) {
        cache_.Decode(*index, rowRecord_);
        rowIndex_ = *index;
        rowGeneration_ = generation_;
    }
    return &rowRecord_;
}

namespace {

// The record the fields show, put back when a read by row ends.
class ShownRecord {
public:
    // Keeps a reference to the pointer itself, so the destructor restores it even when a read
    // throws. Copying is barred because a second destructor would restore it again at the wrong
    // time.
    ShownRecord(const Record*& shown, const Record* record) : shown_(shown), saved_(std::exchange(shown, record)) {}
    ~ShownRecord() { shown_ = saved_; }
    ShownRecord(const ShownRecord&) = delete;
    ShownRecord& operator=(const ShownRecord&) = delete;

private:
    const Record*& shown_;
    const Record* saved_;
};

// Stands in for a missing row, so that fields read a record without values instead of getting a
// null pointer.
const Record& NoRecord() {
    static const Record none;
    return none;
}

}  // namespace

// The value is handed straight back: a view reads every value of every row
// it paints through here.
template <typename Read>
auto DataSet::Inspect(const Record* record, Read read) const {
    const ShownRecord shown(filterRecord_, record ? record : &NoRecord());
    return read();
}

Variant DataSet::RowValue(int row, const Field& field) const {
    // RecordOfRow finishes before Inspect swaps the pointer, so a filter run to build the visible
    // list does not overlap with this read.
    return Inspect(RecordOfRow(row), [&field] { return field.GetAsVariant(); });
}

std::string DataSet::RowText(int row, const Field& field) const {
    return Inspect(RecordOfRow(row), [&field] { return field.GetText(false); });
}

std::string DataSet::RowDisplayText(int row, const Field& field) const {
    return Inspect(RecordOfRow(row), [&field] { return field.GetText(true); });
}

// --- bookmarks -----------------------------------------------------------------

Bookmark DataSet::BookmarkOfRecord(std::size_t index) const {
    // A bookmark carries the record's id rather than its index, since indices shift as records are
    // inserted and removed.
    return Bookmark{static_cast<std::int64_t>(cache_.Id(index))};
}

// A linear scan of the cached records, hidden ones included; it does not fetch more.
std::optional<std::size_t> DataSet::FindBookmarkRecord(Bookmark bookmark) {
    for (std::size_t i = 0; i < cache_.Size(); ++i)
        if (static_cast<std::int64_t>(cache_.Id(i)) == bookmark.value) return i;
    return std::nullopt;
}

Bookmark DataSet::GetBookmark() const {
    if (!Active() || state_ == DataSetState::Insert || !HasCurrent()) return {};
    return BookmarkOfRecord(current_);
}

void DataSet::GotoBookmark(Bookmark bookmark) {
    CheckBrowseMode();
    std::optional<std::size_t> index = bookmark ? FindBookmarkRecord(bookmark) : std::nullopt;
    // An empty bookmark and one not found end here alike. The dereference below relies on
    // DatabaseError not returning.
    if (!index) DatabaseError(dataerror::InvalidBookmark);
    GoToRecord(*index);
}

bool DataSet::BookmarkValid(Bookmark bookmark) {
    return bookmark && Active() && FindBookmarkRecord(bookmark).has_value();
}

// Orders by position in the cache, not by id. An empty bookmark (-2) sorts before an unknown one
// (-1), and both before any found record; two unknown ones compare equal.
int DataSet::CompareBookmarks(Bookmark a, Bookmark b) {
    auto position = [this](Bookmark bookmark) -> std::int64_t {
        if (!bookmark) return -2;
        std::optional<std::size_t> index = FindBookmarkRecord(bookmark);
        return index ? static_cast<std::int64_t>(*index) : -1;
    };
    std::int64_t first = position(a);
    std::int64_t second = position(b);
    return first < second ? -1 : first > second ? 1 : 0;
}

}  // namespace zor

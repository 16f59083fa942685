// The dataset's record cache: records added by a derived dataset, fetched
// from it block by block (a fetch that fails part way keeps and shows what
// it read), reordered, cleared, and the cursor's place in it.

#include "platform/data/dataset.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

namespace zor {

namespace {

// A fetch that failed part way: the count of the rows read follows.
constexpr std::string_view kFilasSinLeer = "No se han podido leer todas las filas; se muestran las ";

}  // namespace

Record DataSet::NewRecord() {
    Record record;
    record.values.assign(static_cast<std::size_t>(RecordSize()), Variant::Null());
    record.id = nextId_++;
    record.sequence = nextSequence_++;
    return record;
}

void DataSet::AddRecord(const Record& record) {
    std::uint64_t id = record.id;
    std::uint64_t sequence = record.sequence;
    if (id == 0) {
        id = nextId_++;
        sequence = nextSequence_++;
    }
    cache_.Append(cache_.Pack(record.values), id, sequence);
    if (visibleValid_ && AcceptsRecord(record)) visible_.push_back(cache_.Size() - 1);
}

void DataSet::AddPackedRecord(std::string_view packed) {
    cache_.Append(packed, nextId_++, nextSequence_++);
    if (visibleValid_ && Accepts(cache_.Size() - 1)) visible_.push_back(cache_.Size() - 1);
}

const Record DataSet::CachedRecord(std::size_t index) const {
    Record record;
    cache_.Decode(index, record);
    return record;
}

void DataSet::UpdateCachedRecord(std::size_t index, const Record& record) {
    cache_.Replace(index, cache_.Pack(record.values));
    CacheChanged();
    const int row = RowOfIndex(index);
    if (row >= 0) NotifyRows(RowChange::Changed, row, 1);
}

bool DataSet::MoreToFetch() const { return !exhausted_; }

bool DataSet::FetchBlock() {
    const int before = RecordCount();
    // What a derived dataset changes in the records it is adding is told
    // with them, in the one pair after the fetch.
    fetching_ = true;
    bool fetched = false;
    const auto tellAdded = [&] {
        const int after = RecordCount();
        if (after <= before) return;
        NotifyRows(RowChange::AboutToInsert, before, after - before);
        NotifyRows(RowChange::Inserted, before, after - before);
    };
    try {
        fetched = FetchMore();
    } catch (...) {
        fetching_ = false;
        // The rows read before the failure stay and are shown: the user is
        // told that the list is short, the reason following (and nested, for
        // the callers that look at its kind).
        tellAdded();
        if (RecordCount() == 0) throw;
        std::string reason;
        try {
            throw;
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
        }
        std::throw_with_nested(
            EDatabaseError(std::string(kFilasSinLeer) + std::to_string(RecordCount()) + ".\n" + reason));
    }
    fetching_ = false;
    exhausted_ = !fetched;
    tellAdded();
    return fetched;
}

bool DataSet::EnsureCached(std::size_t index) {
    while (index >= cache_.Size())
        if (!FetchBlock()) return false;
    return true;
}

void DataSet::FetchAll() {
    while (FetchBlock()) {
    }
}

int DataSet::FetchNext(int count) {
    if (!Active()) return 0;
    const std::size_t before = cache_.Size();
    while (cache_.Size() - before < static_cast<std::size_t>(std::max(count, 0)) && FetchBlock()) {
    }
    return static_cast<int>(cache_.Size() - before);
}

std::optional<std::size_t> DataSet::CurrentIndex() const {
    if (!HasCurrent()) return std::nullopt;
    return current_;
}

void DataSet::ReorderCache(const std::vector<std::size_t>& order) {
    BeginReset();
    std::size_t newCurrent = current_;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == current_) newCurrent = i;
    cache_.Reorder(order);
    CacheChanged();
    if (visibleValid_) {
        DropVisibleList();
        EnsureVisibleList();
    }
    current_ = newCurrent;
    EndReset();
}

void DataSet::ClearCache() {
    BeginReset();
    cache_.Clear();
    CacheChanged();
    if (visibleValid_) visible_.clear();
    current_ = 0;
    bof_ = eof_ = true;
    EndReset();
}

void DataSet::SetCurrentIndex(std::size_t index) {
    current_ = index;
    bof_ = eof_ = index >= cache_.Size();
}

}  // namespace zor

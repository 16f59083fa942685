/*
 * Keeps a list of text lines, optionally sorted, with lookup by whole line or by the name before a
 * separator. The lookup maps record the first position of a key, so an edit that shifts later
 * lines drops them, while an edit at the end or in place on an unsorted list updates them. Sorted
 * lists find whole lines by binary search, which depends on the order CompareStrings gives.
 * Insertions, deletions, moves and sorts are reported through the Line... calls after the lines
 * have changed.
 */
#include "platform/core/stringlist.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "platform/core/utf8.h"

namespace zor {

namespace {

// The runtime's own messages for misuse of a list.
std::string IndexErrorMessage(int index) { return "List index (" + std::to_string(index) + ") out of bounds"; }
constexpr const char* kDuplicateMessage = "String list does not allow duplicates";
constexpr const char* kSortedMessage = "Operation not allowed on sorted list";

// Below this the lookups scan: building the maps would cost more.
constexpr int kIndexedFrom = 64;

using OccurrenceMap = std::unordered_map<std::string, StringListOccurrences>;

void AddOccurrence(OccurrenceMap& map, std::string key, int at) {
    StringListOccurrences& occurrences = map[std::move(key)];
    if (occurrences.count == 0 || at < occurrences.first) occurrences.first = at;
    ++occurrences.count;
}

// keyAt(i) is the key of line i, or nullopt when it has none.
template <typename KeyAt>
void RemoveOccurrence(OccurrenceMap& map, const std::string& key, int at, int lineCount,
                      KeyAt keyAt) {
    const auto found = map.find(key);
    if (found == map.end()) return;
    StringListOccurrences& occurrences = found->second;
    if (--occurrences.count == 0) {
        map.erase(found);
        return;
    }
    if (occurrences.first != at) return;
    for (int next = at + 1; next < lineCount; ++next) {
        if (keyAt(next) == key) {
            occurrences.first = next;
            return;
        }
    }
}

}  // namespace

// Each map is made at the first lookup of its kind, so a list looked up
// by name only keeps no map of its lines.
struct StringList::LookupIndex {
    std::optional<OccurrenceMap> lines;
    std::optional<OccurrenceMap> names;  // of the lines holding the separator
};

// The special members are defined here because destroying the index needs LookupIndex to be
// complete.
StringList::IndexHolder::IndexHolder() = default;
StringList::IndexHolder::~IndexHolder() = default;
// A copy starts without an index and builds its own at the first lookup that needs one.
StringList::IndexHolder::IndexHolder(const IndexHolder&) {}
StringList::IndexHolder& StringList::IndexHolder::operator=(const IndexHolder&) {
    index_.reset();
    return *this;
}
StringList::IndexHolder::IndexHolder(IndexHolder&&) noexcept = default;
StringList::IndexHolder& StringList::IndexHolder::operator=(IndexHolder&&) noexcept = default;
void StringList::IndexHolder::Set(std::unique_ptr<LookupIndex> index) { index_ = std::move(index); }
void StringList::IndexHolder::Drop() { index_.reset(); }

// Equal keys exactly when CompareStrings finds the texts equal.
std::string StringList::LookupKey(std::string_view text) const {
    return caseSensitive_ ? std::string(text) : Utf8UpperCase(text);
}

std::string StringList::LineKey(int at) const {
    return LookupKey(lines_[static_cast<std::size_t>(at)]);
}

std::optional<std::string> StringList::NameKey(int at) const {
    const std::string_view line = lines_[static_cast<std::size_t>(at)];
    const std::size_t separator = line.find(separator_);
    // A line without a separator has no name, which differs from the empty name of a line that
    // starts with one.
    if (separator == std::string_view::npos) return std::nullopt;
    return LookupKey(line.substr(0, separator));
}

void StringList::IndexLine(LookupIndex& index, int at) const {
    if (index.lines) AddOccurrence(*index.lines, LineKey(at), at);
    if (index.names) {
        if (std::optional<std::string> name = NameKey(at))
            AddOccurrence(*index.names, std::move(*name), at);
    }
}

// Before line at changes or goes; the lines after it keep their places.
void StringList::UnindexLine(LookupIndex& index, int at) const {
    if (index.lines) {
        RemoveOccurrence(*index.lines, LineKey(at), at, Count(),
                         [this](int next) { return std::optional<std::string>(LineKey(next)); });
    }
    if (index.names) {
        if (std::optional<std::string> name = NameKey(at))
            RemoveOccurrence(*index.names, *name, at, Count(),
                             [this](int next) { return NameKey(next); });
    }
}

const StringList::OccurrenceMap* StringList::LookupMap(bool names) const {
    // nullptr tells the caller to scan. A list that shrinks below the limit keeps the index it
    // has, and the edits go on maintaining it.
    if (Count() < kIndexedFrom) return nullptr;
    // The index is built inside a const method, so threads that share a list need a lock even for
    // lookups.
    if (index_.Get() == nullptr) index_.Set(std::make_unique<LookupIndex>());
    LookupIndex& index = *index_.Get();
    std::optional<OccurrenceMap>& map = names ? index.names : index.lines;
    if (!map) {
        map.emplace();
        map->reserve(lines_.size());
        for (int at = 0; at < Count(); ++at) {
            if (!names)
                AddOccurrence(*map, LineKey(at), at);
            else if (std::optional<std::string> name = NameKey(at))
                AddOccurrence(*map, std::move(*name), at);
        }
    }
    return &*map;
}

void StringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EStringListError(IndexErrorMessage(index));
}

const std::string& StringList::operator[](int index) const {
    CheckIndex(index);
    return lines_[static_cast<std::size_t>(index)];
}

int StringList::CompareStrings(std::string_view a, std::string_view b) const {
    if (caseSensitive_) {
        const int result = a.compare(b);
        return (result > 0) - (result < 0);
    }
    return Utf8CompareText(a, b);
}

bool StringList::Find(std::string_view text, int& index) const {
    // Finds the first line not less than text, so index is also the place to insert when nothing
    // matches: in a, b, b, d, looking for b gives 1 and true, c gives 3 and false. The lines must
    // already be in CompareStrings order.
    const int low = static_cast<int>(
        lines_.PartitionPoint([&](const std::string& line) { return CompareStrings(line, text) < 0; }));
    index = low;
    return low < Count() && CompareStrings(lines_[static_cast<std::size_t>(low)], text) == 0;
}

int StringList::IndexOf(std::string_view text) const {
    if (sorted_) {
        int index;
        return Find(text, index) ? index : -1;
    }
    if (const OccurrenceMap* lines = LookupMap(false)) {
        const auto found = lines->find(LookupKey(text));
        return found == lines->end() ? -1 : found->second.first;
    }
    for (int index = 0; index < Count(); ++index)
        if (CompareStrings(lines_[static_cast<std::size_t>(index)], text) == 0) return index;
    return -1;
}

// Gives the position for a new line, or -1 with existingIndex set when duplicates are ignored.
// Duplicates are checked on sorted lists alone; an accepted one goes in front of its equals.
int StringList::PlaceFor(std::string_view text, int& existingIndex) const {
    if (!sorted_) return Count();
    int index;
    if (Find(text, index)) {
        switch (duplicates_) {
            case Duplicates::Ignore: existingIndex = index; return -1;
            case Duplicates::Error: throw EStringListError(kDuplicateMessage);
            case Duplicates::Accept: break;
        }
    }
    return index;
}

void StringList::InsertLine(int index, std::string text) {
    lines_.insert(static_cast<std::size_t>(index), std::move(text));
    if (LookupIndex* lookup = index_.Get()) {
        // Count() already includes the new line, so this holds for an append. Anywhere else the
        // later lines have moved by one and the positions in the maps are stale.
        if (index + 1 == Count())
            IndexLine(*lookup, index);
        else
            index_.Drop();
    }
    LineInserted(index);
}

int StringList::Add(std::string text) {
    int existing = -1;
    const int place = PlaceFor(text, existing);
    if (place < 0) return existing;
    InsertLine(place, std::move(text));
    return place;
}

void StringList::Insert(int index, std::string text) {
    if (sorted_) throw EStringListError(kSortedMessage);
    if (index < 0 || index > Count()) throw EStringListError(IndexErrorMessage(index));
    InsertLine(index, std::move(text));
}

void StringList::Put(int index, std::string text) {
    CheckIndex(index);
    if (!sorted_) {
        LookupIndex* lookup = index_.Get();
        // The old text must still be in place, because UnindexLine computes its key from it.
        if (lookup) UnindexLine(*lookup, index);
        lines_[static_cast<std::size_t>(index)] = std::move(text);
        if (lookup) IndexLine(*lookup, index);
        return;
    }
    // The line is taken out first and its place searched among the rest: in a, c, e, putting d at
    // 0 leaves c, e, finds place 1 and gives c, d, e. The duplicates setting is not consulted
    // here.
    index_.Drop();
    lines_.erase(static_cast<std::size_t>(index));
    int place;
    Find(text, place);
    lines_.insert(static_cast<std::size_t>(place), std::move(text));
    if (place != index) LineMoved(index, place);
}

void StringList::Delete(int index) {
    CheckIndex(index);
    if (LookupIndex* lookup = index_.Get()) {
        // The last line can go without moving another, so the maps stay usable.
        if (index + 1 == Count())
            UnindexLine(*lookup, index);
        else
            index_.Drop();
    }
    lines_.erase(static_cast<std::size_t>(index));
    LineDeleted(index);
}

void StringList::Clear() {
    index_.Drop();
    lines_.clear();
    LinesCleared();
}

void StringList::Sort() {
    std::vector<std::string> lines = lines_.TakeAll();
    // The sort works on positions, so LinesReordered can be told where each line came from: c, a,
    // b gives the order 1, 2, 0. Being stable, it keeps equal lines in their former order.
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareStrings(lines[static_cast<std::size_t>(a)], lines[static_cast<std::size_t>(b)]) < 0;
    });
    std::vector<std::string> sortedLines;
    sortedLines.reserve(lines.size());
    for (const int from : order) sortedLines.push_back(std::move(lines[static_cast<std::size_t>(from)]));
    lines_.Assign(std::move(sortedLines));
    index_.Drop();
    LinesReordered(order);
}

void StringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    if (sorted) Sort();
    sorted_ = sorted;
}

void StringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    // The map keys and the sort order both depend on case, so both are redone, after the flag has
    // changed.
    index_.Drop();
    if (sorted_) Sort();
}

std::string StringList::Names(int index) const {
    const std::string& line = (*this)[index];
    const std::size_t at = line.find(separator_);
    return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::string StringList::ValueFromIndex(int index) const {
    const std::string& line = (*this)[index];
    const std::size_t at = line.find(separator_);
    // The split is at the first separator, so with "=" the line "a=b=c" has the value "b=c".
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}

int StringList::IndexOfName(std::string_view name) const {
    // Even a sorted list gets no binary search here, because its order is that of whole lines, not
    // of names.
    if (const OccurrenceMap* names = LookupMap(true)) {
        const auto found = names->find(LookupKey(name));
        return found == names->end() ? -1 : found->second.first;
    }
    for (int index = 0; index < Count(); ++index) {
        const std::string_view line = lines_[static_cast<std::size_t>(index)];
        const std::size_t at = line.find(separator_);
        if (at != std::string_view::npos && CompareStrings(line.substr(0, at), name) == 0) return index;
    }
    return -1;
}

std::string StringList::Values(std::string_view name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void StringList::SetValue(std::string_view name, std::string_view value) {
    // The line is built before the list changes, so name and value may point into the list itself.
    // An empty value is stored, not taken as a deletion.
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(1, separator_).append(value);
    const int index = IndexOfName(name);
    if (index < 0)
        Add(std::move(line));
    else
        Put(index, std::move(line));
}

std::string StringList::Text() const {
    std::size_t size = 0;
    for (const std::string& line : lines_) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines_) text.append(line).append(1, '\n');
    return text;
}

void StringList::SetText(std::string_view text) {
    UpdateGuard guard(*this);
    // Clearing comes before the reading, so text must not point into this list's own lines.
    Clear();
    std::size_t start = 0;
    // A break at the very end adds no empty line: "a\nb\n" gives two lines, "a\n\nb" gives three.
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(start)));
            break;
        }
        Add(std::string(text.substr(start, end - start)));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

}  // namespace zor

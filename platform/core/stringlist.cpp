#include "stringlist.h"

#include <algorithm>
#include <numeric>

#include "utf8.h"

namespace zor {

namespace {

// The runtime's own messages for misuse of a list.
std::string IndexErrorMessage(int index) { return "List index (" + std::to_string(index) + ") out of bounds"; }
constexpr const char* kDuplicateMessage = "String list does not allow duplicates";
constexpr const char* kSortedMessage = "Operation not allowed on sorted list";

}  // namespace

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
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareStrings(lines_[static_cast<std::size_t>(middle)], text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < Count() && CompareStrings(lines_[static_cast<std::size_t>(low)], text) == 0;
}

int StringList::IndexOf(std::string_view text) const {
    if (sorted_) {
        int index;
        return Find(text, index) ? index : -1;
    }
    for (int index = 0; index < Count(); ++index)
        if (CompareStrings(lines_[static_cast<std::size_t>(index)], text) == 0) return index;
    return -1;
}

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
    lines_.insert(lines_.begin() + index, std::move(text));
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
        lines_[static_cast<std::size_t>(index)] = std::move(text);
        return;
    }
    lines_.erase(lines_.begin() + index);
    int place;
    Find(text, place);
    lines_.insert(lines_.begin() + place, std::move(text));
    if (place != index) LineMoved(index, place);
}

void StringList::Delete(int index) {
    CheckIndex(index);
    lines_.erase(lines_.begin() + index);
    LineDeleted(index);
}

void StringList::Clear() {
    lines_.clear();
    LinesCleared();
}

void StringList::Sort() {
    std::vector<int> order(lines_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return CompareStrings(lines_[static_cast<std::size_t>(a)], lines_[static_cast<std::size_t>(b)]) < 0;
    });
    std::vector<std::string> sortedLines;
    sortedLines.reserve(lines_.size());
    for (const int from : order) sortedLines.push_back(std::move(lines_[static_cast<std::size_t>(from)]));
    lines_ = std::move(sortedLines);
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
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}

int StringList::IndexOfName(std::string_view name) const {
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
    Clear();
    std::size_t start = 0;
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

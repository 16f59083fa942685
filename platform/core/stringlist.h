#pragma once
// The string list of the original's runtime: lines of text, optionally kept
// sorted (binary search), with a duplicates policy that applies to sorted
// lists only, a case rule for every comparison, name=value access and a
// nesting update lock. StringList holds texts only; StringListT<Payload>
// adds one value per line (the runtime's "object"): a std::unique_ptr when
// the list owns what it carries, a raw pointer when it does not, a bool or
// an int for a flag or a number.
//
// Comparisons: with CaseSensitive by bytes, otherwise by Utf8CompareText
// (ANSI upper-case folding). The original compared through the Windows
// locale; this order differs only for punctuation, and IndexOf/Find always
// agree with Sort because both use CompareStrings.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/core/blockvector.h"
#include "platform/core/exception.h"

namespace zor {

class EStringListError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EStringListError"; }
};

enum class Duplicates { Ignore, Accept, Error };

// Where a key of a list's lookup index first occurs and how often:
// duplicates are rare, so the next occurrence is searched for only when the
// first one goes.
struct StringListOccurrences {
    int first = 0;
    int count = 0;
};

class StringList {
public:
    StringList() = default;
    StringList(const StringList&) = default;
    StringList& operator=(const StringList&) = default;
    StringList(StringList&&) noexcept = default;
    StringList& operator=(StringList&&) noexcept = default;
    virtual ~StringList() = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    const std::string& operator[](int index) const;
    const std::string& Strings(int index) const { return (*this)[index]; }
    // A copy of the lines, in order.
    std::vector<std::string> Lines() const { return lines_.ToVector(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Appends (unsorted) or inserts in order (sorted). On a sorted list a text
    // already present is, by Duplicates, not added (the existing index is
    // returned), added beside it, or refused with an EStringListError.
    int Add(std::string text);
    // Refused on a sorted list, as the position would break the order.
    void Insert(int index, std::string text);
    // Replaces a line; on a sorted list the line moves to its ordered place
    // (with its payload).
    void Put(int index, std::string text);
    void Delete(int index);
    void Clear();

    // The index of the first line equal to text by CompareStrings, or -1.
    int IndexOf(std::string_view text) const;
    // Sorted lists only: true when found; index is the first match or the
    // place where text would be inserted.
    bool Find(std::string_view text, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    void Sort();
    Duplicates DuplicatesMode() const { return duplicates_; }
    void SetDuplicates(Duplicates mode) { duplicates_ = mode; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);

    // <0, 0, >0 by the list's case rule; the one comparison used by sorting,
    // searching and name lookup. An override may change the order but not
    // which texts are equal: the lookup index relies on the case rule.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;

    // name=value access. A line without the separator has the empty name and
    // the empty value.
    char NameValueSeparator() const { return separator_; }
    void SetNameValueSeparator(char separator) {
        separator_ = separator;
        index_.Drop();
    }
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    // The first line whose name equals name by CompareStrings, or -1.
    int IndexOfName(std::string_view name) const;
    // The value of the first line named name; empty when there is none.
    std::string Values(std::string_view name) const;
    // Replaces the first line named name with name + separator + value, or
    // adds that line. An empty value still writes the line: it never deletes.
    void SetValue(std::string_view name, std::string_view value);

    // Every line followed by a line feed.
    std::string Text() const;
    // Replaces the lines with those of text, split at LF, CR LF or CR; a final
    // line break adds no empty line.
    void SetText(std::string_view text);

    // Nesting update lock: callers that change many lines bracket them, and
    // UpdateCount tells observers whether a batch is under way.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { if (updateCount_ > 0) --updateCount_; }
    int UpdateCount() const { return updateCount_; }

protected:
    // Hooks through which StringListT keeps its payloads beside the lines.
    virtual void LineInserted(int /*index*/) {}
    virtual void LineDeleted(int /*index*/) {}
    virtual void LinesCleared() {}
    // After a sort: new line i is old line order[i].
    virtual void LinesReordered(const std::vector<int>& /*order*/) {}
    virtual void LineMoved(int /*from*/, int /*to*/) {}

    void CheckIndex(int index) const;
    // The lines may have been reordered or changed in place: the lookup
    // index is built again when next needed.
    void DropLookupIndex() { index_.Drop(); }
    // Where a text goes in this list under its Duplicates rule; -1 when it is
    // ignored (existingIndex set).
    int PlaceFor(std::string_view text, int& existingIndex) const;
    void InsertLine(int index, std::string text);

private:
    // A large list answers IndexOf (unsorted) and IndexOfName from hash
    // maps of its lines and names, built at the first lookup and kept up
    // through appends and in-place replacements; any other change drops
    // them. Copies of a list start without.
    struct LookupIndex;
    class IndexHolder {
    public:
        IndexHolder();
        ~IndexHolder();
        IndexHolder(const IndexHolder&);
        IndexHolder& operator=(const IndexHolder&);
        IndexHolder(IndexHolder&&) noexcept;
        IndexHolder& operator=(IndexHolder&&) noexcept;
        LookupIndex* Get() const { return index_.get(); }
        void Set(std::unique_ptr<LookupIndex> index);
        void Drop();

    private:
        std::unique_ptr<LookupIndex> index_;
    };
    using OccurrenceMap = std::unordered_map<std::string, StringListOccurrences>;
    // The map of lines (names false) or of names, made when first needed;
    // nullptr for a list too short to need one.
    const OccurrenceMap* LookupMap(bool names) const;
    std::string LookupKey(std::string_view text) const;
    std::string LineKey(int at) const;
    std::optional<std::string> NameKey(int at) const;
    void IndexLine(LookupIndex& index, int at) const;
    void UnindexLine(LookupIndex& index, int at) const;

    // In blocks, so that a line inserted into a long sorted list moves one
    // block of lines, not every line after it.
    BlockVector<std::string> lines_;
    mutable IndexHolder index_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    Duplicates duplicates_ = Duplicates::Ignore;
    char separator_ = '=';
    int updateCount_ = 0;
};

// Keeps a list's update lock for a scope, released even when an exception
// leaves it.
class UpdateGuard {
public:
    explicit UpdateGuard(StringList& list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateGuard() { list_.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    StringList& list_;
};

template <typename Payload>
class StringListT : public StringList {
public:
    Payload& Objects(int index) {
        CheckIndex(index);
        return payloads_[static_cast<std::size_t>(index)].value;
    }
    const Payload& Objects(int index) const {
        CheckIndex(index);
        return payloads_[static_cast<std::size_t>(index)].value;
    }
    void SetObject(int index, Payload payload) { Objects(index) = std::move(payload); }

    // As Add; when the text is ignored as a duplicate the payload is dropped
    // and the existing line keeps its own.
    int AddObject(std::string text, Payload payload) {
        int existing = -1;
        const int place = PlaceFor(text, existing);
        if (place < 0) return existing;
        InsertLine(place, std::move(text));
        payloads_[static_cast<std::size_t>(place)].value = std::move(payload);
        return place;
    }
    void InsertObject(int index, std::string text, Payload payload) {
        Insert(index, std::move(text));
        payloads_[static_cast<std::size_t>(index)].value = std::move(payload);
    }

protected:
    void LineInserted(int index) override { payloads_.insert(static_cast<std::size_t>(index), Slot{}); }
    void LineDeleted(int index) override { payloads_.erase(static_cast<std::size_t>(index)); }
    void LinesCleared() override { payloads_.clear(); }
    void LinesReordered(const std::vector<int>& order) override {
        std::vector<Slot> old = payloads_.TakeAll();
        std::vector<Slot> reordered;
        reordered.reserve(old.size());
        for (const int from : order) reordered.push_back(std::move(old[static_cast<std::size_t>(from)]));
        payloads_.Assign(std::move(reordered));
    }
    void LineMoved(int from, int to) override {
        Slot moving = std::move(payloads_[static_cast<std::size_t>(from)]);
        payloads_.erase(static_cast<std::size_t>(from));
        payloads_.insert(static_cast<std::size_t>(to), std::move(moving));
    }

private:
    // A wrapper, so that a bool payload gets real references (no vector<bool>).
    struct Slot {
        Payload value{};
    };
    BlockVector<Slot> payloads_;
};

}  // namespace zor

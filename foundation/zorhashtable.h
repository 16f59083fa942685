#pragma once
// Text-keyed map from a key to an object, with optional ownership, duplicate
// keys kept, and a walk in hash order (primary hash, secondary hash, order of
// adding). The database tree view adds its nodes by code, finds them, walks
// them to name the codes of a cycle, and clears the map.
//
// The original kept three levels of slot arrays (TmwStringHashList keyed by
// the primary hash, TmwHashItems by the secondary hash, TmwHashStrings for the
// entries sharing both). Here each primary slot holds the run of its entries
// ordered by secondary hash and then by order of adding: the same lookups and
// the same walk order with one level less.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// T1: a permutation of the byte values made by the Pascal runtime's generator
// seeded with 255. Built once; the walk order of every map depends on it.
const std::array<std::uint8_t, 256>& HashPermutation();

// H1, the primary hash of a key: 1 to 65535.
int StringHashPrimary(std::string_view key);
// H2, the secondary hash of a key: 1 to 16. Case-insensitive on its first and
// last byte; the empty key, which has neither, hashes to 1.
int StringHashSecondary(std::string_view key);

// One entry of the map: its key, the object and, when the map owns the
// object, its owner.
template <typename T>
struct TmwHashWord {
    std::string key;
    T* data = nullptr;
    std::unique_ptr<T> owned;
    int secondary = 0;
};

template <typename T>
class THashTable {
public:
    using Entry = TmwHashWord<T>;

    THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    // Adds an entry that does not own its object.
    void Add(std::string key, T* data) { Insert(std::move(key), data, nullptr); }
    // Adds an entry that owns its object: freed by Clear and by the map's end.
    void Add(std::string key, std::unique_ptr<T> data)
    {
        T* raw = data.get();
        Insert(std::move(key), raw, std::move(data));
    }

    // The object of the first entry added with this key (case-sensitive), or
    // null.
    T* Find(std::string_view key) const
    {
        const std::size_t slot = static_cast<std::size_t>(StringHashPrimary(key));
        if (slot > slots_.size() || slots_[slot - 1] == 0)
            return nullptr;
        const int secondary = StringHashSecondary(key);
        for (const Entry& entry : runs_[slots_[slot - 1] - 1]) {
            if (entry.secondary == secondary && entry.key == key)
                return entry.data;
        }
        return nullptr;
    }

    // The walk: First restarts it, Next goes on; both return null at the end.
    // As in the original, an entry whose object is null also ends the walk;
    // the range-for below visits every entry.
    T* First()
    {
        slot_ = 0;
        index_ = 0;
        return Next();
    }
    T* Next()
    {
        while (slot_ < slots_.size()) {
            if (slots_[slot_] != 0) {
                const std::vector<Entry>& run = runs_[slots_[slot_] - 1];
                if (index_ < run.size())
                    return run[index_++].data;
            }
            ++slot_;
            index_ = 0;
        }
        return nullptr;
    }

    // Empties the map, freeing the objects that entries own.
    void Clear()
    {
        slots_.clear();
        slots_.shrink_to_fit();
        runs_.clear();
        count_ = 0;
        slot_ = 0;
        index_ = 0;
    }

    std::size_t Count() const { return count_; }

    // Iteration over every entry in walk order.
    class const_iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = const Entry&;
        using pointer = const Entry*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        reference operator*() const { return Run()[index_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            ++index_;
            SkipEmpty();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const
        {
            return slot_ == other.slot_ && index_ == other.index_;
        }

    private:
        friend class THashTable;
        const_iterator(const THashTable* map, std::size_t slot) : map_(map), slot_(slot)
        {
            SkipEmpty();
        }
        const std::vector<Entry>& Run() const { return map_->runs_[map_->slots_[slot_] - 1]; }
        void SkipEmpty()
        {
            while (slot_ < map_->slots_.size() &&
                   (map_->slots_[slot_] == 0 || index_ >= Run().size())) {
                ++slot_;
                index_ = 0;
            }
        }
        const THashTable* map_ = nullptr;
        std::size_t slot_ = 0;
        std::size_t index_ = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slots_.size()); }

private:
    void Insert(std::string key, T* data, std::unique_ptr<T> owned)
    {
        const std::size_t slot = static_cast<std::size_t>(StringHashPrimary(key));
        // The slot array grows only to the highest slot used.
        if (slot > slots_.size())
            slots_.resize(slot);
        if (slots_[slot - 1] == 0) {
            runs_.emplace_back();
            slots_[slot - 1] = static_cast<std::uint32_t>(runs_.size());
        }
        std::vector<Entry>& run = runs_[slots_[slot - 1] - 1];
        const int secondary = StringHashSecondary(key);
        // After every entry of a lower or equal secondary hash: equal keys
        // keep their order of adding, so Find returns the first one added.
        auto place = std::find_if(run.begin(), run.end(),
                                  [&](const Entry& entry) { return entry.secondary > secondary; });
        run.insert(place, Entry{std::move(key), data, std::move(owned), secondary});
        ++count_;
    }

    // Primary slots: 0 when empty, else the number of the slot's run in runs_.
    std::vector<std::uint32_t> slots_;
    std::vector<std::vector<Entry>> runs_;
    std::size_t count_ = 0;
    std::size_t slot_ = 0;
    std::size_t index_ = 0;
};

}  // namespace zor

#pragma once
// A sequence kept in blocks of at most kMaxBlock elements, for the string
// list's lines and payloads: an insert or erase in the middle moves the
// elements of one block and the block starts after it, not every element
// after the place, so a sorted list of 100,000 lines takes a new line in
// microseconds. Indexing searches the block starts (a binary search; one
// block for short lists); iterators walk block by block. No block is empty.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace zor {

template <typename T>
class BlockVector {
public:
    // A full block splits in two; appends start a new block instead, so a
    // list filled in order keeps its blocks full.
    static constexpr std::size_t kMaxBlock = 512;

    BlockVector() = default;
    BlockVector(const BlockVector&) = default;
    BlockVector& operator=(const BlockVector&) = default;
    // A moved-from sequence is empty, as a moved-from vector is.
    BlockVector(BlockVector&& other) noexcept
        : blocks_(std::move(other.blocks_)), starts_(std::move(other.starts_)), size_(other.size_) {
        other.clear();
    }
    BlockVector& operator=(BlockVector&& other) noexcept {
        if (this != &other) {
            blocks_ = std::move(other.blocks_);
            starts_ = std::move(other.starts_);
            size_ = other.size_;
            other.clear();
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t index) {
        const auto [block, offset] = Locate(index);
        return blocks_[block][offset];
    }
    const T& operator[](std::size_t index) const {
        const auto [block, offset] = Locate(index);
        return blocks_[block][offset];
    }

    void insert(std::size_t index, T value) {
        if (blocks_.empty() || (index == size_ && blocks_.back().size() >= kMaxBlock)) {
            starts_.push_back(size_);
            blocks_.emplace_back();
        }
        auto [block, offset] = index == size_ ? Place{blocks_.size() - 1, blocks_.back().size()} : Locate(index);
        std::vector<T>& target = blocks_[block];
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
        ++size_;
        for (std::size_t next = block + 1; next < starts_.size(); ++next) ++starts_[next];
        if (target.size() > kMaxBlock) Split(block);
    }

    void push_back(T value) { insert(size_, std::move(value)); }

    void erase(std::size_t index) {
        const auto [block, offset] = Locate(index);
        std::vector<T>& target = blocks_[block];
        target.erase(target.begin() + static_cast<std::ptrdiff_t>(offset));
        --size_;
        for (std::size_t next = block + 1; next < starts_.size(); ++next) --starts_[next];
        if (target.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
            starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(block));
        }
    }

    // The index of the first element for which before is false, the
    // elements being partitioned by it (all true, then all false): a
    // binary search over the blocks' last elements, then inside one block.
    template <typename Before>
    std::size_t PartitionPoint(Before before) const {
        const auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                                [&](const std::vector<T>& b) { return before(b.back()); });
        if (block == blocks_.end()) return size_;
        const auto inside = std::partition_point(block->begin(), block->end(), before);
        return starts_[static_cast<std::size_t>(block - blocks_.begin())] +
               static_cast<std::size_t>(inside - block->begin());
    }

    void clear() {
        blocks_.clear();
        starts_.clear();
        size_ = 0;
    }

    // Every element in order, moved out; the sequence is left empty.
    std::vector<T> TakeAll() {
        std::vector<T> all;
        all.reserve(size_);
        for (std::vector<T>& block : blocks_)
            for (T& value : block) all.push_back(std::move(value));
        clear();
        return all;
    }
    // Replaces the contents by values, in full blocks.
    void Assign(std::vector<T> values) {
        clear();
        for (T& value : values) push_back(std::move(value));
    }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return owner_->blocks_[block_][offset_]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++() {
            if (++offset_ == owner_->blocks_[block_].size()) {
                ++block_;
                offset_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--() {
            if (offset_ == 0) {
                --block_;
                offset_ = owner_->blocks_[block_].size();
            }
            --offset_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n) {
            *this = owner_->IteratorAt(static_cast<std::size_t>(Index() + n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.Index() - b.Index();
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.block_ == b.block_ && a.offset_ == b.offset_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.Index() <=> b.Index();
        }

    private:
        friend class BlockVector;
        const_iterator(const BlockVector* owner, std::size_t block, std::size_t offset)
            : owner_(owner), block_(block), offset_(offset) {}
        difference_type Index() const {
            const std::size_t start = block_ < owner_->starts_.size() ? owner_->starts_[block_] : owner_->size_;
            return static_cast<difference_type>(start + offset_);
        }

        const BlockVector* owner_ = nullptr;
        std::size_t block_ = 0;
        std::size_t offset_ = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, blocks_.size(), 0); }

private:
    struct Place {
        std::size_t block;
        std::size_t offset;
    };

    // The block holding index (index < size()).
    Place Locate(std::size_t index) const {
        if (blocks_.size() == 1) return {0, index};
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
        const auto block = static_cast<std::size_t>(after - starts_.begin()) - 1;
        return {block, index - starts_[block]};
    }

    const_iterator IteratorAt(std::size_t index) const {
        if (index >= size_) return end();
        const Place place = Locate(index);
        return const_iterator(this, place.block, place.offset);
    }

    void Split(std::size_t block) {
        std::vector<T>& full = blocks_[block];
        const std::size_t half = full.size() / 2;
        std::vector<T> upper(std::make_move_iterator(full.begin() + static_cast<std::ptrdiff_t>(half)),
                             std::make_move_iterator(full.end()));
        full.erase(full.begin() + static_cast<std::ptrdiff_t>(half), full.end());
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block + 1), std::move(upper));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(block + 1), starts_[block] + half);
    }

    std::vector<std::vector<T>> blocks_;
    std::vector<std::size_t> starts_;  // the index of each block's first element
    std::size_t size_ = 0;
};

}  // namespace zor

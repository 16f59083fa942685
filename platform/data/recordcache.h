#pragma once
// The dataset's record cache kept compact: each record is one packed byte
// string (a tag byte per value, then the value's own bytes: 4 for an
// integer, 8 for a number or date, the text's length and bytes for a text),
// decoded into Variants only when a value is read. A 6-column row of about
// 120 bytes costs about as much as its bytes, where a Variant per value with
// its text on the heap cost four times as much.
//
// Records are addressed by cache index; inserting, removing or reordering
// shifts the indices as a vector does.

#include "platform/core/variant.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

struct Record;

// The tag byte before each packed value.
namespace packed {
enum Tag : std::uint8_t {
    kEmpty,
    kNull,
    kInteger,    // varInteger, 4 bytes
    kLargeInt,   // varInt64, 8 bytes
    kDouble,     // varDouble, 8 bytes
    kCurrency,   // varCurrency, the scaled count in 8 bytes
    kDate,       // varDate, 8 bytes
    kFalse,
    kTrue,
    kText,       // varString: length, bytes
    kCodedInt,   // other integer codes: 2-byte code, 8 bytes
    kSingle,     // varSingle, 4 bytes
    kCodedText,  // varOleStr, varStrArg: 2-byte code, length, bytes
    kByteArray,  // length, bytes
    kHeld,       // 4-byte index into the cache's held values
    kEnd,        // after the last value
};
}  // namespace packed

// Builds one packed record, value by value in slot order. Reused across
// records: Clear keeps its buffer. The writes of fetched values are inline:
// they run for every value of every fetched row.
class RowWriter {
public:
    void Clear() { size_ = 0; }
    void Null() { *Grow(1) = static_cast<char>(packed::kNull); }
    void Empty() { *Grow(1) = static_cast<char>(packed::kEmpty); }
    void Integer(std::int32_t value) { Fixed(packed::kInteger, value); }
    void LargeInt(std::int64_t value) { Fixed(packed::kLargeInt, value); }
    void Double(double value) { Fixed(packed::kDouble, value); }
    void Money(Currency value) { Fixed(packed::kCurrency, value.scaled); }
    void DateTime(TDateTime value) { Fixed(packed::kDate, value); }
    void Boolean(bool value) { *Grow(1) = static_cast<char>(value ? packed::kTrue : packed::kFalse); }
    void Text(std::string_view text) {
        if (text.size() >= 0x80) return LongText(text);
        // Tag and one-byte length together.
        char* at = Grow(2 + text.size());
        at[0] = static_cast<char>(packed::kText);
        at[1] = static_cast<char>(text.size());
        if (!text.empty()) std::memcpy(at + 2, text.data(), text.size());
    }
    // A text of at most `maxSize` bytes that `fill(char* to)` writes in
    // place, returning how many it wrote: a converted text needs no buffer
    // of its own. The length before it takes as many bytes as `maxSize`
    // would, which reads back the same.
    template <typename Fill>
    void TextInPlace(std::size_t maxSize, Fill fill) {
        std::size_t lengthBytes = 1;
        for (std::size_t rest = maxSize >> 7; rest != 0; rest >>= 7) ++lengthBytes;
        char* at = Grow(1 + lengthBytes + maxSize);
        const std::size_t size = fill(at + 1 + lengthBytes);
        at[0] = static_cast<char>(packed::kText);
        std::size_t rest = size;
        for (std::size_t i = 1; i <= lengthBytes; ++i, rest >>= 7)
            at[i] = static_cast<char>((rest & 0x7F) | (i < lengthBytes ? 0x80 : 0));
        size_ -= maxSize - size;
    }
    // Any value; arrays other than byte arrays go to `held` and the record
    // keeps their place in it.
    void Value(const Variant& value, std::vector<Variant>& held);
    std::string_view Bytes() const { return {buffer_.get(), size_}; }

private:
    // Room for `size` more bytes at the end; where they go.
    char* Grow(std::size_t size) {
        if (capacity_ - size_ < size) Reserve(size);
        char* at = buffer_.get() + size_;
        size_ += size;
        return at;
    }
    void Reserve(std::size_t size);
    template <typename T>
    void Fixed(packed::Tag tag, T value) {
        char* at = Grow(1 + sizeof value);
        at[0] = static_cast<char>(tag);
        std::memcpy(at + 1, &value, sizeof value);
    }
    void Tag(packed::Tag tag) { *Grow(1) = static_cast<char>(tag); }
    void Raw(const void* data, std::size_t size) {
        if (size > 0) std::memcpy(Grow(size), data, size);
    }
    void Length(std::size_t size);
    void LongText(std::string_view text);

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class RecordCache {
public:
    std::size_t Size() const { return rows_.size(); }
    bool Empty() const { return rows_.empty(); }

    // The packed form of a record's values (arrays kept aside by the cache).
    std::string_view Pack(const std::vector<Variant>& values);
    // Store packed bytes (from Pack or a RowWriter).
    void Append(std::string_view packed, std::uint64_t id, std::uint64_t sequence);
    void Insert(std::size_t index, std::string_view packed, std::uint64_t id, std::uint64_t sequence);
    void Replace(std::size_t index, std::string_view packed);
    void Erase(std::size_t index);
    // Empties the cache, keeping some of its memory for the next records.
    void Clear();
    // order[i] = old index of the record that goes to position i.
    void Reorder(const std::vector<std::size_t>& order);

    std::uint64_t Id(std::size_t index) const { return rows_[index].id; }
    std::uint64_t Sequence(std::size_t index) const { return rows_[index].sequence; }
    // Every value of a record into `record.values` (resized to the record's
    // value count), with its id and sequence.
    void Decode(std::size_t index, Record& record) const;
    // One value, without decoding the others.
    Variant Value(std::size_t index, std::size_t slot) const;

private:
    struct Row {
        const char* data = nullptr;  // in one of blocks_, ended by an end tag
        std::uint64_t id = 0;
        std::uint64_t sequence = 0;
    };
    // Records are stored one after another in large blocks, with no
    // allocation of their own; a replaced or erased record's bytes stay
    // until the blocks are compacted.
    const char* Store(std::string_view packed);
    void Discard(const Row& row);
    void CompactWhenWasteful();

    std::vector<Row> rows_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> spare_;  // emptied blocks, reused first
    char* next_ = nullptr;       // where the next record goes in the last block
    std::size_t blockFree_ = 0;  // bytes left there
    std::size_t stored_ = 0;     // bytes in the blocks, live or not
    std::size_t wasted_ = 0;     // bytes of replaced and erased records
    std::vector<Variant> held_;  // values the packed form does not hold
    RowWriter writer_;
};

}  // namespace zor

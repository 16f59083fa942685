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

#include "variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

struct Record;

// Builds one packed record, value by value in slot order. Reused across
// records: Clear keeps its buffer.
class RowWriter {
public:
    void Clear() { bytes_.clear(); }
    void Null();
    void Empty();
    void Integer(std::int32_t value);
    void LargeInt(std::int64_t value);
    void Double(double value);
    void Money(Currency value);
    void DateTime(TDateTime value);
    void Boolean(bool value);
    void Text(std::string_view text);
    // Any value; arrays other than byte arrays go to `held` and the record
    // keeps their place in it.
    void Value(const Variant& value, std::vector<Variant>& held);
    std::string_view Bytes() const { return bytes_; }

private:
    void Tag(std::uint8_t tag) { bytes_.push_back(static_cast<char>(tag)); }
    template <typename T>
    void Fixed(std::uint8_t tag, T value);
    void Raw(const void* data, std::size_t size);
    void Length(std::size_t size);

    std::string bytes_;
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

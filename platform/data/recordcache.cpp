/*
 * Packs records into tagged byte strings, lays them back to back in large blocks and turns them
 * into Variants again on reading. Pack, or a RowWriter filled elsewhere, produces the bytes; Store
 * copies them with an end tag into the last block, and the entry in rows_ points at them. Decode
 * and Value walk the tags from there. RowWriter, ReadValue, ReadValueInto and SkipValue must agree
 * on the width behind each tag, since one wrong step misreads the rest of the record. Values with
 * no packed form sit in held_, and the bytes refer to them by index.
 */
#include "platform/data/recordcache.h"

#include "platform/data/dataset.h"

#include <algorithm>
#include <cstring>

namespace zor {

namespace {

using namespace packed;

// Packed values follow one another without padding, so they are copied out with memcpy; reading
// through a cast pointer could be misaligned.
template <typename T>
T Load(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// Takes seven bits per byte, lowest group first, until a byte without the high bit: 0xAC 0x02
// gives 44 + (2 << 7) = 300. A padded length reads the same, 0x85 0x00 being 5, and TextInPlace
// relies on that.
std::size_t LoadLength(const char*& at) {
    std::size_t size = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<std::uint8_t>(*at++);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return size;
    }
}

// Leaves `at` on the tag of the next value or on the end tag. The caller checks for the end tag
// first, because it would be stepped over here like a value.
Variant ReadValue(const char*& at, const std::vector<Variant>& held) {
    const auto tag = static_cast<std::uint8_t>(*at++);
    switch (tag) {
    case kNull: return Variant::Null();
    case kInteger: return Variant(Load<std::int32_t>(at));
    case kLargeInt: return Variant(Load<std::int64_t>(at));
    case kDouble: return Variant(Load<double>(at));
    case kCurrency: return Variant(Currency{Load<std::int64_t>(at)});
    case kDate: return Variant::FromDateTime(Load<double>(at));
    case kFalse: return Variant(false);
    case kTrue: return Variant(true);
    case kText: {
        const std::size_t size = LoadLength(at);
        std::string text(at, size);
        at += size;
        return Variant(std::move(text));
    }
    case kCodedInt: {
        const auto code = Load<VarTypeCode>(at);
        return Variant::FromInteger(Load<std::int64_t>(at), code);
    }
    case kSingle: return Variant::FromSingle(Load<float>(at));
    case kCodedText: {
        const auto code = Load<VarTypeCode>(at);
        const std::size_t size = LoadLength(at);
        std::string text(at, size);
        at += size;
        return Variant::FromText(std::move(text), code);
    }
    case kByteArray: {
        const std::size_t size = LoadLength(at);
        std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(at),
                                        reinterpret_cast<const std::uint8_t*>(at) + size);
        at += size;
        return Variant::FromBytes(std::move(bytes));
    }
    // The bytes hold just an index, so `held` must be the vector the value was packed with.
    case kHeld: return held[Load<std::uint32_t>(at)];
    // kEmpty arrives here and gives an unset Variant, distinct from Null.
    default: return Variant();
    }
}

// ReadValue into a value that may already hold one, in place: the current
// record is decoded this way at every move of the cursor.
void ReadValueInto(const char*& at, const std::vector<Variant>& held, Variant& target) {
    // The tag is looked at without stepping over it, because the default case leaves it for
    // ReadValue, which reads it itself.
    switch (static_cast<std::uint8_t>(*at)) {
    case kNull:
        ++at;
        target.AssignNull();
        return;
    case kInteger:
        ++at;
        target.AssignInteger(Load<std::int32_t>(at));
        return;
    case kLargeInt:
        ++at;
        target.AssignInt64(Load<std::int64_t>(at));
        return;
    case kDouble:
        ++at;
        target.AssignDouble(Load<double>(at));
        return;
    case kCurrency:
        ++at;
        target.AssignCurrency(Currency{Load<std::int64_t>(at)});
        return;
    case kDate:
        ++at;
        target.AssignDateTime(Load<double>(at));
        return;
    case kText: {
        ++at;
        const std::size_t size = LoadLength(at);
        target.AssignText(std::string_view(at, size));
        at += size;
        return;
    }
    default: target = ReadValue(at, held);
    }
}

void SkipValue(const char*& at) {
    const auto tag = static_cast<std::uint8_t>(*at++);
    switch (tag) {
    case kInteger:
    case kSingle:
    case kHeld: at += 4; break;
    case kLargeInt:
    case kDouble:
    case kCurrency:
    case kDate: at += 8; break;
    // Two bytes of type code and eight of number.
    case kCodedInt: at += 10; break;
    // Past the type code the layout is that of kText.
    case kCodedText: at += 2; [[fallthrough]];
    case kText:
    case kByteArray: {
        const std::size_t size = LoadLength(at);
        at += size;
        break;
    }
    // Null, empty and the two Booleans are a tag and nothing more.
    default: break;
    }
}

// The packed form keeps a length and the bytes but no bounds, so a byte array with another low
// bound or more dimensions goes to the held values instead.
bool IsByteArray(const Variant& value) {
    return value.IsArray() && value.ElementType() == varByte && value.DimCount() == 1 && value.LowBound(1) == 0;
}

}  // namespace

// --- RowWriter ---------------------------------------------------------------------

void RowWriter::Reserve(std::size_t size) {
    // Doubling keeps repeated small writes cheap, and a large request is met in one go: with
    // capacity 256, 250 bytes used and 300 more wanted, the new capacity is 550.
    const std::size_t capacity = std::max({capacity_ * 2, size_ + size, std::size_t{256}});
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(buffer.get(), buffer_.get(), size_);
    buffer_ = std::move(buffer);
    capacity_ = capacity;
}

void RowWriter::Length(std::size_t size) {
    // The test comes last so that a length of 0 still writes its one byte.
    do {
        auto byte = static_cast<std::uint8_t>(size & 0x7F);
        size >>= 7;
        if (size != 0) byte |= 0x80;
        *Grow(1) = static_cast<char>(byte);
    } while (size != 0);
}

void RowWriter::LongText(std::string_view text) {
    Tag(kText);
    Length(text.size());
    Raw(text.data(), text.size());
}

void RowWriter::Value(const Variant& value, std::vector<Variant>& held) {
    const VarTypeCode code = value.Type();
    switch (code) {
    case varEmpty: Empty(); return;
    case varNull: Null(); return;
    case varInteger: Integer(value.AsInteger()); return;
    case varInt64: LargeInt(value.AsInt64()); return;
    case varDouble: Double(value.AsDouble()); return;
    case varCurrency: Money(value.AsCurrency()); return;
    case varDate: DateTime(value.AsDateTime()); return;
    case varBoolean: Boolean(value.AsBoolean()); return;
    case varString: Text(value.AsString()); return;
    // The type code travels with the number, so that a varByte comes back as a varByte and not as
    // a wider integer.
    case varSmallint:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: {
        Tag(kCodedInt);
        Raw(&code, sizeof code);
        const std::int64_t number = value.AsInt64();
        Raw(&number, sizeof number);
        return;
    }
    case varSingle: {
        Tag(kSingle);
        const auto number = static_cast<float>(value.AsDouble());
        Raw(&number, sizeof number);
        return;
    }
    case varOleStr:
    case varStrArg: {
        Tag(kCodedText);
        Raw(&code, sizeof code);
        const std::string text = value.AsString();
        Length(text.size());
        Raw(text.data(), text.size());
        return;
    }
    default: break;
    }
    if (IsByteArray(value)) {
        const std::vector<std::uint8_t> bytes = value.AsBytes();
        Tag(kByteArray);
        Length(bytes.size());
        Raw(bytes.data(), bytes.size());
        return;
    }
    // The index is the place the value is about to take. It stays valid because held values are
    // only added to until Clear removes them together with the rows.
    Tag(kHeld);
    const auto index = static_cast<std::uint32_t>(held.size());
    held.push_back(value);
    Raw(&index, sizeof index);
}

// --- RecordCache -----------------------------------------------------------------

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kKeptBytes = 16 * 1024 * 1024;

// Bytes of a stored record, its end tag included.
std::size_t StoredSize(const char* data) {
    // The size is not stored, so it is found by walking the values to the end tag; a record
    // without values takes 1 byte.
    const char* at = data;
    while (static_cast<std::uint8_t>(*at) != kEnd) SkipValue(at);
    return static_cast<std::size_t>(at - data) + 1;
}

}  // namespace

const char* RecordCache::Store(std::string_view packed) {
    const std::size_t size = packed.size() + 1;
    // A record never spans two blocks: when it does not fit, the rest of the current block stays
    // unused. One above 64 KB gets a block of exactly its size, which leaves blockFree_ at 0 and
    // sends the next record to another block.
    if (size > blockFree_) {
        const std::size_t block = std::max(kBlockSize, size);
        if (block == kBlockSize && !spare_.empty()) {
            blocks_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        } else {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
        }
        next_ = blocks_.back().get();
        blockFree_ = block;
    }
    char* data = next_;
    std::memcpy(data, packed.data(), packed.size());
    data[packed.size()] = static_cast<char>(kEnd);
    next_ += size;
    blockFree_ -= size;
    stored_ += size;
    return data;
}

void RecordCache::Discard(const Row& row) { wasted_ += StoredSize(row.data); }

// Edits and deletes leave their old bytes behind; once they are most of the
// cache and more than a megabyte, the live records are copied afresh.
void RecordCache::CompactWhenWasteful() {
    // With 3 MB stored, 1.4 MB of waste changes nothing, while 1.5 MB starts the copy and leaves
    // 1.5 MB stored.
    if (wasted_ < (1u << 20) || wasted_ * 2 < stored_) return;
    // The old blocks must live until the function ends, as row.data points into them while the
    // records are copied.
    std::vector<std::unique_ptr<char[]>> old = std::move(blocks_);
    blocks_.clear();
    spare_.clear();
    next_ = nullptr;
    blockFree_ = stored_ = wasted_ = 0;
    // Store adds the end tag itself, so the view leaves it out.
    for (Row& row : rows_) row.data = Store(std::string_view(row.data, StoredSize(row.data) - 1));
}

// The result points into writer_ and lasts until the next Pack, so it has to be stored before
// another record is packed.
std::string_view RecordCache::Pack(const std::vector<Variant>& values) {
    writer_.Clear();
    for (const Variant& value : values) writer_.Value(value, held_);
    return writer_.Bytes();
}

void RecordCache::Append(std::string_view packed, std::uint64_t id, std::uint64_t sequence) {
    rows_.push_back(Row{Store(packed), id, sequence});
}

void RecordCache::Insert(std::size_t index, std::string_view packed, std::uint64_t id, std::uint64_t sequence) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), Row{Store(packed), id, sequence});
}

void RecordCache::Replace(std::size_t index, std::string_view packed) {
    // Counted before the pointer changes, since the old size can only be read from the old bytes.
    Discard(rows_[index]);
    rows_[index].data = Store(packed);
    CompactWhenWasteful();
}

void RecordCache::Erase(std::size_t index) {
    Discard(rows_[index]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    CompactWhenWasteful();
}

// The index and up to kKeptBytes of blocks stay for the next fill (a
// re-open reads about as many rows): fresh memory costs a page fault per
// page, which is most of what storing a row costs.
void RecordCache::Clear() {
    rows_.clear();
    std::size_t kept = 0;
    for (auto& block : blocks_) {
        if (kept + kBlockSize > kKeptBytes) break;
        spare_.push_back(std::move(block));
        kept += kBlockSize;
    }
    blocks_.clear();
    next_ = nullptr;
    blockFree_ = stored_ = wasted_ = 0;
    // No row is left that refers to a held index, so the numbering can start again at 0.
    held_.clear();
}

// Moves the index entries and leaves the packed bytes where they are. `order` needs each old index
// exactly once: {2, 0, 1} turns A, B, C into C, A, B.
void RecordCache::Reorder(const std::vector<std::size_t>& order) {
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t from : order) sorted.push_back(rows_[from]);
    rows_ = std::move(sorted);
}

void RecordCache::Decode(std::size_t index, Record& record) const {
    const Row& row = rows_[index];
    record.id = row.id;
    record.sequence = row.sequence;
    std::size_t count = 0;
    for (const char* at = row.data; static_cast<std::uint8_t>(*at) != kEnd; ++count) {
        // Slots the Record already has are overwritten in place; new ones are added only when this
        // record is longer than the last one decoded into it.
        if (count < record.values.size())
            ReadValueInto(at, held_, record.values[count]);
        else
            record.values.push_back(ReadValue(at, held_));
    }
    // Drops the slots left over from a longer record: after one of 8 values, a record of 6 leaves
    // 6.
    record.values.resize(count);
}

// Steps over the values before `slot`, so later slots cost more to reach. A slot past the last
// stored value gives an unset Variant, not Null.
Variant RecordCache::Value(std::size_t index, std::size_t slot) const {
    const char* at = rows_[index].data;
    for (std::size_t i = 0; i < slot; ++i) {
        if (static_cast<std::uint8_t>(*at) == kEnd) return Variant();
        SkipValue(at);
    }
    if (static_cast<std::uint8_t>(*at) == kEnd) return Variant();
    return ReadValue(at, held_);
}

}  // namespace zor

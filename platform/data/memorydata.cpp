/*
 * Opens a dataset from its field definitions and keeps its records in the cache, which it can
 * empty or sort. Sorting checks the fields, extracts comparable keys from all records, sorts a
 * list of record indices and only then has the cache reordered. The record that was current is
 * found again by its bookmark.
 */
#include "platform/data/memorydata.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <numeric>

namespace zor {

namespace {

// One field's value of one record, prepared for comparing.
struct SortKey {
    // Starts as null, so MakeKey can return the key untouched for a missing value. Otherwise only
    // the member that fits the KeyKind is filled.
    bool null = true;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

enum class KeyKind { Integer, Real, Text };

KeyKind KindOf(FieldType type) {
    switch (type) {
    case FieldType::String: return KeyKind::Text;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
    case FieldType::Boolean: return KeyKind::Integer;
    case FieldType::BCD: return KeyKind::Integer;  // the Currency's scaled count
    // Float and the date and time types compare as doubles. Memo and Blob would land here too, but
    // Sort refuses them beforehand.
    default: return KeyKind::Real;
    }
}

SortKey MakeKey(FieldType type, const Variant& value, bool caseInsensitive) {
    SortKey key;
    if (value.IsNull() || value.IsEmpty()) return key;
    key.null = false;
    switch (KindOf(type)) {
    case KeyKind::Text: key.text = caseInsensitive ? Utf8UpperCase(VarToStr(value)) : VarToStr(value); break;
    case KeyKind::Integer:
        key.integer = type == FieldType::BCD       ? value.AsCurrency().scaled
                      : type == FieldType::Boolean ? (value.AsBoolean() ? 1 : 0)
                                                   : value.AsInt64();
        break;
    case KeyKind::Real: key.real = value.AsDouble(); break;
    }
    return key;
}

int CompareKeys(KeyKind kind, const SortKey& a, const SortKey& b) {
    // Null sorts before any value: a null and b not gives 0 - 1 = -1, and two Nulls give 0. A
    // descending direction turns this round and puts Nulls last.
    if (a.null || b.null) return (a.null ? 0 : 1) - (b.null ? 0 : 1);
    switch (kind) {
    case KeyKind::Text: {
        int order = a.text.compare(b.text);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    case KeyKind::Integer: return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    case KeyKind::Real: return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    }
    return 0;
}

}  // namespace

MemoryData::~MemoryData() { CloseWhileDestroying(); }

void MemoryData::InternalOpen() {
    FieldDefs& defs = GetFieldDefs();
    if (defs.Count() == 0) {
        // Declared through persistent fields only: their definitions follow.
        for (Field* field : FieldList())
            if (field->Kind == FieldKind::Data) defs.Add(field->FieldName(), field->DataType(), field->Size, field->Required);
    }
    // Counted again because the persistent fields may all be calculated or lookup fields, which
    // add no definition.
    if (defs.Count() == 0) DatabaseError(dataerror::NoFieldDefs);
    CreateFields();
}

void MemoryData::EmptyTable() {
    if (!Active()) return;
    CheckBrowseMode();
    ClearCache();
    Resync();
}

Variant MemoryData::Lookup(const std::string&, const Variant&, const std::string&) { return Variant::Null(); }

void MemoryData::SortOnFields(const std::string& fieldNames, bool caseInsensitive, bool descending) {
    Sort(fieldNames, caseInsensitive, {}, descending);
}

void MemoryData::SortOnFields(const std::string& fieldNames, bool caseInsensitive, const std::vector<bool>& ascending) {
    Sort(fieldNames, caseInsensitive, ascending, false);
}

void MemoryData::Sort(const std::string& fieldNames, bool caseInsensitive, const std::vector<bool>& ascending,
                      bool reverse) {
    std::vector<Field*> fields = GetFieldList(fieldNames);
    // Fields are checked before the Active test, so an unsuitable one raises an error even on a
    // closed dataset.
    for (Field* field : fields)
        if (field->Kind != FieldKind::Data || !IsPlainFieldType(field->DataType()))
            DatabaseError(dataerror::FieldTypeMismatch, {field->DisplayName(), FieldTypeName(FieldType::String),
                                                          FieldTypeName(field->DataType())});
    if (!Active()) return;
    CheckBrowseMode();

    std::size_t count = CachedCount();
    std::vector<KeyKind> kinds;
    std::vector<int> directions;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        kinds.push_back(KindOf(fields[f]->DataType()));
        // Fields beyond the end of the list sort ascending: three fields with {true, false} get 1,
        // -1, 1.
        directions.push_back(f < ascending.size() && !ascending[f] ? -1 : 1);
    }
    // One flat array, record by record: with two fields, field 1 of record 3 is at 3 * 2 + 1 = 7.
    // Converting up front spares the comparisons from repeating it.
    std::vector<SortKey> keys(count * fields.size());
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t f = 0; f < fields.size(); ++f)
            keys[i * fields.size() + f] = MakeKey(fields[f]->DataType(),
                                                  CachedValue(i, static_cast<std::size_t>(fields[f]->Slot())),
                                                  caseInsensitive);

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not records, so the cache stays unchanged while its values are read.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            int result = CompareKeys(kinds[f], keys[a * fields.size() + f], keys[b * fields.size() + f]);
            if (result != 0) return result * directions[f] < 0;
        }
        // std::sort keeps no order among equals, so CachedSequence breaks ties. It also decides
        // alone when there are no sort fields.
        return CachedSequence(a) < CachedSequence(b);
    });
    // Turns the whole result round, ties included, whereas a direction of -1 leaves tied records
    // in ascending sequence.
    if (reverse) std::reverse(order.begin(), order.end());

    // Taken before the reordering, while the current position still refers to the right record.
    Bookmark current = GetBookmark();
    ReorderCache(order);
    // Back to the record that was current, as a positioned scroll.
    if (current)
        GotoBookmark(current);
    else
        Resync();
}

}  // namespace zor

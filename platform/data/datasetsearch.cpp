// Searching a dataset's records by key values: Locate and Lookup.

#include "platform/data/dataset.h"

#include <algorithm>

#include "platform/data/dataerrors.h"
#include "platform/data/fields.h"
#include "platform/data/fieldvalues.h"

namespace zor {

namespace {

std::vector<Variant> KeyValues(const Variant& values, std::size_t keyCount) {
    if (!values.IsArray()) return std::vector<Variant>(keyCount == 0 ? 0 : 1, values);
    // An array shorter than the key list gives a shorter list, which the
    // callers refuse.
    std::vector<Variant> list;
    int low = values.LowBound(1);
    std::size_t count = std::min(keyCount, values.ElementCount());
    for (std::size_t i = 0; i < count; ++i) list.push_back(values.Get({low + static_cast<int>(i)}));
    return list;
}

}  // namespace

std::optional<std::size_t> DataSet::FindRecord(const std::vector<Field*>& keys, const std::vector<Variant>& values,
                                               LocateOptions options) {
    for (std::size_t i = 0; EnsureCached(i); ++i) {
        bool matches = true;
        for (std::size_t k = 0; k < keys.size() && matches; ++k) {
            const int slot = keys[k]->Slot();
            Variant stored = slot >= 0 ? cache_.Value(i, static_cast<std::size_t>(slot)) : Variant::Null();
            if (stored.IsEmpty()) stored = Variant::Null();
            matches = KeyMatches(*keys[k], stored, values[k], options);
        }
        if (matches && Accepts(i)) return i;
    }
    return std::nullopt;
}

bool DataSet::Locate(const std::string& keyFields, const Variant& values, LocateOptions options) {
    // Counted by name, not resolved: an override may accept keys that are no field.
    return Locate(keyFields, KeyValues(values, SplitFieldNames(keyFields).size()), options);
}

bool DataSet::Locate(const std::string& keyFields, const std::vector<Variant>& values, LocateOptions options) {
    CheckBrowseMode();
    std::vector<Field*> keys = GetFieldList(keyFields);
    if (values.size() != keys.size()) DatabaseError(dataerror::KeyValueCount);
    if (keys.empty()) return false;
    // One positioned scroll instead of the toolkit's walk with Next: the same
    // final state without a Before/AfterScroll (and a commit) per record.
    std::optional<std::size_t> found = FindRecord(keys, values, options);
    if (!found) return false;
    GoToRecord(*found);
    return true;
}

Variant DataSet::Lookup(const std::string& keyFields, const Variant& values, const std::string& resultFields) {
    CheckActive();
    std::vector<Field*> keys = GetFieldList(keyFields);
    std::vector<Field*> results = GetFieldList(resultFields);
    const std::vector<Variant> keyValues = KeyValues(values, keys.size());
    if (keyValues.size() != keys.size()) DatabaseError(dataerror::KeyValueCount);
    std::optional<std::size_t> found = FindRecord(keys, keyValues, {});
    if (!found || results.empty()) return Variant::Null();
    std::vector<Variant> list;
    for (Field* field : results) {
        const int slot = field->Slot();
        list.push_back(slot >= 0 ? cache_.Value(*found, static_cast<std::size_t>(slot)) : Variant::Null());
    }
    return list.size() == 1 ? list.front() : VarArrayOf(list);
}

}  // namespace zor

#pragma once
// The key test of Locate and Lookup on stored field values.

#include "platform/core/variant.h"
#include "platform/data/field.h"

namespace zor {

struct LocateOptions;

// Whether a stored value matches a search key. A Null (or unassigned) key
// matches only a Null value. Text fields compare as text, upper-cased on both
// sides with CaseInsensitive and as a prefix with PartialKey; other fields
// take the key converted to their own type (a key that does not convert
// raises the conversion error).
bool KeyMatches(const Field& field, const Variant& stored, const Variant& key, const LocateOptions& options);

}  // namespace zor

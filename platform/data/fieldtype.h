#pragma once
// Kinds of field data and of fields, as the toolkit's field classes know them.

#include <string_view>

namespace zor {

enum class FieldType {
    Unknown,
    String,    // CHAR, VARCHAR
    Smallint,  // 16-bit
    Integer,   // 32-bit
    Largeint,  // 64-bit
    Boolean,
    Float,     // double
    BCD,       // NUMERIC/DECIMAL with up to four decimals, exact (a Currency)
    Date,
    Time,
    DateTime,
    Memo,      // text blob
    Blob,      // binary blob
};

// Where a field's value comes from. Calculated and lookup fields are not
// columns of the record; the SELECT analysis skips them.
enum class FieldKind { Data, Calculated, Lookup };

// The type's name as the toolkit's messages spell it ("String", "LargeInt").
std::string_view FieldTypeName(FieldType type);

// Types stored in the record itself, usable as sort keys; blobs are not.
bool IsPlainFieldType(FieldType type);

}  // namespace zor

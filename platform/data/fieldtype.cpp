/*
 * Gives the spelling of each field type for messages and tells record-stored types from blobs.
 */
#include "platform/data/fieldtype.h"

namespace zor {

std::string_view FieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::String: return "String";
    case FieldType::Smallint: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::Largeint: return "LargeInt";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Float: return "Float";
    case FieldType::BCD: return "BCD";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return "Unknown";
}

bool IsPlainFieldType(FieldType type) {
    // Works by exclusion, so a type added to the enumeration counts as plain, and thus sortable,
    // until it is listed here.
    return type != FieldType::Unknown && type != FieldType::Memo && type != FieldType::Blob;
}

}  // namespace zor

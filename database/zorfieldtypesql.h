#pragma once
// The data-type clause of a column definition, from the column's catalogue
// values (RDB$FIELDS, RDB$RELATION_FIELDS, RDB$FIELD_DIMENSIONS): type,
// array bounds, character set, default, NOT NULL, check and collation, in
// the order a CREATE TABLE accepts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zor {

// One column's catalogue values.
struct FieldTypeDescription {
    int32_t FieldType = 0;     // RDB$FIELD_TYPE
    int32_t FieldSubType = 0;  // integers: 0 plain, 1 NUMERIC, 2 DECIMAL; BLOB: its sub-type
    int32_t FieldLength = 0;   // RDB$FIELD_LENGTH, in bytes
    int32_t FieldPrecision = 0;
    int32_t FieldScale = 0;           // zero or negative
    std::vector<int32_t> Dimensions;  // lower, upper, lower, upper...
    int32_t SegmentLength = 0;        // BLOB; 0 when none
    std::string CharacterSetName;
    std::string Collation;
    std::string ValidationSource;  // holds the word CHECK
    std::string ComputedSource;    // RDB$COMPUTED_SOURCE: "(A + B)"
    std::string DefaultSource;     // holds the word DEFAULT
    bool NotNull = false;
    // RDB$CHARACTER_LENGTH: the length of CHAR and VARCHAR in characters,
    // which differs from the bytes of FieldLength in multi-byte sets.
    std::optional<int32_t> CharacterLength;
};

// "VARCHAR(40) CHARACTER SET ISO8859_1 NOT NULL", "NUMERIC(18,4) DEFAULT 0",
// "COMPUTED BY (A + B)". Types it does not write raise zor::Exception:
// "QUAD_NOT_SUPPORTED", "DFLOAT_NOT_SUPPORTED", "CSTRING_NOT_SUPPORTED",
// "UNKNOWN_FIELD_TYPE (...)" for an integer sub-type outside 0..2 and
// "Tipo de campo desconocido (...)" for any other code. A BLOB sub-type
// above 1 is written as 0 with a warning in the trace.
std::string FieldTypeToSQL(const FieldTypeDescription& column);

}  // namespace zor

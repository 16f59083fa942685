#pragma once
// How a column the server describes becomes a dataset field definition.

#include "platform/data/fielddefs.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

// The field type of a column: CHAR/VARCHAR a string, integers by width with
// scale 0, a scale from -1 to -4 an exact BCD, below that a float; text
// blobs memo, other blobs binary.
FieldType FieldTypeOfColumn(const FbFieldInfo& column);
// Characters of a text column (bytes over the character set's widest
// character); a BCD's decimals; 0 for the rest.
int FieldSizeOfColumn(const FbFieldInfo& column);
// Digits of a BCD column's storage type; 0 for the rest.
int FieldPrecisionOfColumn(const FbFieldInfo& column);

}  // namespace zor

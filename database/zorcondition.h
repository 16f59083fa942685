#pragma once
// The little condition language of the data dictionary, evaluated over the
// current record of a dataset: comparisons of fields with literals and
// numbers (=, <>, <, >, <=, >=), IN lists, NULL, AND, OR, NOT and brackets.
// AND and OR bind to the right with equal priority, and NOT takes the whole
// rest of the condition: X = 1 OR Y = 2 AND Z = 3 is X = 1 OR (Y = 2 AND
// Z = 3). The conditional protection of fields runs it.

#include <string_view>

#include "platform/core/variant.h"

namespace zor {

class DataSet;

// Brackets nested deeper than this are refused with a syntax error rather
// than exhausting the stack; chains of AND and OR are unlimited.
inline constexpr int kMaxConditionDepth = 64;

// A Boolean variant, or the value of a lone operand (unassigned for an empty
// condition). Raises "Error de sintaxis para la condición '<condition>' ..."
// for a malformed condition and the number conversion error for a bad number.
Variant EvaluarCondicion(const DataSet& dataSet, std::string_view condicion);

}  // namespace zor

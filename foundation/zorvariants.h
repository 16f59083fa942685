#pragma once
// Rounding, parameter texts converted to the type of a database value,
// comparison of field values and the readable dump of a value for traces.

#include <string>
#include <string_view>

#include "platform/core/variant.h"

namespace zor {

// Rounds only the fraction: the whole part is kept and the fraction, times
// 10^decimals, goes to the nearest integer with ties to even. So an exact
// half rounds toward the whole part: 2.5 -> 2, 3.5 -> 3, 1.25 (1) -> 1.2.
double RoundDecimals(double x, int decimals);

// The text's integer value as a 32-bit integer variant. For a sample of
// type varInt64 (BIGINT columns) any 64-bit value is accepted (varInt64),
// for varLongWord any value up to 4294967295 (varLongWord above the 32-bit
// range). On failure unassigned when silent, else raises
// "Error al convertir "<text>" en un número entero.".
Variant StrToIntVariant(std::string_view text, bool silent, VarTypeCode sampleType = varInteger);
// Takes either decimal separator: the first "," or "." that is not the
// settings' separator is taken as it. A double variant; on failure
// unassigned when silent, else raises "Error al convertir "<text>" en un
// número." (with the text after that replacement).
Variant StrToFloatVariant(std::string_view text, bool silent);
// StringToDateTimeAuto of the text as a date variant. A result of 0 gives
// unassigned when silent, else raises "Error al convertir "<text>" en una
// fecha/hora."; the parser's error raises unless silent.
Variant StrToDateVariant(std::string_view text, bool silent);

// The text converted to the type of sample: integers, floating point and
// currency, date, text, Boolean (true when the first character is 1, S, T
// or Y in any case). For an unassigned, NULL or other sample the first of
// date, integer and float that reads the text, else the text itself.
Variant StrToVariantAs(std::string_view text, const Variant& sample, bool silent);

// Unassigned equals unassigned and NULL equals NULL; either against
// anything else is unequal; arrays by VariantArraysEqual; other values by
// the variant equality (numbers by value across types, text exactly).
bool VariantsEqual(const Variant& a, const Variant& b);
// One-dimensional arrays with as many elements (the low bounds may differ),
// element by element.
bool VariantArraysEqual(const Variant& a, const Variant& b);

// "<unassigned>", "<null>", text with a type prefix ("(String) ", left out
// when noTypePrefix) cut at 120 characters and control characters as 0xNN,
// arrays with their bounds and, for one or two dimensions, their elements;
// other values as their standard text.
std::string VariantToText(const Variant& value, bool noTypePrefix = false);

}  // namespace zor

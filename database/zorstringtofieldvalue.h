#pragma once
// StringToFieldValue: a text as the value of a field of a given type, for
// the text template expander. Part of the unit zordbutils.

#include <string_view>

#include "platform/core/variant.h"
#include "platform/data/fieldtype.h"

namespace zor {

// Texts, memos and blobs give the text; 16-bit integers, integers and
// Booleans an integer, 64-bit integers a 64-bit integer; floats and BCDs a float, written with "." whatever the
// decimal separator; dates, times and date-times StringToDateTimeAuto of the
// text. Any other type raises "No se puede convertir el tipo <type name>";
// a text that is no number or no date raises the conversion error.
Variant StringToFieldValue(std::string_view text, FieldType fieldType);

}  // namespace zor

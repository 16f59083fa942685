#pragma once
// The field classes the framework's datasets create: the dictionary-driven
// class for strings, 16- and 32-bit integers, floats, dates, date-times and
// memos, the toolkit's class for every other type.

#include "platform/data/dataset.h"
#include "platform/data/fieldtype.h"

namespace zor {

DataSet::FieldClass ZorFieldClass(FieldType type);

}  // namespace zor

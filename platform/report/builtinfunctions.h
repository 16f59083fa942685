#pragma once
// The functions every report expression knows without a library: IF (whose
// branches are evaluated only when taken), text (UPPERCASE, LOWERCASE,
// TRIM, COPY, LENGTH, POS), numbers and dates (FORMATFLOAT, FORMATDATETIME,
// STRTODATE, STRTOTIME, DAYOF, MONTHOF, YEAROF, MAXNUM, MINNUM). Lengths and
// positions count characters. The totals (SUM, AVG, MIN, MAX, COUNT) need
// the bands and come with the engine.

#include <memory>

#include "platform/report/reportfunctions.h"

namespace zor::report {

std::shared_ptr<FunctionLibrary> BuiltInFunctions();

}  // namespace zor::report

#pragma once
// Dates and times as the server stores them, to and from the program's
// TDateTime, through the client library's own encoding.

#include <firebird/Interface.h>

#include "datetime.h"

namespace zor::fb {

ISC_DATE EncodeServerDate(TDateTime value);
ISC_TIME EncodeServerTime(TDateTime value);
TDateTime DecodeServerDate(ISC_DATE date);
TDateTime DecodeServerTime(ISC_TIME time);

}  // namespace zor::fb

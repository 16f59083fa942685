#pragma once
// Dates and times as the server stores them, to and from the program's
// TDateTime, through the client library's own encoding.

#include <firebird/Interface.h>

#include <cmath>
#include <cstdint>

#include "platform/core/datetime.h"
#include "platform/core/numbertext.h"

namespace zor::fb {

ISC_DATE EncodeServerDate(TDateTime value);
ISC_TIME EncodeServerTime(TDateTime value);
TDateTime DecodeServerDate(ISC_DATE date);
TDateTime DecodeServerTime(ISC_TIME time);

inline int64_t PowerOfTen(int exponent) {
    int64_t value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

// An exact number of the server (`value` scaled by 10^scale) handed to a
// sink as the framework's variants hold it: an integer at scale 0 (a large
// one from a 64-bit column), a large integer at a positive scale, a currency
// at scales -1 to -4, a double otherwise or when the scaled count overflows.
template <class Sink>
void SinkScaled(Sink& sink, int64_t value, short scale, bool wide) {
    if (scale == 0) return wide ? sink.LargeInt(value) : sink.Integer(static_cast<int32_t>(value));
    int64_t result = 0;
    if (scale > 0 && !__builtin_mul_overflow(value, PowerOfTen(scale), &result)) return sink.LargeInt(result);
    if (scale < 0 && scale >= -4 && !__builtin_mul_overflow(value, PowerOfTen(4 + scale), &result))
        return sink.Money(Currency{result});
    sink.Double(scale > 0 ? static_cast<double>(value) * std::pow(10.0, scale)
                          : static_cast<double>(value) / std::pow(10.0, -scale));
}

}  // namespace zor::fb

/*
 * Converts between TDateTime and the server's dates and times by splitting a value into calendar
 * or clock fields and passing them through the client library's encoder or decoder.
 */
#include "platform/firebird/fbvalues.h"

#include "platform/firebird/fbclient.h"

namespace zor::fb {

ISC_DATE EncodeServerDate(TDateTime value) {
    const DateParts date = DecodeDate(value);
    return Util()->encodeDate(static_cast<unsigned>(date.year), static_cast<unsigned>(date.month),
                              static_cast<unsigned>(date.day));
}

ISC_TIME EncodeServerTime(TDateTime value) {
    const TimeParts time = DecodeTime(value);
    // The server counts tenths of milliseconds.
    return Util()->encodeTime(static_cast<unsigned>(time.hour), static_cast<unsigned>(time.minute),
                              static_cast<unsigned>(time.second), static_cast<unsigned>(time.millisecond) * 10);
}

TDateTime DecodeServerDate(ISC_DATE date) {
    unsigned year = 0, month = 0, day = 0;
    Util()->decodeDate(date, &year, &month, &day);
    // A date TryEncodeDate refuses comes back as 0, which the caller can't tell from a real value
    // of 0.
    return TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)).value_or(0);
}

TDateTime DecodeServerTime(ISC_TIME time) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    Util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    // The division drops what is finer than a millisecond: 1239 fractions give 123.
    return EncodeTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                      static_cast<int>(fractions / 10));
}

}  // namespace zor::fb

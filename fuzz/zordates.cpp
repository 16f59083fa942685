// Dates and conversions of user and parameter texts from anywhere: reading by
// a format and by guessing, date expressions, SQL date literals, conversion
// to the type of a sample and the trace dump of the result. Errors must be
// zor::Exception. The input is one byte choosing the sample type and the
// decimal separator, then the format up to the first byte 0x01 (none: only
// the guessing readers), then the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/zordates.h"
#include "foundation/zorvariants.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/variant.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

zor::Variant Sample(std::uint8_t choice) {
    switch (choice % 8) {
        case 0:
            return zor::Variant();
        case 1:
            return zor::Variant(0);
        case 2:
            return zor::Variant(std::int64_t{0});
        case 3:
            return zor::Variant(std::uint32_t{0});
        case 4:
            return zor::Variant(0.0);
        case 5:
            return zor::Variant::FromDateTime(0);
        case 6:
            return zor::Variant(false);
        default:
            return zor::Variant(zor::Currency{});
    }
}

template <typename Action>
void Tolerate(Action action) {
    try {
        action();
    } catch (const zor::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        zor::SetNowOverride(zor::EncodeDate(2026, 3, 15) + zor::EncodeTime(10, 30, 0, 0));
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    zor::FormatSettings settings = zor::SpanishFormatSettings();
    if (options & 0x80) {
        settings.decimalSeparator = '.';
        settings.thousandSeparator = ',';
    }
    zor::ScopedFormatSettings scoped(settings);

    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view text = input;
    if (const std::size_t mark = input.find('\x01'); mark != std::string_view::npos) {
        const std::string_view format = input.substr(0, mark);
        text = input.substr(mark + 1);
        Tolerate([&] { zor::DateTimeToISOStr(zor::StringToDateTime(text, format)); });
    }
    Tolerate([&] { zor::DateTimeToISOStr(zor::StringToDateTimeAuto(text)); });
    Tolerate([&] {
        zor::TDateTime date = 0;
        std::string isoText;
        zor::ParseFecha(text, date, "FE", zor::Today(), isoText);
    });
    zor::FormatSQLDate(text, (options & 1) != 0);
    zor::ConvertSQLDateLiterals(text, (options & 1) != 0);
    Tolerate([&] {
        zor::VariantToText(zor::StrToVariantAs(text, Sample(options >> 1), (options & 0x40) != 0));
    });
    // Silent conversions never raise.
    zor::StrToVariantAs(text, Sample(options >> 1), true);
    Check(!zor::VariantToText(zor::Variant(std::string(text))).empty());
    return 0;
}

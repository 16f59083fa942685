// Dates as users type them into the dictionary's date and date-time fields:
// short forms completed from the working date ("5", "0503", "T", "M", "N",
// a time after "," or "-"), then read as the field reads them. A text the
// field takes must show as a text that, typed again, stores the same; a
// text it refuses is a zor::Exception. The first byte chooses the field and the
// working date.

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/zoribdatefields.h"
#include "database/zoribfieldclass.h"
#include "foundation/zorvariables.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

class DictMemory : public zor::MemoryData {
public:
    FieldClass GetFieldClass(zor::FieldType type) const override { return zor::ZorFieldClass(type); }
};

DictMemory& Data() {
    static DictMemory* data = [] {
        auto* memory = new DictMemory;
        memory->GetFieldDefs().Add("DIA", zor::FieldType::Date);
        memory->GetFieldDefs().Add("MOMENTO", zor::FieldType::DateTime);
        memory->Open();
        memory->Append();
        return memory;
    }();
    return *data;
}

// Working dates that end months and years, and none (today).
const char* WorkingDate(std::uint8_t choice) {
    static const char* const dates[] = {"", "29/02/2024", "31/12/1999", "01/01/2000", "no es fecha"};
    return dates[choice % 5];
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
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    zor::ScopedFormatSettings scoped(zor::SpanishFormatSettings());
    zor::SetVariable("FECHA_TRABAJO", WorkingDate(options >> 1));
    const zor::TDateTime working = zor::FechaTrabajo();

    // A text holding "/" is already a whole date; completing never raises.
    const std::string completed = zor::CompletarFecha(text, working);
    if (text.find('/') != std::string::npos) Check(completed == text);
    zor::CompletarFechaHora(text, working);

    zor::Field& field = Data().FieldByName((options & 1) ? "MOMENTO" : "DIA");
    field.Clear();
    try {
        field.SetText(text);
    } catch (const zor::Exception&) {
        return 0;
    }
    if (field.IsNull()) return 0;
    const std::string shown = field.Text();
    // A time on day zero shows without its date, as the runtime writes it
    // ("06:02:00"); such a text is no typed date (eight characters read as
    // day, month and year), so only texts that show a date are typed again.
    if (shown.find('/') == std::string::npos) return 0;
    try {
        field.SetText(shown);
    } catch (const zor::Exception&) {
        Check(false);  // the field refuses its own text
    }
    Check(field.Text() == shown);
    return 0;
}

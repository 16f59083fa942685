// Templates from anywhere, expanded over one record and a few parameters:
// the text or a zor::Exception, never a crash, whatever the nesting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/zorplantilla.h"
#include "platform/core/exception.h"
#include "platform/core/stringlist.h"
#include "platform/data/memorydata.h"

namespace {

// Filled once, on the first call, and then shared by every run. The data set stays open after its
// single Post, so each expansion finds the same record without rebuilding it.
zor::MemoryData& Record() {
    static zor::MemoryData data;
    static const bool ready = [] {
        data.Name = "CLIENTES";
        zor::FieldDefs& defs = data.GetFieldDefs();
        defs.Add("NOMBRE", zor::FieldType::String, 40);
        defs.Add("NOTAS", zor::FieldType::Memo);
        defs.Add("IMPORTE", zor::FieldType::Float);
        defs.Add("FECHA", zor::FieldType::DateTime);
        data.Open();
        data.Append();
        data.FieldByName("NOMBRE").SetAsString("Ana Pérez");
        data.FieldByName("NOTAS").SetAsString(
            "Una nota larga que no cabe en su columna\r\ny sigue en otra línea");
        data.FieldByName("IMPORTE").SetAsFloat(1234.5);
        // The .5 is half a day, so the field carries a time, noon, besides its date.
        data.FieldByName("FECHA").SetAsDateTime(46000.5);
        data.Post();
        return true;
    }();
    (void)ready;
    return data;
}

const zor::StringList& Parameters() {
    static zor::StringList list;
    static const bool ready = [] {
        // The values differ in shape: quoted text, a whole number, a decimal comma and nothing
        // after the equals sign.
        list.Add("TITULO='Informe'");
        list.Add("N=12");
        list.Add("TOTAL=3,5");
        list.Add("VACIO=");
        return true;
    }();
    (void)ready;
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view plantilla(reinterpret_cast<const char*>(data), size);
    // Only "OTRO" resolves, and to the same record as the main data set; any other name gives
    // null, so templates can reach both outcomes.
    const zor::OwnedDataSetFinder sameOwner = [](const std::string& name) -> const zor::DataSet* {
        return name == "OTRO" ? &Record() : nullptr;
    };
    // Only zor::Exception counts as a refusal; another exception type escapes and stops the
    // fuzzer.
    try {
        std::string result;
        zor::ExpandirPlantilla(plantilla, &Record(), &Parameters(), result, sameOwner);
    } catch (const zor::Exception&) {
    }
    return 0;
}

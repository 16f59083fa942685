// Conditions from anywhere, evaluated over one record: the result or a
// zor::Exception, never a crash, whatever the nesting.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/zorcondition.h"
#include "platform/core/exception.h"
#include "platform/data/memorydata.h"

namespace {

// The record is built on the first call and shared by all later inputs, so evaluating a condition
// must leave it as it was for runs to be repeatable.
zor::MemoryData& Record() {
    static zor::MemoryData data;
    static const bool ready = [] {
        zor::FieldDefs& defs = data.GetFieldDefs();
        defs.Add("ESTADO", zor::FieldType::String, 10);
        defs.Add("IMPORTE", zor::FieldType::Float);
        defs.Add("FECHA", zor::FieldType::Date);
        defs.Add("ACTIVO", zor::FieldType::Boolean);
        // FECHA is given no value below, so conditions that name it meet an unset date beside
        // three filled fields.
        data.Open();
        data.Append();
        data.FieldByName("ESTADO").SetAsString("A");
        data.FieldByName("IMPORTE").SetAsFloat(150);
        data.FieldByName("ACTIVO").SetAsBoolean(true);
        data.Post();
        return true;
    }();
    (void)ready;
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view condition(reinterpret_cast<const char*>(data), size);
    try {
        // The result is dropped; only zor::Exception counts as a refusal, and an exception of
        // another kind escapes and ends the run.
        zor::EvaluarCondicion(Record(), condition);
    } catch (const zor::Exception&) {
    }
    return 0;
}

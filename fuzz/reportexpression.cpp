// Memo texts from anywhere, expanded over one record: the text or a
// zor::Exception, never a crash, whatever the nesting.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/zorfunctionlibrary.h"

namespace {

// Builds its one record on the first call and returns the same dataset on every later one, so all
// inputs are expanded over shared data. FECHA is given no value before Post.
zor::MemoryData& Record() {
    static zor::MemoryData data;
    // The initializer of this static runs once per process, which keeps repeat calls from adding
    // the fields, the record or the function library again.
    static const bool ready = [] {
        zor::FieldDefs& defs = data.GetFieldDefs();
        defs.Add("NOMBRE", zor::FieldType::String, 20);
        defs.Add("IMPORTE", zor::FieldType::Float);
        defs.Add("FECHA", zor::FieldType::Date);
        data.Open();
        data.Append();
        data.FieldByName("NOMBRE").SetAsString("Ñandú");
        data.FieldByName("IMPORTE").SetAsFloat(150.25);
        data.Post();
        zor::report::RegisterZorFunctionLibrary();
        return true;
    }();
    (void)ready;
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view memo(reinterpret_cast<const char*>(data), size);
    zor::report::ReportDataSets dataSets;
    // This first use of Record() also registers the function library, so it is in place before the
    // evaluator is made.
    dataSets.Add("LinDatos", &Record());
    zor::report::ReportContext context;
    context.dataSets = &dataSets;
    context.currentDataSet = &Record();
    zor::report::Evaluator evaluator(context);
    // The expanded text is discarded; an exception of any type other than zor::Exception leaves
    // the function and ends the run.
    try {
        evaluator.ExpandMemo(memo, 0x0103022C);
    } catch (const zor::Exception&) {
    }
    return 0;
}

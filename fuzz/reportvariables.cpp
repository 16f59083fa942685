// Report designs' own variables from anywhere: each input line
// "NAME=expression" becomes an entry of the design's variable list (FVal),
// a line without "=" names a field variable, and every variable is then
// asked for over one record. Each answers or fails with one of the
// system's errors, never a crash, undefined arithmetic or a chain of
// variables whose work doubles with each link.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/zorfunctionlibrary.h"

namespace {

zor::MemoryData& Record() {
    static zor::MemoryData data;
    static const bool ready = [] {
        zor::FieldDefs& defs = data.GetFieldDefs();
        defs.Add("NOMBRE", zor::FieldType::String, 20);
        defs.Add("IMPORTE", zor::FieldType::Float);
        defs.Add("UNIDADES", zor::FieldType::Largeint);
        defs.Add("FECHA", zor::FieldType::Date);
        data.Open();
        data.Append();
        data.FieldByName("NOMBRE").SetAsString("Ñandú");
        data.FieldByName("IMPORTE").SetAsFloat(150.25);
        data.FieldByName("UNIDADES").SetValue(zor::Variant(int64_t(9223372036854775807)));
        data.Post();
        zor::report::RegisterZorFunctionLibrary();
        return true;
    }();
    (void)ready;
    return data;
}

// An attribute value in double quotes.
std::string Value(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '&') quoted += "&amp;";
        else if (c == '<') quoted += "&lt;";
        else if (c == '"') quoted += "&quot;";
        else quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string objects;
    int count = 0;
    for (std::size_t start = 0; start < input.size() && count < 64;) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        const std::string tag = "Objects" + std::to_string(++count);
        objects += "<" + tag + "><Item Value=" + Value(line.substr(0, equals));
        if (equals == std::string_view::npos)
            objects += "/><Typ Value=\"1\"/><Dataset Value=\"LinDatos\"/><Field Value=\"IMPORTE\"/>";
        else
            objects += "/><Typ Value=\"2\"/><OtherKind Value=\"1\"/><Field Value=" + Value(line.substr(equals + 1)) + "/>";
        objects += "</" + tag + ">";
    }
    const std::string text = "<?xml version=\"1.0\"?><CONFIG><LazReport><Pages><FVal><Count Value=\"" +
                             std::to_string(count) + "\"/>" + objects + "</FVal></Pages></LazReport></CONFIG>";
    zor::report::ReportDesign design;
    try {
        design = zor::report::ReportDesign::FromText(text);
    } catch (const zor::Exception&) {
        return 0;  // a name or value no XML text can hold
    }
    zor::report::ReportDataSets dataSets;
    dataSets.Add("LinDatos", &Record());
    zor::report::ReportContext context;
    context.dataSets = &dataSets;
    context.currentDataSet = &Record();
    context.SetDesign(&design);
    zor::report::Evaluator evaluator(context);
    for (const zor::report::DesignVariable& variable : context.DesignVariables()) {
        try {
            evaluator.ValueOf(variable.name);
        } catch (const zor::Exception&) {
        }
    }
    return 0;
}

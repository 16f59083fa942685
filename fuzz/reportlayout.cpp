// Stored designs from anywhere, laid out: the input is a design text; every
// field it names as LinDatos."NAME" is a text field of a three-record
// dataset (read by the report dataset frDBDSetDatos, the report's main
// dataset), the design is prepared and its pages exported as text and
// listed. It prints or fails with one of the system's errors, within the
// bounds a design may ask for: no crash, no undefined arithmetic, no
// endless recursion of bands, no exhausted memory.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexports.h"
#include "platform/report/textmetrics.h"

namespace {

using namespace zor::report;

// Every character six pixels wide: the layout needs a measure, not fonts.
class FixedMetrics : public TextMetrics {
public:
    double TextWidth(const DesignFont&, std::string_view text) const override { return 6.0 * text.size(); }
};

// The names the design gives after LinDatos." (or its report dataset's).
std::set<std::string> FieldNames(std::string_view design) {
    std::set<std::string> names;
    for (const std::string_view prefix :
         {std::string_view("LinDatos.&quot;"), std::string_view("frDBDSetDatos.&quot;")}) {
        for (std::size_t at = design.find(prefix); at != std::string_view::npos; at = design.find(prefix, at + 1)) {
            const std::size_t start = at + prefix.size();
            const std::size_t end = design.find("&quot;", start);
            if (end == std::string_view::npos || end - start > 31) continue;
            names.emplace(design.substr(start, end - start));
            if (names.size() == 40) return names;
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ReportDesign design = ReportDesign::FromText(text);
        zor::MemoryData records;
        const std::set<std::string> names = FieldNames(text);
        for (const std::string& name : names) records.GetFieldDefs().Add(name, zor::FieldType::String, 40);
        if (names.empty()) records.GetFieldDefs().Add("ID", zor::FieldType::String, 40);
        records.Open();
        // Values that read as numbers, as text and as dates, and a NULL.
        for (const char* value : {"12", "Ana Pérez", "2024-03-05"}) {
            records.Append();
            for (int field = 0; field < records.FieldCount(); ++field)
                if (field % 4 != 3) records.Fields(field).SetAsString(value);
            records.Post();
        }
        ReportDataSets dataSets;
        dataSets.Add("LinDatos", &records);
        dataSets.AddReportDataSet("frDBDSetDatos", &records);
        dataSets.SetMainDataSet("frDBDSetDatos");
        const FixedMetrics metrics;
        ReportEngine engine(design, dataSets, metrics);
        const PreparedReport report = engine.Prepare();
        ExportText(report);
        WritePreparedLayout(report);
    } catch (const zor::Exception&) {
    }
    return 0;
}

// Field values and barcode data from anywhere through a report: the
// barcode design of the report tests (an article's name and two barcodes
// per record) laid out over records the fuzzer fills, with the barcodes'
// types it picks, then exported as text, CSV, HTML and the page listing;
// and the data encoded in every symbol type the reports draw. Each step
// gives its result or one of the system's errors.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/report/barcodesymbols.h"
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

const std::string& DesignText() {
    static const std::string text = [] {
        std::ifstream file(ZOR_FUZZ_BARCODE_DESIGN, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }();
    return text;
}

constexpr const char* kBarTypes[] = {"bcCodeEAN13", "bcCodeEAN8", "bcCode128A", "bcCode128B", "bcCode128C",
                                     "bcCode128", "bcCode39", "bcCode39Extended", "bcCode93", "bcCode93Extended",
                                     "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix",
                                     "bcCodeCodabar", "bcCodeMSI", "bcCodePostNet"};
constexpr SymbolType kSymbols[] = {
    SymbolType::QR,         SymbolType::MicroQR,        SymbolType::Aztec,          SymbolType::DataMatrix,
    SymbolType::EAN,        SymbolType::Code128,        SymbolType::Code39,         SymbolType::Code39Extended,
    SymbolType::Code93,     SymbolType::Interleaved2of5, SymbolType::Industrial2of5, SymbolType::Matrix2of5,
    SymbolType::Codabar,    SymbolType::MSI,            SymbolType::PostNet};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Values separated by 0x1F, three to a record.
    std::vector<std::string> values(1);
    for (std::size_t index = 2; index < size; ++index) {
        if (data[index] == 0x1F) values.emplace_back();
        else values.back() += static_cast<char>(data[index]);
    }
    for (const std::string& value : values) {
        for (const SymbolType type : kSymbols) {
            try {
                EncodeSymbol(type, value);
            } catch (const zor::Exception&) {
            }
        }
    }

    ReportDesign design = ReportDesign::FromText(DesignText());
    int barcode = 0;
    for (pugi::xpath_node node : design.Document().select_nodes("//BarCode"))
        node.node().attribute("BarType").set_value(kBarTypes[(barcode++ ? data[1] : data[0]) % std::size(kBarTypes)]);
    zor::MemoryData records;
    for (const char* name : {"ARTICULO", "EAN", "REF"}) records.GetFieldDefs().Add(name, zor::FieldType::String, 200);
    records.Open();
    for (std::size_t first = 0; first < values.size() && first < 12; first += 3) {
        records.Append();
        for (std::size_t column = 0; column < 3 && first + column < values.size(); ++column)
            records.Fields(static_cast<int>(column)).SetAsString(values[first + column].substr(0, 200));
        records.Post();
    }
    ReportDataSets dataSets;
    dataSets.Add("LinDatos", &records);
    dataSets.AddReportDataSet("frDBDSetDatos", &records);
    const FixedMetrics metrics;
    try {
        ReportEngine engine(design, dataSets, metrics);
        const PreparedReport report = engine.Prepare();
        ExportText(report);
        ExportCsv(report);
        ExportHtml(report);
        WritePreparedLayout(report);
    } catch (const zor::Exception&) {
    }
    return 0;
}

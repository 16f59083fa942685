/*
 * Loads a reference design and the CSV files beside it, registers the data under the names the
 * design uses, and builds the band engine over them with a fixed date and time. A lineas.csv
 * becomes the detail of the main dataset through a filter on the order's ID. The engine comes
 * last, once design and datasets are filled; Expected reads the file a result is compared with.
 */
#include "tests/platform/report/referencereport.h"

#include <filesystem>

#include "platform/core/datetime.h"
#include "platform/data/field.h"
#include "tests/platform/report/csvdata.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {

using namespace zor::report;

ReferenceReport::ReferenceReport(const std::string& folder)
    : folder_(folder), settings_(SpanishFormatSettings()) {
    const std::filesystem::path root = ReferenceDesigns() / folder;
    design_ = ReportDesign::FromText(ReadFile(root / "design.xml"));
    LoadCsv(root / "data.csv", datos_);
    dataSets_.Add("LinDatos", &datos_);
    dataSets_.AddReportDataSet("frDBDSetDatos", &datos_);
    dataSets_.SetMainDataSet("frDBDSetDatos");
    // params.csv and lineas.csv both load into second_, so a folder is expected to hold at most
    // one of them.
    if (std::filesystem::exists(root / "params.csv")) {
        LoadCsv(root / "params.csv", second_);
        dataSets_.Add("LinParams", &second_);
        dataSets_.AddReportDataSet("frLinParams", &second_);
    }
    if (std::filesystem::exists(root / "lineas.csv")) {
        LoadCsv(root / "lineas.csv", second_);
        dataSets_.Add("LinLineas", &second_);
        dataSets_.AddReportDataSet("frLinLineas", &second_);
        // The lines of the current order, as a master-detail link shows them.
        second_.OnFilterRecord = [this](DataSet& lines, bool& accept) {
            // An empty master has no ID to match, so no line is accepted.
            accept = !datos_.IsEmpty() &&
                     lines.FieldByName("ID_PEDIDO").AsInteger() == datos_.FieldByName("ID").AsInteger();
        };
        second_.SetFiltered(true);
        // Switching the filter off and on again applies it with the ID of the order just reached.
        datos_.AfterScroll = [this](DataSet&) {
            second_.SetFiltered(false);
            second_.SetFiltered(true);
        };
    }
    engine_ = std::make_unique<ReportEngine>(design_, dataSets_, metrics_);
    engine_->Context().values.date = EncodeDate(2024, 3, 5);
    engine_->Context().values.time = EncodeTime(10, 20, 30, 0);
}

std::string ReferenceReport::Expected(const std::string& file) const {
    return ReadFile(ReferenceDesigns() / folder_ / file);
}

}  // namespace zor::test

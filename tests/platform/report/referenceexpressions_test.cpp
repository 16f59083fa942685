// The memo texts of the reference designs give what the original engine
// printed: display formats with the decimal comma (number_formats) and the
// functions, variables and parameters of a report title (params_title).

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/formatsettings.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportevaluator.h"
#include "tests/platform/report/csvdata.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using namespace zor::report;

// One OBJ line of expected.layout: the object's name, band type and text.
struct PrintedObject {
    std::string name;
    std::string band;
    std::string text;
};

std::vector<PrintedObject> PrintedObjects(const std::string& folder) {
    std::vector<PrintedObject> objects;
    std::istringstream lines(ReadFile(ReferenceDesigns() / folder / "expected.layout"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        if (cells[0] != "OBJ" || cells[2] != "TfrMemoView") continue;
        std::string text;
        for (std::size_t i = 0; i < cells[16].size(); ++i) {
            if (cells[16][i] == '\\' && i + 1 < cells[16].size() && cells[16][i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += cells[16][i];
            }
        }
        objects.push_back({cells[1], cells[4], text});
    }
    return objects;
}

// The memo's text as printed: its expressions expanded, without the line
// end the engine stores after the last line.
std::string Printed(Evaluator& evaluator, const DesignObject& memo) {
    std::string text = evaluator.ExpandMemo(memo.Memo(), memo.Format(), memo.FormatStr(), memo.Flags());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class ReferenceExpressions : public ::testing::Test {
protected:
    ReferenceExpressions() : settings_(SpanishFormatSettings()), evaluator_(context_) {
        context_.dataSets = &dataSets_;
        context_.values.date = EncodeDate(2024, 3, 5);
        context_.values.time = EncodeTime(10, 20, 30, 0);
    }

    void Load(const std::string& folder) {
        design_ = ReportDesign::FromText(ReadFile(ReferenceDesigns() / folder / "design.xml"));
        context_.SetDesign(&design_);
        LoadCsv(ReferenceDesigns() / folder / "data.csv", datos_);
        dataSets_.Add("LinDatos", &datos_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &datos_);
    }

    // Compares every printed object of one band kind with the design's memo
    // evaluated on the row the band printed.
    void ExpectBand(const std::string& folder, const std::string& band) {
        int row = 0;
        std::string firstName;
        for (const PrintedObject& printed : PrintedObjects(folder)) {
            if (printed.band != band) continue;
            if (firstName.empty()) firstName = printed.name;
            if (printed.name == firstName && band == "btMasterData") {
                // A new row begins with the band's first object again.
                if (row++ > 0) datos_.Next();
                context_.values.line = row;
            }
            SCOPED_TRACE(printed.name + " row " + std::to_string(row));
            EXPECT_EQ(Printed(evaluator_, design_.FindObject(printed.name)), printed.text);
            ++checked_;
        }
    }

    ScopedFormatSettings settings_;
    ReportDesign design_;
    MemoryData datos_;
    ReportDataSets dataSets_;
    ReportContext context_;
    Evaluator evaluator_;
    int checked_ = 0;
};

TEST_F(ReferenceExpressions, NumberFormatsPrintAsTheEngineDid) {
    Load("number_formats");
    ExpectBand("number_formats", "btMasterHeader");
    ExpectBand("number_formats", "btMasterData");
    EXPECT_EQ(checked_, 9 + 6 * 9);
}

TEST_F(ReferenceExpressions, TitleFunctionsVariablesAndParametersPrintAsTheEngineDid) {
    Load("params_title");
    MemoryData params;
    LoadCsv(ReferenceDesigns() / "params_title" / "params.csv", params);
    dataSets_.Add("LinParams", &params);
    dataSets_.AddReportDataSet("frLinParams", &params);
    ExpectBand("params_title", "btReportTitle");
    ExpectBand("params_title", "btMasterData");
    EXPECT_EQ(checked_, 6 + 3 * 6);
}

}  // namespace
}  // namespace zor::test

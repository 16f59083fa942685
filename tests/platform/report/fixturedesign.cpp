/*
 * Test designs are built by cloning nodes of basic_list: a stored object is copied to the end of
 * the first page, given its own element name, and then the properties that must differ are
 * overwritten. What is not overwritten stays as the original has it. Bands and objects draw their
 * element names from one shared counter. The data helpers go through a real file, written first
 * and then loaded.
 */
#include "tests/platform/report/fixturedesign.h"

#include <fstream>

#include "platform/report/designnodes.h"
#include "tests/platform/report/csvdata.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {

using namespace zor::report;

FixtureDesign::FixtureDesign()
    : design_(ReportDesign::FromText(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"))) {}

DesignObject FixtureDesign::AddBand(const std::string& name, const std::string& bandType, int top, int height,
                                    const std::string& memoName, const std::string& memo) {
    pugi::xml_node page = design_.Pages().front().Node();
    DesignObject band(page.append_copy(design_.FindObject("MasterData1").Node()));
    // On a fresh fixture the first band becomes Object101 and its memo, made by CopyObject below,
    // Object102.
    band.Node().set_name(("Object" + std::to_string(++added_)).c_str());
    SetValueAt(band.Node(), "Name", name);
    SetValueAt(band.Node(), "BandType", bandType);
    // The copy would otherwise keep the dataset of MasterData1.
    SetValueAt(band.Node(), "DatasetStr", "");
    band.SetBounds(0, top, 752, height);
    DesignObject text = CopyObject("Memo6", memoName, "TfrMemoView");
    // A band needs a height of at least 19 to hold this memo: at top 200 and height 22 it spans
    // 200..222, the memo 201..219.
    text.SetBounds(36, top + 1, 400, 18);
    text.SetMemo(memo + "\n");
    return band;
}

DesignObject FixtureDesign::CopyObject(const std::string& like, const std::string& name,
                                       const std::string& className) {
    pugi::xml_node page = design_.Pages().front().Node();
    DesignObject object(page.append_copy(design_.FindObject(like).Node()));
    object.Node().set_name(("Object" + std::to_string(++added_)).c_str());
    SetValueAt(object.Node(), "Name", name);
    SetValueAt(object.Node(), "ClassName", className);
    return object;
}

void LoadCsvText(const std::filesystem::path& file, const std::string& csv, MemoryData& data) {
    // The temporary stream closes at the end of this statement, so the rows are on disk before
    // LoadCsv opens the file.
    std::ofstream(file, std::ios::binary) << csv;
    LoadCsv(file, data);
}

void LoadClientRows(const std::filesystem::path& file, int count, MemoryData& data, ReportDataSets& dataSets) {
    std::string csv = "CODIGO:i,NOMBRE,CIUDAD\n";
    for (int code = 1; code <= count; ++code)
        csv += std::to_string(code) + ",Cliente " + std::to_string(code) + ",Logroño\n";
    LoadCsvText(file, csv, data);
    dataSets.Add("LinDatos", &data);
    dataSets.AddReportDataSet("frDBDSetDatos", &data);
}

}  // namespace zor::test

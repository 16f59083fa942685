#pragma once
// Designs for the engine's own tests, made from the reference design
// basic_list (page header with a title and column heads, one master data
// band showing CODIGO, NOMBRE and CIUDAD, page footer "Página [PAGE#] de
// [TOTALPAGES]") with bands and objects added, and their data written as
// the fixtures' CSV files.

#include <filesystem>
#include <string>

#include "platform/data/memorydata.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"

namespace zor::test {

class FixtureDesign {
public:
    FixtureDesign();

    report::ReportDesign& Design() { return design_; }
    // The stored node of the object so named (Memo6, MasterData1...).
    pugi::xml_node ObjectNode(const std::string& name) { return design_.FindObject(name).Node(); }

    // A band of that type (btGroupHeader...) over top .. top + height, with
    // one memo of that text inside it; returns the band.
    report::DesignObject AddBand(const std::string& name, const std::string& bandType, int top, int height,
                                 const std::string& memoName, const std::string& memo);
    // A copy of the object named like, renamed, with another class.
    report::DesignObject CopyObject(const std::string& like, const std::string& name, const std::string& className);

private:
    report::ReportDesign design_;
    int added_ = 100;
};

// Writes csv (header and rows) to file and loads it into data.
void LoadCsvText(const std::filesystem::path& file, const std::string& csv, MemoryData& data);
// count rows (CODIGO 1.., NOMBRE "Cliente n", CIUDAD Logroño) written to
// file and loaded into data, registered as LinDatos and frDBDSetDatos.
void LoadClientRows(const std::filesystem::path& file, int count, MemoryData& data, report::ReportDataSets& dataSets);

}  // namespace zor::test

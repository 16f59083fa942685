// Groups within groups on designs of the engine's own, beside what the
// reference designs show: the nesting follows the headers' tops whatever
// order the design lists the bands in, a footer closes the innermost
// group it nests around, a change at an outer level closes and opens the
// inner levels again, and LINE# counts the rows of the innermost group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using namespace zor::report;

struct Band {
    std::string name, type;
    int top;
    std::string memo;  // the band's one memo
    std::string condition;
};

const Band kZoneHeader{"GroupHeader1", "btGroupHeader", 200, "Z[LinDatos.\"ZONA\"]", "[LinDatos.\"ZONA\"]"};
const Band kSectionHeader{"GroupHeader2", "btGroupHeader", 230, "S[LinDatos.\"SECCION\"]",
                          "[LinDatos.\"SECCION\"]"};
const Band kSectionFooter{"GroupFooter2", "btGroupFooter", 300, "FS[LinDatos.\"SECCION\"]:[COUNT(MasterData1)]", ""};
const Band kZoneFooter{"GroupFooter1", "btGroupFooter", 330, "FZ[LinDatos.\"ZONA\"]:[COUNT(MasterData1)]", ""};

struct Case {
    const char* shows;
    std::vector<Band> bands;  // in the order the design lists them
    std::vector<std::string> printed;
};

// Zones 1 1 1 2 2 2, sections 1 1 2 2 2 3: section 2 runs on into zone 2,
// yet the zone's change closes it and opens it again. The data band shows
// LINE#.
const Case kCases[] = {
    {"headers and footers listed in the order of their tops",
     {kZoneHeader, kSectionHeader, kSectionFooter, kZoneFooter},
     {"Z1", "S1", "1", "2", "FS1:2", "S2", "1", "FS2:1", "FZ1:3", "Z2", "S2", "1", "2", "FS2:2", "S3", "1", "FS3:1",
      "FZ2:3"}},
    {"bands listed inner first: their tops still nest them",
     {kSectionFooter, kZoneFooter, kSectionHeader, kZoneHeader},
     {"Z1", "S1", "1", "2", "FS1:2", "S2", "1", "FS2:1", "FZ1:3", "Z2", "S2", "1", "2", "FS2:2", "S3", "1", "FS3:1",
      "FZ2:3"}},
    {"one footer for two headers closes the inner group",
     {kZoneHeader, kSectionHeader, kSectionFooter},
     {"Z1", "S1", "1", "2", "FS1:2", "S2", "1", "FS2:1", "Z2", "S2", "1", "2", "FS2:2", "S3", "1", "FS3:1"}},
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.shows; }

class NestedGroups : public testing::TestWithParam<Case> {};

TEST_P(NestedGroups, PrintInTheirNestingAndCountTheirOwnRows) {
    SCOPED_TRACE(GetParam().shows);
    const ScopedFormatSettings settings(SpanishFormatSettings());
    TempDir folder;
    MemoryData data;
    LoadCsvText(folder / "data.csv", "CODIGO:i,NOMBRE,CIUDAD,ZONA:i,SECCION:i\n1,a,b,1,1\n2,a,b,1,1\n3,a,b,1,2\n"
                "4,a,b,2,2\n5,a,b,2,2\n6,a,b,2,3\n", data);
    ReportDataSets dataSets;
    dataSets.Add("LinDatos", &data);
    dataSets.AddReportDataSet("frDBDSetDatos", &data);
    FixtureDesign fixture;
    fixture.Design().FindObject("Memo5").SetMemo("[LINE#]\n");
    int memo = 20;
    for (const Band& band : GetParam().bands) {
        DesignObject added =
            fixture.AddBand(band.name, band.type, band.top, 22, "Memo" + std::to_string(++memo), band.memo);
        SetValueAt(added.Node(), "Condition", band.condition);
    }
    QtTextMetrics metrics;
    ReportEngine engine(fixture.Design(), dataSets, metrics);
    const PreparedReport report = engine.Prepare();

    ASSERT_EQ(report.pages.size(), 1u);
    std::vector<std::string> printed;
    for (const PreparedObject& object : report.pages[0].objects) {
        const bool group = object.band == BandType::GroupHeader || object.band == BandType::GroupFooter;
        if (group || object.name == "Memo5") printed.push_back(object.text);
    }
    EXPECT_EQ(printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Designs, NestedGroups, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return "Case" + std::to_string(row.index); });

}  // namespace
}  // namespace zor::test

// A design that uses a setting the engine does not honour prints as
// designed otherwise, with one Spanish warning naming the setting and the
// first object using it, in the trace and in the prepared report (which
// the preview shows); a design without any prints with no warning.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace zor::report;


// Counts the places where part starts, overlapping ones included: "aa" is found twice in "aaa". An
// empty part would count one more than the length of the text.
int Occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    // The search resumes one character after the last hit, which is what makes it move forward and
    // end.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// Here warning is the whole text and not a part of it, since it is compared for equality with the
// report's list.
struct FeatureCase {
    const char* what;
    std::function<void(FixtureDesign&)> use;
    const char* warning;
};

// Each case makes one change to a fresh design and then checks three things: the report's list of
// warnings, the trace, and that the untouched Memo7 still prints for every row.
TEST(DesignWarnings, EachUnhonouredFeaturePrintsWithOneWarningNamingIt) {
    const ScopedFormatSettings settings(SpanishFormatSettings());
    const FeatureCase cases[] = {
        {"justified text", [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo6"), "Justify", "True"); },
         "Informe: el texto justificado se imprime alineado a la izquierda (Memo6)"},
        {"a paragraph gap",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo7"), "Data/ParagraphGap", "4"); },
         "Informe: el espacio entre párrafos no se aplica (ParagraphGap de Memo7)"},
        {"a memo flag the engine does not know",
         [](FixtureDesign& f) { f.Design().FindObject("Memo6").SetFlags(3 | 0x04); },
         "Informe: las opciones $4 de los textos no se aplican (Flags de Memo6)"},
        {"a band flag the engine does not know",
         [](FixtureDesign& f) { f.Design().FindObject("MasterData1").SetFlags(48 | 0x100); },
         "Informe: las opciones $100 de las bandas no se aplican (Flags de MasterData1)"},
        {"a cross-tab band", [](FixtureDesign& f) { f.AddBand("Cruce", "btCrossData", 700, 20, "MemoCruce", "x"); },
         "Informe: las bandas de tipo btCrossData no se imprimen (Cruce)"},
        {"a rotated barcode",
         [](FixtureDesign& f) {
             // The copy takes the name Barras, so it does not add to the count of Memo7 objects
             // made at the end of the case.
             DesignObject barcode = f.CopyObject("Memo7", "Barras", "TfrBarcodeView");
             barcode.SetMemo("123\n");
             pugi::xml_node barSettings = barcode.Node().append_child("BarCode");
             // The type has to be one the engine prints: an unknown type brings a warning of its
             // own, and the list must hold the one about Angle alone.
             barSettings.append_attribute("BarType").set_value("bcCode39");
             barSettings.append_attribute("Angle").set_value("90");
         },
         "Informe: los códigos de barras se imprimen sin girar (Angle de Barras)"},
        {"a mouse script",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo6"), "Data/OnClick", "ShowMessage('x');"); },
         "Informe: los scripts de ratón no se ejecutan (OnClick de Memo6)"},
        {"a detail report",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo6"), "Data/DetailReport", "Detalle"); },
         "Informe: los informes de detalle no se imprimen (DetailReport de Memo6)"},
        {"a page continuing the previous one",
         [](FixtureDesign& f) { SetValueAt(f.Design().Pages().front().Node(), "PrintToPrevPage", "True"); },
         "Informe: la página Page1 empieza en una hoja nueva (PrintToPrevPage no se aplica)"},
        {"a page without its margins",
         [](FixtureDesign& f) { SetValueAt(f.Design().Pages().front().Node(), "UseMargins", "False"); },
         "Informe: la página Page1 se imprime con márgenes (UseMargins no se aplica)"},
        {"an unknown barcode type",
         [](FixtureDesign& f) {
             // No Angle is set here, for the same reason turned round: the unknown type must be
             // the only thing to warn about.
             DesignObject barcode = f.CopyObject("Memo7", "Barras", "TfrBarcodeView");
             barcode.SetMemo("123\n");
             barcode.Node().append_child("BarCode").append_attribute("BarType").set_value("bcCodeUPC_A");
         },
         "Informe: los códigos de barras de tipo bcCodeUPC_A no se imprimen"},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDesign fixture;
        c.use(fixture);
        TempDir folder;
        MemoryData data;
        ReportDataSets dataSets;
        // The four rows loaded here are the four Memo7 objects expected below; change both numbers
        // together.
        LoadClientRows(folder / "data.csv", 4, data, dataSets);
        const QtTextMetrics metrics;
        // The capture starts before the engine is built, so warnings from its constructor as well
        // as from Prepare would be caught.
        TraceCapture trace(tlWarning);
        ReportEngine engine(fixture.Design(), dataSets, metrics);
        // basic_list is prepared twice (TOTALPAGES): still one warning.
        const PreparedReport report = engine.Prepare();
        // Comparing the whole list checks the wording and the number at once: a repeated warning
        // or a second, different one fails as surely as a missing one.
        EXPECT_EQ(report.warnings, std::vector<std::string>{c.warning});
        // The trace is one text that may hold other lines, so the warning is counted inside it
        // instead of compared with it.
        EXPECT_EQ(Occurrences(trace.Text(), c.warning), 1) << trace.Text();
        // The rest prints as designed.
        int names = 0;
        // Counts Memo7 on the first page only, so all four rows have to fit there.
        for (const PreparedObject& object : report.pages.at(0).objects) names += object.name == "Memo7";
        EXPECT_EQ(names, 4);
    }
}

// The counterpart of the table above: the same fixture with no change gives no warning, which
// shows that those warnings come from the changes and not from the base design.
TEST(DesignWarnings, AReferenceDesignPrintsWithoutWarnings) {
    const ScopedFormatSettings settings(SpanishFormatSettings());
    FixtureDesign fixture;
    TempDir folder;
    MemoryData data;
    ReportDataSets dataSets;
    LoadClientRows(folder / "data.csv", 4, data, dataSets);
    const QtTextMetrics metrics;
    TraceCapture trace(tlWarning);
    ReportEngine engine(fixture.Design(), dataSets, metrics);
    // Prepare runs inside this check, so the trace can only be read after it.
    EXPECT_TRUE(engine.Prepare().warnings.empty());
    // Every warning in the table above begins with "Informe:", so the prefix alone finds any of
    // them, while unrelated trace lines are let through.
    EXPECT_EQ(trace.Text().find("Informe:"), std::string::npos) << trace.Text();
}

}  // namespace
}  // namespace zor::test

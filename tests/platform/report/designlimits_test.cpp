// Stored designs that ask for more than a page can hold are refused before
// anything is laid out, each with a Spanish message naming what is wrong:
// column counts and gaps, margins and positions past int arithmetic, huge
// fonts and zooms, rings of child bands, and texts that double through a
// chain of variables.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfonts.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using namespace zor::report;

// basic_list's page and its objects: Page1, MasterData1, Memo6...
pugi::xml_node PageNode(ReportDesign& design) {
    // The node is a handle into the design's own tree, so a value set through it changes the
    // design that the engine later reads. The design must hold at least one page, because front()
    // on an empty list is undefined.
    return design.Pages().front().Node();
}

// A second band, a child band named Hija, with MasterData1 and it naming
// each other as children.
void ChildRing(FixtureDesign& fixture, const std::string& hijaChild) {
    // Hija has to exist before the last line of this function, which looks it up by name to give
    // it a child.
    fixture.AddBand("Hija", "btChild", 600, 20, "MemoHija", "hija");
    // The link is written in lower case on purpose: the expected message still spells the band
    // Hija, so bands are matched without regard to case.
    SetValueAt(fixture.ObjectNode("MasterData1"), "Child", "hija");
    SetValueAt(fixture.ObjectNode("Hija"), "Child", hijaChild);
}

// Variables V1..V30 each joining the next to itself, V30 a ten-letter text;
// Memo6 prints V1.
void DoublingVariables(ReportDesign& design) {
    // Each step back from V30 doubles the length: V29 is 20 letters, V10 is 10 * 2^20 = 10,485,760
    // and V9 is 20,971,520, the first past 16 MB. Left to finish, V1 would be over five thousand
    // million letters.
    pugi::xml_node values = ChildAt(design.Root(), "Pages/FVal");
    // Count is the number of ObjectsN nodes the loop below appends, so the two have to change
    // together.
    SetValueAt(values, "Count", "30");
    for (int i = 1; i <= 30; ++i) {
        pugi::xml_node variable = values.append_child(("Objects" + std::to_string(i)).c_str());
        const std::string next = "V" + std::to_string(i + 1);
        SetValueAt(variable, "Item", "V" + std::to_string(i));
        SetValueAt(variable, "Typ", "2");
        SetValueAt(variable, "OtherKind", "1");
        // V1 becomes "[V2] + [V2]". V30 must be the quoted literal, since its next would be V31,
        // which is not declared here.
        SetValueAt(variable, "Field", i == 30 ? "'abcdefghij'" : "[" + next + "] + [" + next + "]");
    }
    design.FindObject("Memo6").SetMemo("[V1]\n");
}

// One row of the table: change edits a fresh fixture before the engine sees it, and message is the
// part of the error to look for, without the opening that errors about a single setting share.
struct LimitCase {
    const char* what;
    std::function<void(FixtureDesign&)> change;
    const char* message;
};

// A design passes its case only if Prepare throws EReportError with the right text. A normal
// return is reported as a failure, and an exception of another type is not caught here, so it
// fails the test too.
TEST(DesignLimits, DesignsAskingPastWhatAPageHoldsAreRefusedWithTheReason) {
    const ScopedFormatSettings settings(SpanishFormatSettings());
    const std::string refused = "El diseño no se puede imprimir: ";
    const LimitCase cases[] = {
        {"two billion columns under a column header",
         [](FixtureDesign& f) {
             f.AddBand("Columnas", "btColumnHeader", 100, 20, "MemoColumnas", "columna");
             // 2000000000 still fits a 32-bit int, so it is the bound of 100 that refuses it and
             // not a failed conversion.
             SetValueAt(PageNode(f.Design()), "ColCount", "2000000000");
         },
         "ColCount de Page1 vale 2000000000 y debe estar entre -100000 y 100."},
        {"a gap past int with three columns",
         [](FixtureDesign& f) {
             // Three columns have two gaps between them. One gap of 2147483647 fits an int, but
             // two add up to 4294967294, which does not.
             SetValueAt(PageNode(f.Design()), "ColCount", "3");
             SetValueAt(PageNode(f.Design()), "ColGap", "2147483647");
         },
         "ColGap de Page1 vale 2147483647 y debe estar entre -100000 y 100000."},
        {"the lowest int as left margin",
         [](FixtureDesign& f) { SetValueAt(PageNode(f.Design()), "Margins/left", "-2147483648"); },
         "Margins/left de Page1 vale -2147483648 y debe estar entre -100000 y 100000."},
        {"a bottom margin past 64 bits",
         [](FixtureDesign& f) { SetValueAt(PageNode(f.Design()), "Margins/Bottom", "99999999999999999999"); },
         "Margins/Bottom de Page1 vale 99999999999999999999"},
        {"a page a kilometre wide", [](FixtureDesign& f) { SetValueAt(PageNode(f.Design()), "Width", "10000000"); },
         "Width de Page1 vale 10000000 y debe estar entre 0 y 100000."},
        {"a memo far to the right",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo6"), "Size/Left", "2147483000"); },
         "Size/Left de Memo6 vale 2147483000"},
        {"a band of negative height past int",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("MasterData1"), "Size/Height", "-3000000000"); },
         "Size/Height de MasterData1 vale -3000000000"},
        {"a gap that is no number",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo7"), "Data/GapY", "nan"); },
         "Data/GapY de Memo7 vale nan"},
        {"a font of a million points",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo7"), "Font/Size", "1000000"); },
         "Font/Size de Memo7 vale 1000000 y debe estar entre -1000 y 1000."},
        {"a frame as wide as the page is long",
         [](FixtureDesign& f) { SetValueAt(f.ObjectNode("Memo7"), "Frames/FrameWidth", "1e9"); },
         "Frames/FrameWidth de Memo7 vale 1e9"},
        {"a barcode zoomed a thousand times",
         [](FixtureDesign& f) {
             // The barcode is a copy of Memo7 under a new name, and that name, Barras, is the one
             // the message has to give.
             DesignObject barcode = f.CopyObject("Memo7", "Barras", "TfrBarcodeView");
             barcode.Node().append_child("BarCode").append_attribute("Zoom").set_value("1000");
         },
         "Zoom de Barras vale 1000 y debe estar entre 0 y 100."},
        {"two child bands naming each other", [](FixtureDesign& f) { ChildRing(f, "MasterData1"); },
         "las bandas hijas forman un ciclo (Hija → MasterData1 → Hija)."},
        {"a band naming itself as child", [](FixtureDesign& f) { ChildRing(f, "HIJA"); },
         "las bandas hijas forman un ciclo (Hija → Hija)."},
        {"thirty variables each doubling the next", [](FixtureDesign& f) { DoublingVariables(f.Design()); },
         "El informe no se puede preparar: una expresión forma un texto de más de 16 MB."},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own fixture, so the edits of one case never reach the next.
        FixtureDesign fixture;
        c.change(fixture);
        TempDir folder;
        MemoryData data;
        ReportDataSets dataSets;
        // The rows are loaded as for a normal print, so that a missing dataset cannot be the
        // reason Prepare throws.
        LoadClientRows(folder / "data.csv", 3, data, dataSets);
        // Declared before the engine, as the data is, so that it is destroyed after the engine
        // that was given it.
        const QtTextMetrics metrics;
        ReportEngine engine(fixture.Design(), dataSets, metrics);
        try {
            engine.Prepare();
            ADD_FAILURE() << "prepared";
        } catch (const EReportError& error) {
            const std::string expected = c.message;
            // The band ring and the oversized text are looked for as they stand in the table.
            // Other entries get the shared opening, so "Zoom de Barras vale 1000..." is looked for
            // as "El diseño no se puede imprimir: Zoom de Barras vale 1000...".
            const std::string full = expected.starts_with("El informe") || expected.starts_with("las bandas")
                                         ? expected
                                         : refused + expected;
            // A search and not an equality, because some entries stop after the value and leave
            // out the allowed range that follows it.
            EXPECT_NE(error.Message().find(full), std::string::npos) << error.Message();
        }
    }
}

// The bounds leave room for what real designs ask: the same settings at
// sizes an office uses print.
TEST(DesignLimits, DesignsWithinTheBoundsPrint) {
    const ScopedFormatSettings settings(SpanishFormatSettings());
    FixtureDesign fixture;
    SetValueAt(PageNode(fixture.Design()), "ColCount", "3");
    SetValueAt(PageNode(fixture.Design()), "ColGap", "20");
    SetValueAt(fixture.ObjectNode("Memo7"), "Font/Size", "72");
    fixture.AddBand("Hija", "btChild", 600, 20, "MemoHija", "hija");
    // The same link as in ChildRing, but Hija names no child of its own, so the chain ends there
    // and is no ring.
    SetValueAt(fixture.ObjectNode("MasterData1"), "Child", "Hija");
    TempDir folder;
    MemoryData data;
    ReportDataSets dataSets;
    LoadClientRows(folder / "data.csv", 3, data, dataSets);
    const QtTextMetrics metrics;
    ReportEngine engine(fixture.Design(), dataSets, metrics);
    const PreparedReport report = engine.Prepare();
    int children = 0;
    // Each comparison adds 0 or 1, so this counts the MemoHija objects of the first page; at(0)
    // throws, and so fails the test, if no page was prepared.
    for (const PreparedObject& object : report.pages.at(0).objects) children += object.name == "MemoHija";
    // The child band prints once for each of the three data rows.
    EXPECT_EQ(children, 3);
}

}  // namespace
}  // namespace zor::test

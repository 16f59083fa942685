// The census of stored designs: the counting itself on the reference
// designs, and the command on the demo database.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/report/census/censuscommand.h"
#include "platform/report/designcensus.h"
#include "tests/database/schemafixture.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using report::DesignCensus;
using Section = DesignCensus::Section;

// Checks the census at two levels. The first two tests hand design XML straight to a DesignCensus,
// whose counts add up over successive AddDesign calls, and then query it by section and key. The
// later ones go through RunCensusCommand, first over designs stored as rows in a test database and
// then with arguments it must refuse, and check its exit status and its Spanish text. That text is
// compared literally, so a change of wording, indentation or row order in the report breaks these
// tests.
TEST(DesignCensus, CountsWhatTheReferenceDesignsUse) {
    DesignCensus census;
    // The first set of reference designs: later ones would change the counts.
    for (const std::string name : {"barcode", "basic_list", "group_totals", "master_detail", "multipage",
                                   "number_formats", "params_title", "picture_lines"})
        census.AddDesign(name, ReadFile(ReferenceDesigns() / name / "design.xml"));
    EXPECT_EQ(census.Designs(), 8);
    EXPECT_EQ(census.Count(Section::Classes, "TfrBarcodeView"), 2);
    EXPECT_EQ(census.Count(Section::Classes, "TfrPictureView"), 1);
    EXPECT_EQ(census.Count(Section::Classes, "TfrLineView"), 2);
    EXPECT_EQ(census.Count(Section::BandTypes, "btMasterData"), 8);
    EXPECT_EQ(census.Count(Section::BandTypes, "btGroupHeader"), 1);
    EXPECT_EQ(census.Count(Section::Functions, "SUM"), 6);
    EXPECT_EQ(census.Count(Section::Functions, "COUNT"), 2);
    EXPECT_EQ(census.Count(Section::Functions, "FORMATDATETIME"), 1);
    EXPECT_EQ(census.Count(Section::Variables, "TOTALPAGES"), 3);
    EXPECT_EQ(census.Count(Section::Variables, "IVA"), 1);
    // The band named as SUM's and COUNT's second argument reads as a name.
    EXPECT_EQ(census.Count(Section::Variables, "MasterData1"), 5);
    EXPECT_EQ(census.Count(Section::DataSources, "LinLineas"), 7);
    // The key is a composed text: the raw format number, its reading in Spanish and the format
    // string. A change in any of the three makes this count come out different from 1.
    EXPECT_EQ(census.Count(Section::Formats, "67371052 (lógico, tipo 4, 0 decimales, separador \",\") \"No;Sí\""), 1);
    EXPECT_EQ(census.Count(Section::Barcodes, "bcCodeEAN13"), 1);
    EXPECT_EQ(census.Count(Section::Pictures, "png"), 1);
    // basic_list has empty Script elements, which the command test below fills in, so this also
    // shows that an empty script is not counted as one.
    EXPECT_TRUE(census.Scripts().empty());
    EXPECT_TRUE(census.Unreadable().empty());
    EXPECT_TRUE(census.BadExpressions().empty());
    EXPECT_TRUE(census.Counts(Section::Unhonoured).empty());
}

// What the engine would warn about, counted by setting whatever object uses it.
TEST(DesignCensus, CountsTheSettingsTheEngineDoesNotHonour) {
    std::string design = ReadFile(ReferenceDesigns() / "basic_list" / "design.xml");
    const std::string unjustified = "<Justify Value=\"False\"/>";
    // Each pass finds the first setting still unjustified, because the one just replaced no longer
    // matches. Two different settings of the same design are turned on.
    for (int memo = 0; memo < 2; ++memo)
        design.replace(design.find(unjustified), unjustified.size(), "<Justify Value=\"True\"/>");
    DesignCensus census;
    census.AddDesign("uno", design);
    census.AddDesign("otro", design);
    // Two settings in each of two designs make four, yet the count is 2: a design adds one for a
    // warning however often it repeats it. Comparing the whole map also rules out any other
    // warning.
    EXPECT_EQ(census.Counts(Section::Unhonoured),
              (std::map<std::string, int>{{"el texto justificado se imprime alineado a la izquierda", 2}}));
    std::ostringstream listing;
    census.Write(listing);
    EXPECT_NE(listing.str().find("Ajustes que no se aplican:\n  el texto justificado se imprime alineado a la "
                                 "izquierda: 2\n"),
              std::string::npos)
        << listing.str();
}

class DesignCensusCommand : public SchemaFixture {
protected:
    DesignCensusCommand() : SchemaFixture(FbAccess::Embedded) {}

    // The design goes in as bytes taken from the string's full length, so the NUL characters of
    // the ANTIGUO row reach the database too.
    void StoreReport(const std::string& code, const std::string& type, const std::string& design) {
        Execute("insert into TPV_INFORME (CODIGO, TIPO, PLANTILLA) values (?, ?, ?)",
                {Variant(code), Variant(type), Variant::FromBytes(std::vector<uint8_t>(design.begin(), design.end()))});
    }
};

TEST_F(DesignCensusCommand, ListsTheDemoDatabasesDesignsAndFlagsScripts) {
    std::string scripted = ReadFile(ReferenceDesigns() / "basic_list" / "design.xml");
    const std::string emptyScript = "<Script Value=\"\"/>";
    // The search starts at Memo5's name and so takes the Script that follows it. If the name were
    // not there, the inner search would give npos and so would the outer one, which the assertion
    // below catches.
    const std::size_t memoScript = scripted.find(emptyScript, scripted.find("<Name Value=\"Memo5\"/>"));
    ASSERT_NE(memoScript, std::string::npos);
    // The memo's script is replaced before the other one, because an earlier replacement in the
    // text would shift the offset held in memoScript.
    scripted.replace(memoScript, emptyScript.size(), "<Script Value=\"if [LinDatos.&quot;CODIGO&quot;] = 1 then Visible := False;\"/>");
    // The first empty Script left is the one the listing calls "script del informe".
    scripted.replace(scripted.find(emptyScript), emptyScript.size(), "<Script Value=\"begin end\"/>");
    std::string barcode = ReadFile(HandWrittenDesigns() / "good" / "all_bands.xml");
    const std::string emptyMemo = "<Memo Value=\"\"/>";
    // Written in lower case on purpose: the listing must show it as CODIGOBARRA.
    barcode.replace(barcode.find(emptyMemo), emptyMemo.size(), "<Memo Value=\"codigobarra:[LinDatos.CIF],qr\"/>");
    StoreReport("CLIENTES", "INFORME_FR", scripted);
    StoreReport("PARAMS", "INFORME_FR", ReadFile(ReferenceDesigns() / "params_title" / "design.xml"));
    StoreReport("TODAS", "INFORME_FR", barcode);
    // The explicit length is 4 bytes plus the 9 letters of TfrReport, 13 in all. Without it the
    // string would end at the first NUL.
    StoreReport("ANTIGUO", "INFORME_FR", std::string("\x15\x00\x00\x00TfrReport", 13));
    StoreReport("OTRO", "OTRO_TIPO", "no es de este informe");

    std::ostringstream out;
    std::ostringstream err;
    const int status = report::RunCensusCommand({"-u", Login().User, file_.ConnectionString()}, out, err);
    // An unreadable design is listed, but does not make the command fail.
    EXPECT_EQ(status, 0) << err.str();
    const std::string listing = out.str();
    // The 5 designs are CLIENTES, PARAMS, TODAS, ANTIGUO and the demo's own, so the unreadable one
    // is part of the total.
    for (const char* line : {
             // Two scripts in one design; the demo's own document design is a
             // bare report: it counts, but holds no objects.
             "Diseños: 5 (ilegibles: 1, con scripts: 1)\n",
             "Clases de objeto:\n  TfrBandView: 18\n  TfrLineView: 1\n  TfrMemoView: 23\n  TfrPictureView: 1\n"
             "  TfrShapeView: 1\n",
             "  btGroupHeader: 1\n  btMasterData: 3\n",
             "  UPPERCASE: 2\n",
             "  IVA: 1\n",
             "  PAGE#: 2\n",
             "Fuentes de datos:\n  LinDatos: 14\n  LinParams: 5\n",
             "Imágenes:\n  png: 1\n",
             "Órdenes de imagen:\n  CODIGOBARRA: 1\n",
             "Diseños con scripts:\n  VW_TPV_INFORME_FR CLIENTES: script del informe\n"
             "  VW_TPV_INFORME_FR CLIENTES: script de Memo5\n",
             "Diseños ilegibles:\n  VW_TPV_INFORME_FR ANTIGUO: El diseño no es un texto XML: no empieza por \"<\".\n",
         }) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n--- in ---\n" << listing;
    }
    // Neither the code nor the type of the row with another TIPO may appear.
    EXPECT_EQ(listing.find("OTRO"), std::string::npos);
}

// A plain TEST needs a suite name of its own, since GoogleTest does not let it share one with the
// TEST_F above.
TEST(DesignCensusCommandArguments, RefusesWrongArgumentsAndReportsAnUnreadableDatabase) {
    std::ostringstream out;
    std::ostringstream err;
    // Wrong usage returns 2 and a database that cannot be read returns 1, so a caller can tell
    // them apart.
    EXPECT_EQ(report::RunCensusCommand({}, out, err), 2);
    EXPECT_EQ(err.str(), "Uso: zorreportcensus [-u usuario] [-p contraseña] <base de datos>\n");
    // Emptied so that the next message starts at position 0, where the prefix check looks for it.
    err.str("");
    EXPECT_EQ(report::RunCensusCommand({"/no/existe/base.fdb"}, out, err), 1);
    // Only the start is compared; the reason after the colon is left open.
    EXPECT_EQ(err.str().rfind("No se pueden leer los diseños de /no/existe/base.fdb: ", 0), 0u) << err.str();
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace zor::test

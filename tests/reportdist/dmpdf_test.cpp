// The company module of the program and its report-engine flag on a real
// database: what is cached and what is read again, the write that the
// cache only follows once committed, the class check of the main module,
// and the options with their certificates text.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database/zordb.h"
#include "database/zorquery.h"
#include "reportdist/unitdmpdf.h"
#include "reportdist/unitdmprincipalpdf.h"
#include "reportdist/unitoptionpdf.h"
#include "tests/framework/dmfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

class DMPdfTest : public DataModule {
protected:
    std::unique_ptr<TDMPrincipalPdf> CrearPrincipalPdf() { return CrearDMPrincipal<TDMPrincipalPdf>(Entorno()); }
    static TDMPdf& Modulo(TDMPrincipalPdf& principal) { return *dynamic_cast<TDMPdf*>(principal.DM(0)); }

    // The rows of Z_DATABASE the module's connection has read so far, as
    // the server's monitoring tables count them.
    std::string Lecturas(TDMPdf& dm) {
        TZorQuery* query = dm.Sesion()->DefaultROQuery();
        query->SetSQL("select CURRENT_CONNECTION from RDB$DATABASE");
        query->ExecQuery();
        const std::string conexion = query->Fields(0).AsString();
        query->Close();
        return Value(
            "select coalesce(sum(R.MON$RECORD_SEQ_READS), 0) from MON$ATTACHMENTS A "
            "join MON$TABLE_STATS T on T.MON$STAT_ID = A.MON$STAT_ID "
            "join MON$RECORD_STATS R on R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
            "where trim(T.MON$TABLE_NAME) = 'Z_DATABASE' and A.MON$ATTACHMENT_ID = " +
            conexion);
    }
};

// Each call that reads is one read of the row: a NULL value is read on
// every call, "S" once for the module's life.
TEST_F(DMPdfTest, ReadsCountedByTheServer) {
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = null");
    auto principal = CrearPrincipalPdf();
    TDMPdf& dm = Modulo(*principal);
    const int antes = std::stoi(Lecturas(dm));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(dm.GetUsarFPReport());
    EXPECT_EQ(std::stoi(Lecturas(dm)) - antes, 3) << "NULL: read again every time";
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = 'S'");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dm.GetUsarFPReport());
    EXPECT_EQ(std::stoi(Lecturas(dm)) - antes, 4) << "\"S\": read once";
}

TEST_F(DMPdfTest, FlagIsReadOnceUnlessEmpty) {
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = null");
    auto principal = CrearPrincipalPdf();
    TDMPdf& dm = Modulo(*principal);
    // Empty: read again on every call.
    EXPECT_FALSE(dm.GetUsarFPReport());
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = 'S'");
    EXPECT_TRUE(dm.GetUsarFPReport());
    // "S" is kept for the module's life.
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = 'N'");
    EXPECT_TRUE(dm.GetUsarFPReport());
    EXPECT_EQ(dm.UsarFPReportCache(), "S");
}

TEST_F(DMPdfTest, NoRowReadsFalseEveryTime) {
    Execute("delete from Z_DATABASE");
    auto principal = CrearPrincipalPdf();
    TDMPdf& dm = Modulo(*principal);
    EXPECT_FALSE(dm.GetUsarFPReport());
    EXPECT_EQ(dm.UsarFPReportCache(), "");
    EXPECT_FALSE(dm.GetUsarFPReport());
}

TEST_F(DMPdfTest, SetWritesEveryRowAndSkipsWhatTheCacheHolds) {
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = 'S'");
    auto principal = CrearPrincipalPdf();
    TDMPdf& dm = Modulo(*principal);
    // Not yet read: written even though the database holds it.
    dm.SetUsarFPReport(true);
    EXPECT_EQ(dm.UsarFPReportCache(), "S");
    dm.SetUsarFPReport(false);
    EXPECT_EQ(Value("select SS_USAR_FP_REPORT from Z_DATABASE rows 1"), "N");
    EXPECT_FALSE(dm.GetUsarFPReport());
}

// A refused update leaves the cache with what the database still holds.
TEST_F(DMPdfTest, FailedUpdateKeepsTheCachedValue) {
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = 'N'");
    auto principal = CrearPrincipalPdf();
    TDMPdf& dm = Modulo(*principal);
    EXPECT_FALSE(dm.GetUsarFPReport());
    Execute("CREATE EXCEPTION E_PRUEBA_FLAG 'no se puede'");
    Execute("CREATE TRIGGER T_PRUEBA_FLAG FOR Z_DATABASE BEFORE UPDATE AS BEGIN EXCEPTION E_PRUEBA_FLAG; END");
    EXPECT_ANY_THROW(dm.SetUsarFPReport(true));
    EXPECT_EQ(dm.UsarFPReportCache(), "N");
    EXPECT_FALSE(dm.GetUsarFPReport());
    EXPECT_EQ(Value("select SS_USAR_FP_REPORT from Z_DATABASE rows 1"), "N");
}

TEST_F(DMPdfTest, ModuleOfAnotherClassIsRefused) {
    std::string error;
    try {
        CrearDMPrincipal<TDMPrincipalPdf>(Entorno(), TDMPrincipal::TAbrirBD{}, nullptr,
                                          [](TDMPrincipal& owner) -> TDM* { return new TDM(&owner); });
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "El datamodule en la posición 0 no es de tipo TDMPdf.");
}

TEST(OpcionesPdf, CertificadosRoundTripAndSectionClass) {
    TempDir folder;
    const std::string file = (folder / "zorvopdf.xml").string();
    {
        auto opciones = TZorOption::CreateRoot<TZorAppOptPdf>("CONFIG", "zorvopdf", &TZorAppOptPdf::StaticClass(), ".spx");
        EXPECT_EQ(opciones->BASE_DE_DATOS().Class().name, "TZorAppOptBDPdf");
        opciones->GetBaseDeDatosPdf().Certificados = "AUT;FIRMA";
        opciones->GetBaseDeDatosPdf().Usuario = "ZORVO";
        opciones->SaveXML(file);
    }
    EXPECT_NE(ReadFile(file).find("Certificados=\"AUT;FIRMA\""), std::string::npos) << ReadFile(file);
    auto leidas = TZorOption::CreateRoot<TZorAppOptPdf>("CONFIG", "zorvopdf", &TZorAppOptPdf::StaticClass(), ".spx");
    leidas->LoadXML(file);
    EXPECT_EQ(leidas->GetBaseDeDatosPdf().Certificados, "AUT;FIRMA");
    EXPECT_EQ(leidas->GetBaseDeDatosPdf().Usuario, "ZORVO");
    // The framework's own options class keeps its plain section.
    auto marco = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvopdf", &TZorAppOpt::StaticClass(), ".spx");
    EXPECT_EQ(marco->BASE_DE_DATOS().Class().name, "TZorAppOptBaseDeDatos");
}

}  // namespace
}  // namespace zor::test

// A document's report without its form: which design CargarInforme loads
// or refuses, and the data sources a design names that the nightly
// processor does not provide.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/exception.h"
#include "platform/report/designedit.h"
#include "platform/report/reporterror.h"
#include "reportdist/informedocumento.h"

namespace zor::test {
namespace {

std::string MensajeDe(const std::optional<std::string>& diseno, bool usarFPReport) {
    try {
        CargarInforme(true, diseno, usarFPReport);
    } catch (const Exception& error) {
        return error.Message();
    }
    return "";
}

TEST(CargarInforme, RefusesWhatTheSecondEngineWouldNeed) {
    EXPECT_EQ(MensajeDe(std::nullopt, true), kCambioAFPReport1);
    EXPECT_EQ(MensajeDe(std::string(""), true), kCambioAFPReport3);
    // Not XML: another engine's design, whatever the database chose.
    for (bool usarFPReport : {false, true}) {
        EXPECT_EQ(MensajeDe(std::string("{\"Report\":{}}"), usarFPReport), kCambioAFPReport2);
        EXPECT_EQ(MensajeDe(std::string(" <CONFIG/>"), usarFPReport), kCambioAFPReport2);
    }
    EXPECT_EQ(std::string(kCambioAFPReport2),
              "ZorvoPdf error interno: Cambio a FPReport (2). Mande una copia de la pantalla a "
              "Zorvo, por favor.");
}

TEST(CargarInforme, NoDocumentLoadsNothing) {
    EXPECT_FALSE(CargarInforme(false, std::string("<CONFIG/>"), true).has_value());
}

TEST(CargarInforme, LoadsTheDocumentsOwnDesign) {
    report::ReportDesign stored = report::NewDesign();
    stored.SetTitle("Albarán");
    const std::string text = stored.ToText();
    for (bool usarFPReport : {false, true}) {
        std::optional<InformeDocumento> informe = CargarInforme(true, text, usarFPReport);
        ASSERT_TRUE(informe);
        EXPECT_FALSE(informe->vacio);
        EXPECT_EQ(informe->diseno.Title(), "Albarán");
        EXPECT_EQ(informe->diseno.ToText(), text);
    }
    EXPECT_THROW(CargarInforme(true, std::string("<CONFIG><LazReport>"), false),
                 report::EDesignError);
}

// Without a design the document starts blank, never from the design another
// document left in the form.
TEST(CargarInforme, WithoutDesignStartsBlank) {
    for (const std::optional<std::string>& diseno :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        std::optional<InformeDocumento> informe = CargarInforme(true, diseno, false);
        ASSERT_TRUE(informe);
        EXPECT_TRUE(informe->vacio);
        ASSERT_EQ(informe->diseno.Pages().size(), 1u);
        EXPECT_TRUE(informe->diseno.Pages()[0].Objects().empty());
    }
}

TEST(FuentesDeDatosNoAccesibles, Table) {
    struct Case {
        const char* diseno;
        const char* fuentes;
    };
    const Case cases[] = {
        {"[LinDatos.A] [X.B] [X.C] [Y Z.D]", "X,\"Y Z\""},
        {"[LinDatos.A] [LinParams.B]", ""},
        {"[lindatos.A] [LINPARAMS.B]", "lindatos,LINPARAMS"},  // exact case
        {"[PAGE#] [DATE] [X]", ""},                            // no point: no source
        {"[A\"B.C]", "\"A\"\"B\""},
        {"[A,B.C] [Tab\tX.Y]", "\"A,B\",\"Tab\tX\""},
        {"[Otra.\"CAMPO\"] [Otra.X] [Z.Y] [Otra.W]", "Otra,Z"},
        {"<Memo Value=\"[LinDatos.&quot;NOMBRE&quot;] [Cli.&quot;NIF&quot;]&#xA;\"/>", "Cli"},
        {"[X.B", ""},  // never closed
        {"] [X.B] [", "X"},
        {"[a[b.c]", "a[b"},  // the first bracket runs to the first close
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuentesDeDatosNoAccesibles(c.diseno), c.fuentes) << c.diseno;
}

}  // namespace
}  // namespace zor::test

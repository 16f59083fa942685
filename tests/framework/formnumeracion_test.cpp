// The numbering series form on the demo company's database: the counters
// of the current company and simulation mode only, filtered to the
// header's table once the header has rows; a new counter takes the
// company, the mode and the header's table.

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/admin/unitformnumeracion.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class FormNumeracionTest : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        RegistrarFormNumeracion();
    }
    // Counters of another company (not this database's) and of the test
    // mode, which the form never shows.
    void PrepararBase() override {
        Execute("insert into XJ4_NUMERACION_CONTADOR (COD_EMPRESA, TABLA, RECTIFICATIVO, ANNO, MES, SIMULACION, "
                "NUMERO) values ('OTRA', 'SS_LOTE', 'N', 0, 0, 1, 50)");
        Execute("insert into XJ4_NUMERACION_CONTADOR (COD_EMPRESA, TABLA, RECTIFICATIVO, ANNO, MES, SIMULACION, "
                "NUMERO) values ('DEMO', 'SS_LOTE', 'N', 0, 0, 3, 60)");
        Execute("insert into XJ4_NUMERACION_CONTADOR (COD_EMPRESA, TABLA, RECTIFICATIVO, ANNO, MES, SIMULACION, "
                "NUMERO) values ('DEMO', 'SS_LOTE', 'N', 2026, 1, 1, 7)");
    }

    TFormNumeracion* AbrirNumeracion(const std::string& params) {
        auto* form = Abrir<TFormNumeracion>("TFormNumeracion", params);
        if (form != nullptr) {
            // Once the form is made it shows the list; the record view, as
            // Enter on the list gives it.
            QTest::qWait(400);
            form->SetModoLista(false);
            QTest::qWait(400);
        }
        return form;
    }

    // The counters shown, as "TABLA ANNO/MES NUMERO".
    static std::vector<std::string> Contadores(TFormNumeracion& form) {
        std::vector<std::string> result;
        DataSet& lin = form.Lin;
        for (lin.First(); !lin.Eof(); lin.Next())
            result.push_back(lin.FieldByName("TABLA").AsString() + " " + lin.FieldByName("ANNO").AsString() + "/" +
                             lin.FieldByName("MES").AsString() + " " + lin.FieldByName("NUMERO").AsString());
        return result;
    }
};

TEST_F(FormNumeracionTest, OpenedForATableShowsItsCounters) {
    TFormNumeracion* form = AbrirNumeracion("TABLA=SS_LOTE");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cab.RowCount(), 1);
    EXPECT_EQ(form->Cab.FieldByName("TABLA").AsString(), "SS_LOTE");
    EXPECT_EQ(Contadores(*form), (std::vector<std::string>{"SS_LOTE 0/0 3", "SS_LOTE 2026/1 7"}));
    EXPECT_FALSE(form->Lin.FieldByName("SIMULACION").Visible);
    EXPECT_FALSE(form->Lin.FieldByName("COD_EMPRESA").Visible);
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormNumeracionTest, TheLinesFollowTheHeader) {
    TFormNumeracion* form = AbrirNumeracion("");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Cab.RowCount(), 3);
    EXPECT_EQ(form->Cab.FieldByName("TABLA").AsString(), "SS_LISTA_DEST");
    EXPECT_EQ(Contadores(*form), (std::vector<std::string>{"SS_LISTA_DEST 0/0 2"}));
    form->Cab.Last();
    QTest::qWait(400);
    EXPECT_EQ(Contadores(*form), (std::vector<std::string>{"SS_PLAN_CAB 0/0 2"}));
}

TEST_F(FormNumeracionTest, WithoutHeaderRowsEveryCounterOfTheCompanyAndMode) {
    Execute("delete from XJ4_NUMERACION_TABLAS");
    TFormNumeracion* form = AbrirNumeracion("");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Cab.IsEmpty());
    std::vector<std::string> contadores = Contadores(*form);
    std::sort(contadores.begin(), contadores.end());
    EXPECT_EQ(contadores, (std::vector<std::string>{"SS_LISTA_DEST 0/0 2", "SS_LOTE 0/0 3", "SS_LOTE 2026/1 7",
                                                    "SS_PLAN_CAB 0/0 2"}));
}

TEST_F(FormNumeracionTest, ANewCounterTakesCompanyModeAndTable) {
    TFormNumeracion* form = AbrirNumeracion("TABLA=SS_LOTE");
    ASSERT_NE(form, nullptr);
    const std::string simulacion = std::to_string(Modulo().Simulacion());
    // The record is completed when it is posted.
    form->Lin.Insert();
    form->Lin.FieldByName("RECTIFICATIVO").SetAsString("N");
    form->Lin.FieldByName("ANNO").SetAsInteger(2027);
    form->Lin.FieldByName("MES").SetAsInteger(0);
    form->Lin.FieldByName("NUMERO").SetAsInteger(12);
    form->Lin.Post();
    EXPECT_EQ(Rows("select COD_EMPRESA, TABLA, SIMULACION, NUMERO from XJ4_NUMERACION_CONTADOR where ANNO = 2027"),
              (std::vector<Row>{{"DEMO", "SS_LOTE", simulacion, "12"}}));
    // A table the user types stays.
    form->Lin.Insert();
    form->Lin.FieldByName("TABLA").SetAsString("SS_PLAN_CAB");
    form->Lin.FieldByName("RECTIFICATIVO").SetAsString("N");
    form->Lin.FieldByName("ANNO").SetAsInteger(2028);
    form->Lin.FieldByName("MES").SetAsInteger(0);
    form->Lin.FieldByName("NUMERO").SetAsInteger(1);
    form->Lin.Post();
    EXPECT_EQ(Rows("select COD_EMPRESA, TABLA, SIMULACION from XJ4_NUMERACION_CONTADOR where ANNO = 2028"),
              (std::vector<Row>{{"DEMO", "SS_PLAN_CAB", simulacion}}));
}

}  // namespace
}  // namespace zor::test

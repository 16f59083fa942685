// Line numbers of the dictionary-driven dataset: numbered in memory, the
// mean of the neighbours for an inserted line, and the number given at post.

#include "database/zoribdataset.h"

#include <gtest/gtest.h>

#include "platform/data/fields.h"
#include "tests/database/dicdatasetfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

TEST_F(DicDataSet, LinesNumberedInMemoryAndInsertedLineTakesTheMean) {
    Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('1', 20000)");
    TZorIBDataSet lines;
    BindPlanLines(lines);
    lines.OnNewRecord = [](DataSet& dataSet) { dataSet.FieldByName("COD_PLAN").SetAsString("1"); };
    lines.Open();
    // NUM_LINEA is a numbering domain: the counter column, posted at once.
    EXPECT_EQ(lines.CampoInc, "NRO_LINEA");
    EXPECT_TRUE(lines.ClaveAuto);
    lines.Last();
    lines.Insert();  // after 20000
    EXPECT_EQ(lines.CampoIncValor(), "30000");
    lines.First();
    lines.Next();  // 20000
    lines.InsercionManual = true;
    lines.Insert();  // between 10000 and 20000
    EXPECT_EQ(lines.CampoIncValor(), "15000");
    EXPECT_FALSE(lines.InsercionManual);
    EXPECT_EQ(Value("select list(NRO_LINEA, ',') from (select NRO_LINEA from SS_PLAN_LIN where "
                    "COD_PLAN = '1' order by NRO_LINEA)"),
              "10000,15000,20000,30000");
}

TEST_F(DicDataSet, NumberAfterTheLargestLineDoesNotWrap) {
    Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('1', 2147483000)");
    TZorIBDataSet lines;
    BindPlanLines(lines);
    lines.OnNewRecord = [](DataSet& dataSet) { dataSet.FieldByName("COD_PLAN").SetAsString("1"); };
    lines.Open();
    lines.Last();
    const int before = lines.RecordCount();
    // Past what the column holds: refused, not wrapped to a negative number.
    EXPECT_EQ(MessageOf([&] { lines.Append(); }),
              "'2147493000' no es un número entero válido para el campo 'Línea'.");
    EXPECT_EQ(lines.CampoIncValor(), "2147493000");
    EXPECT_EQ(lines.State(), DataSetState::Browse);
    EXPECT_EQ(lines.RecordCount(), before);
}

TEST(LineaIntermedia, HalfGoesToTheEvenNeighbour) {
    EXPECT_EQ(LineaIntermedia(0, 10000), 5000);
    EXPECT_EQ(LineaIntermedia(0, 20000), 10000);  // before a first line 0 (counted as 20000)
    EXPECT_EQ(LineaIntermedia(10000, 20000), 15000);
    EXPECT_EQ(LineaIntermedia(1, 2), 2);
    EXPECT_EQ(LineaIntermedia(2, 3), 2);
    EXPECT_EQ(TablaSinVista("VW_ARTICULOS"), "ARTICULOS");
    EXPECT_EQ(TablaSinVista("articulos_vw"), "articulos");
    EXPECT_EQ(TablaSinVista("ARTICULOS"), "ARTICULOS");
}

TEST_F(DicDataSet, LineNumberAtPostWhenTheUserSortedTheLines) {
    TZorIBDataSet lines;
    BindPlanLines(lines);
    lines.Open();
    lines.ClaveAuto = false;
    lines.UserSort = true;
    lines.Append();
    EXPECT_EQ(lines.CampoIncValor(), "lastVal:10000");
    EXPECT_TRUE(lines.FieldByName("NRO_LINEA").IsNull());
    try {
        lines.Post();  // the header key is still empty
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "No se puede averiguar ningún valor para NRO_LINEA: No se puede averiguar ningún "
                  "valor para "
                  "NRO_LINEA: No se ha inicializado la clave COD_PLAN");
    }
    lines.FieldByName("COD_PLAN").SetAsString("1");
    lines.Post();  // UT_GEN_NRO_LINEA numbers it after line 10000
    EXPECT_EQ(Value("select max(NRO_LINEA) from SS_PLAN_LIN where COD_PLAN = '1'"), "20000");
}

// A line inserted by hand whose numbering fails (another user holds the
// lines it must move) is still numbered as inserted by hand when posted
// again, between its neighbours, not after the last line.
TEST_F(DicDataSet, LineNumberingThatFailsKeepsTheLineInsertedByHand) {
    Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values ('1', 10001)");
    for (const char* param : {"nowait", "read_committed", "rec_version"})
        transaction_.Params().Add(param);
    TZorIBDataSet lines;
    BindPlanLines(lines);
    lines.Open();
    lines.ClaveAuto = false;
    lines.UserSort = true;
    lines.Last();  // 10001: no room before it, so the lines from it move on
    lines.InsercionManual = true;
    lines.Insert();
    EXPECT_EQ(lines.CampoIncValor(), "lastVal:10001");
    lines.FieldByName("COD_PLAN").SetAsString("1");
    FbTransaction other;
    other.SetDefaultDatabase(&database_);
    for (const char* param : {"nowait", "read_committed", "rec_version"}) other.Params().Add(param);
    other.StartTransaction();
    FbStatement hold(&database_, &other);
    hold.SetSQL(
        "update SS_PLAN_LIN set NRO_LINEA = NRO_LINEA where COD_PLAN = '1' and NRO_LINEA = 10001");
    hold.ExecQuery();
    EXPECT_ANY_THROW(lines.Post());
    other.Rollback();
    lines.Post();
    EXPECT_EQ(Value("select list(NRO_LINEA, ',') from (select NRO_LINEA from SS_PLAN_LIN where "
                    "COD_PLAN = '1' order by NRO_LINEA)"),
              "10000,15000,20001");
}

// The header keys reach the numbering procedure's condition in quotes when
// their names need them.
TEST_F(DicDataSet, LineNumberAtPostWithAHeaderKeyWhoseNameNeedsQuotes) {
    Execute("create table \"Lineas\" (\"Serie\" varchar(10) not null, NRO_LINEA NUM_LINEA not null, "
            "primary key (\"Serie\", NRO_LINEA))");
    Execute("insert into \"Lineas\" values ('A', 10000)");
    Execute("insert into \"Lineas\" values ('B', 50000)");
    TZorIBDataSet lines;
    Bind(lines, "select * from \"Lineas\" where \"Serie\" = 'A' order by NRO_LINEA");
    lines.InsertSQL = "insert into \"Lineas\" (\"Serie\", NRO_LINEA) values (:\"Serie\", :NRO_LINEA)";
    lines.Open();
    lines.ClaveAuto = false;
    lines.UserSort = true;
    lines.Append();
    EXPECT_EQ(lines.CampoIncValor(), "lastVal:10000");
    lines.FieldByName("Serie").SetAsString("A");
    lines.Post();
    EXPECT_EQ(Value("select max(NRO_LINEA) from \"Lineas\" where \"Serie\" = 'A'"), "20000");
}

}  // namespace
}  // namespace zor::test

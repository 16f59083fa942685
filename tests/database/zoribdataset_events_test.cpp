// The dictionary-driven dataset's smaller duties on the demo database: the
// copy of its settings, the protection checked again when its condition
// changes, what a refresh fires and commits, and labels taken from the data.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "database/zoribdataset.h"
#include "platform/data/fields.h"
#include "tests/database/dicdatasetfixture.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {
namespace {

using DicDataSetDuties = DicDataSet;

TEST(DicDataSetAssign, KeepsCommitOnPost) {
    TZorIBDataSet source;
    source.CommitOnPost = false;
    source.DelayPost = true;
    TZorIBDataSet copy;
    copy.Assign(source);
    EXPECT_FALSE(copy.CommitOnPost);
    EXPECT_TRUE(copy.DelayPost);
}

// The protection of a field with a condition is evaluated again when the
// dataset's condition changes, not only on a scroll.
TEST_F(DicDataSetDuties, SettingTheFieldConditionChecksTheProtectionAgain) {
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, LECTURA, ESCRITURA, "
        "CONDICION) values ('SS_LOTE', 'NOMBRE', 'PUBLIC', 'S', 'N', 'CODIGO = ''1''')");
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
    lotes.Open();
    ASSERT_EQ(lotes.FieldByName("CODIGO").AsString(), "1");
    EXPECT_TRUE(lotes.FieldByName("NOMBRE").ReadOnly);
    lotes.FieldByName("NOMBRE").ReadOnly = false;
    lotes.SetCondicionCampo("CODIGO");
    EXPECT_TRUE(lotes.FieldByName("NOMBRE").ReadOnly);
    lotes.Next();
    EXPECT_FALSE(lotes.FieldByName("NOMBRE").ReadOnly);
}

// A refresh is a scroll to the forms (their handlers of the current record
// run), and it settles the work done so far.
TEST_F(DicDataSetDuties, ARefreshFiresAfterScrollAndCommitsRetaining) {
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
    lotes.Open();
    int scrolls = 0;
    int refreshes = 0;
    lotes.AfterScroll = [&](DataSet&) { ++scrolls; };
    lotes.AfterRefresh = [&](DataSet&) { ++refreshes; };
    // Work of the same transaction that only a commit makes visible.
    FbStatement write(&database_, &transaction_);
    write.SetSQL("update SS_LOTE set NOMBRE = 'renombrado' where CODIGO = '3'");
    write.ExecQuery();
    lotes.Refresh();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(refreshes, 0);
    FbDatabase other;
    Connect(other);
    EXPECT_EQ(RowsOn(other, "select NOMBRE from SS_LOTE where CODIGO = '3'"),
              (std::vector<Row>{{"renombrado"}}));
    EXPECT_TRUE(transaction_.Active()) << "committed retaining";
}

// The field that caused a post re-reads the record only when its
// dictionary does not say otherwise; the field is forgotten after the post.
TEST_F(DicDataSetDuties, CampoCausanteRefreshesOnlyWhenItsDictionarySaysSo) {
    // Whether the post showed the row as stored: the date the trigger sets
    // at each update is read back. The date is emptied first (a process's
    // update, which the trigger leaves alone), so two posts in the same
    // second still tell apart.
    auto postName = [&](const char* name) {
        Execute("update SS_LOTE set FECHA_MODIFICAR = null, TRG_OFF = 'S' where CODIGO = '2'");
        TZorIBDataSet lote;
        Bind(lote, "select CODIGO, NOMBRE, FECHA_MODIFICAR from SS_LOTE where CODIGO = '2'");
        lote.ModifySQL = "update SS_LOTE set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO";
        lote.RefreshSQL = "select CODIGO, NOMBRE, FECHA_MODIFICAR from SS_LOTE where CODIGO = :CODIGO";
        lote.Open();
        const std::string before = lote.FieldByName("FECHA_MODIFICAR").AsString();
        lote.Edit();
        lote.FieldByName("NOMBRE").SetAsString(name);
        lote.CampoCausante = "NOMBRE";
        lote.Post();
        EXPECT_EQ(lote.CampoCausante, "");
        return lote.FieldByName("FECHA_MODIFICAR").AsString() != before;
    };
    ASSERT_EQ(Value("select FECHA_MODIFICAR from SS_LOTE where CODIGO = '2'"), "<null>");
    // Only a field marked "N" keeps the row as typed.
    for (const auto& [marca, releido] : {std::pair<const char*, bool>{"'N'", false}, {"null", true}, {"'S'", true}}) {
        Execute(std::string("update Z_DIC_CAMPOS set REFRESCAR = ") + marca +
                " where NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'NOMBRE'");
        // The dictionary read afresh, as by a program started now.
        if (transaction_.Active()) transaction_.Commit();
        ResetLeeDicIntCache();
        EXPECT_EQ(postName(marca), releido) << "REFRESCAR " << marca;
    }
}

// A field whose dictionary names a label column takes that column's text
// as its label once the dataset has a record.
TEST_F(DicDataSetDuties, LabelsTakenFromTheData) {
    Execute(
        "update Z_DIC_CAMPOS set CAMPO_ETIQUETA = 'ETIQUETA' where NOMBRE_TABLA = 'SS_LOTE' and "
        "NOMBRE_CAMPO = 'NOMBRE'");
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE, 'Nombre del lote ' || CODIGO as ETIQUETA from SS_LOTE "
                "order by CODIGO");
    lotes.Open();
    EXPECT_EQ(lotes.FieldByName("NOMBRE").DisplayLabel(), "Nombre del lote 1");
    EXPECT_FALSE(lotes.ComprobarEtiqueta) << "once";
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayLabel(), "Código");
}

}  // namespace
}  // namespace zor::test

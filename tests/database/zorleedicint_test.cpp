// The dictionary reader on company databases: the extended settings read
// through the table-wide procedure when the database has it, else through
// z_get_dic_campos_ext column by column, with the same dictionary.

#include "database/zorleedicint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "tests/database/schemafixture.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {
namespace {

// Every test turns a data set's dictionary into a list of strings and compares the lists.
// database_ comes from the base fixture and still has the table-wide procedure; a second database
// made by MakeForeignDatabase lacks it.
class DicReader : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        // The reader's cache outlives a single test, so it is emptied before a test body runs;
        // otherwise settings read earlier could answer for rows the test has just changed.
        ResetLeeDicIntCache();
    }

    // What the extended settings decide of the dictionary of a select, one
    // line per entry.
    static std::vector<std::string> ExtendedFacts(FbDatabase& database, const std::string& select,
                                                  const std::string& owner = "") {
        // Declared before the data set, so it is destroyed after it: the data set must not outlive
        // the transaction it points to.
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        TZorIBDataSet dataSet;
        dataSet.SetDatabase(&database);
        dataSet.SetTransaction(&transaction);
        dataSet.SetSelectSQL(select);
        // The owner has to be set before Open, since the dictionary is ready once Open returns and
        // the form settings it takes in depend on this name.
        dataSet.OwnerName = owner;
        dataSet.Open();
        const TDicInterno& dic = *dataSet.Dic();
        // These three lines have fixed positions: the tests read them as front(), [1] and [2]. A
        // new general fact belongs after them, or those indexes must change as well.
        std::vector<std::string> facts{
            "system filter: " + dic.FiltroDelSistema, "select: " + dic.SelectSQL,
            "menus: " + (dic.MenusAdicionales() ? dic.MenusAdicionales()->Text() : "none")};
        for (int i = 0; i < dic.Count(); ++i) {
            const TCampo& entry = dic.GetCampo(i);
            // Empty parts keep their bars, so the position tells which setting is meant. For
            // example, "NOMBRE|Nombre|Ventas||G1" has the default filter Ventas, no system filter
            // and the consolidation group G1.
            facts.push_back(entry.Campo() + "|" + entry.Etiqueta + "|" + entry.FiltroPorDefecto +
                            "|" + entry.FiltroDelSistema + "|" + entry.AgrupConsolidacion);
        }
        return facts;
    }

    // A second company database, as another program left it: without the
    // table-wide procedure of the extended settings.
    void MakeForeignDatabase(FbTestDatabase& file, FbDatabase& database) {
        // The path must be free before the database is created there.
        std::filesystem::remove(file.FilePath());
        {
            EngineAllocationsKept engine;
            CreateZorDatabase(file.ConnectionString(), Login(), true);
        }
        database.SetDatabaseName(file.ConnectionString());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=" + Login().User);
        database.AddParam("password=" + Login().Password);
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
        // Dropping the procedure from a complete schema leaves the two databases alike in
        // everything else, so a difference in the facts can be put down to the way the reader
        // fetched them.
        RowsOn(database, "drop procedure Z_GET_DIC_CAMPOS_EXT_TABLA");
    }

    // Has to be run on both databases before their facts are compared. The value '<>X' also serves
    // as the mark that the first test looks for in the system filter.
    static void SetFilters(FbDatabase& database) {
        RowsOn(database,
               "update Z_DIC_CAMPOS set FILTRO_DEL_SISTEMA = '<>X', FILTRO_POR_DEFECTO = 'A' "
               "where NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'NOMBRE'");
    }
};

TEST_F(DicReader, DatabaseWithoutTheTableWideProcedureGivesTheSameDictionary) {
    SetFilters(database_);
    FbTestDatabase foreignFile;
    FbDatabase foreign;
    MakeForeignDatabase(foreignFile, foreign);
    SetFilters(foreign);
    // The join brings in two columns called NOMBRE, one of them under the alias TAREA, so the
    // settings must be matched to the right table in both ways of reading.
    for (const char* select : {"select * from SS_LOTE",
                               "select l.CODIGO, l.NOMBRE, t.NOMBRE as TAREA from SS_LOTE l "
                               "join SS_TAREA t on t.COD_LOTE = l.CODIGO"}) {
        const std::vector<std::string> own = ExtendedFacts(database_, select);
        const std::vector<std::string> other = ExtendedFacts(foreign, select);
        EXPECT_EQ(other, own) << select;
        // Equality alone would also hold for two dictionaries that both missed the settings.
        // Finding "<>" in the first fact shows that the stored '<>X' did arrive.
        EXPECT_NE(own.front().find("<>"), std::string::npos) << select;
    }
    // Asked once per attachment: a second read on the same connection
    // sends no more statements than the first one after it.
    ExtendedFacts(foreign, "select * from SS_LOTE");
    const int settled = LeeDicIntStatementCount();
    ExtendedFacts(foreign, "select * from SS_LOTE");
    EXPECT_EQ(LeeDicIntStatementCount(), settled);
}

TEST_F(DicReader, ExtendedSettingsOfTheFormReachTheDictionaryOnBothKindsOfDatabase) {
    // Stores settings at two levels for the same form: the select and the menu for the table, the
    // group and the default filter for one of its fields. Both databases get identical rows.
    auto store = [](FbDatabase& database) {
        RowsOn(database,
               "insert into Z_DIC_TABLAS_EXT (NOMBRE_TABLA, COD_FORM, SELECT_SQL, MENU_ADICIONAL) "
               "values ('SS_TAREA', 'FTAREAS', 'select * from SS_TAREA', "
               "'Tarea\\Ver=select 1 as UNO from rdb$database')");
        RowsOn(database,
               "insert into Z_DIC_CAMPOS_EXT (NOMBRE_TABLA, NOMBRE_CAMPO, COD_FORM, "
               "COD_AGRUP_CONSOLIDACION, FILTRO_POR_DEFECTO) values ('SS_TAREA', 'NOMBRE', "
               "'FTAREAS', 'G1', 'Ventas')");
    };
    store(database_);
    FbTestDatabase foreignFile;
    FbDatabase foreign;
    MakeForeignDatabase(foreignFile, foreign);
    store(foreign);
    // The owner "fTareas_3" finds the rows stored under 'FTAREAS': neither the letter case nor the
    // ending "_3" stands in the way of the match.
    const std::vector<std::string> own = ExtendedFacts(database_, "select * from SS_TAREA", "fTareas_3");
    EXPECT_EQ(ExtendedFacts(foreign, "select * from SS_TAREA", "fTareas_3"), own);
    EXPECT_EQ(own[1], "select: select * from SS_TAREA");
    EXPECT_EQ(own[2], "menus: Tarea\\Ver=select 1 as UNO from rdb$database\n");
    EXPECT_NE(std::find(own.begin(), own.end(), "NOMBRE|Nombre|Ventas||G1"), own.end());
    // Another form sees none of them.
    const std::vector<std::string> other = ExtendedFacts(database_, "select * from SS_TAREA", "fOtro");
    // The field keeps its label for the other form, while the select, the menu, the default filter
    // and the group are back to empty.
    EXPECT_EQ(other[1], "select: ");
    EXPECT_EQ(other[2], "menus: none");
    EXPECT_NE(std::find(other.begin(), other.end(), "NOMBRE|Nombre|||"), other.end());
}

// Nothing is stored here, so the expected texts depend on the rows the fixture's database starts
// with. No owner is given either: these settings apply without a form.
TEST_F(DicReader, DemoCompanyShowsItsAdditionalMenuAndDefaultFilter) {
    EXPECT_EQ(ExtendedFacts(database_, "select * from SS_LOTE")[2],
              "menus: Lote\\Número de tareas=select count(*) as TAREAS from SS_TAREA where "
              "COD_LOTE = :CODIGO\n");
    const std::vector<std::string> results = ExtendedFacts(database_, "select * from SS_RESULTADO");
    EXPECT_NE(std::find(results.begin(), results.end(), "RESULTADO|Resultado|Error||"), results.end());
}

}  // namespace
}  // namespace zor::test

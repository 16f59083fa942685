// The data source's filters and sort on each kind of dataset (the same
// visible rows whether the server or the memory table does the work), the
// linked sources, the refusals, defaults from filters and posting when the
// focus leaves a field.

#include "database/zordatasource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zoribtable.h"
#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "foundation/zorvariables.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbquery.h"
#include "tests/database/schemafixture.h"
#include "tests/support/messageof.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using Codes = std::vector<std::string>;

const Row kTerceros[] = {
    {"CL", "430001", "Madrid"},
    {"CL", "430002", "Bilbao"},
    {"CL", "430003", "Castell\xC3\xB3n"},
    {"PR", "400001", "Valencia"},
};

void FillTerceros(TZorMemoryTable& table) {
    for (const char* name : {"TIPO", "CODIGO", "POBLACION"})
        table.GetFieldDefs().Add(name, FieldType::String, 40);
    table.Open();
    for (const Row& row : kTerceros) {
        table.Append();
        table.FieldByName("TIPO").SetAsString(row[0]);
        table.FieldByName("CODIGO").SetAsString(row[1]);
        table.FieldByName("POBLACION").SetAsString(row[2]);
        table.Post();
    }
}

Codes VisibleCodes(DataSet& dataSet) {
    Codes codes;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        codes.push_back(dataSet.FieldByName("CODIGO").AsString());
    return codes;
}

class DataSourceOnSchema : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        ClearVariables();
        transaction_.SetDefaultDatabase(&database_);
    }
    void TearDown() override { ClearVariables(); }
    void Bind(FbDataSet& dataSet, const std::string& select) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
        dataSet.SetSelectSQL(select);
    }
    void BindTable(TZorIBTable& table, const std::string& name) {
        table.SetDatabase(&database_);
        table.SetTransaction(&transaction_);
        table.SetTableName(name);
    }
    FbTransaction transaction_;
};

struct Filter {
    const char* field;
    const char* condition;
    bool ignoreCase;
};
struct Sort {
    const char* field;
    bool ascending;
};
struct KindCase {
    const char* shows;
    std::vector<Filter> filters;
    std::vector<Sort> sort;
    Codes codes;
};

const KindCase kKindCases[] = {
    {"a prefix, sorted by another column",
     {{"CODIGO", "43", false}},
     {{"POBLACION", true}},
     {"430002", "430003", "430001"}},
    {"two filters, descending",
     {{"TIPO", "=CL", false}, {"CODIGO", "<>430002", false}},
     {{"CODIGO", false}},
     {"430003", "430001"}},
    {"contains, ignoring case", {{"POBLACION", "?LL", true}}, {}, {"430003"}},
    {"no filter, two sort columns",
     {},
     {{"TIPO", true}, {"CODIGO", false}},
     {"430003", "430002", "430001", "400001"}},
};

TEST_F(DataSourceOnSchema, EveryKindOfDatasetShowsTheSameRows) {
    TZorIBDataSet dictionary;
    Bind(dictionary, "select TIPO, CODIGO, POBLACION from TERCERO");
    TZorIBTable table;
    BindTable(table, "TERCERO");
    TZorIBQuery dicQuery;
    Bind(dicQuery, "select TIPO, CODIGO, POBLACION from TERCERO order by CODIGO");
    FbQuery query;
    Bind(query, "select TIPO, CODIGO, POBLACION from TERCERO order by CODIGO");
    TZorMemoryTable memory;
    FillTerceros(memory);
    struct Kind {
        const char* name;
        DataSet& dataSet;
    };
    const Kind kinds[] = {{"TZorIBDataSet", dictionary},
                          {"TZorIBTable", table},
                          {"TZorIBQuery", dicQuery},
                          {"FbQuery", query},
                          {"TZorMemoryTable", memory}};
    for (const Kind& kind : kinds) {
        kind.dataSet.Open();
        TZorDataSource source;
        source.SetDataSet(&kind.dataSet);
        for (const KindCase& test : kKindCases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + test.shows);
            source.ClearFiltros();
            source.ClearOrden();
            for (const Filter& filter : test.filters)
                source.AddFiltro(filter.field, filter.condition, false, filter.ignoreCase);
            for (const Sort& sort : test.sort) source.SetOrden(sort.field, sort.ascending);
            EXPECT_EQ(VisibleCodes(kind.dataSet), test.codes);
        }
        source.ClearFiltros();
        source.ClearOrden();
        EXPECT_EQ(VisibleCodes(kind.dataSet).size(), std::size(kTerceros)) << kind.name;
    }
    // The memory table is back in the order its rows were added.
    EXPECT_EQ(VisibleCodes(memory), (Codes{"430001", "430002", "430003", "400001"}));
}

// A registered variable's name inside an e-mail address typed as a filter
// is part of the address; standing alone it is the variable.
TEST_F(DataSourceOnSchema, VariablesOnlyWhereTheyStandAsAWord) {
    SetVariable("PAPELERIA", "nada");
    SetVariable("TIPO", "PR");
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, CORREO_E from TERCERO");
    terceros.Open();
    TZorDataSource source;
    source.SetDataSet(&terceros);
    source.AddFiltro("CORREO_E", "ventas@papeleria");
    EXPECT_EQ(VisibleCodes(terceros), (Codes{"400001"}));
    source.ClearFiltros();
    source.AddFiltro("TIPO", "=@TIPO");
    EXPECT_EQ(VisibleCodes(terceros), (Codes{"400001"}));
}

// Every refusal reads the same to the user; the trace keeps the server's
// reason, and the dataset stays open on the filters it had.
TEST_F(DataSourceOnSchema, RefusedFilterTracesTheServersReason) {
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, POBLACION from TERCERO");
    terceros.Open();
    TZorDataSource source;
    source.SetDataSet(&terceros);
    source.AddFiltro("TIPO", "=PR");
    TraceCapture trace(tlError);
    EXPECT_EQ(MessageOf([&] { source.AddFiltro("NO_EXISTE", "5"); }), "Filtro incorrecto.");
    EXPECT_TRUE(trace.Contains("NO_EXISTE")) << trace.Text();
    EXPECT_TRUE(trace.Contains("Column unknown")) << trace.Text();
    EXPECT_TRUE(terceros.Active());
    EXPECT_EQ(VisibleCodes(terceros), (Codes{"400001"}));
}

TEST_F(DataSourceOnSchema, RefusedFilterAndSortAndFixedOrder) {
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, POBLACION from TERCERO");
    terceros.Open();
    TZorDataSource source;
    source.SetDataSet(&terceros);
    source.AddFiltro("TIPO", "=CL");
    EXPECT_EQ(VisibleCodes(terceros).size(), 3u);
    TZorIBDataSet others;
    Bind(others, "select TIPO, CODIGO, POBLACION from TERCERO");
    others.Open();
    TZorDataSource linked;
    linked.SetDataSet(&others);
    linked.SetLinkedSource(&source);
    // A field the server does not know: the rewrite is refused and the
    // filters set before it stay, applied, here and on the linked source.
    EXPECT_EQ(MessageOf([&] { source.AddFiltro("NO_EXISTE", "5"); }), "Filtro incorrecto.");
    EXPECT_EQ(source.Filtros().Count(), 1);
    EXPECT_EQ(source.GetFiltro("TIPO"), "=CL");
    EXPECT_TRUE(terceros.Active());
    EXPECT_EQ(VisibleCodes(terceros).size(), 3u);
    EXPECT_EQ(linked.Filtros().Count(), 1);
    EXPECT_EQ(linked.GetFiltro("TIPO"), "=CL");
    linked.SetLinkedSource(nullptr);

    EXPECT_EQ(MessageOf([&] { source.SetOrden("NO_EXISTE", true); }), "Ordenación incorrecta.");
    EXPECT_TRUE(terceros.Active());

    // A statement the SQL tokenizer cannot cut into its parts.
    FbQuery unreadable;
    Bind(unreadable, "select 1");
    TZorDataSource unreadableSource;
    unreadableSource.SetDataSet(&unreadable);
    EXPECT_EQ(MessageOf([&] {
                  unreadableSource.SetOrden("X", true);
              }).rfind("Error al analizar la instrucción. Por favor, notifique Zorvo.\r\n", 0),
              0u);

    TZorIBDataSet lines;
    Bind(lines, "select TIPO, CODIGO, POBLACION from TERCERO");
    lines.CampoInc = "CODIGO";
    lines.InsertSQL = "insert into TERCERO (TIPO, CODIGO) values (:TIPO, :CODIGO)";
    TZorDataSource linesSource;
    linesSource.SetDataSet(&lines);
    EXPECT_EQ(MessageOf([&] { linesSource.SetOrden("CODIGO", true); }),
              "Esta rejilla tiene una ordenación fija, no se puede cambiar.");
    EXPECT_TRUE(linesSource.Orden().Empty());
}

// A statement the server runs but the SQL tokenizer cannot cut into its
// parts (in q'(')' the tokenizer reads a text "(", a bracket closing what
// never opened and a quote left open): the filter is refused as any other,
// and the dataset stays open on its rows.
TEST_F(DataSourceOnSchema, FilterOnAStatementTheTokenizerCannotReadLeavesItOpen) {
    FbQuery terceros;
    Bind(terceros, "select q'(')' as COMILLA, TIPO, CODIGO, POBLACION from TERCERO");
    terceros.Open();
    ASSERT_EQ(VisibleCodes(terceros).size(), 4u);
    TZorDataSource source;
    source.SetDataSet(&terceros);
    EXPECT_EQ(MessageOf([&] { source.AddFiltro("TIPO", "=PR"); }), "Filtro incorrecto.");
    EXPECT_TRUE(source.Filtros().Empty());
    ASSERT_TRUE(terceros.Active());
    EXPECT_EQ(VisibleCodes(terceros).size(), 4u);
    // A sort says why, and leaves the rows open too.
    EXPECT_EQ(MessageOf([&] { source.SetOrden("CODIGO", false); }).rfind(std::string(kErrorAnalizar), 0), 0u);
    EXPECT_TRUE(source.Orden().Empty());
    ASSERT_TRUE(terceros.Active());
    EXPECT_EQ(VisibleCodes(terceros).size(), 4u);
}

// On a table the refused filter closes it on the way; the filters before it
// come back and the table is open again, as it was.
TEST_F(DataSourceOnSchema, RefusedFilterLeavesATableOpenWithItsFilters) {
    TZorIBTable table;
    BindTable(table, "TERCERO");
    table.Open();
    TZorDataSource source;
    source.SetDataSet(&table);
    source.AddFiltro("TIPO", "=CL");
    EXPECT_EQ(VisibleCodes(table).size(), 3u);
    EXPECT_EQ(MessageOf([&] { source.AddFiltro("NO_EXISTE", "5"); }), "Filtro incorrecto.");
    EXPECT_EQ(source.GetFiltro("TIPO"), "=CL");
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(VisibleCodes(table).size(), 3u);
}

// A sort the server refuses on a table leaves it open in the order it had.
TEST_F(DataSourceOnSchema, RefusedSortLeavesATableOpenInItsOrder) {
    TZorIBTable table;
    BindTable(table, "TERCERO");
    table.Open();
    TZorDataSource source;
    source.SetDataSet(&table);
    source.SetOrden("POBLACION", true);
    const Codes sorted = VisibleCodes(table);
    EXPECT_ANY_THROW(source.SetOrden("NO_EXISTE", true));
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(VisibleCodes(table), sorted);
}

// A column the server cannot sort by (a calculated one, say) is refused and
// stays out of the sort list, so the sorts after it are not refused for it.
TEST_F(DataSourceOnSchema, RefusedSortLeavesTheSortListAsItWas) {
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, POBLACION from TERCERO");
    TZorIBTable table;
    BindTable(table, "TERCERO");
    for (FbDataSet* dataSet : std::initializer_list<FbDataSet*>{&terceros, &table}) {
        SCOPED_TRACE(dataSet == &table ? "table" : "dataset");
        dataSet->Open();
        TZorDataSource source;
        source.SetDataSet(dataSet);
        EXPECT_ANY_THROW(source.SetOrden("NO_EXISTE", true));
        EXPECT_TRUE(source.Orden().Empty());
        EXPECT_FALSE(dataSet == &table ? table.UserSort : terceros.UserSort);
        source.SetOrden("TIPO", false);
        EXPECT_ANY_THROW(source.SetOrden("NO_EXISTE", true));
        ASSERT_EQ(source.Orden().Count(), 1);
        EXPECT_EQ(source.Orden()[0], "TIPO");
        EXPECT_NO_THROW(source.SetOrden("POBLACION", true));
        EXPECT_EQ(VisibleCodes(*dataSet), (Codes{"400001", "430002", "430003", "430001"}));
    }
}

TEST_F(DataSourceOnSchema, TableSortsAfterItsExcludedColumnsAndGetsItsIndexBack) {
    TZorIBTable table;
    BindTable(table, "TERCERO");
    table.SetExcluirCampos("TIPO");
    table.SetExcluirValores("CL");
    table.SetIndexName("PK_TERCERO");
    table.Open();
    TZorDataSource source;
    source.SetDataSet(&table);
    source.SetOrden("POBLACION", false);
    EXPECT_EQ(table.IndexFieldNames(), "TIPO;POBLACION");
    EXPECT_TRUE(table.UserSort);
    EXPECT_EQ(VisibleCodes(table), (Codes{"430001", "430003", "430002"}));
    source.ClearOrden();
    EXPECT_FALSE(table.UserSort);
    EXPECT_EQ(table.IndexName(), "PK_TERCERO");
    EXPECT_EQ(VisibleCodes(table), (Codes{"430001", "430002", "430003"}));
}

TEST_F(DataSourceOnSchema, TwoTableSelectUsesAliasAndColumnInTheUserEntries) {
    TZorIBDataSet joined;
    Bind(joined,
         "select l.CODIGO, l.NOMBRE, p.NOMBRE as PLANIF from SS_LOTE l join SS_PLAN_CAB p on "
         "p.CODIGO = "
         "l.COD_PLAN");
    joined.Open();
    TZorDataSource source;
    source.SetDataSet(&joined);
    EXPECT_EQ(Utf8UpperCase(source.GetNombreCampoSQL("PLANIF")), "P.NOMBRE");
    {
        TraceCapture trace(tlInfo);
        source.AddFiltro("PLANIF", "<>ZZZ");
        EXPECT_TRUE(trace.Contains(
            "TZorDataSource.AddFiltro: NombreCampo PLANIF se trata internamente como "))
            << trace.Text();
    }
    EXPECT_EQ(Utf8UpperCase(source.FiltrosSQL()[0]), "P.NOMBRE=<>ZZZ");
    source.SetOrden("CODIGO", true);
    source.SetOrden("PLANIF", false);
    EXPECT_NE(Utf8UpperCase(joined.SelectStatement().PreparedSQL()).find("L.CODIGO,P.NOMBRE DESC"),
              std::string::npos)
        << joined.SelectStatement().PreparedSQL();
    EXPECT_TRUE(joined.UserSort);
    // A second click on a column takes it out of the order.
    source.SetOrden("PLANIF", false);
    EXPECT_EQ(source.Orden().Count(), 1);
}

// A column whose name is no plain upper-case word (a table made with quoted
// names, an alias such as "Población") is named in quotes in the user's
// filter and sort.
TEST_F(DataSourceOnSchema, ColumnsWhoseNamesNeedQuotesAreFilteredAndSorted) {
    Execute("create table \"Gente\" (\"Codigo\" varchar(10) not null primary key, "
            "\"Ciudad\" varchar(20))");
    Execute("insert into \"Gente\" values ('1', 'Madrid')");
    Execute("insert into \"Gente\" values ('2', 'Bilbao')");
    Execute("insert into \"Gente\" values ('3', 'Burgos')");
    const auto codes = [](DataSet& dataSet) {
        std::string text;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            text += dataSet.FieldByName("Codigo").AsString();
        return text;
    };
    TZorIBDataSet gente;
    Bind(gente, "select * from \"Gente\"");
    gente.Open();
    TZorDataSource source;
    source.SetDataSet(&gente);
    EXPECT_EQ(source.GetNombreCampoSQL("Ciudad"), "\"Ciudad\"");
    EXPECT_EQ(source.GetNombreCampoSQL("NO_EXISTE"), "NO_EXISTE");
    source.AddFiltro("Ciudad", "B");
    source.SetOrden("Ciudad", false);
    EXPECT_EQ(codes(gente), "32");

    TZorIBDataSet terceros;
    Bind(terceros, "select CODIGO as \"Codigo\", POBLACION as \"Población\" from TERCERO "
                   "where TIPO = 'CL'");
    terceros.Open();
    TZorDataSource aliases;
    aliases.SetDataSet(&terceros);
    aliases.SetOrden("Población", true);
    EXPECT_EQ(codes(terceros), "430002430003430001");

    TZorIBTable table;
    table.SetDatabase(&database_);
    table.SetTransaction(&transaction_);
    table.SetTableName("\"Gente\"");
    table.Open();
    TZorDataSource tableSource;
    tableSource.SetDataSet(&table);
    tableSource.AddFiltro("Ciudad", "B");
    tableSource.SetOrden("Ciudad", false);
    EXPECT_EQ(codes(table), "32");
    tableSource.SetOrden("Ciudad", false);
    tableSource.SetOrden("Codigo", false);
    EXPECT_EQ(codes(table), "32");
}

TEST_F(DataSourceOnSchema, DefaultsFromFiltersSkipTheLastKeyField) {
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, POBLACION from TERCERO");
    terceros.Open();
    ASSERT_EQ(terceros.KeyFieldNames.Count(), 2);
    TZorDataSource source;
    source.SetDataSet(&terceros);
    source.AddFiltro("TIPO", "=CL");
    source.AddFiltro("CODIGO", "=430001");
    source.AddFiltro("POBLACION", "Madrid");
    auto defaultOf = [&](const char* name) {
        return dynamic_cast<TZorIBStringField&>(terceros.FieldByName(name)).ValorPorDefecto;
    };
    EXPECT_EQ(defaultOf("TIPO"), "CL");
    EXPECT_EQ(defaultOf("CODIGO"), "");  // the last key field: the line number of a lines form
    EXPECT_EQ(defaultOf("POBLACION"), "Madrid");
    source.AddFiltro("POBLACION", ">=M");
    EXPECT_EQ(defaultOf("POBLACION"), "");
    source.AddFiltro("TIPO", "''");
    EXPECT_EQ(defaultOf("TIPO"), "");
}

TEST_F(DataSourceOnSchema, KeyViolationWhenLeavingAFieldIsReworded) {
    TZorIBDataSet terceros;
    Bind(terceros, "select TIPO, CODIGO, POBLACION from TERCERO");
    terceros.InsertSQL =
        "insert into TERCERO (TIPO, CODIGO, POBLACION) values (:TIPO, :CODIGO, :POBLACION)";
    terceros.Open();
    terceros.Insert();
    terceros.FieldByName("TIPO").SetAsString("CL");
    terceros.FieldByName("CODIGO").SetAsString("430001");
    EXPECT_EQ(
        MessageOf([&] { TZorDataSource::AutoPostField(&terceros.FieldByName("CODIGO"), nullptr); }),
        "Clave no válida\rProbablemente CODIGO: 430001 ya exista");
    terceros.Cancel();
}

TEST_F(DataSourceOnSchema, DictionaryDefaultFiltersAreAddedOnceTheDatasetBrowses) {
    for (const char* company : {"", "1"}) {
        SCOPED_TRACE(std::string("company '") + company + "'");
        SetVariable("EMPRESA", company);
        TZorIBDataSet counters;
        Bind(counters, "select * from XJ4_NUMERACION_CONTADOR");
        TZorDataSource source;
        source.SetDataSet(&counters);
        counters.Open();
        if (*company == 0) {
            EXPECT_TRUE(source.Filtros().Empty());  // "=@EMPRESA" without a company
        } else {
            EXPECT_EQ(source.GetFiltro("COD_EMPRESA"), "=@EMPRESA");
            EXPECT_NE(Utf8UpperCase(counters.SelectStatement().PreparedSQL()).find("COD_EMPRESA"),
                      std::string::npos);
        }
        EXPECT_TRUE(counters.Active());
    }
}

TEST(ZorDataSource, LinkedSourcesShareFiltersAndUnlinkWhenOneGoes) {
    TZorMemoryTable first, second;
    FillTerceros(first);
    FillTerceros(second);
    TZorDataSource a;
    a.SetDataSet(&first);
    a.AddFiltro("TIPO", "CL");
    {
        TZorDataSource b;
        b.SetDataSet(&second);
        b.SetLinkedSource(&a);
        EXPECT_EQ(a.LinkedSource(), &b);
        EXPECT_EQ(b.GetFiltro("TIPO"), "CL");  // copied and applied on linking
        EXPECT_EQ(VisibleCodes(second).size(), 3u);
        b.AddFiltro("CODIGO", "<>430002");
        EXPECT_EQ(a.GetFiltro("CODIGO"), "<>430002");
        b.ClearFiltros();
        EXPECT_TRUE(a.Filtros().Empty());
        a.AddFiltro("POBLACION", "Madrid");
        EXPECT_EQ(b.GetFiltro("POBLACION"), "Madrid");
    }
    EXPECT_EQ(a.LinkedSource(), nullptr);
    EXPECT_EQ(a.GetFiltro("POBLACION"), "Madrid");
    EXPECT_EQ(VisibleCodes(first), Codes{"430001"});
}

// Linking to a source whose filters this dataset cannot take is refused; the
// link is made on both sides or on neither, so either source may go first.
TEST(ZorDataSource, RefusedLinkLeavesNoLinkBehind) {
    TZorMemoryTable first;
    first.GetFieldDefs().Add("TIPO", FieldType::String, 40);
    first.GetFieldDefs().Add("CODIGO", FieldType::Date);
    first.Open();
    TZorMemoryTable second;
    FillTerceros(second);
    TZorDataSource a;
    a.SetDataSet(&first);
    {
        TZorDataSource b;
        b.SetDataSet(&second);
        b.AddFiltro("CODIGO", "43");
        EXPECT_EQ(MessageOf([&] { a.SetLinkedSource(&b); }), "Filtro incorrecto.");
        EXPECT_EQ(a.LinkedSource(), nullptr);
        EXPECT_EQ(b.LinkedSource(), nullptr);
        // The source linked to keeps the filter its rows are filtered by.
        EXPECT_EQ(b.GetFiltro("CODIGO"), "43");
        EXPECT_EQ(VisibleCodes(second).size(), 3u);
    }
    EXPECT_EQ(a.LinkedSource(), nullptr);
    a.AddFiltro("TIPO", "CL");
    EXPECT_EQ(a.GetFiltro("TIPO"), "CL");
}

TEST(ZorDataSource, CompanyFilterIsSkippedWhileTheCompanyIsEmpty) {
    ClearVariables();
    TZorMemoryTable table;
    FillTerceros(table);
    TZorDataSource source;
    source.SetDataSet(&table);
    source.AddFiltro("TIPO", "=@EMPRESA");
    EXPECT_TRUE(source.Filtros().Empty());
    EXPECT_EQ(VisibleCodes(table).size(), 4u);
    SetVariable("EMPRESA", "PR");
    source.AddFiltro("TIPO", "=@EMPRESA");
    EXPECT_EQ(source.GetFiltro("TIPO"), "=@EMPRESA");  // stored as typed
    ClearVariables();
}

TEST(ZorDataSource, AutoPostFieldPostsByStateDelayAndForce) {
    TZorMemoryTable table;
    FillTerceros(table);
    Field& tipo = table.FieldByName("TIPO");
    Field& codigo = table.FieldByName("CODIGO");
    table.Append();
    TZorDataSource::AutoPostField(&codigo, &tipo);  // inserting, still empty
    EXPECT_EQ(table.State(), DataSetState::Insert);
    dynamic_cast<TZorIBStringField&>(codigo).ForzarPostAlInsertar = true;
    TZorDataSource::AutoPostField(&codigo, &tipo);
    EXPECT_EQ(table.State(), DataSetState::Browse);
    EXPECT_EQ(table.RecordCount(), 5);

    table.Edit();
    dynamic_cast<TZorIBStringField&>(codigo).DelayPost = true;
    TZorDataSource::AutoPostField(&codigo, &tipo);  // delayed while the focus stays in the dataset
    EXPECT_EQ(table.State(), DataSetState::Edit);
    TZorDataSource::AutoPostField(&codigo, &codigo);  // same field: nothing
    EXPECT_EQ(table.State(), DataSetState::Edit);
    TZorDataSource::AutoPostField(&codigo, nullptr);  // leaving the dataset
    EXPECT_EQ(table.State(), DataSetState::Browse);
}

}  // namespace
}  // namespace zor::test

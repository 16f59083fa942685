// A field's lookup data: fixed options and their round trip, the lookup
// query with its parameters (and the long-text options), the lookup table
// restricted by a composite foreign key.

#include "database/zorojear.h"

#include <gtest/gtest.h>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zoribtable.h"
#include "database/zorleedicint.h"
#include "database/zormemorytable.h"
#include "foundation/zorvariables.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbquery.h"
#include "tests/database/schemafixture.h"

namespace zor::test {
namespace {

// Checks how a field's lookup becomes rows, from parsing a list of fixed options to a prepared
// query, table or in-memory option table. The lookup state hangs from the field itself: a test
// sets a table or statement on the field's TZorLookupProps, or leaves it to the foreign key, then
// calls PrepararOjearDatos or PrepararOjear and inspects the Query, Table or OptionTable held by
// the same props. Datasets are bound to the fixture's database and transaction before they are
// opened.
TEST(OpcionesOjear, LinesToRowsAndBackAfterAnEdit) {
    StringList lines;
    // The third line quotes both halves because its code holds an '=', which would otherwise end
    // the code after X.
    lines.SetText("A=Alta\nB\n\"X=1\"=\"Equis\"");
    std::vector<TOpcionOjear> options = LeerOpcionesOjear(lines, true);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].Codigo, "A");
    EXPECT_EQ(options[0].Descripcion, "Alta");
    EXPECT_EQ(options[1].Codigo, "B");
    EXPECT_EQ(options[1].Descripcion, "");
    EXPECT_EQ(options[2].Codigo, "X=1") << "the string field honours quotes";
    EXPECT_EQ(options[2].Descripcion, "Equis");

    options[1].Descripcion = "Baja";
    options.pop_back();
    EscribirOpcionesOjear(options, lines);
    EXPECT_EQ(lines.Text(), "A=Alta\nB=Baja\n");
    EXPECT_EQ(LeerOpcionesOjear(lines, false).size(), 2u);

    // 1100 characters exceed the 1024 that the string form keeps of a code, so the flag alone
    // decides between 1024 and 1100.
    lines.SetText(std::string(1100, 'c') + "=d");
    EXPECT_EQ(LeerOpcionesOjear(lines, true)[0].Codigo.size(), 1024u);
    EXPECT_EQ(LeerOpcionesOjear(lines, false)[0].Codigo.size(), 1100u)
        << "the memo field cuts none";
}

class Ojear : public Schema {
protected:
    // The base runs first because database_ is used here. The dictionary cache and the variables
    // are shared between tests, so they are cleared to keep one test's SIMULACION from reaching
    // the next.
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        ClearVariables();
        transaction_.SetDefaultDatabase(&database_);
    }
    void TearDown() override { ClearVariables(); }
    void Bind(TZorIBDataSet& dataSet, const std::string& select) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
        dataSet.SetSelectSQL(select);
    }
    // A cross cast: the field object must also derive from TZorLookupProps, and a field of another
    // class throws std::bad_cast.
    static TZorLookupProps& Props(Field& field) { return dynamic_cast<TZorLookupProps&>(field); }
    // Moves the cursor and leaves it at Eof, so a caller that needs a row must position the
    // dataset again.
    static int Rows(DataSet& dataSet) {
        int rows = 0;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) ++rows;
        return rows;
    }
    FbTransaction transaction_;
};

TEST_F(Ojear, LookupQueryParametersFilledFromTheRecordTheFieldAndTheVariables) {
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE, COD_PLAN from SS_LOTE where CODIGO = '2'");
    lotes.Open();
    Field& plan = lotes.FieldByName("COD_PLAN");
    TZorLookupProps& props = Props(plan);
    props.SetOjearTabla("SS_PLAN_CAB");
    props.OjearTitulo = "Planes";
    // Each condition tests one source of values, and the row comes back only if all hold. OTRO has
    // no source and stays NULL, which coalesce turns into 0.
    props.SetOjearSQLText(
        "select CODIGO, NOMBRE from SS_PLAN_CAB where CODIGO = :CODIGO and :NOMBRE_CAMPO = "
        "'COD_PLAN' and :SIMULACION in (1, 7) and coalesce(:OTRO, 0) = 0");
    std::vector<std::string> handed;
    // Records the name without giving a value, so handed lists just the parameters that nothing
    // else filled.
    const OjearParamEvent onParam = [&handed](FbQueryParam& param) {
        handed.push_back(param.Name);
    };

    FbDataSet* data = PrepararOjearDatos(plan, props, props.Ojear(), false, onParam);
    ASSERT_EQ(data, &props.Ojear().Query());
    TZorIBQuery& query = props.Ojear().Query();
    EXPECT_EQ(query.ParamByName("CODIGO").AsString(), "2") << "the record's CODIGO";
    EXPECT_EQ(query.ParamByName("NOMBRE_CAMPO").AsString(), "COD_PLAN");
    EXPECT_EQ(query.ParamByName("SIMULACION").Value.AsInteger(), 1) << "no variable: 1";
    EXPECT_EQ(handed, std::vector<std::string>{"OTRO"});
    EXPECT_TRUE(props.Ojear().ParametroSinValor());
    EXPECT_EQ(query.FieldByName("NOMBRE").AsString(), "Primero de mes");
    EXPECT_EQ(query.Titulo, "Planes");
    EXPECT_EQ(query.Name, "SS_PLAN_CAB");
    EXPECT_EQ(query.GetTableName(), "SS_PLAN_CAB");

    SetVariable("SIMULACION", "7");
    PrepararOjearDatos(plan, props, props.Ojear(), false, nullptr);
    EXPECT_EQ(query.ParamByName("SIMULACION").Value.AsInteger(), 7);
}

TEST_F(Ojear, LongTextOptionsReachTheProcedureAsAnEscapedLiteral) {
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE, COD_PLAN from SS_LOTE");
    lotes.Open();
    Field& name = lotes.FieldByName("NOMBRE");
    TZorLookupProps& props = Props(name);
    props.SetOjearTabla("SS_LOTE");
    // The statement yields one text of two lines, O'Neil and Baja')--. That text is then placed in
    // a second statement that splits it into rows, so its quotes must be doubled or the literal
    // would end after the O.
    props.SetOjearSQLText(
        "select 'O''Neil' || ascii_char(10) || 'Baja'')--' as OPCIONES_F6 from RDB$DATABASE");
    FbDataSet* data = PrepararOjearDatos(name, props, props.Ojear(), false, nullptr);
    ASSERT_NE(data, nullptr);
    std::vector<std::string> options;
    for (data->First(); !data->Eof(); data->Next())
        options.push_back(data->FieldByName("Opciones").AsString());
    EXPECT_EQ(options, (std::vector<std::string>{"O'Neil", "Baja')--"}));
    EXPECT_EQ(SqlOpcionesF6("a'b"),
              "SELECT S_SUBCADENA AS \"Opciones\" FROM DIVIDE_CADENA_LARGA('a''b')");
}

TEST_F(Ojear, CompositeForeignKeyRestrictsTheLookupTableToTheRecordsOtherKey) {
    Execute("create table H (X integer not null, Y integer not null, primary key (X, Y))");
    Execute(
        "create table D (ID integer not null primary key, A integer, B integer, "
        "foreign key (A, B) references H (X, Y))");
    Execute(
        "insert into H (X, Y) select 1, 1 from RDB$DATABASE union all select 1, 2 from "
        "RDB$DATABASE union all select 2, 1 from RDB$DATABASE");
    // Of H's rows (1,1), (1,2) and (2,1), only the last has X = 2, the value of this record's A;
    // hence one row when B is looked up.
    Execute("insert into D (ID, A, B) values (1, 2, 1)");
    TZorIBDataSet d;
    Bind(d, "select ID, A, B from D");
    d.Open();

    Field& b = d.FieldByName("B");
    FbDataSet* data = PrepararOjearDatos(b, Props(b), Props(b).Ojear(), false, nullptr);
    TZorIBTable& table = Props(b).Ojear().Table();
    ASSERT_EQ(data, &table);
    EXPECT_EQ(table.TableName(), "H");
    EXPECT_EQ(table.ExcluirCampos(), "X");
    EXPECT_EQ(table.ExcluirValores(), "2") << "the record's A";
    EXPECT_EQ(Rows(table), 1);
    EXPECT_FALSE(table.FieldByName("X").Visible);

    // A comes first in the key and is not restricted by B, so all three rows of H remain.
    Field& a = d.FieldByName("A");
    data = PrepararOjearDatos(a, Props(a), Props(a).Ojear(), false, nullptr);
    EXPECT_EQ(Props(a).Ojear().Table().ExcluirCampos(), "");
    EXPECT_EQ(Rows(*data), 3);

    // A new table makes the lookup table read its dictionary again.
    ASSERT_TRUE(table.DicLeido());
    Props(b).SetOjearTabla("SS_PLAN_CAB");
    EXPECT_FALSE(table.DicLeido());

    // Without a lookup table or statement, or for fixed options, nothing.
    Field& id = d.FieldByName("ID");
    EXPECT_EQ(PrepararOjearDatos(id, Props(id), Props(id).Ojear(), false, nullptr), nullptr);
}

TEST_F(Ojear, FixedOptionsEditedInTheLookupRewriteTheFieldsList) {
    TZorIBDataSet lotes;
    Bind(lotes, "select CODIGO, NOMBRE, COD_PLAN from SS_LOTE");
    lotes.Open();
    Field& name = lotes.FieldByName("NOMBRE");
    TZorLookupProps& props = Props(name);
    // These lines are options, not a statement, so preparing loads them into the option table
    // instead of running a query.
    props.SetOjearSQLText("A=Alta\nB");
    DataSet* data = nullptr;
    TZorDataSource* source = nullptr;
    ASSERT_TRUE(PrepararOjear(name, props, data, source, false, nullptr));
    ASSERT_EQ(data, props.Ojear().OptionTable());
    EXPECT_EQ(source->GetDataSet(), data) << "the field's own source shows the options";
    EXPECT_EQ(Rows(*data), 2);
    EXPECT_EQ(data->FieldByName("CODIGO").DisplayLabel(), "Código");
    EXPECT_EQ(data->FieldByName("DESCRIPCION").DisplayWidth(), 4) << "the longest text";

    // Rows left the cursor at Eof; Last puts it on B. Post then rewrites the field's list, as
    // Delete does further down without a Post.
    data->Last();
    data->Edit();
    data->FieldByName("DESCRIPCION").SetAsString("Baja");
    data->Post();
    EXPECT_EQ(props.OjearSQL().Text(), "A=Alta\nB=Baja\n");
    EXPECT_EQ(data->FieldByName("CODIGO").AsString(), "B") << "back on the edited row";
    data->First();
    data->Delete();
    EXPECT_EQ(props.OjearSQL().Text(), "B=Baja\n");

    // Prepared again, the rows come from the rewritten list.
    ASSERT_TRUE(PrepararOjear(name, props, data, source, false, nullptr));
    EXPECT_EQ(Rows(*data), 1);
    EXPECT_EQ(data->FieldByName("DESCRIPCION").AsString(), "Baja");

    // A lookup table replaces the options: editing leaves the list alone.
    Field& plan = lotes.FieldByName("COD_PLAN");
    // This call overwrites data and source, which now point at the objects of COD_PLAN and no
    // longer at those of NOMBRE.
    ASSERT_TRUE(
        dynamic_cast<TZorDescLookupProps&>(plan).PrepararOjear(data, source, false, nullptr));
    EXPECT_EQ(data, &Props(plan).Ojear().Table());
    EXPECT_EQ(source, &Props(plan).Ojear().DataSource());
    EXPECT_EQ(Props(plan).OjearTabla(), "SS_PLAN_CAB") << "from the foreign key";
}

}  // namespace
}  // namespace zor::test

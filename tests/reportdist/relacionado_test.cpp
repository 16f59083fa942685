// The related record of a lookup field, on the fields of a real dataset: the
// table and the condition the main window asks its application for, the
// values passed on, the key field that opens its own table's form, and the
// values holding separators and quotes, which split back unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "foundation/zortokens.h"
#include "framework/mainwindow/unitformprincipal.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/framework/dmfixture.h"

namespace zor::test {
namespace {

// Records what AbrirFormRelacionado asks for; "opens" a form for any table.
class TFormPrincipalRegistro : public TFormPrincipal {
public:
    explicit TFormPrincipalRegistro(QWidget* owner) : TFormPrincipal(owner) {}
    // Stands in for the real form opening: it keeps the four strings and ignores the other
    // arguments. Returning null for an empty table lets AbrirFormRelacionado report that nothing
    // opened.
    QWidget* AbrirFormTabla(QWidget*, const std::string& table, const std::string& condicion, int32_t, bool,
                            const std::string& values, const std::string& keys) override {
        Pedido = {table, condicion, values, keys};
        return table.empty() ? nullptr : this;
    }
    // Table, condition, values and keys, in that order. It stays empty when AbrirFormTabla is not
    // called, which differs from four empty strings: a call that named no table.
    std::vector<std::string> Pedido;
};

class Relacionado : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        Execute(
            "create table REL_PRUEBA (ID integer not null primary key, COD varchar(20), NOMBRE varchar(40), "
            "GRUPO varchar(10))");
        // SQL doubles the single quotes, so the stored name is va;lue "x" y 'z'. With G=1 it
        // covers the list separator, both quotes and the name-value sign.
        Execute("insert into REL_PRUEBA values (1, 'L1', 'va;lue \"x\" y ''z''', 'G=1')");
        // The null GRUPO is the empty value among those passed on.
        Execute("insert into REL_PRUEBA values (2, 'L2', 'simple', null)");
        Execute("insert into REL_PRUEBA values (3, null, 'sin lote', 'G3')");
        Connect(database_);
        transaction_.SetDefaultDatabase(&database_);
        datos_.SetDatabase(&database_);
        datos_.SetTransaction(&transaction_);
        datos_.SetSelectSQL("select ID, COD, NOMBRE, GRUPO from REL_PRUEBA order by ID");
        // Marks ID as the key, the field expected to open REL_PRUEBA itself.
        datos_.KeyFieldNames.Add("ID");
        datos_.Open();
    }
    void TearDown() override {
        // The dataset closes before its transaction ends, and both before the database they point
        // to.
        datos_.Close();
        if (transaction_.Active()) transaction_.Commit();
        database_.Close();
        DataModule::TearDown();
    }
    // The COD field as a lookup of the batches' codes.
    TZorLookupProps& Ojear(const std::string& datos, const std::string& excluir) {
        // The cast to a reference throws std::bad_cast if COD's field carries no lookup
        // properties, so a wrong field type fails the test here.
        auto& props = dynamic_cast<TZorLookupProps&>(datos_.FieldByName("COD"));
        props.SetOjearTabla("SS_LOTE");
        props.OjearCampo = "CODIGO";
        props.OjearDatos = datos;
        props.OjearExcluir = excluir;
        return props;
    }
    // Leaves the dataset on the row found, since the fields are read from the current record. FAIL
    // ends only this helper, not the calling test.
    void IrA(int id) {
        for (datos_.First(); !datos_.Eof(); datos_.Next())
            if (datos_.FieldByName("ID").AsInteger() == id) return;
        FAIL() << "no row " << id;
    }

    // Members are destroyed in reverse order, so the dataset and the transaction go before the
    // database whose address they were given.
    FbDatabase database_;
    FbTransaction transaction_;
    TZorIBDataSet datos_;
};

TEST_F(Relacionado, ConditionsFromTheLookupProperties) {
    TFormPrincipalRegistro ventana(nullptr);
    struct Caso {
        const char* nombre;
        int fila;
        const char* campo;
        const char* datos;    // OjearDatos of COD
        const char* excluir;  // OjearExcluir of COD
        bool abre;
        std::vector<std::string> pedido;  // table, condition, values, keys
    };
    // OjearDatos and OjearExcluir pair up by position. On row 2, GRUPO is null and NOMBRE is
    // "simple": the values keep the empty place (";simple") so they still line up with the keys,
    // while the condition drops it and ends with the referenced key, CODIGO==L2.
    const Caso casos[] = {
        {"the referenced key alone", 2, "COD", "", "", true, {"SS_LOTE", "CODIGO==L2", "", ""}},
        {"values passed on; an empty one adds no entry", 2, "COD", "GRUPO;NOMBRE", "GRUPO_LOTE;NOMBRE_LOTE", true,
         {"SS_LOTE", "NOMBRE_LOTE==simple;CODIGO==L2", ";simple", "GRUPO_LOTE;NOMBRE_LOTE"}},
        {"a missing field gives an empty value", 2, "COD", "NO_EXISTE;NOMBRE", "A;B", true,
         {"SS_LOTE", "B==simple;CODIGO==L2", ";simple", "A;B"}},
        {"a key field without lookup opens its own table", 2, "ID", "", "", true,
         {"REL_PRUEBA", "ID==2", "", ""}},
        {"a plain field opens nothing", 2, "NOMBRE", "", "", false, {"", "", "", ""}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        IrA(caso.fila);
        // The properties stay on the field between cases, so both are set again each time, even to
        // empty.
        Ojear(caso.datos, caso.excluir);
        // Without this, a case that asks for nothing would be compared with the previous case's
        // request.
        ventana.Pedido.clear();
        EXPECT_EQ(ventana.AbrirFormRelacionado(&ventana, &datos_.FieldByName(caso.campo), "", 0, false), caso.abre);
        EXPECT_EQ(ventana.Pedido, caso.pedido);
    }
}

TEST_F(Relacionado, NullFieldOpensNothing) {
    TFormPrincipalRegistro ventana(nullptr);
    Ojear("", "");
    IrA(3);
    EXPECT_FALSE(ventana.AbrirFormRelacionado(&ventana, &datos_.FieldByName("COD"), "", 0, false));
    // A null lookup value stops before AbrirFormTabla, unlike the plain field above, which reaches
    // it with an empty table.
    EXPECT_TRUE(ventana.Pedido.empty()) << "nothing asked for";
}

// Values with ";", "=" and both quotes reach the form's parameters as they
// are in the record.
TEST_F(Relacionado, ValuesWithSeparatorsAndQuotesSplitBack) {
    TFormPrincipalRegistro ventana(nullptr);
    Ojear("GRUPO;NOMBRE", "GRUPO_LOTE;NOMBRE_LOTE");
    IrA(1);
    // Fatal on failure, because Pedido[1] below exists only once a form was asked for.
    ASSERT_TRUE(ventana.AbrirFormRelacionado(&ventana, &datos_.FieldByName("COD"), "", 0, false));
    StringList parametros;
    StringToList(ventana.Pedido[1], parametros,
                 StringToListOptions{.ClearFirst = true,
                                     .AllowDuplicates = false,
                                     .Delimiters = ";",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = true});
    // One entry each for GRUPO_LOTE, NOMBRE_LOTE and CODIGO; a semicolon left unprotected in the
    // name would split it into a further entry.
    ASSERT_EQ(parametros.Count(), 3) << ventana.Pedido[1];
    // The split is at the first "=", so the second one of "==" stays at the head of the value:
    // GRUPO_LOTE==G=1 gives "=G=1".
    EXPECT_EQ(parametros.Values("GRUPO_LOTE"), "=G=1");
    EXPECT_EQ(parametros.Values("NOMBRE_LOTE"), "=va;lue \"x\" y 'z'");
    EXPECT_EQ(parametros.Values("CODIGO"), "=L1");
}

}  // namespace
}  // namespace zor::test

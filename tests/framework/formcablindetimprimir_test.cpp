// The report of a header record on the demo company's database: the print
// statement with its values, a stored procedure's arguments renamed to its
// own parameters, the simulation parameters, the flags, and a statement
// holding ";" that the report text's parser reads back whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formsfixture.h"
#include "genformconsulta.h"
#include "zorcomando.h"
#include "zoribdataset.h"

namespace zor::test {
namespace {

// The batches with the select parameters a report of them uses.
class TFormInformePrueba : public TFormCabLinDet {
public:
    explicit TFormInformePrueba(QWidget* owner) : TFormCabLinDet(owner) {
        Cab.SetSelectSQL(
            "select CODIGO as A, NOMBRE as B, COD_PLAN from SS_LOTE "
            "where cast(:P_SIM as integer) is null or cast(:COD_PLAN as varchar(10)) is null or 1 = 1 "
            "order by CODIGO");
    }
    // The flags a descendant may change.
    void EventoComando(std::string&, std::vector<std::string>&, std::vector<Variant>&, bool& autoPrint, bool&,
                       TDicInterno&) override {
        autoPrint = imprimir;
    }
    bool imprimir = true;
};

class Imprimir : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        if (!factory.IsRegistered("TFormInformePrueba"))
            factory.Register<TFormInformePrueba>("TFormInformePrueba", {"TFormInformePrueba", "TFormCabLinDet", "TFormChild",
                                                                        "TFormBase", "TZorFormBase", "TForm"});
        LlamadasGenFormConsulta().clear();
    }
    void PrepararBase() override {
        Execute("create procedure P_INFORME (X varchar(10), Y integer, Z varchar(60)) returns (R varchar(60)) as "
                "begin R = X; suspend; end");
    }
    static std::vector<std::string> Textos(const std::vector<Variant>& values) {
        std::vector<std::string> texts;
        for (const Variant& value : values)
            texts.push_back(value.IsEmpty() ? "<sin valor>" : value.IsNull() ? "<null>" : VarToStr(value));
        return texts;
    }
};

TEST_F(Imprimir, ReportTextAndValues) {
    auto* form = Abrir<TFormInformePrueba>("TFormInformePrueba", "");
    ASSERT_NE(form, nullptr);
    std::vector<TLlamadaConsulta>& llamadas = LlamadasGenFormConsulta();

    // Nothing without a print statement.
    form->Imprimir(false);
    EXPECT_TRUE(llamadas.empty());

    // A table's select: the header's own parameters, the simulation one
    // from the module.
    form->Cab.PrintSQL = "select * from SS_LOTE where CODIGO = :A";
    form->Imprimir(false);
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].Texto,
              "SQL=select * from SS_LOTE where CODIGO = :A;COD_FORM_ORIGEN=FORMINFORMEPRUEBA;AUTO_PRELIMINAR=S;"
              "AUTO_CIERRE=S");
    EXPECT_EQ(Textos(llamadas[0].Valores),
              (std::vector<std::string>{std::to_string(Modulo().Simulacion()), "1"}));
    EXPECT_EQ(llamadas[0].Owner, form);

    // A procedure: its arguments take the procedure's parameter names.
    form->Cab.PrintSQL = "select * from P_INFORME(:A, 5, :B)";
    form->Imprimir(true);
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_EQ(llamadas[1].Texto,
              "SQL=select * from P_INFORME(:X, 5, :Z);COD_FORM_ORIGEN=FORMINFORMEPRUEBA;AUTO_IMPRIMIR=S;AUTO_CIERRE=S");
    EXPECT_EQ(Textos(llamadas[1].Valores), (std::vector<std::string>{"1", "Ventas semanales a clientes"}));

    // Without printing the flags keep only the closing.
    form->imprimir = false;
    form->Cab.PrintSQL = "select * from SS_LOTE where NOMBRE <> 'a;b' and CODIGO = :A";
    form->Imprimir(true);
    ASSERT_EQ(llamadas.size(), 3u);
    EXPECT_EQ(llamadas[2].Texto.substr(llamadas[2].Texto.size() - 14), ";AUTO_CIERRE=S");
    const TZorComando comando(nullptr, llamadas[2].Texto);
    EXPECT_EQ(comando.SQL(), "select * from SS_LOTE where NOMBRE <> 'a;b' and CODIGO = :A");

    // Nothing for a closed header.
    form->Cab.Close();
    form->Imprimir(true);
    EXPECT_EQ(llamadas.size(), 3u);
}

}  // namespace
}  // namespace zor::test

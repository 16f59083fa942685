// The report of a header record on the demo company's database: the print
// statement with its values, a stored procedure's arguments renamed to its
// own parameters, the simulation parameters, the flags, and a statement
// holding ";" that the report text's parser reads back whole; all of it
// reaches the query/report form, which previews the form's stored report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "framework/commands/zorcomando.h"
#include "framework/forms/unitformconsulta.h"
#include "platform/firebird/fbstatement.h"
#include "platform/report/designedit.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportexports.h"
#include "platform/report/view/reportpreview.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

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
                       TDicInterno& dictionary) override {
        autoPrint = imprimir;
        TCampo& campo = dictionary.Add();
        campo.SetCampo("P_DESDE");
        campo.Etiqueta = "Desde";
        campo.ValorDefecto = Variant(std::string("2026"));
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
    }
    // The query/report forms open now, oldest first.
    static std::vector<TFormConsulta*> Consultas() {
        std::vector<TFormConsulta*> forms;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (auto* consulta = dynamic_cast<TFormConsulta*>(form)) forms.push_back(consulta);
        return forms;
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
    std::vector<TFormConsulta*> llamadas = Consultas();

    // Nothing without a print statement.
    form->Imprimir(false);
    EXPECT_TRUE(Consultas().empty());

    // A table's select: the header's own parameters, the simulation one
    // from the module.
    form->Cab.PrintSQL = "select * from SS_LOTE where CODIGO = :A";
    form->Imprimir(false);
    llamadas = Consultas();
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0]->Code(),
              "SQL=select * from SS_LOTE where CODIGO = :A;COD_FORM_ORIGEN=FORMINFORMEPRUEBA;AUTO_PRELIMINAR=S;"
              "AUTO_CIERRE=S");
    EXPECT_EQ(Textos(llamadas[0]->ValoresParametros),
              (std::vector<std::string>{std::to_string(Modulo().Simulacion()), "1"}));
    EXPECT_EQ(llamadas[0]->parentWidget(), form);
    // The dictionary the descendant filled reaches the query/report form.
    ASSERT_NE(llamadas[0]->DicParametros(), nullptr);
    const TCampo* desde = llamadas[0]->DicParametros()->FindCampo("P_DESDE");
    ASSERT_NE(desde, nullptr);
    EXPECT_EQ(desde->Etiqueta, "Desde");
    EXPECT_EQ(VarToStr(desde->ValorDefecto), "2026");

    // A procedure: its arguments take the procedure's parameter names.
    form->Cab.PrintSQL = "select * from P_INFORME(:A, 5, :B)";
    form->Imprimir(true);
    llamadas = Consultas();
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_EQ(llamadas[1]->Code(),
              "SQL=select * from P_INFORME(:X, 5, :Z);COD_FORM_ORIGEN=FORMINFORMEPRUEBA;AUTO_IMPRIMIR=S;AUTO_CIERRE=S");
    EXPECT_EQ(Textos(llamadas[1]->ValoresParametros), (std::vector<std::string>{"1", "Ventas semanales a clientes"}));

    // Without printing the flags keep only the closing.
    form->imprimir = false;
    form->Cab.PrintSQL = "select * from SS_LOTE where NOMBRE <> 'a;b' and CODIGO = :A";
    form->Imprimir(true);
    llamadas = Consultas();
    ASSERT_EQ(llamadas.size(), 3u);
    EXPECT_EQ(llamadas[2]->Code().substr(llamadas[2]->Code().size() - 14), ";AUTO_CIERRE=S");
    const TZorComando comando(nullptr, llamadas[2]->Code());
    EXPECT_EQ(comando.SQL(), "select * from SS_LOTE where NOMBRE <> 'a;b' and CODIGO = :A");

    // Nothing for a closed header.
    form->Cab.Close();
    form->Imprimir(true);
    EXPECT_EQ(Consultas().size(), 3u);
}

TEST_F(Imprimir, ThePreviewOfTheFormsStoredReport) {
    // The form's report: a title and the batch's name.
    report::ReportDesign design = report::NewDesign();
    report::DesignPage page = design.Pages().front();
    report::AddBand(page, report::BandType::ReportTitle, "Band1", 20, 40);
    report::AddView(page, report::ObjectKind::Memo, "Memo1", 20, 24, 400, 20).SetMemo("Informe del lote");
    report::DesignObject datos = report::AddBand(page, report::BandType::MasterData, "Band2", 80, 20);
    report::SetValueAt(datos.Node(), "DatasetStr", "frDSLinDatos");
    report::AddView(page, report::ObjectKind::Memo, "Memo2", 20, 82, 400, 18).SetMemo("[LinDatos.\"NOMBRE\"]");
    const std::string plantilla = design.ToText();
    {
        FbDatabase database;
        Connect(database);
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL("insert into TPV_INFORME (CODIGO, TIPO, PLANTILLA, COD_FORM) "
                         "values ('INF_LOTE', 'INFORME_FR', :PLANTILLA, 'FORMINFORMEPRUEBA')");
        statement.ParamByName("PLANTILLA").SetAsBytes(std::vector<uint8_t>(plantilla.begin(), plantilla.end()));
        statement.ExecQuery();
        statement.Close();
        transaction.Commit();
        database.Close();
    }
    auto* form = Abrir<TFormInformePrueba>("TFormInformePrueba", "");
    ASSERT_NE(form, nullptr);
    // The values go by position: the statement names the header's
    // parameters in their order.
    form->Cab.PrintSQL = "select * from SS_LOTE where cast(:P_SIM as integer) is not null and COD_PLAN = :COD_PLAN";
    form->Cab.Next();  // the second batch, of the second plan
    DialogScript<report::ReportPreview> previews({[](report::ReportPreview& preview) {
        const std::string texto = report::ExportText(preview.Report());
        EXPECT_NE(texto.find("Informe del lote"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Cierre mensual"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Recordatorio de facturas"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Ventas semanales"), std::string::npos) << texto;
        GrabShot(&preview, "vista");
        preview.reject();
    }});
    form->Imprimir(false);
    const std::vector<TFormConsulta*> consultas = Consultas();
    ASSERT_EQ(consultas.size(), 1u);
    QPointer<TFormConsulta> consulta = consultas.front();
    EXPECT_EQ(consulta->Informe(), "INF_LOTE");
    GrabShot(consulta);
    // Every value given: the preview comes on its own, and the form closes.
    for (int i = 0; i < 50 && previews.Shown() == 0; ++i) QTest::qWait(20);
    QApplication::processEvents();
    EXPECT_EQ(previews.Shown(), 1);
    EXPECT_TRUE(consulta.isNull() || !consulta->isVisible());
}

}  // namespace
}  // namespace zor::test

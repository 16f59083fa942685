// The document form on the demo company's database: the command split into
// statements and the data page that follows it, the command built from a
// chosen stored procedure (its name and labels quoted as SQL needs them), the
// parameter lines the database derives after a post, a parameter's value
// edited through its dialog (and a post the database refuses shown, not
// swallowed), and a file attached byte for byte.

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../framework/dialogscript.h"
#include "../framework/formsfixture.h"
#include "comandodocumento.h"
#include "datetext.h"
#include "datetime.h"
#include "fields.h"
#include "guitest.h"
#include "keyfilter.h"
#include "pagecontrol.h"
#include "tempdir.h"
#include "unitdlginputparam.h"
#include "unitdlginputparams.h"
#include "unitformdocumento.h"
#include "zorbuttons.h"
#include "zordbedit.h"
#include "zordbgrid.h"
#include "zoribdataset.h"
#include "zoribquery.h"
#include "zoribtextfields.h"
#include "zormemorytable.h"

namespace zor::test {
namespace {

TEST(SepararComandos, SplitsAtSemicolonsOutsideQuotesAndComments) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one statement", "select * from A", {"select * from A"}},
        {"a trailing semicolon", "select * from A;\n", {"select * from A"}},
        {"two statements", "select 1 from A; select 2 from B", {"select 1 from A", "select 2 from B"}},
        {"a semicolon in a string", "select ';' from A where X = 'a;b'", {"select ';' from A where X = 'a;b'"}},
        {"a semicolon in a quoted name", "select * from \"A;B\"", {"select * from \"A;B\""}},
        {"a semicolon in a comment", "select * from A -- x;y\n", {"select * from A -- x;y"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SepararComandos(c.text), c.expected) << c.what;
}

TEST(ComandoProcedimiento, ParametersNamedAfterTheirLabels) {
    struct Case {
        const char* what;
        std::string proc;
        std::vector<TParametroProcedimiento> params;
        const char* expected;
    };
    const Case cases[] = {
        {"one labelled", "PROC", {{"P1", ""}, {"P2", "Fecha hasta"}}, "select * from PROC(:P1,:\"Fecha hasta\")"},
        {"no parameters", "PROC", {}, "select * from PROC()"},
        {"a name that needs quotes", "Ventas por día", {{"Año", ""}},
         "select * from \"Ventas por día\"(:\"Año\")"},
        {"a quote inside a label", "PROC", {{"P1", "Nombre \"corto\""}},
         "select * from PROC(:\"Nombre \"\"corto\"\"\")"},
    };
    for (const Case& c : cases) EXPECT_EQ(ComandoProcedimiento(c.proc, c.params), c.expected) << c.what;
}

// The picker's choice stands in for the value picker of the lookups.
class TFormDocumentoPrueba : public TFormDocumento {
public:
    using TFormDocumento::TFormDocumento;
    std::string Eleccion;
    int Ojeadas = 0;

protected:
    void OjearProcedimiento(Field& nombreProc) override {
        ++Ojeadas;
        MT.Edit();
        nombreProc.SetAsString(Eleccion);
        MT.Post();
    }
};

class FormDocumento : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FrameworkKeyFilter::Install();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        if (!factory.IsRegistered("TFormDocumento")) RegistrarFormDocumento();
        if (!factory.IsRegistered("TFormDocumentoPrueba"))
            factory.Register<TFormDocumentoPrueba>("TFormDocumentoPrueba",
                                                   {"TFormDocumentoPrueba", "TFormDocumento", "TFormCabLinDet",
                                                    "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    TFormDocumentoPrueba* AbrirDocumentos(const std::string& lote) {
        auto* form = Abrir<TFormDocumentoPrueba>("TFormDocumentoPrueba", "COD_LOTE=" + lote + ";NRO_LIN_TAREA=10000");
        if (form == nullptr) return nullptr;
        Mostrar(form);
        QTest::qWait(700);  // the parameter lines follow the header
        return form;
    }

    static std::vector<std::string> Columna(DataSet& dataSet, const char* field) {
        std::vector<std::string> values;
        for (int row = 0; row < dataSet.RowCount(); ++row)
            values.push_back(dataSet.RowText(row, dataSet.FieldByName(field)));
        return values;
    }

    // Types a date into each date field of the parameters dialog and
    // accepts it.
    static void TeclearFechas(TDlgInputParams& dialog, const std::vector<TDateTime>& fechas) {
        const auto edits = Descendants<TZorDBEdit>(dialog.PanelCenter);
        ASSERT_EQ(edits.size(), fechas.size());
        for (std::size_t i = 0; i < edits.size(); ++i) {
            QLineEdit* line = edits[i]->findChild<QLineEdit*>();
            QTest::mouseClick(line, Qt::LeftButton);
            QTest::keyClicks(line, QString::fromStdString(DateToStr(fechas[i])));
        }
        GrabShot(&dialog, "parametros");
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }

    TempDir carpeta_;
};

TEST_F(FormDocumento, OpensTheTaskDocumentsWithTheirParameters) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().left(10).toStdString(), "Documentos");
    ASSERT_EQ(form->Cab.RecordCount(), 1);
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "Resumen de ventas");
    EXPECT_EQ(form->FComando(), "select * from SS_DEMO_VENTAS(:DESDE, :HASTA)");
    EXPECT_EQ(form->LinDatos.SQL(), form->FComando());
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"DESDE", "HASTA"}));
    EXPECT_EQ(Columna(form->Lin, "VALOR"), (std::vector<std::string>{"_FE(-7/+0/+0)", "_FE(-1/+0/+0)"}));
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    GrabShot(form, "general");
    form->PCCab->setCurrentWidget(form->TSCabDescripcion);
    GrabShot(form, "descripcion");
}

TEST_F(FormDocumento, DataPageRunsTheCommandAndFollowsIt) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    const TDateTime desde = EncodeDate(2026, 12, 1);
    const TDateTime hasta = EncodeDate(2026, 12, 2);
    DialogScript<TDlgInputParams> script({[&](TDlgInputParams& dialog) { TeclearFechas(dialog, {desde, hasta}); }});
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    ASSERT_EQ(script.Shown(), 1);
    ASSERT_TRUE(form->LinDatos.Active());
    const int clientes = std::stoi(Value("select count(*) from TERCERO where TIPO = 'CL'"));
    EXPECT_EQ(form->LinDatos.RecordCount(), 2 * clientes) << "two days of every customer";
    EXPECT_EQ(form->LinDatos.FieldByName("FECHA").AsDateTime(), desde);
    ASSERT_TRUE(form->LinParams.Active()) << "the report's parameters follow the data";
    EXPECT_EQ(form->LinParams.FieldByName("HASTA").AsDateTime(), hasta);
    GrabShot(form, "datos");

    // The same text again: the data stays open on its page.
    form->SetComando(form->FComando());
    EXPECT_TRUE(form->LinDatos.Active());
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinDatos);

    // A command of two statements shows no data.
    form->SetComando("select CODIGO from SS_LOTE; select CODIGO from SS_PLAN_CAB");
    EXPECT_EQ(form->FComandos().size(), 2U);
    EXPECT_FALSE(form->LinDatos.Active());
    EXPECT_TRUE(form->LinDatos.SQL().empty());
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    EXPECT_FALSE(form->LinDatos.Active());

    // A new single statement closes the data and shows the parameters.
    form->SetComando("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    ASSERT_TRUE(form->LinDatos.Active());
    EXPECT_EQ(Columna(form->LinDatos, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(script.Shown(), 1) << "no parameters, no dialog";
}

TEST_F(FormDocumento, ProcedurePickerBuildsTheCommandAndTheDatabaseItsParameters) {
    Execute("create procedure PROC (P1 integer, P2 date) returns (X integer) as begin X = P1; suspend; end");
    Execute("create procedure \"Ventas por día\" returns (X integer) as begin X = 1; suspend; end");
    Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION) values ('PROC', 'Prueba')");
    Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('PROC', 'P2', 'Fecha hasta')");
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);

    form->Eleccion = "PROC";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    ASSERT_EQ(form->Ojeadas, 1);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from PROC(:P1,:\"Fecha hasta\")");
    EXPECT_EQ(Value("select COMANDO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "select * from PROC(:P1,:\"Fecha hasta\")");
    EXPECT_EQ(form->FComando(), "select * from PROC(:P1,:\"Fecha hasta\")");
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Fecha hasta", "P1"}))
        << "the lines the database derived from the new command";
    GrabShot(form);

    form->Eleccion = "Ventas por día";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from \"Ventas por día\"()");
    EXPECT_TRUE(Columna(form->Lin, "NOMBRE").empty());

    // Nothing chosen: the command stays.
    form->Eleccion = "";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from \"Ventas por día\"()");
}

TEST_F(FormDocumento, ParameterValueFromItsDialog) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Lin.Locate("NOMBRE", Variant("HASTA")));
    DialogScript<TDlgInputParam> script({
        [](TDlgInputParam& dialog) {
            QLineEdit* line = dialog.EdtDiaVar->findChild<QLineEdit*>();
            QTest::mouseClick(line, Qt::LeftButton);
            line->selectAll();
            QTest::keyClicks(line, "-2");
            QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
        },
        [](TDlgInputParam& dialog) {
            dialog.PCTipos->setCurrentWidget(dialog.TSFechaFija);
            dialog.Calendar1->setSelectedDate(QDate(2026, 3, 31));
            QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
        },
        [](TDlgInputParam& dialog) { QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton); },
    });
    Field& valor = form->Lin.FieldByName("VALOR");
    auto* lookup = dynamic_cast<TZorIBStringField*>(&valor);
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(lookup->OnSeleccion) << "the lookup of VALOR edits the parameter";
    lookup->OnSeleccion(valor);
    const std::string consulta = "select VALOR from SS_DOC_PARAM where COD_LOTE = '1' and NOMBRE = 'HASTA'";
    EXPECT_EQ(Value(consulta), "_FE(-2/+0/+0)");
    lookup->OnSeleccion(valor);
    EXPECT_EQ(Value(consulta), DateToStr(EncodeDate(2026, 3, 31))) << "a date as text in the default format";
    lookup->OnSeleccion(valor);
    EXPECT_EQ(Value(consulta), DateToStr(EncodeDate(2026, 3, 31))) << "accepted untouched: kept";
    EXPECT_EQ(script.Shown(), 3);
}

TEST_F(FormDocumento, RefusedParameterPostIsCancelledAndShown) {
    auto* form = AbrirDocumentos("3");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Lin.Locate("NOMBRE", Variant("Fecha hasta")));
    DialogScript<TDlgInputParam> script({[](TDlgInputParam& dialog) {
        dialog.EdtMesVar->setValue(-3);
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }});
    const std::size_t preguntas = prompter_.Asked.size();
    form->EditarValorParametro(form->Lin.FieldByName("VALOR"));
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(form->Lin.State(), DataSetState::Browse) << "the edit is cancelled";
    EXPECT_EQ(form->Lin.FieldByName("VALOR").AsString(), "_FE");
    ASSERT_EQ(prompter_.Asked.size(), preguntas + 1) << "the database's refusal is shown";
    EXPECT_EQ(prompter_.Asked.back().rfind("MsgError: ", 0), 0U) << prompter_.Asked.back();
    EXPECT_EQ(Value("select VALOR from SS_DOC_PARAM where COD_LOTE = '3' and NOMBRE = 'Fecha hasta'"), "_FE");
}

TEST_F(FormDocumento, AttachedFileStoredByteForByte) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    std::string bytes = "%PDF-1.4\r\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::string path = (carpeta_ / "Tarifas 2026.pdf").string();
    std::ofstream(path, std::ios::binary) << bytes;

    QTest::mouseClick(form->EdtNOMBRE->findChild<QLineEdit*>(), Qt::LeftButton);
    EXPECT_FALSE(form->EdtNOMBRE_FICHERO->ReadOnly());
    prompter_.Queue(std::optional<std::string>(path));
    QTest::mouseClick(form->BtnSelFichero, Qt::LeftButton);
    EXPECT_EQ(Value("select NOMBRE_FICHERO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "Tarifas 2026.pdf");
    EXPECT_EQ(Value("select octet_length(FICHERO) from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              std::to_string(bytes.size()));
    const std::vector<std::uint8_t> stored = dynamic_cast<BlobField&>(form->Cab.FieldByName("FICHERO")).AsBytes();
    EXPECT_EQ(std::string(stored.begin(), stored.end()), bytes);
    EXPECT_TRUE(form->EdtNOMBRE_FICHERO->ReadOnly()) << "a stored file keeps its name";
    GrabShot(form);

    // A file that is not there: the message, nothing stored.
    const std::string missing = (carpeta_ / "no-está.pdf").string();
    prompter_.Queue(std::optional<std::string>(missing));
    QTest::mouseClick(form->BtnSelFichero, Qt::LeftButton);
    ASSERT_FALSE(prompter_.Asked.empty());
    EXPECT_EQ(prompter_.Asked.back(), "MsgError: El fichero " + missing + " no existe.");
    EXPECT_EQ(Value("select NOMBRE_FICHERO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "Tarifas 2026.pdf");
}

}  // namespace
}  // namespace zor::test

// The query/report form on the demo company's database: the parameter text
// GenFormConsulta builds, the report code resolved (and created) in
// VW_TPV_INFORME_FR, the parameters asked in the header and given by the
// caller, the automatic preview, the design edited, saved at close and read
// back, a stored design that is no XML, and the names of the parameter
// tables and report datasets.

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zormemorytable.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/forms/genformconsulta.h"
#include "framework/forms/unitformconsulta.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbstatement.h"
#include "platform/report/designedit.h"
#include "platform/report/designer/reportdesigner.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportfunctions.h"
#include "platform/report/view/reportpreview.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/disenocopias.h"
#include "tests/framework/formsfixture.h"
#include "tests/support/tracecapture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// These tests open the form through GenFormConsulta, which turns a text of KEY=value items into a
// form, and then act as the user would: type, accept, print, edit the design, close. Reports are
// rows of TPV_INFORME, written and committed before the form opens so that it can find them by
// command or by originating form. Modal windows are answered by a DialogScript that must exist
// before the action that opens the window, since its callback checks the window and ends it.
// Yes/no questions are answered from the queue in prompter_, which also records what was asked.
constexpr int kComando = 9001;

// A design that prints its title and, per row of LinDatos, the NOMBRE field.
std::string Diseno(const std::string& titulo) {
    // Builds the design in memory and returns it as the text stored in PLANTILLA. It fits only
    // forms whose data set is called LinDatos, because both the band and the second memo refer to
    // it by name.
    report::ReportDesign design = report::NewDesign();
    report::DesignPage page = design.Pages().front();
    report::AddBand(page, report::BandType::ReportTitle, "Band1", 20, 40);
    report::AddView(page, report::ObjectKind::Memo, "Memo1", 20, 24, 400, 20).SetMemo(titulo);
    report::DesignObject datos = report::AddBand(page, report::BandType::MasterData, "Band2", 80, 20);
    // The band takes the report's name for the data set, "frDS" plus LinDatos, while the memo
    // expression below uses the plain name LinDatos. If either one stops matching the form's
    // generated data set, the rows no longer print.
    report::SetValueAt(datos.Node(), "DatasetStr", "frDSLinDatos");
    report::AddView(page, report::ObjectKind::Memo, "Memo2", 20, 82, 400, 18).SetMemo("[LinDatos.\"NOMBRE\"]");
    return design.ToText();
}

class FormConsulta : public FormsDeDatos {
protected:
    // The base class goes first, because the database and the main window that the tests use come
    // from it.
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FrameworkKeyFilter::Install();
        RegistrarFormConsulta();
    }
    void PrepararBase() override {
        // ID_COMANDO in a parameter text refers to this row, so the tests that look up a report by
        // command depend on it.
        Execute("insert into Z_COMANDO (ID, NOMBRE_TABLA) values (" + std::to_string(kComando) + ", 'SS_LOTE')");
        // The suspend inside the loop makes the procedure selectable, one output row per lot. The
        // parameter text test needs it only to exist, as a procedure name that can stand where a
        // table name would.
        Execute("create procedure P_LOTES (P_PLAN varchar(10)) returns (NOMBRE varchar(60)) as "
                "begin for select NOMBRE from SS_LOTE where COD_PLAN = :P_PLAN into :NOMBRE do suspend; end");
    }

    // A report row of the query/report form, its design given as text.
    void Informe(const std::string& codigo, const char* idComando, const char* codForm, const std::string& plantilla) {
        // The row is written over a connection of its own and committed before returning. Without
        // the commit, the transaction of the form under test would not see it.
        FbDatabase database;
        Connect(database);
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL(
            "insert into TPV_INFORME (CODIGO, DESCRIPCION, TIPO, PLANTILLA, ID_COMANDO, COD_FORM) "
            "values (:CODIGO, 'Prueba', 'INFORME_FR', :PLANTILLA, :ID_COMANDO, :COD_FORM)");
        statement.ParamByName("CODIGO").SetAsString(codigo);
        // An empty text is stored as NULL, which is the state of a report that has a row but no
        // design. Other texts are copied byte by byte over their full length, so a design holding
        // zero bytes is stored uncut.
        if (plantilla.empty())
            statement.ParamByName("PLANTILLA").SetValue(Variant::Null());
        else
            statement.ParamByName("PLANTILLA").SetAsBytes(std::vector<uint8_t>(plantilla.begin(), plantilla.end()));
        // A null pointer becomes NULL in the column. The tests set either the command or the form,
        // and that decides which item of the parameter text can find the report.
        statement.ParamByName("ID_COMANDO").SetValue(idComando ? Variant(std::string(idComando)) : Variant::Null());
        statement.ParamByName("COD_FORM").SetValue(codForm ? Variant(std::string(codForm)) : Variant::Null());
        statement.ExecQuery();
        statement.Close();
        transaction.Commit();
        database.Close();
    }

    // Opens the form under the main window, which supplies the company module. The code comes last
    // here, although GenFormConsulta takes it before the text, so that most tests can leave it
    // out.
    TFormConsulta* Consulta(const std::string& texto, const std::vector<Variant>& valores = {},
                            const std::string& codigo = "") {
        return GenFormConsulta(ventana_.data(), codigo, texto, valores, false);
    }

    // Gives the prepared report as plain text, so a test can look for printed words without
    // depending on fonts or positions.
    static std::string Texto(const report::ReportPreview& preview) { return report::ExportText(preview.Report()); }
};

TEST_F(FormConsulta, ParameterTextFromTheFirstItemAndTheReportCode) {
    struct Case {
        const char* what;
        std::string texto;
        std::string codigo;
        std::string esperado;
    };
    // The first item gets NOMBRE_TABLA= only when it has no "=" and names a table or procedure in
    // the database. "ss_lote" is recognised despite its case and kept as typed, while NADA_DE_NADA
    // passes through unchanged. A report code is put in front as INFORME=, ahead of the table.
    const Case cases[] = {
        {"a table", "SS_LOTE;X=1", "", "NOMBRE_TABLA=SS_LOTE;X=1"},
        {"a table in lower case", "ss_lote", "", "NOMBRE_TABLA=ss_lote"},
        {"a procedure", "P_LOTES;P_PLAN=1", "", "NOMBRE_TABLA=P_LOTES;P_PLAN=1"},
        {"an item with =", "SQL=select * from SS_LOTE", "", "SQL=select * from SS_LOTE"},
        {"a word that names nothing", "NADA_DE_NADA;X=1", "", "NADA_DE_NADA;X=1"},
        {"a report code goes first", "SS_LOTE", "INF_CODIGO", "INFORME=INF_CODIGO;NOMBRE_TABLA=SS_LOTE"},
    };
    for (const Case& c : cases) {
        TFormConsulta* form = Consulta(c.texto, {}, c.codigo);
        ASSERT_NE(form, nullptr) << c.what;
        EXPECT_EQ(form->Code(), c.esperado) << c.what;
        delete form;
    }

    // Only a form bound to a company module can ask for a report.
    QWidget suelto;
    // The loose widget has no module behind it, so the call must throw. Reaching ADD_FAILURE means
    // that it returned normally.
    try {
        GenFormConsulta(&suelto, "", "SS_LOTE", {}, false);
        ADD_FAILURE() << "no error without a module";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), kGenFormConsultaSinDM);
    }
}

TEST_F(FormConsulta, ReportCodeOfTwentyCharactersAcceptedTwentyOneRefused) {
    // Twenty characters is the longest code accepted, so the two halves of the test stand on
    // either side of the limit.
    const std::string veinte(20, 'A');
    TFormConsulta* form = Consulta("SS_LOTE", {}, veinte);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Informe(), veinte);
    // A code that did not exist gets its row.
    EXPECT_EQ(Rows("select DESCRIPCION, TIPO from TPV_INFORME where CODIGO = '" + veinte + "'"),
              (std::vector<Row>{{"Inf. FR", "INFORME_FR"}}));

    const std::string veintiuno(21, 'B');
    try {
        Consulta("SS_LOTE", {}, veintiuno);
        ADD_FAILURE() << "21 characters accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), std::string(kInformeDemasiadoLargo) + veintiuno + ")");
    }
    // Searching by first letter, not by the whole code, also catches a row stored under a
    // shortened code. The refusal must leave nothing behind.
    EXPECT_EQ(Value("select count(*) from TPV_INFORME where CODIGO starting with 'B'"), "0");
}

TEST_F(FormConsulta, CommandReportWinsOverTheFormsReport) {
    Informe("INF_FORM", nullptr, "FORMORIGEN", "");
    Informe("INF_CMD", std::to_string(kComando).c_str(), nullptr, "");
    // Both reports could apply here. The one tied to the command is chosen, yet the originating
    // form is still kept and can be read from CodFormOrigen.
    TFormConsulta* ambos = Consulta("ID_COMANDO=" + std::to_string(kComando) + ";COD_FORM_ORIGEN=FORMORIGEN");
    ASSERT_NE(ambos, nullptr);
    EXPECT_EQ(ambos->Informe(), "INF_CMD");
    EXPECT_EQ(ambos->CodFormOrigen(), "FORMORIGEN");
    // Without ID_COMANDO the same originating form leads to its own report, which shows that
    // INF_FORM could be found all along and lost only to the command.
    TFormConsulta* formulario = Consulta("SQL=select * from SS_LOTE;COD_FORM_ORIGEN=FORMORIGEN");
    ASSERT_NE(formulario, nullptr);
    EXPECT_EQ(formulario->Informe(), "INF_FORM");
    EXPECT_EQ(Value("select count(*) from TPV_INFORME"), "2") << "nothing created when a row exists";
}

TEST_F(FormConsulta, WithoutStoredDesignARowIsCreatedAndPrintingRaises) {
    TFormConsulta* form = Consulta("SQL=select CODIGO, NOMBRE from SS_LOTE;COD_FORM_ORIGEN=FORMNUEVO");
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->Informe().empty());
    // Opening the form is enough to create the row, before anything is printed. PLANTILLA stays
    // NULL, which Rows shows as "<null>", and it is that missing design that makes Imprimir raise
    // below.
    EXPECT_EQ(Rows("select CODIGO, DESCRIPCION, TIPO, PLANTILLA from TPV_INFORME where COD_FORM = 'FORMNUEVO'"),
              (std::vector<Row>{{form->Informe(), "Inf. FR para formulario FORMNUEVO", "INFORME_FR", "<null>"}}));
    // rfind with position 0 can match only at the start, so this tests the prefix: "INF" must be
    // the first three characters.
    EXPECT_EQ(form->Informe().rfind("INF", 0), 0U) << "the code the procedure generated";
    try {
        form->Imprimir(false);
        ADD_FAILURE() << "printed without a design";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), kInformeSinDiseno);
    }
    // The failed print must not leave an empty design that would pass for a real one.
    EXPECT_TRUE(form->SinDiseno());

    // A command without a report gets one described after it.
    TFormConsulta* comando = Consulta("ID_COMANDO=" + std::to_string(kComando));
    ASSERT_NE(comando, nullptr);
    EXPECT_EQ(Value("select DESCRIPCION from TPV_INFORME where ID_COMANDO = " + std::to_string(kComando)),
              "Inf. FR para comando " + std::to_string(kComando));
}

TEST_F(FormConsulta, BracketedValueIsReadOnlyAndEveryParameterGivenRunsOnePreview) {
    Informe("INF_VENTAS", nullptr, "FORMVENTAS", Diseno("Lotes del plan"));
    // Declared before the form is opened because the preview starts by itself, with no click from
    // the test. The callback expects the two lots of plan 2 and the absence of one from another
    // plan, so it fails if the parameter does not reach the query.
    DialogScript<report::ReportPreview> previews({[](report::ReportPreview& preview) {
        const std::string texto = Texto(preview);
        EXPECT_NE(texto.find("Lotes del plan"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Cierre mensual"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Recordatorio de facturas"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Ventas semanales"), std::string::npos) << texto;
        GrabShot(&preview, "vista");
        // Ends the preview, so that control returns to the form and AUTO_CIERRE can take effect.
        preview.reject();
    }});
    // PLAN=[2] gives the only parameter its value, so nothing is left to ask and AUTO_PRELIMINAR
    // can run at once. A QPointer is used because AUTO_CIERRE may destroy the form, and the
    // pointer then turns null instead of dangling.
    QPointer<TFormConsulta> form = Consulta(
        "SQL=select CODIGO, NOMBRE from SS_LOTE where COD_PLAN = :PLAN order by CODIGO;PLAN=[2];"
        "COD_FORM_ORIGEN=FORMVENTAS;AUTO_PRELIMINAR=S;AUTO_CIERRE=S");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->TablasParametros().size(), 1U);
    TZorMemoryTable& parametros = *form->TablasParametros().front();
    Field& plan = parametros.FieldByName("PLAN");
    // The brackets are markup and not part of the value: "[2]" arrives as "2" and locks the field
    // against editing.
    EXPECT_EQ(plan.AsString(), "2");
    EXPECT_TRUE(plan.ReadOnly);
    // The caption, which titles the report, names the company.
    EXPECT_EQ(form->windowTitle().toStdString().rfind("[" + Modulo().EmpresaNombreCorto() + "] ", 0), 0U)
        << form->windowTitle().toStdString();
    GrabShot(form);
    // Keeps events running for at most 50 turns of 20 ms, about one second, and stops as soon as
    // the form is hidden or destroyed. Both outcomes count as closed in the check below.
    for (int i = 0; i < 50 && !form.isNull() && form->isVisible(); ++i) QTest::qWait(20);
    EXPECT_EQ(previews.Shown(), 1);
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << "AUTO_CIERRE closes the form";
}

TEST_F(FormConsulta, AMissingParameterIsAskedThenTheUserAccepts) {
    Informe("INF_VENTAS", nullptr, "FORMVENTAS", Diseno("Lotes del plan"));
    int vistas = 0;
    DialogScript<report::ReportPreview> previews({[&](report::ReportPreview& preview) {
        ++vistas;
        const std::string texto = Texto(preview);
        EXPECT_NE(texto.find("Ventas semanales a clientes"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Cierre mensual"), std::string::npos) << texto;
        preview.reject();
    }});
    // The same query as in the bracketed case but with no PLAN item, so the automatic preview has
    // to hold back until the user supplies the value.
    TFormConsulta* form = Consulta(
        "SQL=select CODIGO, NOMBRE from SS_LOTE where COD_PLAN = :PLAN order by CODIGO;"
        "COD_FORM_ORIGEN=FORMVENTAS;AUTO_PRELIMINAR=S");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    // Gives an automatic preview time to appear, if one were going to. Checking the counter
    // straight after showing the form could miss a run started later from the event loop.
    QTest::qWait(200);
    EXPECT_EQ(vistas, 0) << "no automatic run while a parameter lacks its value";
    // The statement has one parameter, so the header must offer exactly one edit. The QLineEdit
    // inside it is what receives the mouse and the keys.
    const auto edits = Descendants<TZorDBEdit>(form->PCCab);
    ASSERT_EQ(edits.size(), 1U);
    QLineEdit* line = edits.front()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isReadOnly());
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClicks(line, "1");
    GrabShot(form, "parametro");
    // The click returns only after the scripted preview has been closed, so the counter can be
    // checked on the next line without waiting.
    QTest::mouseClick(form->BtnAceptar, Qt::LeftButton);
    EXPECT_EQ(vistas, 1);
    // Accepting also opens the data set of level 1, the lines, and it stays open after the preview
    // closes.
    EXPECT_TRUE(form->GetDataSetsNivel(1).front()->Active());
    GrabShot(form, "datos");
}

// A report printed twice by its design: the page counter of the report
// extension numbers each copy's pages from 1 in the preview, next to the
// company's name that the form's own value handler answers.
TEST_F(FormConsulta, PreviewNumbersTheSheetsOfEachCopy) {
    Informe("INF_COPIAS", nullptr, "FORMCOPIAS", DisenoDosCopias("frDSLinDatos", "NOMBRE"));
    std::vector<std::string> hojas, copias;
    DialogScript<report::ReportPreview> previews({[&](report::ReportPreview& preview) {
        // Pages and objects are walked in the order they were prepared, so the two lists also
        // prove the sequence and not just the texts.
        for (const report::PreparedPage& page : preview.Report().pages)
            for (const report::PreparedObject& object : page.objects) {
                if (object.name == "Memo4") hojas.push_back(object.text);
                if (object.name == "Memo1") copias.push_back(object.text);
            }
        preview.reject();
    }});
    TFormConsulta* form =
        Consulta("SQL=" + ConsultaDosCopias("select NOMBRE from SS_LOTE where COD_PLAN = '2'") +
                 ";COD_FORM_ORIGEN=FORMCOPIAS;AUTO_PRELIMINAR=S");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    QTest::mouseClick(form->BtnAceptar, Qt::LeftButton);
    // If no preview came up, the last message shown to the user is printed, as it is the likeliest
    // explanation.
    ASSERT_EQ(previews.Shown(), 1) << (prompter_.Asked.empty() ? std::string() : prompter_.Asked.back());
    GrabShot(form);
    // Each copy takes two sheets. A counter running over the whole report would give Hoja 1 to
    // Hoja 4, so the second "Hoja 1" shows that it starts again with the second copy.
    EXPECT_EQ(hojas, (std::vector<std::string>{"Hoja 1", "Hoja 2", "Hoja 1", "Hoja 2"}));
    const std::string empresa = " de " + Modulo().EmpresaNombre();
    EXPECT_EQ(copias, (std::vector<std::string>{"Copia 1" + empresa, "Copia 2" + empresa}));
}

// Cancelar in the record view closes the form: a list of the parameter
// table's one record is nothing to choose from, and it would hide the
// results.
TEST_F(FormConsulta, CancelarClosesWithoutAListOfTheParameterTable) {
    TFormConsulta* form = Consulta("SQL=select CODIGO, NOMBRE from SS_LOTE where CODIGO >= :NUMERO order by CODIGO");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    const auto edits = Descendants<TZorDBEdit>(form->PCCab);
    ASSERT_EQ(edits.size(), 1U);
    QLineEdit* numero = edits.front()->findChild<QLineEdit*>();
    ASSERT_NE(numero, nullptr);
    QTest::mouseClick(numero, Qt::LeftButton);
    QTest::keyClicks(numero, "2");
    QTest::mouseClick(form->BtnAceptar, Qt::LeftButton);
    // The results have to be open before Cancelar is pressed, since the case at stake is leaving
    // the form with results on view.
    ASSERT_TRUE(form->GetDataSetsNivel(1).front()->Active());
    GrabShot(form, "resultados");
    // Follows the form through its own destruction. The raw pointer must not be used after the
    // click on Cancelar.
    QPointer<TFormConsulta> abierto(form);
    QTest::mouseClick(form->BtnCancelar, Qt::LeftButton);
    QTest::qWait(50);
    // The null test comes first so that GetModoLista is not called on a form already destroyed.
    EXPECT_TRUE(abierto.isNull() || !abierto->GetModoLista()) << "no list of the parameter table";
    EXPECT_TRUE(abierto.isNull()) << "Cancelar closes the form";
}

// Answers, from inside the report, the cursor the program shows while the
// report is prepared.
class CursorDuranteElInforme : public report::FunctionLibrary {
public:
    // The list is static because the method returns a reference, which must stay valid after the
    // call. The name has to match the one written in the design's expression.
    const std::vector<std::string>& Names() const override {
        static const std::vector<std::string> names{"CURSOR_ACTUAL"};
        return names;
    }
    // Runs while the report is being prepared, so it sees the cursor of that moment.
    // overrideCursor returns null when no override is set, and that case counts as the arrow,
    // "flecha". The arguments are ignored.
    Variant Evaluate(const std::string&, const report::FunctionArguments&) override {
        const QCursor* cursor = QApplication::overrideCursor();
        return Variant(std::string(cursor != nullptr && cursor->shape() == Qt::WaitCursor ? "reloj" : "flecha"));
    }
    report::FunctionDescription Describe(const std::string&) const override { return {}; }
};

// The preview of many rows takes seconds: the report is prepared under the
// hourglass, and the arrow is back when the preview shows.
TEST_F(FormConsulta, TheReportIsPreparedUnderTheHourglass) {
    auto sonda = std::make_shared<CursorDuranteElInforme>();
    // The library list is global to the program, so the probe is taken out again after the run to
    // keep CURSOR_ACTUAL out of other reports.
    report::GlobalFunctionLibraries().Register(sonda);
    Informe("INF_RELOJ", nullptr, "FORMRELOJ", Diseno("Cursor: [CURSOR_ACTUAL(1)]"));
    std::string texto;
    // Starts as true, the failing value, so the check below passes only if the preview really
    // appeared and found no override cursor.
    bool relojEnLaVista = true;
    DialogScript<report::ReportPreview> previews({[&](report::ReportPreview& preview) {
        texto = Texto(preview);
        relojEnLaVista = QApplication::overrideCursor() != nullptr;
        preview.reject();
    }});
    TFormConsulta* form =
        Consulta("SQL=select CODIGO, NOMBRE from SS_LOTE order by CODIGO;COD_FORM_ORIGEN=FORMRELOJ;AUTO_PRELIMINAR=S");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    QTest::mouseClick(form->BtnAceptar, Qt::LeftButton);
    report::GlobalFunctionLibraries().Unregister(sonda.get());
    ASSERT_EQ(previews.Shown(), 1);
    // The memo's expression is replaced by the probe's answer, so the printed text itself records
    // that the hourglass was on during preparation.
    EXPECT_NE(texto.find("Cursor: reloj"), std::string::npos) << texto;
    EXPECT_FALSE(relojEnLaVista);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FormConsulta, AutoPrintOnAnUnknownPrinterFallsBackToTheDialog) {
    Informe("INF_VENTAS", nullptr, "FORMVENTAS", Diseno("Lotes del plan"));
    TFormConsulta* form = Consulta(
        "SQL=select CODIGO, NOMBRE from SS_LOTE order by CODIGO;COD_FORM_ORIGEN=FORMVENTAS;AUTO_IMPRIMIR=S;"
        "IMPRESORA=No existe");
    ASSERT_NE(form, nullptr);
    const std::string pdf = (std::filesystem::path(TestHome().toStdString()) / "informe.pdf").string();
    int preguntas = 0;
    // The list offers only "Otra", so the printer "No existe" in the parameter text cannot be
    // matched, whatever printers the machine running the test has.
    form->Impresoras.availablePrinters = [] { return QStringList{QStringLiteral("Otra")}; };
    // Takes the place of the printer dialog. It directs the output to a PDF file in the test's
    // folder and returns true, as if the user had accepted, so printing goes on without a real
    // printer.
    form->Impresoras.askPrinter = [&](QPrinter& printer, QWidget*) {
        ++preguntas;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    QTest::mouseClick(form->BtnAceptar, Qt::LeftButton);
    EXPECT_EQ(preguntas, 1);
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(FormConsulta, DesignEditedAndAcceptedAtCloseIsReadBackAfterReopening) {
    // Both openings use the same text. The first creates the row for FORMDISENO, and the second
    // must find that row again through the same originating form.
    const std::string texto = "SQL=select CODIGO, NOMBRE from SS_LOTE order by CODIGO;COD_FORM_ORIGEN=FORMDISENO";
    TFormConsulta* form = Consulta(texto);
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    // The report has no stored design, so the designer starts from a blank one, and the callback
    // adds a title to its first page. accept() hands the change back to the form, which is then
    // marked as modified but does not store anything yet.
    DialogScript<report::ReportDesigner> designers({[](report::ReportDesigner& designer) {
        report::ReportDesign& design = designer.Design();
        report::DesignPage page = design.Pages().front();
        report::AddBand(page, report::BandType::ReportTitle, "Band1", 20, 40);
        report::AddView(page, report::ObjectKind::Memo, "Memo1", 20, 24, 400, 20).SetMemo("Hecho en el diseñador");
        GrabShot(&designer, "disenador");
        designer.accept();
    }});
    form->ItemMenu("Diseo1")->trigger();
    ASSERT_EQ(designers.Shown(), 1);
    EXPECT_TRUE(form->DisenoModificado());
    EXPECT_FALSE(form->SinDiseno());
    const std::string codigo = form->Informe();

    // The user closes the form and answers yes to the question.
    prompter_.Queue(true);  // Ha cambiado el diseño del informe, ¿lo quiere guardar?
    QPointer<TFormConsulta> cerrada = form;
    form->close();
    // Destruction may come after close() returns, so events are processed for up to 100 turns of
    // 10 ms. The row is read only once the form is gone.
    for (int i = 0; i < 100 && !cerrada.isNull(); ++i) QTest::qWait(10);
    ASSERT_TRUE(cerrada.isNull());
    ASSERT_FALSE(prompter_.Asked.empty());
    EXPECT_EQ(prompter_.Asked.back(), std::string("MsgSiNo: ") + kInformeGuardarDiseno);
    const std::string guardado = Value("select PLANTILLA from VW_TPV_INFORME_FR where CODIGO = '" + codigo + "'");
    EXPECT_NE(guardado.find("Hecho en el diseñador"), std::string::npos) << guardado;

    DialogScript<report::ReportPreview> previews({[](report::ReportPreview& preview) {
        EXPECT_NE(Texto(preview).find("Hecho en el diseñador"), std::string::npos) << Texto(preview);
        preview.reject();
    }});
    TFormConsulta* otra = Consulta(texto);
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->Informe(), codigo);
    // The second form has not been given a design, so Imprimir must load the one from the
    // database. The scripted preview proves that it is the edited one.
    otra->Imprimir(false);
    EXPECT_EQ(previews.Shown(), 1);
    EXPECT_FALSE(otra->DisenoModificado());
    // Counting the questions before and after the form is destroyed shows that loading a design
    // does not count as changing it.
    const std::size_t preguntas = prompter_.Asked.size();
    delete otra;
    EXPECT_EQ(prompter_.Asked.size(), preguntas) << "an unchanged design is not asked about";
}

TEST_F(FormConsulta, StoredDesignThatIsNoXmlIsReportedNotLoaded) {
    // The length is given explicitly because the text has a zero byte in second place, and without
    // it the string would end after one byte. The 12 bytes are three control bytes and the nine
    // letters of TfrReport.
    Informe("INF_VIEJO", nullptr, "FORMVIEJO", std::string("\x13\x00\x01TfrReport", 12));
    TFormConsulta* form = Consulta("SQL=select * from SS_LOTE;COD_FORM_ORIGEN=FORMVIEJO");
    ASSERT_NE(form, nullptr);
    try {
        form->Imprimir(false);
        ADD_FAILURE() << "an old binary design was loaded";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), std::string(kInformeNoXml) + "INF_VIEJO");
    }
    // The refused bytes must not leave the form believing that it has a design.
    EXPECT_FALSE(form->DisenoCargado());
}

TEST_F(FormConsulta, LoadingAStoredDesignTracesTheFieldTypeThenTheDesign) {
    Informe("INF_TRAZA", nullptr, "FORMTRAZA", Diseno("Trazado"));
    TFormConsulta* form = Consulta("SQL=select * from SS_LOTE;COD_FORM_ORIGEN=FORMTRAZA");
    ASSERT_NE(form, nullptr);
    // Capturing starts after the form is open, so the text holds what CargarDiseno traces and not
    // what opening the form did.
    const TraceCapture trace(tlTrace);
    form->CargarDiseno();
    const std::string text = trace.Text();
    const std::size_t tipo = text.find("Tipo campo: Blob");
    ASSERT_NE(tipo, std::string::npos) << text;
    // The search starts at the position of the field type, so the line about the loaded design
    // must come after it; the same line earlier on would not count.
    EXPECT_NE(text.find("Diseño cargado:", tipo), std::string::npos) << text;
}

TEST_F(FormConsulta, NamesOfParameterTablesAndReportDatasets) {
    TFormConsulta* form = Consulta("SS_LOTE");
    ASSERT_NE(form, nullptr);
    // The dataset named like its table is LinDatos; the next, LinDatos1.
    ASSERT_EQ(form->DataSetsGenerados().size(), 1U);
    EXPECT_EQ(form->DataSetsGenerados().front()->Name, "LinDatos");
    // The same table again would get the same name, so a number is added: LinDatos is taken and
    // this one becomes LinDatos1.
    FbDataSet* segundo = form->CrearDataset("", "SS_LOTE", "SS_LOTE", true, -1, -1, 1, "", "", "", "");
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(segundo->Name, "LinDatos1");
    EXPECT_TRUE(form->TablasParametros().empty()) << "a table has no parameters";

    struct Case {
        const char* dataset;
        const char* tabla;
        const char* fuente;
    };
    // Where the data set's name contains "Datos", that part becomes "Params" and the rest stays,
    // so LinDatos2 gives LinParams2. Otherwise "Params" goes at the end, after any number: Ventas2
    // gives Ventas2Params. The data source is the table's name with "DS" in front.
    const Case cases[] = {
        {"DatosVentas", "ParamsVentas", "DSParamsVentas"},
        {"LinDatos2", "LinParams2", "DSLinParams2"},
        {"Ventas", "VentasParams", "DSVentasParams"},
        {"Ventas2", "Ventas2Params", "DSVentas2Params"},
    };
    for (const Case& c : cases) {
        // The tables pile up on the same form, so each case checks that exactly one was added and
        // then looks at the last.
        const std::size_t antes = form->TablasParametros().size();
        form->CrearDataset("select * from SS_LOTE where CODIGO = :CODIGO", "", c.dataset, true, -1, -1, 1, "", "",
                           "", "");
        ASSERT_EQ(form->TablasParametros().size(), antes + 1) << c.dataset;
        EXPECT_EQ(form->TablasParametros().back()->Name, c.tabla);
        EXPECT_EQ(form->FuentesParametros().back()->Name, c.fuente);
        // Parameter tables belong to level 0, the header, while the data they filter is found at
        // level 1.
        EXPECT_EQ(form->TablasParametros().back()->Level, 0);
    }

    // A statement of the lines with a parameter: LinParams.
    TFormConsulta* lineas = Consulta("SQL=select * from SS_LOTE where COD_PLAN = :PLAN;PLAN=1");
    ASSERT_NE(lineas, nullptr);
    ASSERT_EQ(lineas->TablasParametros().size(), 1U);
    EXPECT_EQ(lineas->TablasParametros().front()->Name, "LinParams");
    EXPECT_EQ(lineas->FuentesParametros().front()->Name, "DSLinParams");
    QTest::mouseClick(lineas->BtnAceptar, Qt::LeftButton);
    // The names are read after accepting, with the query run. The report sees the parameter table
    // as well as the data, each under its own name with "frDS" in front, so a design can print the
    // values asked for.
    const std::vector<std::string> informe = lineas->DataSetsInforme();
    EXPECT_NE(std::find(informe.begin(), informe.end(), "frDSLinDatos"), informe.end());
    EXPECT_NE(std::find(informe.begin(), informe.end(), "frDSLinParams"), informe.end());
}

}  // namespace
}  // namespace zor::test

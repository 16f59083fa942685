// The document form on the demo company's database: the command split into
// statements and the data page that follows it, the command built from a
// chosen stored procedure (its name and labels quoted as SQL needs them), the
// parameter lines the database derives after a post, a parameter's value
// edited through its dialog (and a post the database refuses shown, not
// swallowed), and a file attached byte for byte.

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QPrintDialog>
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zoribtextfields.h"
#include "database/zormemorytable.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlginputparam.h"
#include "framework/dialogs/unitdlginputparams.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "platform/core/datetext.h"
#include "platform/core/datetime.h"
#include "platform/data/fields.h"
#include "platform/report/designedit.h"
#include "platform/report/designer/reportdesigner.h"
#include "platform/report/designnodes.h"
#include "platform/report/view/reportpreview.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/comandodocumento.h"
#include "reportdist/unitformdocumento.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/disenocopias.h"
#include "tests/framework/exportfixture.h"
#include "tests/framework/formsfixture.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Each row gives a text and the statements expected from it. The pieces come back trimmed and
// without their separator: in "select 1 from A; select 2 from B" the second loses its leading
// space. A final semicolon adds no empty statement, and a comment stays in the statement it
// follows, minus its line end.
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
    // The expectations do not stop at the first failure, so every row is checked and the streamed
    // text says which one failed.
    for (const Case& c : cases) EXPECT_EQ(SepararComandos(c.text), c.expected) << c.what;
}

// A parameter goes by its label when it has one and by its own name otherwise, so {P1, ""} gives
// :P1 and {P2, "Fecha hasta"} gives :"Fecha hasta". Names with spaces or accented letters are
// wrapped in double quotes, and a double quote inside one is doubled.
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
    // The procedure name that the next simulated choice writes; an empty string plays the user who
    // leaves the picker without choosing.
    std::string Eleccion;
    // Counts the calls to the picker, so a test can tell that the button opened it exactly once.
    int Ojeadas = 0;

protected:
    // Replaces the interactive lookup with an immediate answer: the choice is written into the
    // field and posted in MT before returning, so the click on the button has its effect without a
    // second window to drive.
    void OjearProcedimiento(Field& nombreProc) override {
        ++Ojeadas;
        MT.Edit();
        nombreProc.SetAsString(Eleccion);
        MT.Post();
    }
};

class FormDocumento : public FormsDeDatos {
protected:
    // The base fixture is set up first and the rest builds on it. The factory is a single instance
    // that outlives each test, which is why both registrations are guarded: a second test in the
    // same process finds the classes already there.
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FrameworkKeyFilter::Install();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        if (!factory.IsRegistered("TFormDocumento")) RegistrarFormDocumento();
        // The test class is registered beside the real one and not in its place, so a test picks
        // either by name. The list starts with the class itself, followed by the form it derives
        // from.
        if (!factory.IsRegistered("TFormDocumentoPrueba"))
            factory.Register<TFormDocumentoPrueba>("TFormDocumentoPrueba",
                                                   {"TFormDocumentoPrueba", "TFormDocumento", "TFormCabLinDet",
                                                    "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }
    // The filter goes with the test: a test that follows in any order may
    // need the program to install it.
    void TearDown() override {
        // The reverse order of SetUp: the base fixture is taken down while the key filter is still
        // installed, and the filter goes last.
        FormsDeDatos::TearDown();
        widgets::FrameworkKeyFilter::Uninstall();
    }

    TFormDocumentoPrueba* AbrirDocumentos(const std::string& lote) {
        auto* form = Abrir<TFormDocumentoPrueba>("TFormDocumentoPrueba", "COD_LOTE=" + lote + ";NRO_LIN_TAREA=10000");
        if (form == nullptr) return nullptr;
        Mostrar(form);
        // qWait keeps the event loop running, so the form's timers can fire; a plain sleep would
        // leave the parameter lines unloaded.
        QTest::qWait(700);  // the parameter lines follow the header
        return form;
    }

    // Types a date into each date field of the parameters dialog and
    // accepts it.
    static void TeclearFechas(TDlgInputParams& dialog, const std::vector<TDateTime>& fechas) {
        // The dates are matched to the fields by position, so the list must follow the order of
        // the command's parameters: for :DESDE, :HASTA the first date is DESDE. A differing count
        // stops here, before anything is typed.
        const auto edits = Descendants<TZorDBEdit>(dialog.PanelCenter);
        ASSERT_EQ(edits.size(), fechas.size());
        for (std::size_t i = 0; i < edits.size(); ++i) {
            QLineEdit* line = edits[i]->findChild<QLineEdit*>();
            QTest::mouseClick(line, Qt::LeftButton);
            // The date is typed as DateToStr writes it, so the keys follow the program's own date
            // format and not one fixed in the test.
            QTest::keyClicks(line, QString::fromStdString(DateToStr(fechas[i])));
        }
        GrabShot(&dialog, "parametros");
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }

    // A folder for the files a test attaches or exports. It belongs to the fixture object, so each
    // test gets its own and file names can repeat between tests.
    TempDir carpeta_;
};

// Checks the form as it opens, before any data is asked for: one document, its command, and the
// parameters on the general page.
TEST_F(FormDocumento, OpensTheTaskDocumentsWithTheirParameters) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().left(10).toStdString(), "Documentos");
    ASSERT_EQ(form->Cab.RecordCount(), 1);
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "Resumen de ventas");
    EXPECT_EQ(form->FComando(), "select * from SS_DEMO_VENTAS(:DESDE, :HASTA)");
    // The data query already carries the command although its page has not been shown; opening the
    // page later only has to ask for the parameters and run it.
    EXPECT_EQ(form->LinDatos.SQL(), form->FComando());
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"DESDE", "HASTA"}));
    // The values are stored as relative dates in text, not as computed days. The first figure is
    // the offset in days, as the dialog test below shows when -2 typed in the day field gives
    // _FE(-2/+0/+0).
    EXPECT_EQ(Columna(form->Lin, "VALOR"), (std::vector<std::string>{"_FE(-7/+0/+0)", "_FE(-1/+0/+0)"}));
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    GrabShot(form, "general");
    form->PCCab->setCurrentWidget(form->TSCabDescripcion);
    GrabShot(form, "descripcion");
}

// Follows one form through four commands in a row, and each step starts from the state the
// previous one left. The order matters: the dialog count at the end covers the whole sequence.
TEST_F(FormDocumento, DataPageRunsTheCommandAndFollowsIt) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    const TDateTime desde = EncodeDate(2026, 12, 1);
    const TDateTime hasta = EncodeDate(2026, 12, 2);
    // The script has to exist before the page changes, because the change itself opens the
    // parameters dialog and does not return until the dialog is closed.
    DialogScript<TDlgInputParams> script({[&](TDlgInputParams& dialog) { TeclearFechas(dialog, {desde, hasta}); }});
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    ASSERT_EQ(script.Shown(), 1);
    ASSERT_TRUE(form->LinDatos.Active());
    // The number of customers is read from the database and not written here, so the check holds
    // if the demo data grows: with 5 customers, the two days from 1 to 2 December would give 10
    // rows.
    const int clientes = std::stoi(Value("select count(*) from TERCERO where TIPO = 'CL'"));
    EXPECT_EQ(form->LinDatos.RecordCount(), 2 * clientes) << "two days of every customer";
    EXPECT_EQ(form->LinDatos.FieldByName("FECHA").AsDateTime(), desde);
    ASSERT_TRUE(form->LinParams.Active()) << "the report's parameters follow the data";
    // The dates typed in the dialog also reach the report's own parameter set, here the second
    // one, 2 December.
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
    // With the query text cleared, showing the data page again a few lines below finds nothing to
    // open and raises no dialog.
    EXPECT_TRUE(form->LinDatos.SQL().empty());
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    EXPECT_FALSE(form->LinDatos.Active());

    // A new single statement closes the data and shows the parameters.
    form->SetComando("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
    EXPECT_EQ(form->PCLin->currentWidget(), form->TSLinGeneral);
    // Changing the command did not run it; the statement is executed only when its page is shown.
    form->PCLin->setCurrentWidget(form->TSLinDatos);
    ASSERT_TRUE(form->LinDatos.Active());
    EXPECT_EQ(Columna(form->LinDatos, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(script.Shown(), 1) << "no parameters, no dialog";
}

// Goes from the button to the database: the choice builds the command, the command is posted, and
// the parameter lines are read back. The procedures and their dictionary entries are created
// before the form opens.
TEST_F(FormDocumento, ProcedurePickerBuildsTheCommandAndTheDatabaseItsParameters) {
    Execute("create procedure PROC (P1 integer, P2 date) returns (X integer) as begin X = P1; suspend; end");
    Execute("create procedure \"Ventas por día\" returns (X integer) as begin X = 1; suspend; end");
    Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION) values ('PROC', 'Prueba')");
    // Only P2 gets a label. P1 has no entry here and keeps its own name, so the command mixes both
    // cases: :P1 and :"Fecha hasta".
    Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('PROC', 'P2', 'Fecha hasta')");
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);

    form->Eleccion = "PROC";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    ASSERT_EQ(form->Ojeadas, 1);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from PROC(:P1,:\"Fecha hasta\")");
    // Read with a query of its own, so the command is known to be in the table and not just in the
    // form's dataset.
    EXPECT_EQ(Value("select COMANDO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "select * from PROC(:P1,:\"Fecha hasta\")");
    EXPECT_EQ(form->FComando(), "select * from PROC(:P1,:\"Fecha hasta\")");
    // The lines do not come in the command's order: "Fecha hasta" stands before P1, although the
    // command names P1 first.
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), (std::vector<std::string>{"Fecha hasta", "P1"}))
        << "the lines the database derived from the new command";
    GrabShot(form);

    form->Eleccion = "Ventas por día";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from \"Ventas por día\"()");
    // A procedure without parameters leaves no lines; the two of the previous command are gone and
    // not merely hidden behind new ones.
    EXPECT_TRUE(Columna(form->Lin, "NOMBRE").empty());

    // Nothing chosen: the command stays.
    form->Eleccion = "";
    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from \"Ventas por día\"()");
}

// "Sel. informe" on the real form: the lookup of the dictionary's
// procedures, Enter on one, and the command built from it.
TEST_F(FormDocumento, TheProcedureLookupChoosesTheCommand) {
    // This procedure has a single parameter without a label, so the expected command is the plain
    // select * from PROC(:P1).
    Execute("create procedure PROC (P1 integer) returns (X integer) as begin X = P1; suspend; end");
    Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION) values ('PROC', 'Prueba')");
    auto* form = Abrir<TFormDocumento>("TFormDocumento", "COD_LOTE=1;NRO_LIN_TAREA=10000");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    QTest::qWait(700);

    QTest::mouseClick(form->BtnSelInforme, Qt::LeftButton);
    // A QPointer turns null when the form it points to is destroyed, which is how the test later
    // sees that the lookup has really gone and was not just hidden.
    QPointer<TFormSelTab> lookup;
    // The click returns with the lookup still open, so it is searched among the registered forms.
    // If none is found, the failure prints the messages the program showed instead.
    for (QWidget* candidate : widgets::FormRegistry::Instance().Forms())
        if (auto* abierto = dynamic_cast<TFormSelTab*>(candidate)) lookup = abierto;
    ASSERT_FALSE(lookup.isNull()) << ::testing::PrintToString(prompter_.Asked);
    Mostrar(lookup);
    GrabShot(lookup);
    DataSet& procedimientos = *lookup->GridSel->GetDataSet();
    // Enter chooses the record under the cursor, so the cursor is moved to PROC first; the grid
    // then needs the focus for the key to reach it.
    ASSERT_TRUE(procedimientos.Locate("NOMBRE", Variant("PROC")));
    lookup->GridSel->SetSelectedIndex(0);
    lookup->GridSel->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // processEvents alone may leave objects marked with deleteLater alive, so their deletion is
    // forced. Several rounds are run because handling one event can post another.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(lookup.isNull());
    QTest::qWait(100);  // the choice is posted once the lookup is gone
    EXPECT_EQ(form->MT.FieldByName("NOMBRE_PROC").AsString(), "PROC");
    EXPECT_EQ(form->Cab.FieldByName("COMANDO").AsString(), "select * from PROC(:P1)");
    EXPECT_EQ(Value("select COMANDO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "select * from PROC(:P1)");
}

// The same parameter is edited three times, one script entry per opening: a relative date, a fixed
// date, and an accept without changes. Each edit starts from the value the one before stored.
TEST_F(FormDocumento, ParameterValueFromItsDialog) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Lin.Locate("NOMBRE", Variant("HASTA")));
    DialogScript<TDlgInputParam> script({
        [](TDlgInputParam& dialog) {
            QLineEdit* line = dialog.EdtDiaVar->findChild<QLineEdit*>();
            QTest::mouseClick(line, Qt::LeftButton);
            // HASTA opens with an offset of -1 day. Selecting the text makes the typed -2 replace
            // it; otherwise the keys would be added to the old figure.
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
    // Calls the field's selection handler directly, as the lookup would. The script has accepted
    // the dialog by the time it returns, so the stored value can be read at once.
    lookup->OnSeleccion(valor);
    const std::string consulta = "select VALOR from SS_DOC_PARAM where COD_LOTE = '1' and NOMBRE = 'HASTA'";
    EXPECT_EQ(Value(consulta), "_FE(-2/+0/+0)");
    lookup->OnSeleccion(valor);
    EXPECT_EQ(Value(consulta), DateToStr(EncodeDate(2026, 3, 31))) << "a date as text in the default format";
    lookup->OnSeleccion(valor);
    EXPECT_EQ(Value(consulta), DateToStr(EncodeDate(2026, 3, 31))) << "accepted untouched: kept";
    EXPECT_EQ(script.Shown(), 3);
}

// Batch 3 is the confirmed one, and the database turns down changes to it. The form must then drop
// the edit, show the old value again and tell the user.
TEST_F(FormDocumento, RefusedParameterPostIsCancelledAndShown) {
    auto* form = AbrirDocumentos("3");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Lin.Locate("NOMBRE", Variant("Fecha hasta")));
    DialogScript<TDlgInputParam> script({[](TDlgInputParam& dialog) {
        dialog.EdtMesVar->setValue(-3);
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }});
    // Opening the form may already have asked something, so the check below counts from here:
    // exactly one more message.
    const std::size_t preguntas = prompter_.Asked.size();
    form->EditarValorParametro(form->Lin.FieldByName("VALOR"));
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(form->Lin.State(), DataSetState::Browse) << "the edit is cancelled";
    EXPECT_EQ(form->Lin.FieldByName("VALOR").AsString(), "_FE");
    ASSERT_EQ(prompter_.Asked.size(), preguntas + 1) << "the database's refusal is shown";
    // rfind with position 0 only matches at the start, so this tests the prefix; the rest is the
    // database's own wording and is not fixed here.
    EXPECT_EQ(prompter_.Asked.back().rfind("MsgError: ", 0), 0U) << prompter_.Asked.back();
    EXPECT_EQ(Value("select VALOR from SS_DOC_PARAM where COD_LOTE = '3' and NOMBRE = 'Fecha hasta'"), "_FE");
}

TEST_F(FormDocumento, AttachedFileStoredByteForByte) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    std::string bytes = "%PDF-1.4\r\n";
    // After a 10-byte header come all the 256 byte values, 266 bytes in total. Zero bytes, line
    // ends and values above 127 would each show a step that treated the content as text.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::string path = (carpeta_ / "Tarifas 2026.pdf").string();
    // The stream is a temporary closed at the end of the statement, so the file is complete on
    // disk before the form reads it. Binary mode keeps the bytes as they are.
    std::ofstream(path, std::ios::binary) << bytes;

    QTest::mouseClick(form->EdtNOMBRE->findChild<QLineEdit*>(), Qt::LeftButton);
    // Before a file is stored its name can still be typed; the same field is checked again after
    // the upload.
    EXPECT_FALSE(form->EdtNOMBRE_FICHERO->ReadOnly());
    // The answer is queued before the click, since the file is asked for during the click itself.
    // The same order holds for every queued answer in these tests.
    prompter_.Queue(std::optional<std::string>(path));
    QTest::mouseClick(form->BtnSelFichero, Qt::LeftButton);
    // Only the file's own name is kept, without the folder it came from.
    EXPECT_EQ(Value("select NOMBRE_FICHERO from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              "Tarifas 2026.pdf");
    EXPECT_EQ(Value("select octet_length(FICHERO) from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 10000"),
              std::to_string(bytes.size()));
    // The length checked above would not notice altered bytes, so the content is also read back
    // and compared. The cast by reference throws if the field is not a blob.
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

// --- the document's report ---------------------------------------------------------------

// A design that lists the command's rows: one memo per row with the
// customer's name and amount, and the company's name above them.
std::string DisenoDeVentas() {
    // The design is built in code and returned as text, the form in which DISENO_LAZ holds it.
    // Each memo is placed within the height of its band: Memo1 at 20 in the title band that starts
    // at 20, Memo2 at 100 in the data band that starts at 100.
    report::ReportDesign design = report::NewDesign();
    report::DesignPage page = design.Pages().front();
    report::AddBand(page, report::BandType::ReportTitle, "ReportTitle1", 20, 30);
    report::AddView(page, report::ObjectKind::Memo, "Memo1", 20, 20, 600, 20).SetMemo("Ventas de [NOMBRE_EMPRESA]");
    report::DesignObject band = report::AddBand(page, report::BandType::MasterData, "MasterData1", 100, 20);
    // Ties the band to the form's data set by name, so it is printed once per row of the command.
    // Without it the memo would have no rows to repeat over.
    report::SetValueAt(band.Node(), "DatasetStr", "frDBDSetDatos");
    report::AddView(page, report::ObjectKind::Memo, "Memo2", 20, 100, 600, 18)
        .SetMemo("[LinDatos.\"RAZON_SOCIAL\"] [LinDatos.\"IMPORTE\"]");
    return design.ToText();
}

// Makes an SQL string literal by doubling each single quote, so D'Or becomes 'D''Or'. A design is
// long free text placed inside the statement, and one bare quote would end the literal early.
std::string Comillas(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return "'" + quoted + "'";
}

class FormDocumentoInforme : public FormDocumento {
protected:
    // The rows are changed before any form is opened, so every form in these tests loads them from
    // the start.
    void SetUp() override {
        FormDocumento::SetUp();
        // The first document of the task has the design, a second one none.
        Execute("update SS_DOC set DISENO_LAZ = " + Comillas(DisenoDeVentas()) +
                " where COD_LOTE = '1' and NRO_LINEA = 10000");
        // It has the same command as the first document on purpose: moving from one to the other
        // keeps the data open, and only the design differs.
        Execute("insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE, COMANDO) values ('1', 10000, "
                "20000, 'Sin diseño', 'select * from SS_DEMO_VENTAS(:DESDE, :HASTA)')");
    }

    // Shows the "Datos" page, typing the two dates of the command.
    void MostrarDatos(TFormDocumento& form) {
        // The script lives only for this call, so the tests can install scripts for other dialogs
        // afterwards. The form must be on another page when this is called, because it is the
        // change of page that opens the dialog.
        DialogScript<TDlgInputParams> script({[](TDlgInputParams& dialog) {
            TeclearFechas(dialog, {EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 2)});
        }});
        form.PCLin->setCurrentWidget(form.TSLinDatos);
        ASSERT_EQ(script.Shown(), 1);
        ASSERT_TRUE(form.LinDatos.Active());
    }

    // Extracts the text with the pdftotext tool; -raw follows the order of the content and the
    // final dash sends it to the output. The path stands in single quotes, so it cannot contain
    // one.
    static std::string TextoPdf(const std::string& file) {
        return CommandOutput("pdftotext -raw -enc UTF-8 '" + file + "' -");
    }
};

TEST_F(FormDocumentoInforme, PdfExportNeedsTheDataAndADesignOfItsOwn) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Calcular1->text().toStdString(), "Diseño");
    EXPECT_EQ(form->Exportarapdf1->text().toStdString(), "Exportar a PDF");

    // The data page has not been shown yet, so the export stops with a message before asking for a
    // file name.
    form->Exportarapdf1->trigger();
    ASSERT_FALSE(prompter_.Asked.empty());
    EXPECT_EQ(prompter_.Asked.back(),
              "MsgError: Tiene que activar primero la pestaña \"Datos\" para obtener datos para el informe.");

    MostrarDatos(*form);
    // The command's columns under their Spanish titles.
    std::vector<std::string> titulos;
    for (int column = 0; column < form->GridLinDatos->Model().columnCount(); ++column)
        titulos.push_back(
            form->GridLinDatos->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(titulos, (std::vector<std::string>{"Fecha", "Cliente", "Razón social", "Importe"}));
    const std::string pdf = (carpeta_ / "ventas.pdf").string();
    prompter_.Queue(std::optional<std::string>(pdf));
    form->Exportarapdf1->trigger();
    EXPECT_EQ(prompter_.Asked.back(), "SaveFileName: Exportar a PDF");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string texto = TextoPdf(pdf);
    EXPECT_NE(texto.find("Comercial Ibérica, S.A. 111,25"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Frutas Peñíscola 71,25"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Ventas de Distribuciones Ñandú, S.L."), std::string::npos)
        << "the company's name answered by frRepGetValue\n" << texto;
    // The variant starts with a value so that the check means something: the handler has to clear
    // it, not merely leave it alone.
    Variant otra("x");
    form->frRepGetValue("NO_ES_VARIABLE", otra);
    EXPECT_TRUE(otra.IsEmpty()) << "other names give no value";

    // The next document has no design: a notice, and no file of the design
    // loaded before.
    form->Cab.Next();
    ASSERT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "Sin diseño");
    EXPECT_TRUE(form->LinDatos.Active()) << "the same command keeps its data";
    const std::size_t preguntas = prompter_.Asked.size();
    form->Exportarapdf1->trigger();
    // One new message and no more: the notice came without a save dialog before it.
    ASSERT_EQ(prompter_.Asked.size(), preguntas + 1);
    EXPECT_EQ(prompter_.Asked.back(), "MsgInfo: El documento no tiene diseño.");
    EXPECT_EQ(prompter_.Pending(), 0U);
}

// The footers "Hoja [PAGEDOC#]" of a PDF's pages, in order.
std::vector<std::string> Hojas(const std::string& texto) {
    std::vector<std::string> hojas;
    // Collects each footer up to the end of its line and goes on from the next character. On a
    // last line without a line end, substr simply stops at the end of the text.
    for (std::size_t at = texto.find("Hoja "); at != std::string::npos; at = texto.find("Hoja ", at + 1))
        hojas.push_back(texto.substr(at, texto.find('\n', at) - at));
    return hojas;
}

// A document printed twice by its design: the page counter of the report
// extension numbers each copy's pages from 1 in the exported PDF, next to
// the company's name that the form's own value handler answers.
TEST_F(FormDocumentoInforme, PdfNumbersTheSheetsOfEachCopy) {
    // Replaces both the command and the design of the first document before the form opens: the
    // query gives the rows of two copies and the design prints them.
    Execute("update SS_DOC set COMANDO = " + Comillas(ConsultaDosCopias("select * from SS_DEMO_VENTAS(:DESDE, :HASTA)")) +
            ", DISENO_LAZ = " + Comillas(DisenoDosCopias("frDBDSetDatos", "RAZON_SOCIAL")) +
            " where COD_LOTE = '1' and NRO_LINEA = 10000");
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    MostrarDatos(*form);
    const int filas = form->LinDatos.RecordCount();
    ASSERT_GE(filas, 4) << "two rows or more per copy";
    const std::string pdf = (carpeta_ / "copias.pdf").string();
    prompter_.Queue(std::optional<std::string>(pdf));
    form->Exportarapdf1->trigger();
    EXPECT_EQ(prompter_.Asked.back(), "SaveFileName: Exportar a PDF");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::vector<std::string> hojas;
    // The expected numbering restarts with the second copy, one sheet per row: 4 rows give Hoja 1,
    // Hoja 2, Hoja 1, Hoja 2. A counter running through the whole report would end in Hoja 4.
    for (int copia = 0; copia < 2; ++copia)
        for (int hoja = 1; hoja <= filas / 2; ++hoja) hojas.push_back("Hoja " + std::to_string(hoja));
    const std::string texto = TextoPdf(pdf);
    EXPECT_EQ(Hojas(texto), hojas) << texto;
    EXPECT_NE(texto.find("Copia 2 de Distribuciones Ñandú, S.L."), std::string::npos) << texto;
    EXPECT_EQ(prompter_.Pending(), 0U);
    GrabShot(form, "datos");
}

// The save dialog starts in the user's documents, then where the last PDF went.
TEST_F(FormDocumentoInforme, PdfSaveDialogStartsInTheDocumentsThenTheLastFolder) {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Makes sure the documents folder lies in the test's own home before it is created, so a run
    // never touches the real user's folders.
    ASSERT_TRUE(documentos.startsWith(TestHome())) << documentos.toStdString();
    ASSERT_TRUE(QDir().mkpath(documentos));
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    MostrarDatos(*form);
    // From here on this prompter gets the questions and also keeps what each request proposed. It
    // comes after the data page is shown, so it records the two save requests alone.
    PrompterConPeticiones peticiones;
    const std::string pdf = (carpeta_ / "ventas.pdf").string();
    peticiones.Queue(std::optional<std::string>(pdf));
    form->Exportarapdf1->trigger();
    // An empty answer stands for a cancelled dialog. Its proposed folder is still recorded, which
    // is all the second export is needed for.
    peticiones.Queue(std::optional<std::string>());
    form->Exportarapdf1->trigger();
    ASSERT_EQ(peticiones.Peticiones.size(), 2u);
    EXPECT_EQ(peticiones.Peticiones[0].folder, documentos.toStdString());
    EXPECT_EQ(peticiones.Peticiones[0].fileName, form->Cab.FieldByName("NOMBRE").AsString() + ".pdf");
    EXPECT_EQ(peticiones.Peticiones[1].folder, carpeta_.Path().string());
}

TEST_F(FormDocumentoInforme, PreviewAndPrintThroughTheDialogNeverWhileDesigning) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    MostrarDatos(*form);

    // The preview holds the program until it is closed, so the script rejects it; only then does
    // the menu action return.
    DialogScript<report::ReportPreview> previews({[](report::ReportPreview& preview) {
        EXPECT_EQ(preview.PageCount(), 1);
        GrabShot(&preview, "vista");
        preview.reject();
    }});
    // "Preliminar" of the form's menu previews through the generic action
    // on the active form.
    Mostrar(form);
    QAction* preliminar = form->findChild<QAction*>("Preliminar1");
    ASSERT_NE(preliminar, nullptr);
    preliminar->trigger();
    EXPECT_EQ(previews.Shown(), 1);

    // Printing asks for the printer; the test's choice is a PDF file.
    const std::string pdf = (carpeta_ / "impreso.pdf").string();
    int preguntasImpresora = 0;
    // The list of printers and the question are replaced, so the result does not depend on the
    // printers of the machine and no dialog appears.
    form->Impresoras.availablePrinters = [] { return QStringList(); };
    form->Impresoras.askPrinter = [&](QPrinter& printer, QWidget*) {
        ++preguntasImpresora;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    form->Imprimir(true);
    EXPECT_EQ(preguntasImpresora, 1);
    EXPECT_NE(TextoPdf(pdf).find("Almacenes del Norte, S.L. 133,25"), std::string::npos);

    // While the designer is open printing does nothing.
    prompter_.Queue(false);  // ¿Guardar diseño?
    DialogScript<report::ReportDesigner> designers({[&](report::ReportDesigner& designer) {
        // Both ways of printing are tried from inside the open designer. The counts checked after
        // it closes are still 1 and 1: no second preview and no second question about the printer.
        form->Imprimir(false);
        form->Imprimir(true);
        GrabShot(&designer, "diseno");
        designer.reject();
    }});
    form->Calcular1->trigger();
    EXPECT_EQ(designers.Shown(), 1);
    EXPECT_EQ(previews.Shown(), 1);
    EXPECT_EQ(preguntasImpresora, 1);
    // The mark that blocks printing is cleared when the designer closes, also when it was closed
    // by rejecting.
    EXPECT_FALSE(form->FDisenando());
    EXPECT_EQ(prompter_.Pending(), 0U);
}

// "Imprimir" of the form's menu: the real print dialog, where the user picks
// the print system's PDF printer and its file.
TEST_F(FormDocumentoInforme, DirectPrintingGoesThroughThePrintDialog) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    MostrarDatos(*form);
    const std::string pdf = (carpeta_ / "impresora.pdf").string();
    DialogScript<QPrintDialog> dialogs({[&](QPrintDialog& dialog) {
        // The controls of the print dialog are found by their object names. The assertions stop
        // the handler if this dialog does not have them.
        auto* printers = dialog.findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        const int toFile = printers->count() - 1;  // the print system's file printer comes last
        printers->setCurrentIndex(toFile);
        auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr);
        file->setText(QString::fromStdString(pdf));
        GrabShot(&dialog, "impresora");
        dialog.accept();
    }});
    Mostrar(form);
    QAction* imprimir = form->findChild<QAction*>("Imprimir1");
    ASSERT_NE(imprimir, nullptr);
    imprimir->trigger();
    EXPECT_EQ(dialogs.Shown(), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(TextoPdf(pdf).find("Frutas Peñíscola 71,25"), std::string::npos) << TextoPdf(pdf);
    // The output goes to the file named in the dialog and to no fixed path.
    EXPECT_FALSE(std::filesystem::exists("c:\\tmp\\test.pdf"));
}

TEST_F(FormDocumentoInforme, ConfirmedBatchWarnsAndTheSaveFailsWithTheDatabasesError) {
    // The stored design is kept so that the end of the test can compare it with what the table
    // holds after the refused save.
    const std::string antes = Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '3'");
    auto* form = AbrirDocumentos("3");
    ASSERT_NE(form, nullptr);
    // The answers are taken in the order they were queued, so they must follow the order of the
    // questions. The notice and the error also appear among the messages, but they use up no
    // answer.
    prompter_.Queue(true);  // El lote está confirmado... ¿Seguir?
    prompter_.Queue(true);  // Debería primero activar la pestaña "Datos"... ¿Seguir?
    prompter_.Queue(true);  // ¿Guardar diseño?
    DialogScript<report::ReportDesigner> designers({[](report::ReportDesigner& designer) {
        designer.Design().SetTitle("Cambiado");
        designer.accept();
    }});
    form->Calcular1->trigger();
    EXPECT_EQ(designers.Shown(), 1);
    std::string preguntas;
    for (const std::string& pregunta : prompter_.Asked) preguntas += pregunta + "\n";
    // Guards the indexes 0 to 4 used below, and prints the whole list of messages if some are
    // missing.
    ASSERT_GE(prompter_.Asked.size(), 5U) << preguntas;
    EXPECT_EQ(prompter_.Asked[0],
              "MsgSiNo: El lote está confirmado. No podrá guardar sus cambios de diseño.\r\n¿Seguir de todos modos?");
    EXPECT_EQ(prompter_.Asked[1].rfind("MsgSiNo: Debería primero activar", 0), 0U);
    EXPECT_EQ(prompter_.Asked[2].rfind("MsgInfo: Recuerde que debería utilizar", 0), 0U);
    EXPECT_EQ(prompter_.Asked[3], "MsgSiNo: ¿Guardar diseño?");
    EXPECT_EQ(prompter_.Asked[4].rfind("MsgError: ", 0), 0U) << "the database refuses the save";
    // The refused save does not leave the document in edit mode: the form has returned to
    // browsing.
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '3'"), antes);
}

TEST_F(FormDocumentoInforme, SavedDesignAndDeletedDesign) {
    auto* form = AbrirDocumentos("1");
    ASSERT_NE(form, nullptr);
    MostrarDatos(*form);
    form->Cab.Next();  // the document without design starts from a blank one
    prompter_.Queue(true);  // ¿Guardar diseño?
    DialogScript<report::ReportDesigner> designers({[](report::ReportDesigner& designer) {
        // Memo2 exists in the design of the first document, so finding it here would mean that the
        // earlier design was still loaded.
        EXPECT_TRUE(designer.Design().FindObject("Memo2").Node().empty()) << "not the other document's design";
        designer.Design().SetTitle("Nuevo");
        designer.accept();
    }});
    form->Calcular1->trigger();
    ASSERT_EQ(designers.Shown(), 1);
    const std::string guardado =
        Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 20000");
    // The stored text is parsed again, which shows that what was saved is a readable design and
    // holds the title set in the designer.
    EXPECT_EQ(report::ReportDesign::FromText(guardado).Title(), "Nuevo");

    prompter_.Queue(true);  // ¿Borrar el diseño para la exportación de PDF?
    form->Borrardiseo1->trigger();
    EXPECT_EQ(prompter_.Asked.back(), "MsgSiNo: ¿Borrar el diseño para la exportación de PDF?");
    // Deleting the design leaves a null and not an empty text; Value gives a null as "<null>".
    EXPECT_EQ(Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '1' and NRO_LINEA = 20000"), "<null>");
}

}  // namespace
}  // namespace zor::test

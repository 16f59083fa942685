// The options form on the demo company's database: the options file is
// written only when the database list changed (then with the restart
// notice), "Mostrar Login" changes the options in memory, the report
// engine's flag goes to the database through the company module, TRACE
// only to the current connection's row, no database row can be added, and
// a row without a connection text takes the first row's with its key
// swapped.

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zormemorytable.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/unitdmpdf.h"
#include "reportdist/unitdmprincipalpdf.h"
#include "reportdist/unitformopciones.h"
#include "reportdist/unitformprincipalpdf.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/dmfixture.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// The real form, keeping its options in a file of the test's and no
// window placement (which would write the same file when it closes).
class TFormOpcionesEnPrueba : public TFormOpciones {
public:
    explicit TFormOpcionesEnPrueba(QWidget* owner) : TFormOpciones(owner) { XMLPropStorageActivo = false; }
    std::string FicheroOpciones() const override { return Fichero; }
    // Static because the form is created by the factory from inside the menu action: a test has no
    // instance on which to set the path beforehand. SetUp gives it a new value for each test.
    static inline std::string Fichero;
};

// Each test follows the same order: set the options or the data, start the modules with Arrancar,
// open the form with Abrir, press Aceptar, then look at the options in memory, the file, the
// prompts and the database. The connection list must be changed before Arrancar, because the
// modules are created from it.
class FormOpcionesTest : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        TFormOpcionesEnPrueba::Fichero = (carpeta_ / "zorvopdf.spx").string();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        factory.Register<TFormPrincipalPdf>(
            "TFormPrincipalPdf", {"TFormPrincipalPdf", "TFormPrincipal", "TFormBase", "TZorFormBase", "TForm"});
        // Registered under the real form's name, so the main window's menu action creates the
        // test's subclass without knowing about it.
        factory.Register<TFormOpcionesEnPrueba>(
            "TFormOpciones", {"TFormOpciones", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        widgets::FrameworkKeyFilter::Install();
    }
    // Takes things down in the reverse order of their use: the options form, the main window, then
    // the modules. Both windows are held in a QPointer, which turns null if the widget has already
    // been destroyed, so the deletes also hold when a test closed its form or never opened one.
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        delete form_.data();
        // The module must drop its pointer to the main window before the window is deleted, or it
        // would be left dangling until the modules are released.
        if (principal_) principal_->SetVentanaPrincipal(nullptr);
        delete ventana_.data();
        principal_.reset();
        RegistrarFormOpciones();
    }

    // The program's modules over the connection list, and its main window.
    void Arrancar() {
        principal_ = CrearDMPrincipal<TDMPrincipalPdf>(Entorno());
        ventana_ = static_cast<TFormPrincipalPdf*>(widgets::FormFactory::Instance().Create("TFormPrincipalPdf", nullptr));
        ventana_->SetDataModule(principal_->DM(0));
        principal_->SetVentanaPrincipal(ventana_.data());
    }

    // The options form as the main window's "Archivo > Opciones" opens it.
    TFormOpciones& Abrir() {
        // A test that needs its own connection list calls Arrancar itself first; the others get
        // the modules started here with the list as the fixture left it.
        if (!principal_) Arrancar();
        EXPECT_TRUE(ventana_->EjecutarMenu(ventana_->findChild<QAction*>("Opciones")));
        // The menu call only reports success, so the form it opened is looked up by name.
        form_ = dynamic_cast<TFormOpciones*>(widgets::FormRegistry::Instance().FindByName("FormOpciones"));
        EXPECT_NE(form_, nullptr);
        form_->show();
        form_->activateWindow();
        // Keyboard focus needs an active window, and the tests that send keys to the grid or to an
        // edit depend on it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_));
        QApplication::processEvents();
        return *form_;
    }

    void Aceptar() {
        QTest::mouseClick(form_->BtnAceptar, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The fixture, and with it the temporary folder, is built anew for each test, so the file
    // exists only if the test's own run wrote it.
    bool FicheroEscrito() const { return fs::exists(TFormOpcionesEnPrueba::Fichero); }
    // A reference into the shared options: tests use it to prepare values before the form opens
    // and to see afterwards what accepting changed.
    TZorAppOptBaseDeDatos& BaseDeDatos() { return opciones_->BASE_DE_DATOS(); }

    TempDir carpeta_;
    std::unique_ptr<TDMPrincipal> principal_;
    QPointer<TFormPrincipalPdf> ventana_;
    QPointer<TFormOpciones> form_;
};

TEST(AccesoParaClave, TheFirstRowsKeySwappedForTheNewOne) {
    struct Caso {
        const char* acceso;
        const char* vieja;
        const char* nueva;
        const char* esperado;
    };
    // The cases fix these rules: the key is matched without regard to case and written in lower
    // case, so KQZIns.GDB with Abc gives kqzabc.GDB, the extension keeping its capitals; a folder
    // changes as well as the file name; a text without the old key stays as it is, and so does
    // ins.gdb, where the key stands without the kqz before it.
    for (const Caso& caso : {
             Caso{"localhost:/datos/kqzins.gdb", "INS", "ABC", "localhost:/datos/kqzabc.gdb"},
             Caso{"/datos/KQZIns.GDB", "ins", "Abc", "/datos/kqzabc.GDB"},
             Caso{"/kqzins/kqzins.gdb", "INS", "B2", "/kqzb2/kqzb2.gdb"},
             Caso{"/datos/empresa.gdb", "INS", "ABC", "/datos/empresa.gdb"},
             Caso{"/datos/ins.gdb", "INS", "ABC", "/datos/ins.gdb"},
         }) {
        SCOPED_TRACE(caso.acceso);
        EXPECT_EQ(AccesoParaClave(caso.acceso, caso.vieja, caso.nueva), caso.esperado);
    }
}

TEST_F(FormOpcionesTest, ShowsTheSettingsAndAcceptingUnchangedWritesNothing) {
    // Starts from null so that the count at the end can tell an untouched flag from one written
    // back with its old value.
    Execute("update Z_DATABASE set SS_USAR_FP_REPORT = null");
    BaseDeDatos().MostrarLogin = false;
    const std::string conexion = BaseDeDatos().Conexion;
    TFormOpciones& form = Abrir();
    // Only the beginning of the title is compared; rfind with position 0 can match nowhere else.
    EXPECT_EQ(form.windowTitle().toStdString().rfind("Opciones", 0), 0u) << form.windowTitle().toStdString();
    EXPECT_EQ(form.MTCab.FieldByName("FICHERO_CONFIG").AsString(), TFormOpcionesEnPrueba::Fichero);
    EXPECT_FALSE(form.DBCBMostrarLogin->isChecked());
    EXPECT_FALSE(form.DBCBMostrarLogin1->isVisible());
    EXPECT_EQ(form.Cab.FieldByName("TRACE").DisplayLabel(), "Depuración");
    ASSERT_EQ(form.MTCabDbs.RowCount(), 1);
    EXPECT_EQ(form.MTCabDbs.FieldByName("CLAVE_INSTALACION").AsString(), principal_->DM(0)->ClaveInstalacion());
    EXPECT_EQ(form.MTCabDbs.FieldByName("ACCESO_DB").AsString(), conexion);
    // MAX_REGS is there, but nothing fills it.
    EXPECT_TRUE(form.MTCab.FieldByName("MAX_REGS").IsNull());
    GrabShot(&form, "general");
    form.PCCab->SetActivePage(form.TSCabDbs);
    GrabShot(&form, "bases");
    Aceptar();
    EXPECT_FALSE(FicheroEscrito());
    EXPECT_TRUE(prompter_.Asked.empty());
    EXPECT_EQ(BaseDeDatos().Conexion, conexion);
    EXPECT_EQ(Value("select count(*) from Z_DATABASE where SS_USAR_FP_REPORT is not null"), "0");
}

TEST_F(FormOpcionesTest, MostrarLoginChangesTheOptionsInMemoryOnly) {
    // Set before the form opens, so that a single click takes the box from unchecked to checked.
    BaseDeDatos().MostrarLogin = false;
    TFormOpciones& form = Abrir();
    QTest::mouseClick(form.DBCBMostrarLogin, Qt::LeftButton);
    EXPECT_TRUE(form.DBCBMostrarLogin->isChecked());
    Aceptar();
    EXPECT_TRUE(BaseDeDatos().MostrarLogin);
    EXPECT_FALSE(FicheroEscrito());
    EXPECT_TRUE(prompter_.Asked.empty());
}

TEST_F(FormOpcionesTest, TwoDatabasesSavedInModuleOrderWithTheRestartNotice) {
    const fs::path copia = carpeta_ / "kqzotra.fdb";
    fs::copy_file(file_.FilePath(), copia);
    const std::string primera = file_.ConnectionString();
    // The list is one text with the databases separated by semicolons, and its order is the order
    // of the modules.
    BaseDeDatos().Conexion = primera + ";" + copia.string();
    Arrancar();
    ASSERT_EQ(principal_->CountDM(), 2);
    // The copy shares the demo's installation key, which the start-up notes.
    prompter_.Asked.clear();
    TFormOpciones& form = Abrir();
    ASSERT_EQ(form.MTCabDbs.RowCount(), 2);
    // The second row gets a new file: the list is written.
    form.MTCabDbs.Last();
    form.MTCabDbs.Edit();
    form.MTCabDbs.FieldByName("ACCESO_DB").SetAsString("/datos/kqzdos.fdb");
    form.MTCabDbs.Post();
    Aceptar();
    const std::string esperada = primera + ";/datos/kqzdos.fdb";
    EXPECT_EQ(BaseDeDatos().Conexion, esperada);
    // Comparing the whole list also proves that the notice came once and that nothing else was
    // asked.
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{std::string("MsgInfo: ") + TFormOpciones::kReiniciar}));
    ASSERT_TRUE(FicheroEscrito());
    // A separate options object is loaded from the file, so this checks what was really saved and
    // not the values still in memory.
    auto leidas = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvoprueba", &TZorAppOpt::StaticClass(), ".spx");
    leidas->LoadXML(TFormOpcionesEnPrueba::Fichero);
    EXPECT_EQ(leidas->BASE_DE_DATOS().Conexion, esperada);
}

TEST_F(FormOpcionesTest, AnEmptyFirstConnectionTextKeepsItsSeparator) {
    const fs::path copia = carpeta_ / "kqzotra.fdb";
    fs::copy_file(file_.FilePath(), copia);
    BaseDeDatos().Conexion = file_.ConnectionString() + ";" + copia.string();
    Arrancar();
    ASSERT_EQ(principal_->CountDM(), 2);
    prompter_.Asked.clear();
    TFormOpciones& form = Abrir();
    // Without a key the first row's text stays empty.
    form.MTCabDbs.First();
    form.MTCabDbs.Edit();
    // The key has to go too: with a key in place, posting an empty text would fill it in again
    // from the first row.
    form.MTCabDbs.FieldByName("CLAVE_INSTALACION").Clear();
    form.MTCabDbs.FieldByName("ACCESO_DB").Clear();
    form.MTCabDbs.Post();
    Aceptar();
    // Position decides which module a text belongs to. With the list "A;B" and A emptied, the
    // result must be ";B"; a plain "B" would move the second database to first place.
    EXPECT_EQ(BaseDeDatos().Conexion, ";" + copia.string()) << "the second database must stay the second";
}

TEST_F(FormOpcionesTest, NoDatabaseRowCanBeAdded) {
    TFormOpciones& form = Abrir();
    // The grid's page has to be the active one before the grid can take the focus and receive the
    // key.
    form.PCCab->SetActivePage(form.TSCabDbs);
    form.DBGridCabBds->setFocus();
    QApplication::processEvents();
    // F3 inserts: refused with the message, the table unchanged.
    QTest::keyClick(form.DBGridCabBds, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{std::string("MsgError: ") + TFormOpciones::kSoloUnaBaseDeDatos});
    EXPECT_EQ(form.MTCabDbs.RowCount(), 1);
    // Browse shows that the refused insert was also cancelled, leaving no half-made row waiting to
    // be posted.
    EXPECT_EQ(form.MTCabDbs.State(), DataSetState::Browse);
}

TEST_F(FormOpcionesTest, AnEmptyConnectionTextIsDerivedFromTheFirstRow) {
    TFormOpciones& form = Abrir();
    // Both values are read before any edit, as the expected texts below are worked out from them.
    const std::string clave = form.MTCabDbs.FieldByName("CLAVE_INSTALACION").AsString();
    const std::string acceso = form.MTCabDbs.FieldByName("ACCESO_DB").AsString();
    // The key unchanged: the text as loaded.
    form.MTCabDbs.Edit();
    form.MTCabDbs.FieldByName("ACCESO_DB").Clear();
    form.MTCabDbs.Post();
    EXPECT_EQ(form.MTCabDbs.FieldByName("ACCESO_DB").AsString(), acceso);
    // Another key: its own file beside the first one's.
    form.MTCabDbs.Edit();
    form.MTCabDbs.FieldByName("CLAVE_INSTALACION").SetAsString("ABC");
    form.MTCabDbs.FieldByName("ACCESO_DB").Clear();
    form.MTCabDbs.Post();
    EXPECT_EQ(form.MTCabDbs.FieldByName("ACCESO_DB").AsString(), AccesoParaClave(acceso, clave, "ABC"));
}

TEST_F(FormOpcionesTest, TraceIsWrittenToTheCurrentConnectionOnly) {
    // A second connection row that must keep its N; without it an update of the whole table would
    // pass unnoticed.
    Execute("insert into Z_CONEXION (ID_CONEXION, TRACE) values (-7, 'N')");
    TFormOpciones& form = Abrir();
    const std::string actual = form.Cab.FieldByName("ID_CONEXION").AsString();
    ASSERT_FALSE(actual.empty());
    form.ZorDBEdit2->Edit()->setFocus();
    // End and Backspace remove the last character before the S is typed, and Tab leaves the edit,
    // after which the field is expected to hold the new value.
    QTest::keyClick(form.ZorDBEdit2->Edit(), Qt::Key_End);
    QTest::keyClick(form.ZorDBEdit2->Edit(), Qt::Key_Backspace);
    QTest::keyClicks(form.ZorDBEdit2->Edit(), "S");
    QTest::keyClick(form.ZorDBEdit2->Edit(), Qt::Key_Tab);
    EXPECT_EQ(form.Cab.FieldByName("TRACE").AsString(), "S");
    Aceptar();
    EXPECT_EQ(Value("select TRACE from Z_CONEXION where ID_CONEXION = " + actual), "S");
    EXPECT_EQ(Value("select TRACE from Z_CONEXION where ID_CONEXION = -7"), "N");
    EXPECT_EQ(Value("select count(*) from Z_CONEXION where TRACE = 'S'"), "1");
}

TEST_F(FormOpcionesTest, TheReportEngineFlagGoesThroughTheCompanyModule) {
    TFormOpciones& form = Abrir();
    // The modules are handed out by a more general type, and the cached flag is only reachable
    // through TDMPdf.
    auto* pdf = dynamic_cast<TDMPdf*>(principal_->DM(0));
    ASSERT_NE(pdf, nullptr);
    EXPECT_FALSE(form.MTCab.FieldByName("USAR_FP_REPORT").AsBoolean());
    form.MTCab.Edit();
    form.MTCab.FieldByName("USAR_FP_REPORT").SetAsBoolean(true);
    form.MTCab.Post();
    Aceptar();
    // The module's cached value and the stored one are both checked: a form writing straight to
    // the table could leave the cache behind.
    EXPECT_EQ(pdf->UsarFPReportCache(), "S");
    EXPECT_EQ(Value("select min(SS_USAR_FP_REPORT) from Z_DATABASE"), "S");
    EXPECT_FALSE(FicheroEscrito());
}

}  // namespace
}  // namespace zor::test

// The main window: its menus and status bar, the dispatch of its items,
// the component-name rule, the caption services without a main module, and
// the parameter text of a related record, which must split back into the
// same values whatever they hold.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "database/zoribdatefields.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "foundation/zortokens.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zorbuttons.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/unitdlgmensajes.h"
#include "framework/dialogs/unitdlgselventana.h"
#include "framework/grid/zordbgrid.h"
#include "framework/mainwindow/condicionrelacionado.h"
#include "framework/mainwindow/unitformprincipal.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/mainservices.h"
#include "tests/framework/accionesgrabadas.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Stands in for the tool forms that later work builds: records that the
// dispatch opened it.
class TFormHerramientaPrueba : public TZorFormBase {
public:
    explicit TFormHerramientaPrueba(QWidget* owner) : TZorFormBase(owner) {}
};

// Registers both classes on each call, so a test does not depend on another having run first. The
// tool class goes in under "TFormDicInterno", the name the Diccionario item is expected to open.
// The window comes back hidden and without an owner, so the caller has to delete it.
TFormPrincipal* AbrirPrincipal() {
    auto& factory = widgets::FormFactory::Instance();
    factory.Register<TFormPrincipal>("TFormPrincipal",
                                     {"TFormPrincipal", "TFormBase", "TZorFormBase", "TForm"});
    factory.Register<TFormHerramientaPrueba>(
        "TFormDicInterno", {"TFormDicInterno", "TFormBase", "TZorFormBase", "TForm"});
    // The cast is unchecked and relies on the registration above, which ties the name to
    // TFormPrincipal.
    return static_cast<TFormPrincipal*>(widgets::FormFactory::Instance().Create("TFormPrincipal", nullptr));
}

// Collects object names, not captions, in menu order, so comparing the result checks which items
// exist and how they are ordered.
std::vector<std::string> Nombres(const QList<QAction*>& actions) {
    std::vector<std::string> names;
    for (QAction* action : actions) names.push_back(action->objectName().toStdString());
    return names;
}

TEST(FormPrincipal, MenusStatusBarAndHiddenItems) {
    TFormPrincipal* form = AbrirPrincipal();
    form->resize(500, 200);
    form->show();
    EXPECT_EQ(Nombres(form->MainMenu()->actions()),
              (std::vector<std::string>{"Archivo", "Configuracion", "Formularios", "Herramientas", "Ayuda"}));
    EXPECT_EQ(Nombres(form->Archivo()->actions()),
              (std::vector<std::string>{"Opciones", "ArchivoN1", "ArchivoN2", "Salir"}));
    // A menu's actions() includes hidden items, which is why ArchivoN2 is in the list above and
    // still has to be tested for visibility.
    EXPECT_FALSE(form->ArchivoN2()->isVisible());
    EXPECT_EQ(form->Archivo()->menuAction()->text(), "&Archivo");
    EXPECT_EQ(form->Configuracion()->menuAction()->text(), QString::fromUtf8("&Configuración"));
    EXPECT_EQ(form->Panel(0)->width(), 100);
    EXPECT_EQ(form->Panel(1)->width(), 100);
    EXPECT_EQ(form->Panel(2)->width(), 50);
    // No options user: the tools are hidden.
    EXPECT_FALSE(form->Herramientas()->menuAction()->isVisible());
    // The global accessor must give this window although the test never sets it.
    EXPECT_EQ(FormPrincipal(), form);
    GrabShot(form);
    delete form;
}

// One action named "Lotes" is compared with a button that is renamed for each case. Case is
// ignored and the prefixes Btn, PM and Lbl are skipped, so "BtnLotes" matches. "XLotes" has an
// unknown prefix and "Lote" is only part of the name, so neither does.
TEST(FormPrincipal, MismoComponenteByNameAndPrefixes) {
    TFormPrincipal* form = AbrirPrincipal();
    QAction* lotes = form->Formularios()->addAction("Lotes");
    lotes->setObjectName("Lotes");
    QPushButton boton;
    struct Caso {
        const char* name;
        bool same;
    };
    for (const Caso& caso : {Caso{"Lotes", true}, Caso{"LOTES", true}, Caso{"BtnLotes", true},
                             Caso{"PMLotes", true}, Caso{"LblLotes", true}, Caso{"XLotes", false},
                             Caso{"Lote", false}}) {
        boton.setObjectName(caso.name);
        EXPECT_EQ(form->MismoComponente(&boton, lotes), caso.same) << caso.name;
    }
    // The prefix belongs to the first component only.
    boton.setObjectName("Lotes");
    // The pair that matched above is now the other way round: button "Lotes", action "BtnLotes".
    lotes->setObjectName("BtnLotes");
    EXPECT_FALSE(form->MismoComponente(&boton, lotes));
    // A null component is answered with false, so a caller need not test for it first.
    EXPECT_FALSE(form->MismoComponente(nullptr, lotes));
    delete form;
}

TEST(FormPrincipal, ToolItemsOpenTheirFormsAndUnknownOnesRaise) {
    TFormPrincipal* form = AbrirPrincipal();
    QAction* diccionario = form->findChild<QAction*>("Diccionario");
    ASSERT_NE(diccionario, nullptr);
    // True means that the window handled the item itself; the false for Opciones below leaves it
    // to somebody else.
    EXPECT_TRUE(form->EjecutarMenu(diccionario));
    EXPECT_NE(widgets::FormRegistry::Instance().FindByName("FormDicInterno"), nullptr);
    // Opciones is the application's: nothing here.
    EXPECT_FALSE(form->EjecutarMenu(form->findChild<QAction*>("Opciones")));
    // A class no form was registered for.
    EXPECT_THROW(form->EjecutarMenu(form->findChild<QAction*>("Consultas")), widgets::EClassNotFound);
    // Without an application behind the window there are no table forms to open. Both calls report
    // that through their result, null or false, and do not raise as the unregistered class does.
    EXPECT_EQ(form->AbrirFormTabla(form, "SS_LOTE", "", 0, false, "", ""), nullptr);
    EXPECT_FALSE(form->AbrirFormRelacionado(form, nullptr, "", 0, false));
    delete form;
}

TEST(FormPrincipal, CloseEndsTheEventLoop) {
    // A QPointer turns null when the window is destroyed, which lets the test see the window free
    // itself.
    QPointer<TFormPrincipal> form = AbrirPrincipal();
    form->show();
    // The zero timer fires once exec() is running. Calling SalirClick directly would close the
    // window before there was a loop to end.
    QTimer::singleShot(0, form, [form] { form->SalirClick(); });
    EXPECT_EQ(QApplication::exec(), 0);
    // A closed framework form frees itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loop has already returned here, so the deferred delete had to be delivered by hand
    // before this check.
    EXPECT_TRUE(form.isNull());
    // Does nothing when the window has freed itself; it releases the window if the check above
    // failed.
    delete form.data();
}

// The main window with its main module, keys through the framework's
// filter, as the program runs it.
class FormPrincipalServicios : public ::testing::Test {
protected:
    // The order matters: the options exist before the module that receives a raw pointer to them,
    // the module before the window it is handed to, and the key filter before a test sends its
    // first key.
    void SetUp() override {
        opciones_ = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvoprueba", &TZorAppOpt::StaticClass(), ".spx");
        TEntornoDM entorno;
        entorno.Opciones = opciones_.get();
        acciones_ = std::make_unique<AccionesGrabadas>(entorno);
        widgets::FrameworkKeyFilter::Install();
        form_ = AbrirPrincipal();
        form_->SetDMPrincipal(acciones_.get());
        form_->show();
        form_->activateWindow();
        // Keys sent to a window that is not active may go astray. A failure here skips the test
        // body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    }
    // Windows parented to the main window go first, then the window itself. The module is released
    // last because the window was given a plain pointer to it.
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != form_ && window->parentWidget() == form_) delete window;
        delete form_;
        widgets::FrameworkKeyFilter::Uninstall();
        acciones_.reset();
    }

    // Declared before acciones_ so that it is destroyed after it: the module's environment holds
    // this object's raw pointer.
    OptionPtr<TZorAppOpt> opciones_;
    std::unique_ptr<AccionesGrabadas> acciones_;
    TFormPrincipal* form_ = nullptr;
};

TEST_F(FormPrincipalServicios, SalirAndTheLookupRunTheMainModulesActions) {
    // The window makes itself the provider of the main services; the fixture does not register it
    // by hand.
    EXPECT_EQ(widgets::MainServices(), form_);
    form_->findChild<QAction*>("Salir")->trigger();
    // The second argument picks the action: false runs DBOjear, true runs DBOjearFiltrar, as the
    // recorded list below shows.
    EXPECT_EQ(form_->Ficha(nullptr, false), 1);
    EXPECT_EQ(form_->Ficha(nullptr, true), 1);
    EXPECT_EQ(form_->SoloLectura(), 0);
    // The exact list also proves that SoloLectura ran no action and that nothing ran twice.
    EXPECT_EQ(acciones_->Ejecutadas, (std::vector<std::string>{"Salir", "DBOjear", "DBOjearFiltrar"}));
    EXPECT_TRUE(form_->isVisible()) << "the action decides, not the window";
}

// Ctrl+O shows the picker; the chosen window comes to the front; a window
// gone while the picker was open, or a cancel, changes nothing.
TEST_F(FormPrincipalServicios, CtrlOBringsTheChosenWindowToTheFront) {
    // These windows have no parent, so TearDown's sweep passes them by. The vector frees them when
    // the test body ends, while the main window still exists.
    std::vector<std::unique_ptr<QWidget>> otras;
    for (const char* name : {"FormAlfa", "FormBeta"}) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(name);
        // Drops the four letters of "Form": "FormAlfa" gets the title "Alfa", which the picker's
        // rows are searched for.
        window->setWindowTitle(QString::fromLatin1(name).mid(4));
        window->resize(200, 80);
        window->show();
        otras.push_back(std::move(window));
    }
    // Showing the other windows can take the activation away, and Ctrl+O has to reach the main
    // window.
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    // Builds a step for the dialog script: it walks the picker's table to the row with the given
    // title and leaves the cursor there, since the current row is what the accept button takes.
    const auto elegir = [](const char* titulo) {
        return [titulo](TDlgSelVentana& picker) {
            MemoryData& table = picker.MTCab();
            for (table.First(); !table.Eof(); table.Next())
                if (table.FieldByName("VENTANA_TITULO").AsString() == titulo) break;
            GrabShot(&picker, titulo);
            QTest::mouseClick(picker.BtnAceptar, Qt::LeftButton);
        };
    };
    // Stays valid throughout, because the script destroys only the first window, Alfa.
    QWidget* beta = otras[1].get();
    // One step is used per picker shown, in this order: choose Beta, choose Alfa after destroying
    // it, cancel.
    DialogScript<TDlgSelVentana> script({
        elegir("Beta"),
        [&](TDlgSelVentana& picker) {
            // Alfa goes away while the picker is open.
            otras[0].reset();
            elegir("Alfa")(picker);
        },
        [](TDlgSelVentana& picker) { QTest::mouseClick(picker.BtnCancelar, Qt::LeftButton); },
    });
    QTest::keyClick(form_, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(beta));
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    // These two presses use up the second and third steps. The main window was made active again
    // first, so a window wrongly brought forward would show.
    QTest::keyClick(form_, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form_, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(beta->isActiveWindow()) << "a gone window or a cancel brings nothing forward";
    // Needed beside the check above: a key press that opened no picker would leave Beta inactive
    // too.
    EXPECT_EQ(script.Shown(), 3);
}

// Texts go to one messages window, which keeps them; the user's own window
// keeps the focus.
TEST_F(FormPrincipalServicios, MessagesGoToOneWindow) {
    form_->MostrarMensaje("hola");
    // The window is looked up by class name because the main window creates it on the first
    // message and the test never holds it.
    auto* mensajes = dynamic_cast<TDlgMensajes*>(FormPorClase("TDlgMensajes"));
    ASSERT_NE(mensajes, nullptr);
    EXPECT_TRUE(mensajes->isVisible());
    form_->MostrarMensaje("adiós");
    // Opening the window from the menu must reuse the one that already exists, with its text, and
    // not make a second.
    form_->findChild<QAction*>("Mensajes")->trigger();
    EXPECT_EQ(FormPorClase("TDlgMensajes"), mensajes) << "the same window";
    EXPECT_EQ(mensajes->MemoMsg()->toPlainText(), QString::fromUtf8("hola\nadiós"));
    EXPECT_EQ(mensajes->windowTitle(), "Mensajes");
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_));
    GrabShot(mensajes);
}

// A value picker exists for a lookup, a colour code, a blob other than the
// framework's memo and a date; not for a plain text or a time.
TEST(FormPrincipal, PuedeOjearByKindOfField) {
    // The fields stand alone, outside a dataset, so the answer can come only from their class and
    // their own properties.
    TFormPrincipal* form = AbrirPrincipal();
    TZorIBStringField lookup, color, plain;
    lookup.SetFieldName("COD_LOTE");
    lookup.SetOjearTabla("SS_LOTE");
    color.SetFieldName("COLOR_FONDO");
    // COLOR_FONDO with 8 characters and NOMBRE with 40 are the same class, so it is the name or
    // the size that tells a colour code from plain text.
    color.Size = 8;
    plain.SetFieldName("NOMBRE");
    plain.Size = 40;
    TZorIntegerField integerSql;
    // A lookup can be given as SQL as well as by table name; this turns an integer field, which
    // otherwise has no picker, into one that does.
    integerSql.SetOjearSQLText("select CODIGO from SS_LOTE");
    TZorIntegerField integerPlain;
    TZorIBMemoField memo;
    BlobField blob;
    TZorDateField date;
    TimeField time;
    struct Caso {
        const char* nombre;
        const Field* field;
        bool puede;
    };
    for (const Caso& caso : {Caso{"lookup table", &lookup, true}, Caso{"colour code", &color, true},
                             Caso{"plain text", &plain, false}, Caso{"integer with lookup SQL", &integerSql, true},
                             Caso{"plain integer", &integerPlain, false}, Caso{"framework memo", &memo, false},
                             Caso{"picture blob", &blob, true}, Caso{"date", &date, true},
                             Caso{"time", &time, false}}) {
        EXPECT_EQ(form->PuedeOjear(nullptr, caso.field), caso.puede) << caso.nombre;
    }
    // With no field given, the answer depends on the control, and the main window is not bound to
    // a field.
    EXPECT_FALSE(form->PuedeOjear(form, nullptr)) << "no data-aware control";
    delete form;
}

// A condition built from values holding separators, equals signs and quotes
// splits, as a form's parameters do, into the same "=value" texts.
TEST(CondicionRelacionado, ValuesSplitBackUnchanged) {
    // Each value tries one danger: a separator inside it, an equals sign at its start, both kinds
    // of quote together. CODIGO and VACIO_NO are the plain cases around them.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"CODIGO", "12"}, {"NOMBRE", "va;lue"}, {"CIUDAD", "=a=b"}, {"NOTA", "di \"hola\" y 'adiós'"},
        {"VACIO_NO", "x"}};
    std::string condicion;
    // Each call returns the whole text so far with one more entry, so the result has to be fed
    // back in.
    for (const auto& [name, value] : entries) condicion = AgregarCondicion(condicion, name, value);
    // The first equals sign ends the name and the second belongs to the value, as a comparison.
    // That is why the values read back below start with "=".
    EXPECT_EQ(AgregarCondicion("", "CODIGO", "12"), "CODIGO==12");
    StringList list;
    StringToList(condicion, list,
                 StringToListOptions{.ClearFirst = true,
                                     .AllowDuplicates = false,
                                     .Delimiters = ";",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = true});
    // The count comes first because an unprotected "va;lue" would break in two and give six
    // entries instead of five.
    ASSERT_EQ(list.Count(), static_cast<int>(entries.size())) << condicion;
    // For CIUDAD the value "=a=b" must come back as "==a=b": splitting stops at the first equals
    // sign and leaves the others alone.
    for (const auto& [name, value] : entries) EXPECT_EQ(list.Values(name), "=" + value) << condicion;
}

}  // namespace
}  // namespace zor::test

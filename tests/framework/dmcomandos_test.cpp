// The database module's menus against the schema's database: its creation
// registers the main window and applies the database's menus to it, and a
// menu item reaches the module's command execution, which opens the form
// of the class the menus name, clicks a component of an open form, or lets
// the exception handler show the class the form factory lacks.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/accionesgenericas.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/ui/unitformbase.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/modal.h"
#include "tests/framework/accionesgrabadas.h"
#include "tests/framework/dmfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using widgets::FormFactory;
using widgets::FormRegistry;

// The main window as far as the menus go: a menu bar with its Archivo menu.
class TFormPrincipalComandos : public TZorFormBase {
public:
    explicit TFormPrincipalComandos(QWidget* owner) : TZorFormBase(owner) {
        AbrirDatasets = false;
        setWindowTitle("Distribución de informes");
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        bar->setObjectName("MainMenu");
        archivo = bar->addMenu("&Archivo");
        archivo->menuAction()->setObjectName("Archivo");
        archivo->addAction("&Salir")->setObjectName("Salir");
        layout->setMenuBar(bar);
        layout->addWidget(new QLabel("Distribución de informes", this));
        resize(360, 120);
    }
    // The item created for the entry, or null.
    QAction* Item(const QString& name) const {
        for (QAction* action : archivo->actions())
            if (action->objectName() == name) return action;
        return nullptr;
    }
    QMenu* archivo;
};

// A form the menus open, with a button a command clicks.
class TFormLoteComandos : public TZorFormBase {
public:
    explicit TFormLoteComandos(QWidget* owner) : TZorFormBase(owner) {
        AbrirDatasets = false;
        setWindowTitle("Lotes de envío");
        auto* layout = new QVBoxLayout(this);
        auto* refrescar = new QPushButton("&Refrescar", this);
        refrescar->setObjectName("BtnRefrescar");
        QObject::connect(refrescar, &QPushButton::clicked, this, [this] { ++clicks; });
        layout->addWidget(refrescar);
        resize(240, 80);
    }
    int clicks = 0;
};

// A database-bound form with a text to type in and a button that the menu
// model gives a shortcut.
class TFormAtajos : public TFormBase {
public:
    explicit TFormAtajos(QWidget* owner) : TFormBase(owner) {
        AbrirDatasets = false;
        setWindowTitle("Atajos del formulario");
        auto* layout = new QVBoxLayout(this);
        nombre = new QLineEdit(this);
        nombre->setObjectName("EdtNombre");
        auto* refrescar = new QPushButton("&Refrescar", this);
        refrescar->setObjectName("BtnRefrescar");
        QObject::connect(refrescar, &QPushButton::clicked, this, [this] { ++clicks; });
        layout->addWidget(nombre);
        layout->addWidget(refrescar);
        resize(260, 90);
    }
    QLineEdit* nombre;
    int clicks = 0;
};

// F2 is the search's shortcut.
const std::vector<ZorAction> kAccionesDePrueba{{"DBBuscar", static_cast<widgets::TShortCut>(widgets::VK_F1 + 1)}};

// Stands in for the generic forms a later unit builds, to see the class
// and the parameter text they are opened with.
class TFormGenericoSustituto : public TZorFormBase {
public:
    explicit TFormGenericoSustituto(QWidget* owner) : TZorFormBase(owner) { AbrirDatasets = false; }
};

void RegistrarForms() {
    FormFactory& factory = FormFactory::Instance();
    if (factory.IsRegistered("TFormPrincipalComandos")) return;
    factory.Register<TFormPrincipalComandos>(
        "TFormPrincipalComandos", {"TFormPrincipalComandos", "TFormPrincipal", "TZorFormBase", "TForm"});
    factory.Register<TFormLoteComandos>("TFormLoteComandos", {"TFormLoteComandos", "TZorFormBase", "TForm"});
    factory.Register<TFormAtajos>("TFormAtajos", {"TFormAtajos", "TFormBase", "TZorFormBase", "TForm"});
    for (const char* generic : {"TFormConsulta", "TFormCabLinDet"})
        if (!factory.IsRegistered(generic))
            factory.Register<TFormGenericoSustituto>(generic, {generic, "TZorFormBase", "TForm"});
}

class DataModuleComandos : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        RegistrarForms();
        ventana_.reset(static_cast<TFormPrincipalComandos*>(FormFactory::Instance().Create("TFormPrincipalComandos", nullptr)));
    }
    void TearDown() override {
        std::vector<QPointer<QWidget>> forms;
        for (QWidget* form : FormRegistry::Instance().Forms())
            if (form != ventana_.get()) forms.emplace_back(form);
        for (const QPointer<QWidget>& form : forms) delete form.data();
        ventana_.reset();
    }

    // The main module with the main window known before its creation.
    std::unique_ptr<TDMPrincipal> CrearConVentana() {
        auto principal = std::make_unique<TDMPrincipal>(Entorno());
        principal->SetVentanaPrincipal(ventana_.get());
        principal->DataModuleCreate();
        return principal;
    }

    // A first run registers the main window and the batch form; the
    // definitions editor then adds commands and entries under Archivo.
    void PrepararMenus() {
        {
            auto principal = CrearConVentana();
            std::unique_ptr<QWidget> lote(FormFactory::Instance().Create("TFormLoteComandos", nullptr));
            principal->DM(0)->RegistroForms()->ProtocolizarFormulario(lote.get());
        }
        Execute("insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, ES_FIJO, NOMBRE_CLASE) values "
                "('PDF', 'FORMFANTASMA', 'FormFantasma', 'S', 'TFormFantasma')");
        Execute("insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, ES_FIJO, "
                "ORDEN) values ('PDF', 'FORMFANTASMA', 'BTNSALIR', 'BtnSalir', 'S', 1)");
        Execute("insert into Z_COMANDO (ID, COD_APLICACION, COD_FORM) values (20, 'PDF', 'FORMLOTECOMANDOS')");
        Execute("insert into Z_COMANDO (ID, COD_APLICACION, COD_FORM) values (21, 'PDF', 'FORMFANTASMA')");
        Execute("insert into Z_COMANDO (ID, COD_APLICACION, COD_FORM, COD_FORM_COMPONENT) values "
                "(22, 'PDF', 'FORMLOTECOMANDOS', 'btnrefrescar')");
        const char* entries[][4] = {{"LOTES", "&Lotes", "1", "20"},
                                    {"FANTASMA", "&Fantasma", "2", "21"},
                                    {"REFRESCARLOTES", "&Refrescar lotes", "3", "22"}};
        for (const auto& entry : entries)
            Execute(std::string("insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, "
                                "NOMBRE, PERTENECE_A, ES_FIJO, ETIQUETA, ORDEN, ID_COMANDO) values "
                                "('PDF', 'FORMPRINCIPALCOMANDOS', '") +
                    entry[0] + "', '" + entry[0] + "', 'ARCHIVO', 'N', '" + entry[1] + "', " + entry[2] +
                    ", " + entry[3] + ")");
    }

    std::unique_ptr<TFormPrincipalComandos> ventana_;
};

TEST_F(DataModuleComandos, CreationRegistersTheMainWindowAndOwnsTheMenus) {
    auto principal = CrearConVentana();
    TDM* dm = principal->DM(0);
    ASSERT_NE(dm->Menus(), nullptr);
    ASSERT_NE(dm->RegistroForms(), nullptr);
    EXPECT_TRUE(dm->Menus()->AsignarShortCuts);
    EXPECT_TRUE(static_cast<bool>(dm->Menus()->OnComando));
    EXPECT_EQ(Rows("select NOMBRE_CLASE from Z_FORM where COD_APLICACION = 'PDF' and CODIGO = "
                   "'FORMPRINCIPALCOMANDOS'"),
              (std::vector<Row>{{"TFormPrincipalComandos"}}));
    EXPECT_EQ(Value("select count(*) from Z_FORM_COMPONENT where COD_APLICACION = 'PDF' and "
                    "COD_FORM = 'FORMPRINCIPALCOMANDOS' and CODIGO = 'ARCHIVO'"),
              "1");
}

TEST_F(DataModuleComandos, WithoutMainWindowNothingIsRegistered) {
    auto principal = CrearPrincipal();
    EXPECT_NE(principal->DM(0)->Menus(), nullptr);
    EXPECT_EQ(Value("select count(*) from Z_FORM where CODIGO = 'FORMPRINCIPALCOMANDOS'"), "0");
}

TEST_F(DataModuleComandos, DatabaseMenuItemsOpenClickAndReportMissingClasses) {
    PrepararMenus();
    auto principal = CrearConVentana();
    ASSERT_NE(principal->DM(0)->Menus()->GetFormMenu("FormPrincipalComandos"), nullptr);
    QAction* lotes = ventana_->Item("LOTES");
    QAction* fantasma = ventana_->Item("FANTASMA");
    QAction* refrescar = ventana_->Item("REFRESCARLOTES");
    ASSERT_TRUE(lotes && fantasma && refrescar);
    EXPECT_EQ(lotes->text(), "&Lotes");

    ventana_->show();
    ventana_->archivo->popup(ventana_->mapToGlobal(QPoint(0, 20)));
    GrabShot(ventana_->archivo, "dmcomandos_archivo");
    ventana_->archivo->hide();
    GrabShot(ventana_.get(), "dmcomandos_principal");

    // The item's command opens the form of the class its code names, owned
    // by the main window and shown.
    lotes->trigger();
    QPointer<QWidget> lote = FormRegistry::Instance().FindByName("FormLoteComandos");
    ASSERT_NE(lote, nullptr);
    EXPECT_EQ(FormFactory::ClassNameOf(lote), "TFormLoteComandos");
    EXPECT_EQ(lote->parentWidget(), ventana_.get());
    EXPECT_TRUE(lote->isVisible());
    EXPECT_TRUE(prompter_.Asked.empty());
    GrabShot(lote, "dmcomandos_lote");

    // A component command clicks the open form's button (name in any case).
    refrescar->trigger();
    refrescar->trigger();
    EXPECT_EQ(static_cast<TFormLoteComandos*>(lote.data())->clicks, 2);

    // A class the factory lacks reaches the exception handler; nothing opens.
    const int forms = FormRegistry::Instance().Count();
    fantasma->trigger();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgError: No se encuentra la clase \"TFormFantasma\""});
    EXPECT_EQ(FormRegistry::Instance().Count(), forms);
}

// The form's menu model comes first: a shortcut the model gives a button
// clicks it, before the generic action of the same key; keys the model
// does not know still reach the generic actions.
TEST_F(DataModuleComandos, AMenuShortcutClicksItsButtonThroughTheFormsKeys) {
    {
        // The first run registers the form and its button.
        auto principal = CrearConVentana();
        std::unique_ptr<QWidget> form(FormFactory::Instance().Create("TFormAtajos", ventana_.get()));
    }
    Execute("update Z_FORM_COMPONENT set SHORTCUT = 'F2' where COD_APLICACION = 'PDF' and COD_FORM = "
            "'FORMATAJOS' and CODIGO = 'BTNREFRESCAR'");
    ASSERT_EQ(Value("select SHORTCUT from Z_FORM_COMPONENT where COD_FORM = 'FORMATAJOS' and CODIGO = "
                    "'BTNREFRESCAR'"),
              "F2");

    auto principal = std::make_unique<AccionesGrabadas>(Entorno(), kAccionesDePrueba);
    principal->SetVentanaPrincipal(ventana_.get());
    principal->DataModuleCreate();
    widgets::FrameworkKeyFilter::Install();
    QPointer<TFormAtajos> form(
        static_cast<TFormAtajos*>(FormFactory::Instance().Create("TFormAtajos", ventana_.get())));
    ASSERT_NE(form->FormMenu(), nullptr) << "the model was applied";
    form->SetDMPrincipal(principal.get());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->nombre->setFocus();
    QTest::keyClicks(form->nombre, "Lotes");
    GrabShot(form.data());

    QTest::keyClick(form->nombre, Qt::Key_F2);
    EXPECT_EQ(form->clicks, 1) << "the model's shortcut";
    EXPECT_TRUE(principal->Ejecutadas.empty()) << "before the generic action of F2";
    EXPECT_EQ(form->nombre->text(), "Lotes");
    QTest::keyClick(form->nombre, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(principal->Ejecutadas, std::vector<std::string>{"DBOjear"});
    EXPECT_EQ(form->clicks, 1);
    delete form.data();
    widgets::FrameworkKeyFilter::Uninstall();
}

TEST_F(DataModuleComandos, CommandsWithoutFormOpenTheGenericForms) {
    auto principal = CrearConVentana();
    TDM* dm = principal->DM(0);
    auto* sender = new QAction(ventana_.get());
    struct Case {
        std::string text;
        std::string className;
        std::string params;
    } cases[] = {
        {"G:SQL=select * from SS_LOTE", "TFormConsulta", "FORM_TIPO=1;SQL=select * from SS_LOTE"},
        {"T:NOMBRE_TABLA=SS_LOTE", "TFormCabLinDet", "FORM_TIPO=2;NOMBRE_TABLA=SS_LOTE;TIPO_FORM=REJILLA"},
        {"NOMBRE_TABLA=SS_LOTE;X=1", "TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE;X=1"},
    };
    for (const Case& c : cases) {
        const int before = FormRegistry::Instance().Count();
        dm->EjecutarComando(sender, c.text);
        const std::vector<QWidget*> forms = FormRegistry::Instance().Forms();
        ASSERT_EQ(static_cast<int>(forms.size()), before + 1) << c.text;
        auto* opened = dynamic_cast<TZorFormBase*>(forms.back());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(FormFactory::ClassNameOf(opened), c.className) << c.text;
        EXPECT_EQ(opened->Code(), c.params) << c.text;
    }
    // A sender of no framework form, or an empty text, does nothing.
    const int before = FormRegistry::Instance().Count();
    QAction loose;
    dm->EjecutarComando(&loose, "G:SQL=select 1 from RDB$DATABASE");
    dm->EjecutarComando(sender, "");
    EXPECT_EQ(FormRegistry::Instance().Count(), before);
}

TEST_F(DataModuleComandos, AFormOpenedFromAModalFormIsModalToo) {
    auto principal = CrearConVentana();
    TDM* dm = principal->DM(0);
    QPointer<QWidget> owner = FormFactory::Instance().Create("TFormLoteComandos", ventana_.get());
    auto* sender = new QAction(owner);
    QPointer<QWidget> opened;
    bool openedModally = false;
    bool returned = false;
    QTimer::singleShot(0, owner, [&] {
        QTimer::singleShot(0, owner, [&] {
            opened = FormRegistry::Instance().Forms().back();
            openedModally = widgets::IsShownModally(opened);
            opened->close();
        });
        // Returns once the opened form is closed.
        dm->EjecutarComando(sender, "T:NOMBRE_TABLA=SS_LOTE");
        returned = opened.isNull() || !opened->isVisible();
        owner->close();
    });
    widgets::ShowModal(owner);
    EXPECT_EQ(FormFactory::ClassNameOf(opened), "TFormCabLinDet");
    EXPECT_TRUE(openedModally);
    EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace zor::test

// A form's registration in the form tables of a real database: what the
// first run writes, what a run of the same version reads, what a changed
// form removes, and a failure that leaves the form and the registry alone.

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "database/zorregistry.h"
#include "framework/commands/aplicarmenus.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "platform/widgets/formfactory.h"
#include "tests/framework/menudatabase.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace zor::widgets;
using Table = std::vector<std::string>;

// Stands in for a framework form (the form root is a unit of its own): a
// menu bar, a popup menu and two buttons, as a form declares them.
class TFormRegistro : public QWidget, public IFormPhases {
public:
    // The object names given here are what the registration stores: "BtnBorrar" becomes the code
    // BTNBORRAR with the name BtnBorrar. A change to a name, a caption or the nesting has to be
    // followed in the expected rows of the tests. The separator, which has no name, gives no row.
    explicit TFormRegistro(QWidget* owner) : QWidget(owner, Qt::Window) {
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        bar->setObjectName("MainMenu");
        archivo = bar->addMenu("&Archivo");
        // The name is set on the menu's action and not on the QMenu, because the action is what
        // represents a submenu as an item of the bar.
        archivo->menuAction()->setObjectName("Archivo");
        archivo->addAction("&Guardar")->setObjectName("Guardar");
        archivo->addSeparator();
        // Without a name: found by its caption under its parent.
        archivo->addAction("Imprimir");
        layout->setMenuBar(bar);
        auto* popup = new QMenu(this);
        popup->setObjectName("PopupLineas");
        popup->addAction("Copiar")->setObjectName("Copiar");
        layout->addWidget(new QPushButton("Aceptar", this));
        // Item 0 is the button: a menu bar set with setMenuBar is kept apart and does not count
        // among the layout's items.
        layout->itemAt(0)->widget()->setObjectName("BtnAceptar");
        borrar = new QPushButton("Borrar", this);
        borrar->setObjectName("BtnBorrar");
        layout->addWidget(borrar);
    }
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}

    // Both objects are children of the form, which deletes them. One test deletes borrar itself to
    // get a changed form, and the pointer must not be used after that.
    QMenu* archivo;
    QPushButton* borrar;
};

// The same content under another class name; what sets it apart is the list of ancestors it is
// registered with.
class TFormRegCab : public TFormRegistro {
public:
    using TFormRegistro::TFormRegistro;
};

class Registro : public MenuDatabase {
protected:
    void SetUp() override {
        MenuDatabase::SetUp();
        FormFactory& factory = FormFactory::Instance();
        // The factory is one object for the whole process while SetUp runs before each test, so
        // the classes are registered just the first time. Both go in together, which is why one
        // check is enough.
        if (!factory.IsRegistered("TFormRegistro")) {
            // The list gives the class and its ancestors by name, independently of the C++ bases.
            // The kind of form is taken from it: TFormCabLinDet in the second list leads to
            // CABLINDET, and a list with no such name leads to FORMULARIO.
            factory.Register<TFormRegistro>("TFormRegistro",
                                            {"TFormRegistro", "TZorFormBase", "TForm"});
            factory.Register<TFormRegCab>("TFormRegCab", {"TFormRegCab", "TFormCabLinDet",
                                                          "TFormChild", "TZorFormBase", "TForm"});
        }
        form_.reset(factory.Create("TFormRegistro", nullptr));
        // A row that no program writes: the registration never deletes it.
        AddForm("FORMREGISTRO", "TFormRegistro");
        // Two component rows exist before the first registration. NOFIJO matches nothing on the
        // form and has ES_FIJO 'N', so it must survive. IMPR'A is fixed and has the label and
        // parent of the unnamed action, so the registration must recognise it as that item and
        // neither add a second row nor delete this one.
        Execute(
            {"insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, ES_FIJO, "
             "ETIQUETA) "
             "values ('PDF', 'FORMREGISTRO', 'NOFIJO', 'NoFijo', 'N', 'Definido en la base de "
             "datos')",
             // The unnamed item's row, whose code holds a quote.
             "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, PERTENECE_A, "
             "COD_FORM_COMP_TIPO, ES_FIJO, ETIQUETA) values ('PDF', 'FORMREGISTRO', 'IMPR''A', "
             "'Impr''a', "
             "'ARCHIVO', 'MENUITEM', 'S', 'Imprimir')"});
    }
    // Undoes SetUp in reverse: the form goes first, while the database still exists.
    void TearDown() override {
        form_.reset();
        MenuDatabase::TearDown();
    }

    // Gives one string per row, columns joined by "|" and nulls as "<null>". The order by code
    // lets a test compare the whole list at once.
    Table Components() {
        return Rows(
            "select CODIGO, NOMBRE, PERTENECE_A, COD_FORM_COMP_TIPO, ES_FIJO, ETIQUETA from "
            "Z_FORM_COMPONENT "
            "where COD_APLICACION = 'PDF' and COD_FORM = 'FORMREGISTRO' order by CODIGO");
    }
    std::string StoredVersion() {
        const Table rows = Rows(
            "select VAL_STRING from Z_REGISTRO where CLAVE = 'PDF\\Formularios\\FormRegistro' and "
            "NOMBRE_VALOR = "
            "'VersionComponentes'");
        return rows.empty() ? "<none>" : rows.front();
    }

    std::unique_ptr<QWidget> form_;
};

// Counts the places where the prefix with its colon appears. The line of a failure does not count,
// because there the method's name is followed by the form's name in parentheses. Searching again
// from one character further on is what makes the loop advance.
int StatementLines(const std::string& trace) {
    int count = 0;
    for (size_t at = trace.find("ProtocolizarFormulario: "); at != std::string::npos;
         at = trace.find("ProtocolizarFormulario: ", at + 1))
        ++count;
    return count;
}

// The steps build on each other: each run finds the rows and the version that the previous one
// left in the database, so they cannot be reordered or run apart.
TEST_F(Registro, WritesTheFormOnceAVersionAndFollowsItsChanges) {
    // The last argument is the main form. With null here the form is stored as FORMULARIO; the
    // test of the kinds passes the form itself and gets PRINCIPAL.
    TZorRegistroForms registro(*db_, "PDF", "1.0", nullptr);
    {
        TraceCapture trace(tlAll);
        registro.ProtocolizarFormulario(form_.get());
        // A failure in the registration is traced and not thrown, so the trace has to be searched
        // for it; the text is added to the message to show the cause.
        EXPECT_FALSE(trace.Contains("Exception en ProtocolizarFormulario")) << trace.Text();
    }
    EXPECT_EQ(Rows("select NOMBRE, COD_FORM_TIPO, ES_FIJO, NOMBRE_CLASE from Z_FORM where CODIGO = "
                   "'FORMREGISTRO'"),
              Table{"FormRegistro|FORMULARIO|S|TFormRegistro"});
    // Ten rows, of which NOFIJO and SYS_FORMABRIR have no control behind them on the form. The
    // top-level menus and the buttons have no parent; the items name theirs by its code.
    EXPECT_EQ(Components(), (Table{
                                "ARCHIVO|Archivo|MAINMENU|MENUITEM|S|&Archivo",
                                "BTNACEPTAR|BtnAceptar|<null>|BOTON|S|Aceptar",
                                "BTNBORRAR|BtnBorrar|<null>|BOTON|S|Borrar",
                                "COPIAR|Copiar|POPUPLINEAS|MENUITEM|S|Copiar",
                                "GUARDAR|Guardar|ARCHIVO|MENUITEM|S|&Guardar",
                                "IMPR'A|Impr'a|ARCHIVO|MENUITEM|S|Imprimir",
                                "MAINMENU|MainMenu|<null>|MAINMENU|S|<null>",
                                "NOFIJO|NoFijo|<null>|<null>|N|Definido en la base de datos",
                                "POPUPLINEAS|PopupLineas|<null>|POPUPMENU|S|<null>",
                                "SYS_FORMABRIR|ABRIR|<null>|<null>|S|<null>",
                            }));
    EXPECT_EQ(StoredVersion(), "1.0");

    // The same version again: the registry is read, nothing else.
    {
        TraceCapture trace(tlAll);
        registro.ProtocolizarFormulario(form_.get());
        EXPECT_EQ(StatementLines(trace.Text()), 1) << trace.Text();
        EXPECT_TRUE(trace.Contains("RegGetValor(PDF\\Formularios\\FormRegistro)"));
    }

    // A second instance registers as the same form.
    std::unique_ptr<QWidget> second(FormFactory::Instance().Create("TFormRegistro", nullptr));
    // With the first form still alive the factory adds a suffix to keep object names apart. The
    // registration must take it off, or each further instance would be stored as a form of its
    // own.
    EXPECT_EQ(second->objectName(), "FormRegistro_1");
    EXPECT_EQ(NombreFormRegistrado(second.get()), "FormRegistro");

    // A new version after the button went: its fixed row goes, the row of
    // the database stays, and so does the row whose code holds a quote.
    delete static_cast<TFormRegistro*>(form_.get())->borrar;
    // The version is given on construction, so a new one needs a new object. As "1.1" differs from
    // the stored "1.0", the form is compared with its rows again.
    TZorRegistroForms nueva(*db_, "PDF", "1.1", nullptr);
    {
        TraceCapture trace(tlAll);
        nueva.ProtocolizarFormulario(form_.get());
        EXPECT_FALSE(trace.Contains("Exception en ProtocolizarFormulario")) << trace.Text();
    }
    const Table after = Components();
    // The ten rows of the first run less the deleted button's.
    EXPECT_EQ(after.size(), 9u);
    EXPECT_EQ(std::count(after.begin(), after.end(), "BTNBORRAR|BtnBorrar|<null>|BOTON|S|Borrar"),
              0);
    EXPECT_EQ(std::count(after.begin(), after.end(),
                         "NOFIJO|NoFijo|<null>|<null>|N|Definido en la base de datos"),
              1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "IMPR'A|Impr'a|ARCHIVO|MENUITEM|S|Imprimir"),
              1);
    EXPECT_EQ(StoredVersion(), "1.1");
}

// LOTES exists just in the database, and applying the menus puts it on the form as an item.
// Registering it like the form's own items would turn its ES_FIJO from 'N' into 'S', so the
// registration has to tell the two kinds apart.
TEST_F(Registro, LeavesOutTheItemsTheModelCreated) {
    AddEntries({{"FORMREGISTRO", "MAINMENU", "", 0, "", "null", true, ""},
                {"FORMREGISTRO", "LOTES", "MAINMENU", 1, "Lotes", "null", false, ""}});
    Execute({"insert into Z_COMANDO (ID, COD_APLICACION) values (12, 'PDF')",
             "update Z_FORM_COMPONENT set ID_COMANDO = 12 where CODIGO = 'LOTES'"});
    TZorAppMenus model(*db_);
    // Without a menu applied there would be no dynamic item to leave out, so the test stops here
    // if that fails.
    ASSERT_NE(AplicarMenusForm(&model, form_.get()), nullptr);
    TraceCapture trace(tlTrace);
    TZorRegistroForms(*db_, "PDF", "1.0", nullptr).ProtocolizarFormulario(form_.get());
    EXPECT_TRUE(trace.Contains("No protocolizamos el menú LOTES(Lotes) porque es dinámico."))
        << trace.Text();
    // Its row stays as the database defined it.
    EXPECT_EQ(Rows("select ES_FIJO from Z_FORM_COMPONENT where CODIGO = 'LOTES'"), Table{"N"});
}

TEST_F(Registro, TheKindOfFormAndItsClass) {
    const std::string longName = "TFormConUnNombreDeClaseQueNoCabeEnLaColumnaDeLaTablaDeFormsXY";
    // The case depends on a name too long for the class column, so its length is checked first.
    // Such a name is stored as null, not cut short.
    ASSERT_EQ(longName.size(), 61u);
    if (!FormFactory::Instance().IsRegistered(longName))
        FormFactory::Instance().Register<TFormRegistro>(longName, {longName, "TDlgBase", "TForm"});
    std::unique_ptr<QWidget> cab(FormFactory::Instance().Create("TFormRegCab", nullptr));
    std::unique_ptr<QWidget> dialog(FormFactory::Instance().Create(longName, nullptr));
    // The row's code follows the object name, here DLGLARGO, and not the class name.
    dialog->setObjectName("DlgLargo");
    // Passing form_ as the main form makes it PRINCIPAL, though its ancestors alone would give
    // FORMULARIO. The other two get their kind from their lists: TFormCabLinDet gives CABLINDET
    // and TDlgBase gives DIALOGO.
    TZorRegistroForms registro(*db_, "PDF", "1.0", form_.get());
    for (QWidget* form : {form_.get(), cab.get(), dialog.get()})
        registro.ProtocolizarFormulario(form);
    EXPECT_EQ(Rows("select CODIGO, COD_FORM_TIPO, NOMBRE_CLASE from Z_FORM order by CODIGO"),
              (Table{"DLGLARGO|DIALOGO|<null>", "FORMREGCAB|CABLINDET|TFormRegCab",
                     "FORMREGISTRO|PRINCIPAL|TFormRegistro"}));
}

TEST_F(Registro, AFailureIsTracedAndLeavesTheRegistryValue) {
    TZorRegistroForms(*db_, "PDF", "1.0", nullptr).ProtocolizarFormulario(form_.get());
    ASSERT_EQ(StoredVersion(), "1.0");
    // Dropped after a good run, so that there is a stored version to protect and the next run
    // fails in the database.
    Execute({"drop procedure Z_FORM_COMP_ARREGLAR"});
    TraceCapture trace(tlError);
    TZorRegistroForms(*db_, "PDF", "2.0", nullptr).ProtocolizarFormulario(form_.get());
    EXPECT_TRUE(trace.Contains("(error  , ")) << trace.Text();
    EXPECT_TRUE(trace.Contains("Exception en ProtocolizarFormulario(FormRegistro): "))
        << trace.Text();
    // The version may be written only when the registration has succeeded. With "1.0" still
    // stored, a later run of 2.0 sees a difference and tries again; had "2.0" been kept, the form
    // would pass for registered.
    EXPECT_EQ(StoredVersion(), "1.0");
    EXPECT_TRUE(form_->objectName() == "FormRegistro");
}

}  // namespace
}  // namespace zor::test

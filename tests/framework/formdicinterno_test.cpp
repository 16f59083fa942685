// The dictionary editor on the demo company's database: "Generar script"
// puts the settings of the tables shown on the clipboard, a script that
// run on a database whose dictionary lacks the rows gives them back as
// they were, quotes and all; "Abrir" opens the current object by its kind;
// "Numeraciones" the current table's series; the header's stored height
// is applied, at least 10.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/admin/unitformdicinterno.h"
#include "framework/admin/unitformnumeracion.h"
#include "framework/forms/unitformconsulta.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/placementstore.h"
#include "tests/framework/formsfixture.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// The real editor keeping its placement in a file of the test's.
class TFormDicInternoColocado : public TFormDicInterno {
public:
    explicit TFormDicInternoColocado(QWidget* owner) : TFormDicInterno(owner) {}
    // Sends the form's stored options to the test's file, so the tests can write them beforehand
    // and read them afterwards.
    std::string FicheroOpciones() const override { return Fichero; }
    // Static because the factory creates the form: the path has to be set before there is an
    // object to set it on. It is shared by all instances, and SetUp gives it a new value for each
    // test.
    static inline std::string Fichero;
};

// Puts a subclass in the place of the real editor for the length of a test, so that the menu opens
// one whose options file the test controls. Also seeds the dictionary rows and holds the helpers
// that open the editor, move its header and read its script.
class FormDicInternoTest : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        TFormDicInternoColocado::Fichero = (carpeta_ / "opciones.spx").string();
        // Registered under the real editor's class name, so the menu action creates the subclass
        // without knowing of it.
        factory.Register<TFormDicInternoColocado>(
            "TFormDicInterno", {"TFormDicInterno", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        // The numbering and query forms are opened from the editor by the tests below, so their
        // classes have to be registered too.
        RegistrarFormNumeracion();
        RegistrarFormConsulta();
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        FormsDeDatos::TearDown();
        // Puts the real class back under its name, so that tests run later in the same process do
        // not get the subclass.
        widgets::FormFactory::Instance().Register<TFormDicInterno>(
            "TFormDicInterno", {"TFormDicInterno", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    // A table whose every setting holds a quote, and an empty one.
    void PrepararBase() override {
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION, TREE_VIEW, SEPARAR_PROC, CAMPO_FILTRAR) values "
                "('T_PRUEBA', 'Tabla de O''Brien', 'Árbol ''a''', 'P''1', 'C''F')");
        // A quote is doubled inside an SQL literal, so OJEAR_SQL_SELECT is stored as: select *
        // from X where N = 'O''Brien'. That value has doubled quotes of its own, which the script
        // must double once more.
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA, OJEAR_TABLA, OJEAR_SQL_SELECT, "
                "POSICION, AYUDA, OJEAR_DESC, VISIBLE, SOLO_LECTURA, DESCRIPCION) values ('T_PRUEBA', 'UNO', "
                "'Cód. ''uno''', 'T''O', 'select * from X where N = ''O''''Brien''', 3, 'Use ''S'' o ''N''', "
                "'D''x', 'S', 'N', 'El ''primero''')");
        // POSICION, AYUDA and the other columns not named stay null, so the restored rows are
        // compared on nulls as well.
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA, VISIBLE, SOLO_LECTURA) values "
                "('T_PRUEBA', 'DOS', 'Dos', 'N', 'N')");
        Execute("insert into Z_DIC_TABLAS (NOMBRE) values ('T_VACIA')");
        // Matching on NOMBRE makes this work whether or not the demo database already has the row.
        // AbrirByKind goes through these names.
        for (const char* nombre : {"XJ4_NUMERACION_TABLAS", "VW_XJ4_NUMERACION_CONTADOR", "Z_ACTU_ETIQ_TABLA", "DIVIDE_CADENA_LARGA", "NO_EXISTE"})
            Execute(std::string("update or insert into Z_DIC_TABLAS (NOMBRE) values ('") + nombre + "') matching (NOMBRE)");
    }

    // Gives null if the action is missing, the menu does not run it or the registry has no such
    // form. The cast to the base class also accepts the subclass registered in SetUp.
    TFormDicInterno* AbrirDiccionario() {
        QAction* item = ventana_->findChild<QAction*>("Diccionario");
        if (item == nullptr || !ventana_->EjecutarMenu(item)) return nullptr;
        auto* form = dynamic_cast<TFormDicInterno*>(widgets::FormRegistry::Instance().FindByName("FormDicInterno"));
        if (form != nullptr) {
            // Once the form is made it shows the list; the record view, as
            // Enter on the list gives it.
            QTest::qWait(400);
            form->SetModoLista(false);
            QTest::qWait(400);
        }
        return form;
    }

    static void IrA(TFormDicInterno& form, const std::string& nombre) {
        ASSERT_TRUE(form.Cab.Locate("NOMBRE", Variant(nombre))) << nombre;
        QTest::qWait(400);
    }

    // The statements of a script, without their ";" CRLF.
    static std::vector<std::string> Sentencias(const std::string& script) {
        std::vector<std::string> result;
        for (std::size_t start = 0; start < script.size();) {
            // Cuts at ";" followed by CRLF, so a semicolon elsewhere in a line does not split.
            // "A;\r\nCOMMIT;\r\n" gives "A" and "COMMIT", the 3 skipping the separator. The last
            // statement has to end with the separator too.
            const std::size_t end = script.find(";\r\n", start);
            result.push_back(script.substr(start, end - start));
            start = end + 3;
        }
        return result;
    }

    static std::string Portapapeles() { return QGuiApplication::clipboard()->text().toStdString(); }

    // GoogleTest makes a new fixture object for each test, so the options file of one test is not
    // seen by the next.
    TempDir carpeta_;
};

TEST_F(FormDicInternoTest, AnEmptyHeaderGivesJustTheCommit) {
    TFormDicInterno* form = AbrirDiccionario();
    ASSERT_NE(form, nullptr);
    form->DSCab.AddFiltro("NOMBRE", "=NADA");
    ASSERT_TRUE(form->Cab.IsEmpty());
    // A known text first, so that the check cannot pass on something left on the clipboard
    // earlier.
    QGuiApplication::clipboard()->setText("antes");
    Mostrar(form);
    QTest::keyClick(form, Qt::Key_F10);
    EXPECT_EQ(Portapapeles(), "COMMIT;\r\n");
}

// The script of the table, run where its rows are gone, gives back every
// value as it was: no quote ended a literal early.
TEST_F(FormDicInternoTest, TheScriptRestoresEveryQuotedValue) {
    TFormDicInterno* form = AbrirDiccionario();
    ASSERT_NE(form, nullptr);
    // Starts on the table without fields, so the field statements in the script have to come from
    // the table the filter then brings.
    IrA(*form, "T_VACIA");
    form->DSCab.AddFiltro("NOMBRE", "=T_PRUEBA");
    ASSERT_EQ(form->Cab.RowCount(), 1);
    Mostrar(form);
    QTest::keyClick(form, Qt::Key_F10);
    const std::string script = Portapapeles();
    // The 9 characters are COMMIT, the semicolon and CRLF. This also confirms the ending that
    // Sentencias relies on.
    ASSERT_EQ(script.substr(script.size() - 9), "COMMIT;\r\n");
    // The 14 include the closing COMMIT, which leaves 13 statements to carry the settings.
    EXPECT_EQ(Sentencias(script).size(), 14u) << script;
    // The stored text is Use 'S' o 'N'. Its last quote is doubled and the literal's own closing
    // quote follows, hence three in a row.
    EXPECT_NE(script.find("AYUDA='Use ''S'' o ''N'''"), std::string::npos) << script;
    // Nothing was changed by building it, and the lines follow the header again.
    EXPECT_TRUE(form->AutoRefreshDatasets());
    EXPECT_EQ(form->Cab.FieldByName("NOMBRE").AsString(), "T_PRUEBA");

    const std::string tablas = "select NOMBRE, DESCRIPCION, TREE_VIEW, SEPARAR_PROC, CAMPO_FILTRAR from Z_DIC_TABLAS "
                               "where NOMBRE = 'T_PRUEBA'";
    const std::string campos = "select NOMBRE_CAMPO, ETIQUETA, OJEAR_TABLA, OJEAR_SQL_SELECT, POSICION, AYUDA, "
                               "OJEAR_DESC, VISIBLE, SOLO_LECTURA, DESCRIPCION from Z_DIC_CAMPOS where NOMBRE_TABLA = "
                               "'T_PRUEBA' order by NOMBRE_CAMPO";
    // Both results are taken before the rows are deleted, as they are what the script has to bring
    // back.
    const std::vector<Row> tablaAntes = Rows(tablas);
    const std::vector<Row> camposAntes = Rows(campos);
    delete form;
    // With the fields and the table gone, whatever the later queries find was written by the
    // script.
    Execute("delete from Z_DIC_CAMPOS where NOMBRE_TABLA = 'T_PRUEBA'");
    Execute("delete from Z_DIC_TABLAS where NOMBRE = 'T_PRUEBA'");
    for (const std::string& sentencia : Sentencias(script))
        if (sentencia != "COMMIT") Execute(sentencia);
    EXPECT_EQ(Rows(tablas), tablaAntes);
    // VISIBLE/SOLO_LECTURA N/N wrote no statement: the new row has them as
    // the columns' default.
    EXPECT_EQ(Rows(campos), camposAntes);
}

// Goes through five objects with F11: two open a read-only grid, one opens the query form, and two
// open nothing and show an error message.
TEST_F(FormDicInternoTest, AbrirByKind) {
    TFormDicInterno* form = AbrirDiccionario();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    struct Caso {
        const char* nombre;
        const char* clase;    // the form opened, null: none
        const char* params;   // or the message shown
    };
    for (const Caso& caso : {
             Caso{"XJ4_NUMERACION_TABLAS", "TFormCabLinDet", "NOMBRE_TABLA=XJ4_NUMERACION_TABLAS;TIPO_FORM=REJILLA;SOLO_LECTURA=S"},
             Caso{"VW_XJ4_NUMERACION_CONTADOR", "TFormCabLinDet",
                  "NOMBRE_TABLA=VW_XJ4_NUMERACION_CONTADOR;TIPO_FORM=REJILLA;SOLO_LECTURA=S"},
             Caso{"DIVIDE_CADENA_LARGA", "TFormConsulta", "NOMBRE_TABLA=DIVIDE_CADENA_LARGA"},
             Caso{"Z_ACTU_ETIQ_TABLA", nullptr, "El procedimiento Z_ACTU_ETIQ_TABLA no devuelve campos"},
             Caso{"NO_EXISTE", nullptr, "No se reconoce el tipo (tabla o proc.) de NO_EXISTE"},
         }) {
        SCOPED_TRACE(caso.nombre);
        IrA(*form, caso.nombre);
        // The form opened in the previous round may have taken the activation, so the editor gets
        // it back before the key is sent.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // Cleared in each round, so the messages compared belong to this object alone.
        prompter_.Asked.clear();
        QTest::keyClick(form, Qt::Key_F11);
        QApplication::processEvents();
        if (caso.clase == nullptr) {
            EXPECT_EQ(prompter_.Asked, std::vector<std::string>{std::string("MsgError: ") + caso.params});
            continue;
        }
        EXPECT_TRUE(prompter_.Asked.empty());
        QWidget* abierto = nullptr;
        // Class and parent must both match, so a form of the same class opened from elsewhere is
        // not taken for this one.
        for (QWidget* candidate : widgets::FormRegistry::Instance().Forms())
            if (widgets::FormFactory::ClassNameOf(candidate) == caso.clase && candidate->parentWidget() == form)
                abierto = candidate;
        ASSERT_NE(abierto, nullptr);
        auto* base = dynamic_cast<TZorFormBase*>(abierto);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->Code(), caso.params);
        // Made a std::string so that the text is compared and not the two pointers.
        if (std::string(caso.nombre) == "XJ4_NUMERACION_TABLAS") {
            auto* rejilla = dynamic_cast<TFormCabLinDet*>(abierto);
            ASSERT_NE(rejilla, nullptr);
            QTest::qWait(300);
            GrabShot(rejilla, "rejilla");
        }
        // The first two cases open the same class with the same parent, so a form left over could
        // be found in place of the new one.
        delete abierto;
    }
}

TEST_F(FormDicInternoTest, NumeracionesOfTheCurrentTable) {
    TFormDicInterno* form = AbrirDiccionario();
    ASSERT_NE(form, nullptr);
    IrA(*form, "SS_LOTE");
    form->Numeraciones1->trigger();
    auto* numeracion = dynamic_cast<TFormNumeracion*>(widgets::FormRegistry::Instance().FindByName("FormNumeracion"));
    ASSERT_NE(numeracion, nullptr);
    EXPECT_EQ(numeracion->Code(), "TABLA=SS_LOTE");
    // The numbering form belongs to the main window, not to the editor, unlike the forms opened
    // with F11.
    EXPECT_EQ(numeracion->parentWidget(), ventana_.data());
    // Deleted so that the next search by name can find only the form opened by the second trigger.
    delete numeracion;
    // With no current table the form is opened with no parameters, not with an empty TABLA.
    form->DSCab.AddFiltro("NOMBRE", "=NADA");
    form->Numeraciones1->trigger();
    numeracion = dynamic_cast<TFormNumeracion*>(widgets::FormRegistry::Instance().FindByName("FormNumeracion"));
    ASSERT_NE(numeracion, nullptr);
    EXPECT_EQ(numeracion->Code(), "");
    delete numeracion;
}

TEST_F(FormDicInternoTest, StoredHeaderHeightAtLeastTen) {
    const widgets::PlacementStore store(TFormDicInternoColocado::Fichero);
    struct Caso {
        int guardada;  // -1: none stored
        int esperada;  // -1: the height it had
    };
    // A stored 3 is raised to 10 and a stored 150 is applied as it is. With nothing stored the
    // form keeps its own height, checked just to be 10 or more.
    for (const Caso& caso : {Caso{3, 10}, Caso{150, 150}, Caso{-1, -1}}) {
        SCOPED_TRACE(caso.guardada);
        // Each case starts without a file, so the height saved when the previous form closed does
        // not reach it. Removing a file that does not exist is no error.
        std::filesystem::remove(TFormDicInternoColocado::Fichero);
        if (caso.guardada >= 0) store.Save("FormDicInterno", widgets::Placement{.top = 40, .left = 50, .width = 800, .height = 560});
        if (caso.guardada >= 0) store.SaveValue("FormDicInterno", "PanelCab.Height", caso.guardada);
        // The QPointer becomes null if closing destroys the form, so the delete at the end of the
        // round is right in both cases.
        QPointer<TFormDicInterno> form = AbrirDiccionario();
        ASSERT_NE(form, nullptr);
        Mostrar(form);
        if (caso.esperada >= 0) {
            EXPECT_EQ(form->PanelCab->height(), caso.esperada);
        } else {
            EXPECT_GE(form->PanelCab->height(), 10);
        }
        if (caso.guardada == 150) GrabShot(form, "diccionario");
        // Shrinks the header to 4 before closing, to see that the limit holds on saving as well:
        // 10 is stored, not 4.
        form->PanelCab->resize(form->PanelCab->width(), 4);
        form->close();
        QApplication::processEvents();
        EXPECT_EQ(store.LoadValue("FormDicInterno", "PanelCab.Height"), 10);
        delete form.data();
    }
}

}  // namespace
}  // namespace zor::test

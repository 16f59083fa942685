// The header/lines/detail form's datasets and layout on the demo company's
// database: datasets from the form definitions of the application's own
// form code, from a table or a statement in the parameter text, the input
// controls of each, and the panels fitted to what they hold.

#include <QAbstractItemModel>
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/formsfixture.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using widgets::Align;
using widgets::AlignOf;

// The options file the designed test forms keep their placement in.
std::string opcionesCabLinDet;

// A designed batches form: header on SS_LOTE, detail on SS_TAREA.
class TFormDetPrueba : public TFormCabLinDet {
public:
    explicit TFormDetPrueba(QWidget* owner) : TFormCabLinDet(owner) {
        // Title and statements are set in the constructor, so they are in place before the form is
        // shown or a test reads them.
        Titulo = "Lotes";
        Cab.SetSelectSQL("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
        Det.SetSelectSQL("select COD_LOTE, NRO_LINEA, NOMBRE from SS_TAREA");
    }
    std::string FicheroOpciones() const override { return opcionesCabLinDet; }
    // Puts the generated lists out of step, as a descendant could.
    void Desfasar() { ListaDataSources().push_back(std::make_unique<TZorDataSource>()); }
};

// The data-aware controls of the form showing the source.
std::vector<QWidget*> ControlesDe(QWidget* form, const DataSource* source) {
    // findChildren searches the whole tree, so controls nested in panels and pages are found too.
    // A null source would match the data-aware controls that have no source, so callers pass a
    // real one.
    std::vector<QWidget*> controls;
    for (QWidget* control : form->findChildren<QWidget*>())
        if (widgets::IDataAwareControl* aware = widgets::DataAwareOf(control);
            aware != nullptr && aware->GetDataSource() == source)
            controls.push_back(control);
    return controls;
}

// Gives the first grid bound to the source, or null when the source is shown by other controls or
// by none.
grid::TZorDBGrid* RejillaDe(QWidget* form, const DataSource* source) {
    for (QWidget* control : ControlesDe(form, source))
        if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(control)) return grid;
    return nullptr;
}

class FormCabLinDet : public FormsDeDatos {
protected:
    // The base fixture is set up first. The factory is a singleton that outlives each test, so the
    // class is registered only if an earlier test has not done it. The options path lies in this
    // test's own folder, so placements do not pass from one test to the next.
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        if (!factory.IsRegistered("TFormDetPrueba"))
            factory.Register<TFormDetPrueba>(
                "TFormDetPrueba", {"TFormDetPrueba", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        opcionesCabLinDet = (carpeta_ / "opciones.xml").string();
    }

    // A form code of an application with its dataset rows: code, SQL,
    // table, read-only, level (empty: NULL), zone, table type.
    struct Fila {
        // Must not be null: it is joined straight into the statement, while the other fields turn
        // a null pointer into SQL NULL.
        const char* codigo;
        const char* sql;
        const char* tabla;
        const char* soloLectura;
        // Numeric text, inserted without quotes. A null pointer gives NULL; an empty string would
        // leave a gap between two commas.
        const char* nivel;
        const char* zona;
        const char* tipo;
    };
    // Inserts the form row first and then one row per dataset, all under the same application and
    // form code. Values are not escaped, so a text holding a single quote would need it doubled.
    // Call it before Abrir, which builds the form from these rows.
    void Formulario(const std::string& app, const std::string& code, const std::vector<Fila>& filas) {
        Execute("insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, NOMBRE_CLASE) values ('" + app + "', '" + code +
                "', '" + code + "', 'TFormCabLinDet')");
        const auto texto = [](const char* value) {
            return value == nullptr ? std::string("NULL") : "'" + std::string(value) + "'";
        };
        // For example, the MARCAR row below ends as 'MARCAR', 'update SS_LOTE set NOMBRE =
        // NOMBRE', NULL, NULL, 3, NULL, NULL: quoted texts, a bare level, and NULL for each null
        // pointer.
        for (const Fila& fila : filas)
            Execute("insert into Z_FORM_TABLA (COD_APLICACION, COD_FORM, CODIGO, SQL, NOMBRE_TABLA, SOLO_LECTURA, "
                    "NIVEL, COD_FORM_POSICION, COD_FORM_TABLA_TIPO) values ('" +
                    app + "', '" + code + "', '" + fila.codigo + "', " + texto(fila.sql) + ", " + texto(fila.tabla) +
                    ", " + texto(fila.soloLectura) + ", " + (fila.nivel ? fila.nivel : "NULL") + ", " +
                    texto(fila.zona) + ", " + texto(fila.tipo) + ")");
    }

    TempDir carpeta_;
};

// The numbers are those the datasets carry as Zone (0 header, 1 lines, 2 detail) and Tag (0 grid,
// 1 page of fields). An unknown code, one in another case or an empty one gives -1.
TEST(StrToPosicion, CodesCompareExactly) {
    EXPECT_EQ(StrToPosicion("CAB"), 0);
    EXPECT_EQ(StrToPosicion("LIN"), 1);
    EXPECT_EQ(StrToPosicion("DET"), 2);
    EXPECT_EQ(StrToPosicion("cab"), -1);
    EXPECT_EQ(StrToPosicion(""), -1);
    EXPECT_EQ(StrToTablaTipo("REJILLA"), 0);
    EXPECT_EQ(StrToTablaTipo("FORMULARIO"), 1);
    EXPECT_EQ(StrToTablaTipo("Rejilla"), -1);
}

TEST_F(FormCabLinDet, FormDefinitionsOfTheOwnApplicationOnly) {
    // Three kinds of row: a read-only table with its zone and type given, a select that leaves
    // both to be derived, and an update that returns no rows.
    Formulario("PDF", "LOTES_PRUEBA",
               {{"LOTES", nullptr, "SS_LOTE", "S", "0", "CAB", "FORMULARIO"},
                {"TAREAS", "select COD_LOTE, NRO_LINEA, NOMBRE, TIPO_TAREA from SS_TAREA", nullptr, "N", "1", nullptr,
                 nullptr},
                {"MARCAR", "update SS_LOTE set NOMBRE = NOMBRE", nullptr, nullptr, "3", nullptr, nullptr}});
    // Same form code under another application. If the lookup went by form code alone, AJENO would
    // appear as a fourth dataset and the size check below would fail.
    Formulario("OTRA", "LOTES_PRUEBA", {{"AJENO", nullptr, "SS_PLAN_CAB", nullptr, "0", "CAB", "REJILLA"}});
    auto* form = Abrir("TFormCabLinDet", "FORM=LOTES_PRUEBA");
    ASSERT_NE(form, nullptr);

    struct Esperado {
        const char* name;
        int level, zone, tag;
        bool readOnly, withDataSet;
    };
    // LOTES takes its values from its codes: CAB is zone 0, FORMULARIO tag 1. The other two have
    // neither: the select at level 1 gets zone 1 and tag 0, a grid in the lines, and the update at
    // level 3 gets zone 0 and tag 1.
    const Esperado esperados[] = {
        {"LOTES", 0, 0, 1, true, true}, {"TAREAS", 1, 1, 0, false, true}, {"MARCAR", 3, 0, 1, false, false}};
    // An ASSERT, because the loop below indexes both lists up to 2 and would run past the end of a
    // shorter one.
    ASSERT_EQ(form->DataSetsGenerados().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(esperados[i].name);
        // The two lists run in parallel: the dataset and the source at one index belong together,
        // and the source is named DS plus the dataset's name.
        FbDataSet& dataSet = *form->DataSetsGenerados()[i];
        TZorDataSource& source = *form->DataSourcesGenerados()[i];
        EXPECT_EQ(dataSet.Name, esperados[i].name);
        EXPECT_EQ(source.Name, std::string("DS") + esperados[i].name);
        EXPECT_EQ(dataSet.Level, esperados[i].level);
        EXPECT_EQ(dataSet.Zone, esperados[i].zone);
        EXPECT_EQ(dataSet.Tag, esperados[i].tag);
        EXPECT_EQ(dataSet.ReadOnly, esperados[i].readOnly);
        // The update still has a dataset object in the list, but its source is left unconnected,
        // so the lists keep the same length.
        EXPECT_EQ(source.GetDataSet() != nullptr, esperados[i].withDataSet);
    }
    EXPECT_TRUE(ControlesDe(form, form->DataSourcesGenerados()[2].get()).empty());

    // The header: a page of fields, read-only as its row says.
    FbDataSet& lotes = *form->DataSetsGenerados()[0];
    EXPECT_TRUE(lotes.Active());
    EXPECT_EQ(form->GetDataSetCab(), &lotes);
    EXPECT_FALSE(ControlesDe(form->PCCab, form->DataSourcesGenerados()[0].get()).empty());
    // The S in the row's read-only column becomes ReadOnly, and both editing and inserting then
    // raise an exception.
    EXPECT_THROW(lotes.Edit(), std::exception);
    EXPECT_THROW(lotes.Insert(), std::exception);

    // The lines open with their level: their grid is the lines grid, which
    // leaves its page control for the panel itself.
    EXPECT_EQ(form->AbrirDataSetsNivel(1, false), 1);
    grid::TZorDBGrid* lineas = RejillaDe(form, form->DataSourcesGenerados()[1].get());
    // Fatal on a mismatch, since the pointer is dereferenced below and RejillaDe may return null.
    ASSERT_EQ(lineas, form->GridLinGeneral);
    EXPECT_TRUE(form->DataSetsGenerados()[1]->Active());
    EXPECT_EQ(lineas->parentWidget(), form->PanelLin);
    EXPECT_TRUE(form->PCLin->isHidden());
    EXPECT_FALSE(form->PanelLin->isHidden());
    EXPECT_FALSE(form->PanelCab->isHidden());
    // With lines to show, the header only takes the top. When the lines are hidden it fills the
    // centre instead, as the SS_TIPO_TAREA test checks.
    EXPECT_EQ(AlignOf(form->PanelCab), Align::Top);
    // The statement has no condition, so the grid must hold every task. The expected count is read
    // from the database rather than written here.
    EXPECT_EQ(lineas->model()->rowCount(), std::stoi(Value("select count(*) from SS_TAREA")));
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormCabLinDet, FormCodeWithoutRowsBuildsNothing) {
    // No row of Z_FORM has this code. The form still opens, without datasets, and counts one level
    // rather than none.
    auto* form = Abrir("TFormCabLinDet", "FORM=NINGUNO");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->DataSetsGenerados().empty());
    EXPECT_EQ(form->CountNiveles(), 1);
}

TEST_F(FormCabLinDet, HeaderWithoutControlsGoesWhenTheLinesHaveSome) {
    Formulario("PDF", "SOLO_LINEAS",
               {{"TAREAS", "select COD_LOTE, NRO_LINEA, NOMBRE from SS_TAREA", nullptr, nullptr, "1", nullptr, nullptr}});
    auto* form = Abrir("TFormCabLinDet", "FORM=SOLO_LINEAS");
    ASSERT_NE(form, nullptr);
    // The only dataset is at level 1 and falls to the lines, so the header has nothing to show and
    // its panel is hidden.
    EXPECT_TRUE(form->PanelCab->isHidden());
    EXPECT_FALSE(form->PanelLin->isHidden());
    EXPECT_EQ(form->GridLinGeneral->parentWidget(), form->PanelLin);
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormCabLinDet, GenericGridOfATableFillsTheCentre) {
    // The main window's "Tipos de tareas".
    auto* form = Abrir("TFormCabLinDet", "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA");
    ASSERT_NE(form, nullptr);
    // A table name alone is enough: the dataset takes the table's name, and level and zone default
    // to 0, the header.
    ASSERT_EQ(form->DataSetsGenerados().size(), 1u);
    FbDataSet& tipos = *form->DataSetsGenerados()[0];
    EXPECT_EQ(tipos.Name, "SS_TIPO_TAREA");
    EXPECT_EQ(tipos.Level, 0);
    EXPECT_EQ(tipos.Zone, 0);
    EXPECT_EQ(tipos.Tag, 0);
    grid::TZorDBGrid* rejilla = RejillaDe(form, form->DataSourcesGenerados()[0].get());
    ASSERT_NE(rejilla, nullptr);
    // In the header the grid stays on its page, whereas a lone lines grid is moved out to the
    // panel.
    EXPECT_EQ(rejilla->parentWidget(), form->TSCabGeneral);
    QAbstractItemModel* model = rejilla->model();
    ASSERT_EQ(model->rowCount(), 2);
    std::vector<std::string> codigos;
    for (int row = 0; row < 2; ++row) codigos.push_back(model->index(row, 0).data().toString().toStdString());
    EXPECT_EQ(codigos, (std::vector<std::string>{"EMAIL", "FICHERO"}));
    EXPECT_TRUE(form->PanelLin->isHidden());
    EXPECT_EQ(AlignOf(form->PanelCab), Align::Client);
    // The root is the class name without its T, followed by the table name, so each table shown by
    // this generic form has its own properties.
    EXPECT_EQ(form->RaizPropiedades(), "FormCabLinDetSS_TIPO_TAREA");
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormCabLinDet, TableCommandAndStatements) {
    // A table command: a grid at level 0 in the header.
    Modulo().EjecutarComando(ventana_->findChild<QAction*>("Salir"), "T:NOMBRE_TABLA=SS_LOTE");
    // The command does not hand back the form it opens, so it is looked up among the registered
    // forms. The loop keeps the last match.
    TFormCabLinDet* tabla = nullptr;
    for (QWidget* form : widgets::FormRegistry::Instance().Forms())
        if (auto* cablindet = dynamic_cast<TFormCabLinDet*>(form)) tabla = cablindet;
    ASSERT_NE(tabla, nullptr);
    ASSERT_EQ(tabla->DataSetsGenerados().size(), 1u);
    EXPECT_EQ(tabla->DataSetsGenerados()[0]->Level, 0);
    EXPECT_EQ(tabla->DataSetsGenerados()[0]->Zone, 0);
    EXPECT_EQ(tabla->DataSetsGenerados()[0]->Tag, 0);
    EXPECT_NE(RejillaDe(tabla, tabla->DataSourcesGenerados()[0].get()), nullptr);

    // A statement that is no SELECT: a source without dataset, no
    // controls; a level that is no number is level 0.
    // (It is executed as its level opens: the answer No keeps the form.)
    prompter_.Queue(false);
    // The answer has to be queued before this call: "uno" counts as level 0, which opens with the
    // form, so the statement runs and the question comes up inside Abrir.
    auto* sentencia = Abrir("TFormCabLinDet", "SQL=update SS_TIPO_TAREA set NOMBRE = NOMBRE;NIVEL=uno");
    ASSERT_NE(sentencia, nullptr);
    // Comparing the whole list also shows that the statement ran once and nothing else was asked.
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{"MsgSiNo: ¡Instrucción ejecutada!\r\n(update SS_TIPO_TAREA "
                                                         "set NOMBRE = NOMBRE...)\r\n¿Quiere guardar los cambios?"}));
    ASSERT_EQ(sentencia->DataSetsGenerados().size(), 1u);
    EXPECT_EQ(sentencia->DataSourcesGenerados()[0]->GetDataSet(), nullptr);
    EXPECT_EQ(sentencia->DataSetsGenerados()[0]->Level, 0);
    EXPECT_FALSE(sentencia->ContieneDataSets(sentencia->PanelCenter));

    // A select at level 1 without zone or type: a grid in the lines.
    auto* lineas = Abrir("TFormCabLinDet", "SQL=select CODIGO, NOMBRE from SS_TIPO_TAREA;NIVEL=1");
    ASSERT_NE(lineas, nullptr);
    FbDataSet& tipos = *lineas->DataSetsGenerados()[0];
    // Derived from the level alone: NIVEL=1 with no zone gives 1, the lines, and a missing type
    // gives tag 0, a grid.
    EXPECT_EQ(tipos.Zone, 1);
    EXPECT_EQ(tipos.Tag, 0);
    EXPECT_EQ(RejillaDe(lineas, lineas->DataSourcesGenerados()[0].get()), lineas->GridLinGeneral);
    // The same root as for the table opened by name: the table is taken from the select's text.
    EXPECT_EQ(lineas->RaizPropiedades(), "FormCabLinDetSS_TIPO_TAREA");
}

TEST_F(FormCabLinDet, DetailHeightTitleAndListsOutOfStep) {
    {
        // The inner block closes the stream, so the text is on disk before the form reads it while
        // opening.
        std::ofstream file(opcionesCabLinDet);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <FormDetPrueba PanelDet.Height=\"3\"/>\n</CONFIG>\n";
    }
    auto* form = Abrir<TFormDetPrueba>("TFormDetPrueba", "");
    ASSERT_NE(form, nullptr);
    // A stored height of 3 is raised to 10, so the panel cannot come back too thin to see.
    EXPECT_EQ(form->PanelDet->height(), 10);
    // The detail grid has a statement: its panel shows it without the page
    // control, with the splitter above it.
    EXPECT_FALSE(form->PanelDet->isHidden());
    EXPECT_TRUE(form->PCDet->isHidden());
    EXPECT_EQ(form->GridDetGeneral->parentWidget(), form->PanelDet);
    EXPECT_FALSE(form->SplitterDet->isHidden());

    EXPECT_EQ(form->GetTituloDefecto(), "[Ñandú] Lotes");
    // A title that already starts with the bracketed prefix is returned as it is; otherwise the
    // prefix would appear twice.
    form->Titulo = "[Ñandú] Lotes";
    EXPECT_EQ(form->GetTituloDefecto(), "[Ñandú] Lotes");
    form->Titulo = "Lotes";

    try {
        // Adds a source with no dataset to match it, so CrearDataset finds the two lists out of
        // step and must raise its internal error instead of pairing the wrong ones.
        form->Desfasar();
        form->CrearDataset("", "SS_TIPO_TAREA", "TIPOS", false, -1, -1, 0, "", "", "", "");
        // Reached only if nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Error interno en UnitFormCabLinDet.CrearDataset");
    }
    EXPECT_EQ(form->DataSetsGenerados().size(), 1u);
    // With neither a statement nor a table there is nothing to build, and the result is null
    // rather than an exception.
    EXPECT_EQ(form->CrearDataset("", "", "NADA", false, 0, 0, 0, "", "", "", ""), nullptr);

    Mostrar(form);
    // Stands in for dragging the splitter. 140 differs from both the stored 3 and the applied 10,
    // so finding it in the file proves that closing saved the current height.
    form->PanelDet->resize(form->PanelDet->width(), 140);
    GrabShot(form);
    form->close();
    // Lets events left pending by the close run before the file is read back.
    QApplication::processEvents();
    std::ifstream file(opcionesCabLinDet);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("PanelDet.Height=\"140\""), std::string::npos) << text.str();
}

}  // namespace
}  // namespace zor::test

// Data entry on every data-entry form of the program and of the framework,
// driven as a user types: F3 in an empty grid and in a full one, a typed
// cell taken back with Esc before Down, Down on the last row, F4; a typed
// bound edit taken back with Esc, and Enter through the fields. After each
// form is opened again its grid and the database hold exactly what was
// kept.

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/prompter.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformssplan.h"
#include "reportdist/unitformtarea.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class EntradaDeDatos : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        // The real forms: another test of this process may have put doubles
        // under these names.
        factory.Register<TFormLote>("TFormLote",
                                    {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormListaDest>(
            "TFormListaDest", {"TFormListaDest", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormTarea>(
            "TFormTarea", {"TFormTarea", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormSSPlan>(
            "TFormSSPlan", {"TFormSSPlan", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormDocumento>("TFormDocumento", {"TFormDocumento", "TFormCabLinDet", "TFormChild",
                                                            "TFormBase", "TZorFormBase", "TForm"});
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        FormsDeDatos::TearDown();
        widgets::FrameworkKeyFilter::Uninstall();
    }

    // A header of each kind without lines (a task without documents or
    // recipients), and no task types at all.
    void PrepararBase() override {
        Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('V', 'Lote sin tareas')");
        Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('W', 'Lote de una tarea')");
        Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('W', 10000, 'Tarea sin documentos')");
        Execute("insert into SS_LISTA_DEST (CODIGO, NOMBRE, ESTATICA) values ('V', 'Lista sin destinatarios', 'S')");
        Execute("insert into SS_PLAN_CAB (CODIGO, NOMBRE, COD_CALENDARIO) values ('V', 'Plan sin reglas', 'NAC')");
        // A task with one document, for the document's record view.
        Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('X', 'Lote de un documento')");
        Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('X', 10000, 'Tarea de un documento')");
        Execute("insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('X', 10000, 10000, "
                "'Documento solo')");
        // Confirmed batches and lists keep their rows as they are.
        Execute("update SS_LOTE set CONFIRMADO = 'N'");
        Execute("update SS_LISTA_DEST set CONFIRMADO = 'N'");
        Execute("update SS_TAREA set TIPO_TAREA = null");
        Execute("update SS_LISTA_DEST_LIN set TIPO_TAREA = null");
        Execute("delete from SS_TIPO_TAREA");
    }

    // The form shown on its record view (when it has one), its levels open.
    TFormCabLinDet* AbrirMostrado(const std::string& clase, const std::string& parametros) {
        auto* form = Abrir<TFormCabLinDet>(clase, parametros);
        if (form == nullptr) return nullptr;
        Mostrar(form);
        if (form->GetModoLista() && form->GetDataSetCab()->RecordCount() <= 1) form->SetModoLista(false);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !form->TimerNivelActivo(0) && !form->TimerNivelActivo(1); }, 5000));
        QApplication::processEvents();
        return form;
    }

    static void Tecla(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }
    static void Escribir(const char* text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        Teclear(focus, QString::fromUtf8(text));
        QApplication::processEvents();
    }
    static std::vector<std::string> Ordenadas(std::vector<std::string> values) {
        std::sort(values.begin(), values.end());
        return values;
    }
    std::vector<std::string> Valores(const std::string& sql) {
        std::vector<std::string> values;
        for (const Row& row : Rows(sql)) values.push_back(row.front());
        return Ordenadas(values);
    }
    // A click on each tab of the path ("E-Mail>Destinatarios"), in turn.
    static void ElegirPestana(QWidget& form, const char* camino) {
        for (const QString& titulo : QString::fromUtf8(camino).split('>')) {
            bool elegida = false;
            for (QTabBar* bar : form.findChildren<QTabBar*>())
                for (int tab = 0; tab < bar->count() && !elegida; ++tab)
                    if (bar->isVisible() && bar->tabText(tab) == titulo) {
                        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
                        QApplication::processEvents();
                        elegida = true;
                    }
            if (!elegida) ADD_FAILURE() << "no tab " << titulo.toStdString();
        }
    }
    // Tab along the row to the field's column.
    static void IrAColumna(grid::TZorDBGrid& grid, const std::string& campo) {
        for (int paso = 0; paso < 30; ++paso) {
            if (grid.SelectedField() != nullptr && grid.SelectedField()->FieldName() == campo) return;
            Tecla(Qt::Key_Tab);
        }
        ADD_FAILURE() << "Tab does not reach " << campo;
    }
    // The texts of a grid's column as it shows them.
    static std::vector<std::string> Celdas(grid::TZorDBGrid& grid, const std::string& campo) {
        std::vector<std::string> values;
        const int column = grid.Model().ColumnOfField(grid.GetDataSet()->FindField(campo));
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            values.push_back(grid.model()->index(row, column).data().toString().toStdString());
        return Ordenadas(values);
    }
};

// A grid of a form: what opens it on a record without rows, the grid, the
// column typed into, the three texts typed there in turn, and the
// statement reading that column of the grid's rows.
struct CasoRejilla {
    const char* nombre;
    const char* clase;
    const char* parametros;
    std::function<grid::TZorDBGrid*(TFormCabLinDet&)> rejilla;
    const char* pestana;  // the tab the grid stands on, chosen first; "" for none
    const char* campo;
    const char* uno;
    const char* dos;
    const char* tres;
    const char* consulta;
    // The column typed into on the last row and its statement, when not
    // the same (a key that the modify statement does not write).
    const char* ultimo = nullptr;
    const char* consultaUltimo = nullptr;
    // A key column shown in the grid that the modify statement does not
    // write: changed on a stored row, the post is refused.
    const char* clave = nullptr;
    // Run first: the table a case before this one filled, emptied.
    const char* vaciar = nullptr;
};

grid::TZorDBGrid* Lineas(TFormCabLinDet& form) { return form.GridLinGeneral; }

// The grid the generic form makes for its table.
grid::TZorDBGrid* RejillaGenerada(TFormCabLinDet& form) {
    for (grid::TZorDBGrid* grid : Descendants<grid::TZorDBGrid>(&form))
        if (grid->isVisible()) return grid;
    return nullptr;
}

// The lookup that F6 opens on the task's type: the task types' table in a
// grid of its own, where the user adds the type that is missing.
TFormSelTab* OjeoAbierto() {
    TFormSelTab* lookup = nullptr;
    for (QWidget* abierto : widgets::FormRegistry::Instance().Forms())
        if (auto* sel = dynamic_cast<TFormSelTab*>(abierto)) lookup = sel;
    return lookup;
}

grid::TZorDBGrid* OjeoTiposDeTarea(TFormCabLinDet& form) {
    TZorDBEdit* tipo = static_cast<TFormTarea&>(form).EdtTIPO_TAREA;
    SetFocusVisible(tipo);
    QTest::mouseClick(tipo->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    TypeChord(Qt::Key_F6, Qt::NoModifier, &form);
    TFormSelTab* lookup = OjeoAbierto();
    if (lookup == nullptr) return nullptr;
    lookup->show();
    lookup->activateWindow();
    if (!QTest::qWaitForWindowActive(lookup)) return nullptr;
    QApplication::processEvents();
    return lookup->GridSel;
}

// Closes the grid's window when it is not the form (the lookup, cancelled
// with its button, which shows the form again).
void CerrarVentanaDeRejilla(grid::TZorDBGrid& grid) {
    auto* lookup = dynamic_cast<TFormSelTab*>(grid.window());
    if (lookup == nullptr) return;
    QPointer<TFormSelTab> guard(lookup);
    QTest::mouseClick(lookup->BtnCancelar, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(guard.isNull()) << "the lookup closes with Cancelar";
    delete guard.data();
}

TEST_F(EntradaDeDatos, EveryGridTakesItsFirstRowWithF3AndEscTakesBackATypedCell) {
    widgets::ScriptedPrompter prompter;
    const CasoRejilla casos[] = {
        {"tareas del lote", "TFormLote", "CODIGO=V", Lineas, "", "NOMBRE", "Aviso", "Copia", "Resumen",
         "select NOMBRE from SS_TAREA where COD_LOTE = 'V'"},
        {"documentos de la tarea", "TFormTarea", "COD_LOTE=W", Lineas, "", "NOMBRE", "Informe", "Listado",
         "Resumen", "select NOMBRE from SS_DOC where COD_LOTE = 'W'"},
        {"destinatarios de la tarea", "TFormTarea", "COD_LOTE=W",
         [](TFormCabLinDet& form) { return static_cast<TFormTarea&>(form).GridLinDest; }, "E-Mail>Destinatarios",
         "DESTINATARIO", "a@ejemplo.es", "b@ejemplo.es", "c@ejemplo.es",
         "select DESTINATARIO from SS_TAREA_DEST where COD_LOTE = 'W'"},
        {"lotes exclusivos", "TFormLote", "CODIGO=V",
         [](TFormCabLinDet& form) { return static_cast<TFormLote&>(form).GridLinLotesEx; }, "Lotes exclusivos",
         "COD_LOTE_EX", "1", "2",
         "3", "select COD_LOTE_EX from SS_LOTE_EXCLUSIVO where COD_LOTE = 'V'"},
        {"destinatarios de la lista", "TFormListaDest", "CODIGO=V", Lineas, "", "TIPO_TERCERO", "CL", "PR", "AC",
         "select TIPO_TERCERO from SS_LISTA_DEST_LIN where COD_LISTA = 'V'"},
        {"reglas de la planificacion", "TFormSSPlan", "CODIGO=V", Lineas, "", "EJEC_DIAS_DE_MES", "1,15", "2,16",
         "3,17", "select EJEC_DIAS_DE_MES from SS_PLAN_LIN where COD_PLAN = 'V'"},
        {"tipos de tareas", "TFormCabLinDet", "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA",
         RejillaGenerada, "", "CODIGO", "AVISO", "COPIA", "Resumen", "select CODIGO from SS_TIPO_TAREA", "NOMBRE",
         "select NOMBRE from SS_TIPO_TAREA", "CODIGO"},
        // The lookup's table writes every column, its key too: a code
        // changed there is stored, not refused.
        {"ojeo de tipos de tareas", "TFormTarea", "COD_LOTE=W", OjeoTiposDeTarea, "", "CODIGO", "AVISO", "COPIA",
         "Resumen", "select CODIGO from SS_TIPO_TAREA", "NOMBRE", "select NOMBRE from SS_TIPO_TAREA", nullptr,
         "delete from SS_TIPO_TAREA"},
    };
    for (const CasoRejilla& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.vaciar != nullptr) Execute(caso.vaciar);
        TFormCabLinDet* form = AbrirMostrado(caso.clase, caso.parametros);
        ASSERT_NE(form, nullptr);
        grid::TZorDBGrid* grid = caso.rejilla(*form);
        ASSERT_NE(grid, nullptr);
        // The form's own window, or the lookup's.
        QPointer<QWidget> ventana = grid->window();
        if (*caso.pestana != '\0') ElegirPestana(*form, caso.pestana);
        ASSERT_TRUE(grid->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->GetDataSet() != nullptr && grid->GetDataSet()->Active(); }));
        ASSERT_EQ(grid->model()->rowCount(), 0) << "opens on a record without rows";
        DataSet& datos = *grid->GetDataSet();

        // A click on the empty grid, F3: its first row, typed and posted.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
        QApplication::processEvents();
        ASSERT_EQ(GetControlEnfocado(ventana), grid);
        ASSERT_NE(grid->SelectedField(), nullptr) << "an empty grid has its selected column";
        Tecla(Qt::Key_F3);
        ASSERT_EQ(grid->model()->rowCount(), 1) << "F3 in the empty grid inserts";
        IrAColumna(*grid, caso.campo);
        Escribir(caso.uno);
        GrabShot(ventana, QString::fromUtf8(caso.nombre) + "-primera");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(datos.State(), DataSetState::Browse);
        EXPECT_EQ(Valores(caso.consulta), std::vector<std::string>{caso.uno});

        // F3 in the full grid: a second row.
        Tecla(Qt::Key_F3);
        ASSERT_EQ(grid->model()->rowCount(), 2) << "F3 in the full grid inserts";
        IrAColumna(*grid, caso.campo);
        Escribir(caso.dos);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(datos.State(), DataSetState::Browse);
        EXPECT_EQ(Valores(caso.consulta), Ordenadas({caso.uno, caso.dos}));

        // A cell typed into, Esc, Down: the row as it was, nothing written.
        Tecla(Qt::Key_Home, Qt::ControlModifier);
        IrAColumna(*grid, caso.campo);
        const std::string primera = datos.FieldByName(caso.campo).Text();
        Escribir("Z");
        Tecla(Qt::Key_Escape);
        GrabShot(ventana, QString::fromUtf8(caso.nombre) + "-esc");
        EXPECT_EQ(datos.FieldByName(caso.campo).Text(), primera);
        Tecla(Qt::Key_Down);
        EXPECT_EQ(datos.State(), DataSetState::Browse);
        EXPECT_EQ(Valores(caso.consulta), Ordenadas({caso.uno, caso.dos})) << "Esc took the typing back";
        ASSERT_FALSE(ventana.isNull());
        EXPECT_TRUE(ventana->isVisible()) << "one Esc in a typed cell does not close the form";

        // The key of a stored row changed, Down, on the first row and on the
        // last: the refusal is said once, the typing stays to be taken back.
        for (const Qt::Key fila : {Qt::Key_Home, Qt::Key_End}) {
            if (caso.clave == nullptr) break;
            Tecla(fila, Qt::ControlModifier);
            IrAColumna(*grid, caso.clave);
            std::vector<std::string> errores;
            const widgets::ExceptionSink previo = widgets::SetExceptionSink(
                [&](std::exception_ptr error) { errores.push_back(widgets::DescribeException(error).message); });
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Escribir("Z");
            Tecla(Qt::Key_Down);
            widgets::SetExceptionSink(previo);
            EXPECT_EQ(errores, std::vector<std::string>{"No se puede cambiar Código de un registro ya grabado."})
                << (fila == Qt::Key_End ? "on the last row" : "on the first row");
            EXPECT_EQ(datos.State(), DataSetState::Edit);
            EXPECT_EQ(datos.FieldByName(caso.clave).Text(), "Z");
            // The editor closed with the key: one Esc cancels the record.
            Tecla(Qt::Key_Escape);
            ASSERT_FALSE(ventana.isNull());
            ASSERT_TRUE(ventana->isVisible());
            EXPECT_EQ(datos.State(), DataSetState::Browse);
            EXPECT_EQ(Valores(caso.consulta), Ordenadas({caso.uno, caso.dos})) << "nothing was written";
        }

        // F4 on the last row deletes it, once confirmed.
        const std::string borrada = datos.FieldByName(caso.campo).Text();
        prompter.Queue(true);
        Tecla(Qt::Key_F4);
        EXPECT_EQ(prompter.Pending(), 0u);
        ASSERT_EQ(grid->model()->rowCount(), 1);
        const std::string queda = borrada == Ordenadas({caso.uno, caso.dos})[0]
                                      ? Ordenadas({caso.uno, caso.dos})[1]
                                      : Ordenadas({caso.uno, caso.dos})[0];
        EXPECT_EQ(Valores(caso.consulta), std::vector<std::string>{queda});

        // Down on the last row leaves it: typed there, it is posted.
        const char* ultimo = caso.ultimo != nullptr ? caso.ultimo : caso.campo;
        const char* consultaUltimo = caso.consultaUltimo != nullptr ? caso.consultaUltimo : caso.consulta;
        Tecla(Qt::Key_End, Qt::ControlModifier);
        IrAColumna(*grid, ultimo);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Escribir(caso.tres);
        Tecla(Qt::Key_Down);
        EXPECT_EQ(datos.State(), DataSetState::Browse) << "Down on the last row posts";
        EXPECT_EQ(Valores(consultaUltimo), std::vector<std::string>{caso.tres});

        // Opened again: the grid shows what the database holds.
        CerrarVentanaDeRejilla(*grid);
        delete form;
        form = AbrirMostrado(caso.clase, caso.parametros);
        ASSERT_NE(form, nullptr);
        grid = caso.rejilla(*form);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->GetDataSet() != nullptr && grid->GetDataSet()->Active(); }));
        EXPECT_EQ(Celdas(*grid, ultimo), std::vector<std::string>{caso.tres});
        CerrarVentanaDeRejilla(*grid);
        delete form;
    }
}

// A header's bound edit: what opens the form on its record, the edit's
// field and the statement reading it.
struct CasoFicha {
    const char* nombre;
    const char* clase;
    const char* parametros;
    const char* campo;
    const char* consulta;
    // Opened first on its list of every record, as the menu opens it: the
    // record coded V is chosen there with Enter.
    const char* parametrosLista = nullptr;
};

TZorDBEdit* EditDe(QWidget& form, const std::string& campo) {
    for (QWidget* control : form.findChildren<QWidget*>())
        if (auto* edit = dynamic_cast<TZorDBEdit*>(control);
            edit != nullptr && edit->GetDataField() == campo && edit->isVisible())
            return edit;
    return nullptr;
}

// A data-aware control of the record view's header, grids aside (Enter
// there is the grid's own).
bool EsDeLaFicha(TFormCabLinDet& form, QWidget* control) {
    widgets::IDataAwareControl* aware = widgets::DataAwareOf(control);
    if (aware == nullptr || qobject_cast<QAbstractItemView*>(control) != nullptr) return false;
    DataSource* source = aware->GetDataSource();
    return source != nullptr && source->GetDataSet() == form.GetDataSetCab();
}

// The fields of the record view a user types into: the header's controls
// shown now that take the focus and whose field takes typing.
std::vector<QWidget*> CamposDeFicha(TFormCabLinDet& form) {
    std::vector<QWidget*> campos;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (!EsDeLaFicha(form, control) || !control->isVisible() || !Focusable(control)) continue;
        widgets::IDataAwareControl* aware = widgets::DataAwareOf(control);
        const Field* field = aware->GetField();
        if (field != nullptr && !field->ReadOnly && aware->GetDataLink()->CanModify()) campos.push_back(control);
    }
    return campos;
}

// A memo that takes Enter as a new line: the walk ends there.
bool EnterEsSuyo(QWidget* control) {
    auto* memo = dynamic_cast<TZorDBMemo*>(control);
    return memo != nullptr && memo->WantReturns;
}

std::string Nombres(const std::vector<QWidget*>& controles) {
    std::string names;
    for (const QWidget* control : controles) names += " " + control->objectName().toStdString();
    return names;
}

TEST_F(EntradaDeDatos, EscTakesBackATypedEditAndEnterWalksThroughTheFields) {
    const CasoFicha casos[] = {
        {"lotes", "TFormLote", "CODIGO=V", "NOMBRE", "select NOMBRE from SS_LOTE where CODIGO = 'V'", ""},
        {"listas de destinatarios", "TFormListaDest", "CODIGO=V", "NOMBRE",
         "select NOMBRE from SS_LISTA_DEST where CODIGO = 'V'", ""},
        {"planificaciones", "TFormSSPlan", "CODIGO=V", "NOMBRE", "select NOMBRE from SS_PLAN_CAB where CODIGO = 'V'",
         ""},
        {"tareas", "TFormTarea", "COD_LOTE=W", "NOMBRE", "select NOMBRE from SS_TAREA where COD_LOTE = 'W'"},
        {"documentos", "TFormDocumento", "COD_LOTE=X;NRO_LIN_TAREA=10000", "NOMBRE",
         "select NOMBRE from SS_DOC where COD_LOTE = 'X'"},
        {"formulario generico", "TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE;TIPO_FORM=FORMULARIO;CODIGO=V", "NOMBRE",
         "select NOMBRE from SS_LOTE where CODIGO = 'V'", "NOMBRE_TABLA=SS_LOTE;TIPO_FORM=FORMULARIO"},
    };
    for (const CasoFicha& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::string antes = Value(caso.consulta);
        TFormCabLinDet* form = nullptr;
        if (caso.parametrosLista != nullptr) {
            form = Abrir(caso.clase, caso.parametrosLista);
            ASSERT_NE(form, nullptr);
            Mostrar(form);
            ASSERT_TRUE(form->GetModoLista()) << "opens on its list";
            ASSERT_TRUE(form->GetDataSetCab()->Locate("CODIGO", Variant(std::string("V"))));
            QTest::mouseClick(form->GridLista->viewport(), Qt::LeftButton, {},
                              form->GridLista->visualRect(form->GridLista->currentIndex()).center());
            QApplication::processEvents();
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form->TimerNivelActivo(0); }, 5000));
        } else {
            form = AbrirMostrado(caso.clase, caso.parametros);
        }
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(form->GetModoLista()) << "shows its record view";
        if (caso.parametrosLista != nullptr) {
            ASSERT_EQ(form->GetDataSetCab()->FieldByName("CODIGO").AsString(), "V") << "Enter shows the row chosen";
        }
        DataSet& cabecera = *form->GetDataSetCab();

        // Enter from the first field on (where the form puts the keyboard as
        // the list gives way to the record) walks the whole record view in
        // tab order: it ends where Enter posts and stays (the last field),
        // back on the first field, or on a control that is no field (a
        // button, a grid, whose Enter is their own).
        if (caso.parametrosLista == nullptr) EnfocarPrimerCampo(form);
        QApplication::processEvents();
        const std::vector<QWidget*> campos = CamposDeFicha(*form);
        std::vector<QWidget*> visitados{GetControlEnfocado(form)};
        for (int paso = 0; paso < 60 && EsDeLaFicha(*form, visitados.back()) && !EnterEsSuyo(visitados.back());
             ++paso) {
            Tecla(Qt::Key_Return);
            QWidget* ahora = GetControlEnfocado(form);
            ASSERT_NE(ahora, nullptr);
            if (ahora == visitados.back() || ahora == visitados.front()) break;
            if (std::find(visitados.begin(), visitados.end(), ahora) != visitados.end()) {
                ADD_FAILURE() << "Enter came back to " << ahora->objectName().toStdString() << " after"
                              << Nombres(visitados);
                break;
            }
            visitados.push_back(ahora);
        }
        for (QWidget* campo : campos)
            EXPECT_EQ(std::count(visitados.begin(), visitados.end(), campo), 1)
                << "Enter does not reach " << campo->objectName().toStdString() << "; it went" << Nombres(visitados);
        GrabShot(form, QString::fromUtf8(caso.nombre) + "-intro");
        EXPECT_EQ(cabecera.State(), DataSetState::Browse);

        // A typed edit, Esc: the field as it was, nothing to post.
        TZorDBEdit* edit = EditDe(*form, caso.campo);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit->Edit(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(edit->Edit()->hasFocus());
        Tecla(Qt::Key_End);
        Escribir("Z");
        EXPECT_EQ(edit->Edit()->text().toStdString(), antes + "Z");
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(edit->Edit()->text().toStdString(), antes) << "Esc takes the typing back";
        EXPECT_EQ(cabecera.State(), DataSetState::Browse);
        EXPECT_TRUE(form->isVisible());

        // Opened again: the edit shows what the database holds, as it was.
        delete form;
        EXPECT_EQ(Value(caso.consulta), antes) << "nothing was written";
        form = AbrirMostrado(caso.clase, caso.parametros);
        ASSERT_NE(form, nullptr);
        edit = EditDe(*form, caso.campo);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Edit()->text().toStdString(), antes);
        delete form;
    }
}

// A new batch whose post is refused, for its code is a stored batch's: its
// tasks grid stays empty (it does not show the stored batch's tasks), and
// once a new code is posted it shows the new batch's own rows (none).
TEST_F(EntradaDeDatos, TheLowerLevelsOfARefusedNewRecordStayEmpty) {
    TFormLote* form = static_cast<TFormLote*>(AbrirMostrado("TFormLote", "CODIGO=V"));
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->GetModoLista());
    ASSERT_EQ(Value("select count(*) from SS_TAREA where COD_LOTE = 'W'"), "1");
    const auto reposar = [form] {
        QTest::qWait(450);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->TimerNivelActivo(0); }, 5000));
        QApplication::processEvents();
    };
    QTest::mouseClick(form->EdtNOMBRE->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    Tecla(Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    ASSERT_TRUE(form->EdtCODIGO->Edit()->hasFocus()) << "F3 puts the keyboard on the first field";
    Escribir("W");
    std::vector<std::string> errores;
    const widgets::ExceptionSink previo = widgets::SetExceptionSink(
        [&](std::exception_ptr error) { errores.push_back(widgets::DescribeException(error).message); });
    // Into the tasks grid: the new batch is posted on the way, and refused.
    QTest::mouseClick(form->GridLinGeneral->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
    QApplication::processEvents();
    widgets::SetExceptionSink(previo);
    EXPECT_EQ(errores.size(), 1u) << ::testing::PrintToString(errores);
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert) << "the refused record keeps what was typed";
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "W");
    reposar();
    GrabShot(form, "rechazado");
    EXPECT_EQ(form->GridLinGeneral->model()->rowCount(), 0) << "the stored batch W's task shows";
    EXPECT_TRUE(form->Lin.IsEmpty());

    // Another code: posted, the new batch shows its own rows.
    QTest::mouseClick(form->EdtCODIGO->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Escribir("N");
    QTest::mouseClick(form->GridLinGeneral->viewport(), Qt::LeftButton, {}, QPoint(40, 12));
    QApplication::processEvents();
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select count(*) from SS_LOTE where CODIGO = 'N'"), "1");
    reposar();
    EXPECT_EQ(form->GridLinGeneral->model()->rowCount(), 0);
    EXPECT_EQ(Value("select count(*) from SS_TAREA where COD_LOTE = 'W'"), "1");
    delete form;
}

}  // namespace
}  // namespace zor::test

// A refresh notice ("RA:<table>") that another program sends over UDP to the
// program's port while the user works in a form: every application form,
// with the focus in a grid cell after a real Down key and in a bound edit,
// gets the notice for each of the tables its controls show. The form lives,
// shows what the other program wrote, stays on its records and keeps the
// focus. A record being edited is never discarded: the refresh waits until
// it is posted, and the typed value reaches the database.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/dataawarecontrol.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformssplan.h"
#include "reportdist/unitformtarea.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

struct FormQueRefresca {
    const char* nombre;
    const char* clase;
    const char* parametros;
    // The form refreshes its datasets on a notice; the others ignore it.
    bool refresca;
    // The form has a bound text edit the user may type into.
    bool editable;
};

// Every application form and the framework's generic grid form, on the demo
// company's records.
const FormQueRefresca kFormsRefresco[] = {
    {"Lotes", "TFormLote", "", true, true},
    {"Tareas", "TFormTarea", "COD_LOTE=1", true, true},
    {"Documentos", "TFormDocumento", "COD_LOTE=1;NRO_LIN_TAREA=10000", true, true},
    {"ListasDestinatarios", "TFormListaDest", "", true, true},
    {"Planificaciones", "TFormSSPlan", "", false, true},
    {"Resultados", "TFormResultado", "", false, false},
    {"RejillaGenerica", "TFormCabLinDet", "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA", false,
     false},
};

// One dataset a control of the form shows, with its table.
struct DataSetDeForm {
    FbDataSet* dataSet;
    std::string tabla;
};

class Refresco : public FormsPdfEmbebido {
protected:
    void SetUp() override {
        FormsPdfEmbebido::SetUp();
        RegistrarFormTarea();
        RegistrarFormDocumento();
        RegistrarFormListaDest();
        RegistrarFormSSPlan();
        // A second task and a second document, so that those forms list
        // two records.
        Execute(
            "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 20000, 'Segunda "
            "tarea')");
        Execute(
            "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('1', 10000, "
            "20000, 'Otro')");
    }

    // Opens the form, shows it and lets its lower levels open.
    TFormCabLinDet* AbrirCaso(const FormQueRefresca& caso) {
        auto* form = Abrir<TFormCabLinDet>(caso.clase, caso.parametros);
        if (form == nullptr) return nullptr;
        Mostrar(form);
        QTest::qWait(700);
        return form;
    }

    // The open Firebird datasets on a table that the form's controls show.
    static std::vector<DataSetDeForm> DataSetsDe(QWidget& form) {
        std::vector<DataSetDeForm> found;
        std::set<DataSet*> seen;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            widgets::IDataAwareControl* control = widgets::DataAwareOf(widget);
            DataSource* source = control != nullptr ? control->GetDataSource() : nullptr;
            auto* dataSet =
                source != nullptr ? dynamic_cast<FbDataSet*>(source->GetDataSet()) : nullptr;
            if (dataSet == nullptr || !dataSet->Active() || !seen.insert(dataSet).second) continue;
            const std::string table = GetTableName(*dataSet);
            if (!table.empty()) found.push_back({dataSet, table});
        }
        return found;
    }

    // The current record's key as text (every field when the dataset
    // names no key).
    static std::string Clave(FbDataSet& dataSet) {
        if (dataSet.IsEmpty()) return "<vacío>";
        std::string key;
        std::vector<std::string> names;
        for (int i = 0; i < dataSet.KeyFieldNames.Count(); ++i)
            names.push_back(dataSet.KeyFieldNames[i]);
        if (names.empty())
            for (Field* field : dataSet.FieldList()) names.push_back(field->FieldName());
        for (const std::string& name : names)
            if (const Field* field = dataSet.FindField(name))
                key += name + "=" + field->AsString() + ";";
        return key;
    }

    // Counts the openings of each dataset from now on.
    void ContarAperturas(const std::vector<DataSetDeForm>& dataSets) {
        aperturas_.clear();
        for (const DataSetDeForm& each : dataSets) {
            DataSet::Event previous = each.dataSet->AfterOpen;
            each.dataSet->AfterOpen = [this, previous](DataSet& dataSet) {
                ++aperturas_[&dataSet];
                if (previous) previous(dataSet);
            };
        }
    }

    // Sends "RA:<table>" to the program's port and waits until every
    // dataset on that table has opened again; a form that does not refresh
    // opens none.
    void Avisar(const std::vector<DataSetDeForm>& dataSets, const std::string& table,
                bool refresca) {
        std::map<DataSet*, int> before = aperturas_;
        sender_.SendTo(Modulo().Puerto(), "RA:" + table);
        const auto reopened = [&] {
            for (const DataSetDeForm& each : dataSets)
                if (each.tabla == table && aperturas_[each.dataSet] == before[each.dataSet])
                    return false;
            return true;
        };
        if (refresca) {
            EXPECT_TRUE(QTest::qWaitFor(reopened, 10000))
                << "the datasets on " << table << " opened again";
        } else {
            QTest::qWait(500);
            EXPECT_EQ(aperturas_, before) << "nothing opened again";
        }
        QApplication::processEvents();
    }

    static bool Dentro(const QWidget* widget, const QWidget* container) {
        for (; widget != nullptr; widget = widget->parentWidget())
            if (widget == container) return true;
        return false;
    }

    // A visible grid of the form with at least two rows.
    static grid::TZorDBGrid* RejillaCon2Filas(QWidget& form) {
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* grid = dynamic_cast<grid::TZorDBGrid*>(widget);
            if (grid != nullptr && grid->isVisible() && grid->Model().LinkActive() &&
                grid->model()->rowCount() >= 2 && grid->model()->columnCount() > 0)
                return grid;
        }
        return nullptr;
    }

    // A visible bound edit of a text field the user may type into.
    static TZorDBEdit* EditEditable(QWidget& form) {
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* edit = dynamic_cast<TZorDBEdit*>(widget);
            Field* field = edit != nullptr ? edit->GetField() : nullptr;
            if (field != nullptr && edit->isVisible() && edit->isEnabled() &&
                !edit->Edit()->isReadOnly() && DeTexto(*field))
                return edit;
        }
        return nullptr;
    }

    static TZorDBEdit* EditVisible(QWidget& form) {
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* edit = dynamic_cast<TZorDBEdit*>(widget);
            if (edit != nullptr && edit->isVisible() && edit->GetField() != nullptr) return edit;
        }
        return nullptr;
    }

    // A text field that another program may change: not a key, with room
    // for a sentence.
    static bool DeTexto(const Field& field) {
        const auto* dataSet = dynamic_cast<const FbDataSet*>(field.GetDataSet());
        if (dataSet == nullptr || field.Kind != FieldKind::Data ||
            field.DataType() != FieldType::String || field.Size < 30 || !field.CanModify())
            return false;
        for (int i = 0; i < dataSet->KeyFieldNames.Count(); ++i)
            if (field.FieldName() == dataSet->KeyFieldNames[i]) return false;
        return true;
    }

    // The SQL condition that finds the current record by its key.
    static std::string Donde(FbDataSet& dataSet) {
        std::string where;
        for (int i = 0; i < dataSet.KeyFieldNames.Count(); ++i) {
            const Field* field = dataSet.FindField(dataSet.KeyFieldNames[i]);
            if (field == nullptr) continue;
            std::string value = field->AsString();
            for (std::size_t at = value.find('\''); at != std::string::npos;
                 at = value.find('\'', at + 2))
                value.insert(at, 1, '\'');
            where += (where.empty() ? "" : " and ") + field->FieldName() +
                     (field->IsNull() ? " is null" : " = '" + value + "'");
        }
        return where;
    }

    // What another program writes into the field of the current record.
    void CambiarEnLaBase(FbDataSet& dataSet, const std::string& table, const Field& field,
                         const std::string& text) {
        const std::string where = Donde(dataSet);
        ASSERT_FALSE(where.empty()) << dataSet.Name << " has a key";
        Execute("update " + table + " set " + field.FieldName() + " = '" + text + "' where " +
                where);
    }

    static Field* CampoDeTexto(FbDataSet& dataSet) {
        for (Field* field : dataSet.FieldList())
            if (DeTexto(*field)) return field;
        return nullptr;
    }

    std::map<DataSet*, int> aperturas_;
    UdpHolder sender_;
};

// Sends the notice of every table; the form lives and stays on its records
// with the focus where it was.
// The focus check: true when the focus is where it should stay.
#define EXPECT_REFRESCO_CONSERVA(form, dataSets, refresca, focusStays)                          \
    do {                                                                                        \
        std::map<DataSet*, std::string> claves;                                                 \
        for (const DataSetDeForm& each : dataSets) claves[each.dataSet] = Clave(*each.dataSet); \
        std::set<std::string> tablas;                                                           \
        for (const DataSetDeForm& each : dataSets) tablas.insert(each.tabla);                   \
        for (const std::string& tabla : tablas) {                                               \
            SCOPED_TRACE(tabla);                                                                \
            Avisar(dataSets, tabla, refresca);                                                  \
            ASSERT_FALSE(form.isNull());                                                        \
            EXPECT_TRUE(focusStays()) << "the focus stays";                                     \
            for (const DataSetDeForm& each : dataSets)                                          \
                EXPECT_EQ(Clave(*each.dataSet), claves[each.dataSet])                           \
                    << each.dataSet->Name << " record";                                         \
        }                                                                                       \
    } while (false)

TEST_F(Refresco, WithTheFocusInAGridCellAfterDown) {
    for (const FormQueRefresca& caso : kFormsRefresco) {
        SCOPED_TRACE(caso.nombre);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso);
        ASSERT_FALSE(form.isNull());
        grid::TZorDBGrid* grid = RejillaCon2Filas(*form);
        if (grid == nullptr) {
            // The results open on the failed ones, and on their record view
            // when only one failed: every result, listed.
            form->DSCab.ClearFiltros();
            if (TZorDBEdit* edit = EditVisible(*form))
                QTest::mouseClick(edit->Edit(), Qt::LeftButton);
            form->SetModoLista(true);
            QTest::qWait(100);
            grid = RejillaCon2Filas(*form);
        }
        ASSERT_NE(grid, nullptr);
        DataSet& shown = *grid->GetDataSet();
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(0, grid->FirstVisibleColumn())).center());
        QApplication::processEvents();
        ASSERT_TRUE(Dentro(QApplication::focusWidget(), grid))
            << "the grid or its cell editor has the focus";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(shown.RecNo(), 2) << "Down moved to the second record";
        const bool enEditor = QApplication::focusWidget() != grid;
        const std::vector<DataSetDeForm> dataSets = DataSetsDe(*form);
        auto* fbShown = dynamic_cast<FbDataSet*>(&shown);
        ASSERT_NE(fbShown, nullptr);
        Field* field = CampoDeTexto(*fbShown);
        ASSERT_NE(field, nullptr);
        const std::string fieldName = field->FieldName();
        CambiarEnLaBase(*fbShown, GetTableName(*fbShown), *field, "Cambiado por otro programa");
        ContarAperturas(dataSets);
        EXPECT_REFRESCO_CONSERVA(form, dataSets, caso.refresca, [&] {
            // In the cell's editor when it was there.
            QWidget* now = QApplication::focusWidget();
            return Dentro(now, grid) && (now != grid) == enEditor;
        });
        QTest::qWait(300);
        EXPECT_EQ(shown.RecNo(), 2) << "still on its record once the events have run";
        if (caso.refresca)
            EXPECT_EQ(shown.FieldByName(fieldName).AsString(), "Cambiado por otro programa");
        EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).row(),
                  grid->Model().CursorRow())
            << "the grid's row is the record's";
        GrabShot(form, caso.nombre);
        delete form.data();
    }
}

// The record view of a form that shows a list; the lines follow it 300 ms
// later.
void VerFicha(TFormCabLinDet& form) {
    if (form.GetModoLista()) form.SetModoLista(false);
    QTest::qWait(700);
}

TEST_F(Refresco, WithTheFocusInABoundEdit) {
    for (const FormQueRefresca& caso : kFormsRefresco) {
        SCOPED_TRACE(caso.nombre);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso);
        ASSERT_FALSE(form.isNull());
        VerFicha(*form);
        // Of a form whose edits are all read-only, the first.
        TZorDBEdit* edit = EditEditable(*form);
        ASSERT_EQ(edit != nullptr, caso.editable);
        if (edit == nullptr) edit = EditVisible(*form);
        if (edit == nullptr) {
            EXPECT_STREQ(caso.nombre, "RejillaGenerica") << "only the grid form has no record view";
            delete form.data();
            continue;
        }
        QTest::mouseClick(edit->Edit(), Qt::LeftButton);
        QApplication::processEvents();
        QPointer<QWidget> focus = edit->Edit();
        ASSERT_EQ(QApplication::focusWidget(), focus.data());
        auto* dataSet = dynamic_cast<FbDataSet*>(edit->GetField()->GetDataSet());
        ASSERT_NE(dataSet, nullptr);
        const std::string fieldName = edit->GetField()->FieldName();
        if (caso.editable)
            CambiarEnLaBase(*dataSet, GetTableName(*dataSet), *edit->GetField(),
                            "Cambiado por otro programa");
        const std::vector<DataSetDeForm> dataSets = DataSetsDe(*form);
        ContarAperturas(dataSets);
        EXPECT_REFRESCO_CONSERVA(form, dataSets, caso.refresca,
                                 [&] { return QApplication::focusWidget() == focus.data(); });
        ASSERT_FALSE(focus.isNull());
        if (caso.refresca && caso.editable) {
            EXPECT_EQ(edit->Text(), "Cambiado por otro programa") << "the edit shows the new value";
            EXPECT_EQ(dataSet->FieldByName(fieldName).AsString(), "Cambiado por otro programa");
        }
        GrabShot(form, caso.nombre);
        delete form.data();
    }
}

// A record being edited is not discarded: the notices wait until it is
// posted, then the form refreshes on the posted record.
TEST_F(Refresco, AnUnpostedEditWaitsForItsPost) {
    for (const FormQueRefresca& caso : kFormsRefresco) {
        SCOPED_TRACE(caso.nombre);
        QPointer<TFormCabLinDet> form = AbrirCaso(caso);
        ASSERT_FALSE(form.isNull());
        VerFicha(*form);
        TZorDBEdit* edit = EditEditable(*form);
        if (edit == nullptr) {
            delete form.data();
            continue;
        }
        QTest::mouseClick(edit->Edit(), Qt::LeftButton);
        QTest::keyClick(edit->Edit(), Qt::Key_End);
        QTest::keyClicks(edit->Edit(), " tecleado");
        auto* dataSet = dynamic_cast<FbDataSet*>(edit->GetField()->GetDataSet());
        ASSERT_NE(dataSet, nullptr);
        ASSERT_EQ(dataSet->State(), DataSetState::Edit);
        const std::string typed = edit->Text();
        const std::string table = GetTableName(*dataSet);
        const std::string fieldName = edit->GetField()->FieldName();
        const std::vector<DataSetDeForm> dataSets = DataSetsDe(*form);
        ContarAperturas(dataSets);
        std::set<std::string> tablas;
        for (const DataSetDeForm& each : dataSets) tablas.insert(each.tabla);
        for (const std::string& tabla : tablas) sender_.SendTo(Modulo().Puerto(), "RA:" + tabla);
        QTest::qWait(800);
        ASSERT_FALSE(form.isNull());
        EXPECT_EQ(edit->Text(), typed) << "the typed value survives";
        EXPECT_EQ(dataSet->State(), DataSetState::Edit);
        EXPECT_EQ(QApplication::focusWidget(), edit->Edit());
        for (const DataSetDeForm& each : dataSets)
            EXPECT_EQ(aperturas_[each.dataSet], 0) << each.dataSet->Name;

        const std::string where = Donde(*dataSet);
        dataSet->Post();
        if (caso.refresca)
            EXPECT_TRUE(QTest::qWaitFor([&] { return aperturas_[dataSet] > 0; }, 10000))
                << "the refresh follows the post";
        EXPECT_EQ(Value("select " + fieldName + " from " + table + " where " + where), typed);
        EXPECT_EQ(dataSet->FieldByName(fieldName).AsString(), typed);
        EXPECT_EQ(Donde(*dataSet), where) << "on the posted record";
        delete form.data();
    }
}

}  // namespace
}  // namespace zor::test

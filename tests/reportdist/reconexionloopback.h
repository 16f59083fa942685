#pragma once
// The program's forms on the loopback server through a TCP forwarder that
// the tests stop and start: the forms and the dataset each is typed into,
// the keys and mouse clicks of a user, and the checks of what the
// reconnection left in the forms and in the database.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/recordposition.h"
#include "database/zordatasetutils.h"
#include "database/zoribdataset.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/reconexion.h"
#include "framework/forms/menuadicional.h"
#include "framework/forms/unitformconsultasql.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "platform/core/datetext.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fberror.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformopciones.h"
#include "reportdist/unitformresultado.h"
#include "reportdist/unitformtarea.h"
#include "tests/reportdist/fichalotes.h"
#include "tests/support/tcpforwarder.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {

constexpr const char* kPreguntaReconectar = "MsgSiNo: Se ha perdido la conexión con la base de datos.";

// A form of the program and the dataset of it that the user works in (none
// for the SQL tool).
struct CasoForm {
    const char* nombre;
    const char* clase;
    const char* parametros;
    // The dataset's component name.
    const char* dataSet;
    const char* tabla;
    // A text column the user types into, in the record view or the grid.
    const char* campo;
    // A row only for deleting, added before the form opens, and the
    // condition that finds it.
    const char* filaParaBorrar;
    const char* dondeFilaParaBorrar;
};

const CasoForm kForms[] = {
    {"Lotes", "TFormLote", "", "Cab", "SS_LOTE", "NOMBRE",
     "insert into SS_LOTE (CODIGO, NOMBRE) values ('9', 'Para borrar')", "CODIGO = '9'"},
    {"Tareas", "TFormTarea", "COD_LOTE=1", "Cab", "SS_TAREA", "NOMBRE",
     "insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE) values ('1', 90000, 'Para borrar')",
     "COD_LOTE = '1' and NRO_LINEA = 90000"},
    {"Documentos", "TFormDocumento", "COD_LOTE=1;NRO_LIN_TAREA=10000", "Cab", "SS_DOC", "NOMBRE",
     "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE) values ('1', 10000, 90000, 'Para borrar')",
     "COD_LOTE = '1' and NRO_LIN_TAREA = 10000 and NRO_LINEA = 90000"},
    {"LineasDeLista", "TFormListaDest", "", "LinEstatica", "SS_LISTA_DEST_LIN", "RAZON_SOCIAL",
     "insert into SS_LISTA_DEST_LIN (COD_LISTA, RAZON_SOCIAL) values ('1', 'Para borrar')",
     "COD_LISTA = '1' and RAZON_SOCIAL = 'Para borrar'"},
};
// The program's settings: its Aceptar posts and commits, then closes the
// form (it has no list to go back to).
const CasoForm kOpciones = {"Opciones", "TFormOpciones", "", "Cab", "Z_CONEXION", "TRACE", nullptr, nullptr};
// Forms whose actions only ask and write, not typed into.
const CasoForm kResultados = {"Resultados", "TFormResultado", "ID=\"=90000\"", "Cab", "SS_RESULTADO", "COD_LOTE",
                              nullptr, nullptr};
const CasoForm kConsultasSQL = {"ConsultasSQL", "TFormConsultaSQL", "", nullptr, "", "", nullptr, nullptr};

class ReconexionLoopback : public FichaLotes<FbAccess::Loopback> {
protected:
    void SetUp() override {
        FichaLotes<FbAccess::Loopback>::SetUp();
        RegistrarFormTarea();
        RegistrarFormDocumento();
        RegistrarFormListaDest();
        RegistrarFormConsultaSQL();
        RegistrarFormOpciones();
    }

    std::string ConexionDelPrograma() const override {
        return "127.0.0.1/" + std::to_string(red_.Port()) + ":" + file_.FilePath().string();
    }

    // The network goes and comes back: the program's attachment is dead,
    // and the next thing it asks of the server meets the lost connection.
    void Cortar() {
        red_.Stop();
        red_.Start();
    }

    TFormCabLinDet* AbrirCaso(const CasoForm& caso) {
        auto* form = Abrir<TFormCabLinDet>(caso.clase, caso.parametros);
        if (form == nullptr) return nullptr;
        Mostrar(form);
        form->SetModoLista(false);
        QTest::qWait(700);
        return form;
    }

    // The datasets the form's controls show, each once.
    static std::vector<DataSet*> Mostrados(QWidget& form) {
        std::vector<DataSet*> found;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            widgets::IDataAwareControl* control = widgets::DataAwareOf(widget);
            DataSource* source = control != nullptr ? control->GetDataSource() : nullptr;
            DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
            if (dataSet != nullptr && std::find(found.begin(), found.end(), dataSet) == found.end())
                found.push_back(dataSet);
        }
        return found;
    }

    static DataSet* DataSetDe(QWidget& form, const char* name) {
        for (DataSet* dataSet : Mostrados(form))
            if (dataSet->Name == name) return dataSet;
        return nullptr;
    }

    // The visible bound edit of the field, or null.
    static TZorDBEdit* EditDe(QWidget& form, const DataSet& dataSet, const char* campo) {
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* edit = dynamic_cast<TZorDBEdit*>(widget);
            const Field* field = edit != nullptr ? edit->GetField() : nullptr;
            if (field != nullptr && field->GetDataSet() == &dataSet && field->FieldName() == campo &&
                edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    // The visible grid of the dataset, or null.
    static grid::TZorDBGrid* RejillaDe(QWidget& form, const DataSet& dataSet) {
        for (QWidget* widget : form.findChildren<QWidget*>())
            if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(widget);
                grid != nullptr && grid->GetDataSet() == &dataSet && grid->isVisible())
                return grid;
        return nullptr;
    }

    // Puts the focus on the field of the current record, by the mouse: the
    // bound edit, else the grid's cell.
    static void Enfocar(QWidget& form, DataSet& dataSet, const char* campo) {
        if (TZorDBEdit* edit = EditDe(form, dataSet, campo)) {
            QTest::mouseClick(edit->Edit(), Qt::LeftButton);
        } else if (grid::TZorDBGrid* grid = RejillaDe(form, dataSet)) {
            const int column = grid->Model().ColumnOfField(dataSet.FindField(campo));
            const int row = std::max(0, grid->currentIndex().row());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->Model().index(row, column)).center());
        } else {
            ADD_FAILURE() << "no control shows " << campo;
        }
        QApplication::processEvents();
    }

    // Types the text in place of the field's, with the keys.
    static void Escribir(QWidget& form, DataSet& dataSet, const char* campo, const QString& texto) {
        if (TZorDBEdit* edit = EditDe(form, dataSet, campo); edit != nullptr && edit->Edit()->hasFocus()) {
            QTest::keyClick(edit->Edit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit->Edit(), texto);
        } else {
            for (QChar character : texto) QTest::keyClicks(QApplication::focusWidget(), QString(character));
        }
        QApplication::processEvents();
    }

    // What the control of the field shows.
    static std::string Mostrado(QWidget& form, DataSet& dataSet, const char* campo) {
        if (TZorDBEdit* edit = EditDe(form, dataSet, campo)) return edit->Edit()->text().toStdString();
        if (grid::TZorDBGrid* grid = RejillaDe(form, dataSet)) {
            const int column = grid->Model().ColumnOfField(dataSet.FindField(campo));
            const int row = dataSet.State() == DataSetState::Insert ? dataSet.InsertRow() : dataSet.CurrentRow();
            return grid->Model().index(row, column).data().toString().toStdString();
        }
        return "<no control>";
    }

    // The one question since the last call is the reconnection's.
    void ReconexionPreguntada() {
        ASSERT_EQ(prompter_.Asked.size(), 1u) << ::testing::PrintToString(prompter_.Asked);
        EXPECT_THAT(prompter_.Asked[0], ::testing::StartsWith(kPreguntaReconectar));
        prompter_.Asked.clear();
    }

    // Types the text into the field of the current record and leaves it
    // with Enter. When the attachment is dead the user is asked and
    // reconnects: the typed text stays in the record and in its control,
    // and the next Enter posts it. Then every dataset that was open is open
    // with its fields, and the text is in the database.
    void PostearTecleando(TFormCabLinDet& form, const CasoForm& caso, const std::string& texto, bool cortado) {
        DataSet* dataSet = DataSetDe(form, caso.dataSet);
        ASSERT_NE(dataSet, nullptr);
        ASSERT_FALSE(dataSet->IsEmpty());
        Enfocar(form, *dataSet, caso.campo);
        Escribir(form, *dataSet, caso.campo, QString::fromStdString(texto));
        Tecla(Qt::Key_Return);
        for (int vuelta = 0; vuelta < 3; ++vuelta) QApplication::processEvents();
        if (cortado) {
            ReconexionPreguntada();
            EXPECT_EQ(dataSet->FieldByName(caso.campo).AsString(), texto);
            EXPECT_EQ(Mostrado(form, *dataSet, caso.campo), texto) << "the control shows what was typed";
            GrabShot(&form, QString::fromUtf8(caso.nombre) + "-tras-reconectar");
            if (IsEditing(dataSet->State())) Tecla(Qt::Key_Return);
        }
        EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);
        EXPECT_EQ(dataSet->State(), DataSetState::Browse);
        for (DataSet* each : Mostrados(form))
            if (abiertos_.count(each) != 0) {
                EXPECT_TRUE(each->Active()) << each->Name;
                EXPECT_EQ(each->FieldCount(), abiertos_[each]) << each->Name;
            }
        EXPECT_EQ(Value(std::string("select count(*) from ") + caso.tabla + " where " + caso.campo + " = '" + texto +
                        "'"),
                  "1");
    }

    // Before the forms open: an additional menu of the batches that
    // writes, a result to repeat, two templates without e-mail and one with.
    void PrepararAccionesQuePreguntan() {
        Execute("update Z_DIC_TABLAS_EXT set MENU_ADICIONAL = 'Lote\\Marcar=update SS_LOTE set NOMBRE = NOMBRE || "
                "'' (menú)'' where CODIGO = :CODIGO' where NOMBRE_TABLA = 'SS_LOTE' and COD_FORM = ''");
        Execute("insert into SS_RESULTADO (ID, COD_LOTE, NRO_LIN_TAREA, FECHA, FECHA_EJEC, RESULTADO) values (90000, "
                "'2', 10000, '2026-12-01 08:05:00', '2026-12-01 08:00:00', 'Error')");
        Execute("insert into EMAIL_PLANTILLA (CODIGO, NOMBRE) values ('NUEVA', 'Nueva')");
        Execute("insert into EMAIL_PLANTILLA (CODIGO, NOMBRE) values ('SINRED', 'Guardada sin red')");
        Execute("insert into EMAIL_PLANTILLA (CODIGO, NOMBRE, EMAIL_CUERPO) values ('OTRA', 'Otra', 'Cuerpo de "
                "otra plantilla')");
    }

    static QAction* MenuAdicionalDe(TFormCabLinDet& form, const char* texto) {
        for (const auto& menu : form.MenusAdicionales())
            if (menu->Item() != nullptr && menu->Item()->text() == texto) return menu->Item();
        return nullptr;
    }

    static void EscribirSQL(TFormConsultaSQL& herramienta) {
        herramienta.MemoSql->setFocus();
        QTest::keyClicks(herramienta.MemoSql, "update SS_LOTE set NOMBRE = 'Desde la herramienta' where CODIGO = '2'");
    }

    // Chooses the code in the lookup now open, with Enter; with the
    // network cut just before, when asked.
    void ElegirEnLookup(const char* codigo, bool cortarAntes = false) {
        QPointer<TFormSelTab> lookup;
        for (QWidget* candidate : widgets::FormRegistry::Instance().Forms())
            if (auto* abierto = dynamic_cast<TFormSelTab*>(candidate)) lookup = abierto;
        ASSERT_FALSE(lookup.isNull()) << "the lookup";
        Mostrar(lookup);
        lookup->GridSel->setFocus();
        ASSERT_TRUE(lookup->GridSel->GetDataSet()->Locate("CODIGO", Variant(std::string(codigo))));
        lookup->GridSel->SetSelectedIndex(0);
        if (cortarAntes) Cortar();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(lookup.isNull());
    }

    // The questions asked, with the reconnection's once among them; empty
    // since.
    void PreguntadoConReconexion(const std::vector<std::string>& esperado) {
        PreguntadoConReconexion(prompter_, esperado);
    }
    static void PreguntadoConReconexion(widgets::ScriptedPrompter& prompter, const std::vector<std::string>& esperado) {
        std::vector<std::string> otras;
        int reconexiones = 0;
        for (const std::string& asked : prompter.Asked) {
            if (asked.rfind(kPreguntaReconectar, 0) == 0)
                ++reconexiones;
            else
                otras.push_back(asked);
        }
        EXPECT_EQ(reconexiones, 1) << ::testing::PrintToString(prompter.Asked);
        EXPECT_EQ(otras, esperado) << ::testing::PrintToString(prompter.Asked);
        EXPECT_EQ(prompter.Pending(), 0u);
        prompter.Asked.clear();
    }

    void AnotarAbiertos(TFormCabLinDet& form) {
        abiertos_.clear();
        lugares_.clear();
        for (DataSet* dataSet : Mostrados(form))
            if (dataSet->Active() && dynamic_cast<FbDataSet*>(dataSet) != nullptr) {
                abiertos_[dataSet] = dataSet->FieldCount();
                lugares_[dataSet] = CurrentRecordPosition(*dataSet);
            }
    }

    // Every dataset noted open is open, with its fields, on the record it
    // was on.
    void AbiertosEnSuRegistro() {
        for (const auto& [dataSet, fields] : abiertos_) {
            ASSERT_TRUE(dataSet->Active()) << dataSet->Name;
            EXPECT_EQ(dataSet->FieldCount(), fields) << dataSet->Name;
            if (!lugares_[dataSet].Empty()) {
                EXPECT_TRUE(IsAtRecordPosition(*dataSet, lugares_[dataSet]))
                    << dataSet->Name << " on " << lugares_[dataSet].keyFields;
            }
        }
    }

    TcpForwarder red_{kPuertoServidor};
    std::map<DataSet*, int> abiertos_;
    std::map<DataSet*, RecordPosition> lugares_;
    UdpHolder sender_;
};

// Answers as scripted; while the question that begins with the given
// text waits for its answer, the work runs first, as a timer, a refresh or
// the network meeting a cut would while the dialog shows.
class PrompterQueReconecta : public widgets::ScriptedPrompter {
public:
    bool MsgSiNo(const std::string& text) override {
        if (durante && text.rfind(pregunta, 0) == 0) std::exchange(durante, nullptr)();
        return ScriptedPrompter::MsgSiNo(text);
    }
    std::string pregunta;
    std::function<void()> durante;
};

}  // namespace zor::test

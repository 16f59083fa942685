// Every data-entry form of the program follows the record the user moves
// to, at once: its caption names the current record, its status bar shows
// the focused field's value in that record, and its lower levels show that
// record's rows (none for a new one) - driven with the keys a user presses,
// the forms on the demo company's database.

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasetutils.h"
#include "database/zoribdataset.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/utf8.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformssplan.h"
#include "reportdist/unitformtarea.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class SiguenRegistro : public FormsPdfEmbebido {
protected:
    void SetUp() override {
        FormsPdfEmbebido::SetUp();
        RegistrarFormTarea();
        RegistrarFormDocumento();
        RegistrarFormListaDest();
        RegistrarFormSSPlan();
    }

    // Lets the program go idle (where captions and status bars are renewed)
    // for the milliseconds given.
    static void Reposar(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static void Tecla(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // What the status bar must show: the field under the form's focus, in
    // the record current now.
    static std::string EstadoEsperado(TFormChild& form) {
        Field* field = CampoEnfocado(&form);
        if (field == nullptr) return {};
        const std::string text =
            field->DisplayLabel() + ": " + (field->IsNull() ? std::string("<nulo>") : field->DisplayText());
        return Utf8Length(text) > static_cast<std::size_t>(TFormChild::kMaxTextoEstado)
                   ? std::string(Utf8Truncate(text, TFormChild::kMaxTextoEstado)) + "[...]"
                   : text;
    }

    // The caption and the status bar name the record current now; a form
    // whose caption is a fixed title keeps that title.
    static void CompruebaPantalla(TFormCabLinDet& form, const std::string& momento) {
        SCOPED_TRACE(momento);
        const std::string caption = form.windowTitle().toStdString();
        EXPECT_FALSE(caption.empty());
        EXPECT_NE(caption.back(), ' ') << "a caption without the form's name: '" << caption << "'";
        DataSet* cab = form.GetDataSetCab();
        if (form.Titulo.empty() && cab != nullptr) {
            const std::string registro = GetRecordTitle(*cab, "");
            if (!registro.empty())
                EXPECT_TRUE(caption.ends_with(registro)) << "'" << caption << "' does not name '" << registro << "'";
        }
        EXPECT_EQ(form.TextoPanel(0).toStdString(), EstadoEsperado(form));
    }

    // Puts the keyboard on the header's first cell (a click in its grid) or
    // its first edit.
    static void EnfocarCabecera(TFormCabLinDet& form) {
        DataSet* cab = form.GetDataSetCab();
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* grid = dynamic_cast<grid::TZorDBGrid*>(widget);
            if (grid == nullptr || grid->GetDataSet() != cab || !grid->isVisible()) continue;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, grid->FirstVisibleColumn())).center());
            return;
        }
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            auto* edit = dynamic_cast<TZorDBEdit*>(widget);
            if (edit == nullptr || edit->GetDataSource() == nullptr || edit->GetDataSource()->GetDataSet() != cab || !edit->isVisible() ||
                !edit->Edit()->isEnabled())
                continue;
            QTest::mouseClick(edit->Edit(), Qt::LeftButton);
            return;
        }
        ADD_FAILURE() << "no control shows the header";
    }

    // The row counts of the level below.
    static std::vector<int> FilasDetalle(TFormCabLinDet& form) {
        std::vector<int> counts;
        for (DataSet* detail : form.GetDataSetsNivel(1))
            counts.push_back(detail->Active() ? detail->RecordCount() : -1);
        return counts;
    }
};

struct Caso {
    const char* nombre;
    const char* clase;
    const char* parametros;
    // The header has a second record to move to with Down.
    bool otroRegistro;
    // F3 in the header makes a new header record (the task and document
    // forms opened for one batch take new ones elsewhere).
    bool nuevoEnCabecera;
};

const Caso kCasos[] = {
    {"lotes", "TFormLote", "", true, true},
    {"tareas", "TFormTarea", "COD_LOTE=1", false, false},
    {"documentos", "TFormDocumento", "COD_LOTE=1;NRO_LIN_TAREA=10000", false, false},
    {"listas", "TFormListaDest", "", true, true},
    {"planificaciones", "TFormSSPlan", "", true, true},
    {"tipos-de-tareas", "TFormCabLinDet", "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA", true, true},
};

TEST_F(SiguenRegistro, CaptionStatusBarAndLowerLevelsFollowTheRecordAtOnce) {
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        QtWarnings warnings;
        auto* form = Abrir(caso.clase, caso.parametros);
        ASSERT_NE(form, nullptr);
        Mostrar(form);
        Reposar(500);
        DataSet* cab = form->GetDataSetCab();
        ASSERT_NE(cab, nullptr);
        EnfocarCabecera(*form);
        Reposar(50);
        CompruebaPantalla(*form, "opened");

        if (caso.otroRegistro) {
            const std::string antes = form->windowTitle().toStdString();
            Tecla(Qt::Key_Down);
            Reposar(50);
            EXPECT_EQ(cab->RecNo(), 2);
            if (form->Titulo.empty()) EXPECT_NE(form->windowTitle().toStdString(), antes);
            CompruebaPantalla(*form, "after Down");
        }
        // The lower levels follow the record in the record view (Enter
        // opens it from the list), 300 ms after a move.
        if (form->GetModoLista()) {
            Tecla(Qt::Key_Return);
            ASSERT_FALSE(form->GetModoLista());
        }
        Reposar(450);
        CompruebaPantalla(*form, "in the record view");
        const std::vector<int> filas = FilasDetalle(*form);
        GrabShot(form, QString::fromUtf8(caso.nombre));

        if (!caso.nuevoEnCabecera) {
            delete form;
            continue;
        }
        // A new record: its lower levels are empty at once, not the last
        // record's rows waiting for the post.
        Tecla(Qt::Key_F3);
        ASSERT_EQ(cab->State(), DataSetState::Insert);
        Reposar(450);
        CompruebaPantalla(*form, "after F3");
        for (DataSet* detail : form->GetDataSetsNivel(1))
            EXPECT_TRUE(!detail->Active() || detail->IsEmpty()) << detail->Name << " shows another record's rows";
        GrabShot(form, QString::fromUtf8(caso.nombre) + "-nuevo");

        // Esc drops the new record: back on the one it left, with its rows.
        Tecla(Qt::Key_Escape);
        if (cab->State() == DataSetState::Insert) Tecla(Qt::Key_Escape);
        ASSERT_EQ(cab->State(), DataSetState::Browse);
        Reposar(450);
        EXPECT_EQ(FilasDetalle(*form), filas);
        CompruebaPantalla(*form, "after Esc");
        delete form;
        // Every cell editor Qt is asked to commit or close is one of its view's.
        for (const QString& message : warnings.Messages())
            EXPECT_FALSE(message.contains("does not belong to this view")) << message.toStdString();
    }
}

// The window Duplicar opens names the copy it shows, not the batch it was
// opened on.
TEST_F(SiguenRegistro, TheWindowDuplicarOpensNamesTheCopy) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    Reposar(400);
    const std::vector<QWidget*> antes = Abiertos("TFormLote");
    form->Duplicar1->trigger();
    const std::vector<QWidget*> despues = Abiertos("TFormLote");
    ASSERT_EQ(despues.size(), antes.size() + 1);
    auto* copia = dynamic_cast<TFormLote*>(despues.back());
    ASSERT_NE(copia, nullptr);
    Mostrar(copia);
    Reposar(400);
    ASSERT_EQ(copia->Cab.RecordCount(), 1);
    const std::string codigo = copia->Cab.FieldByName("CODIGO").AsString();
    EXPECT_NE(codigo, "1");
    const std::string caption = copia->windowTitle().toStdString();
    EXPECT_TRUE(caption.ends_with(GetRecordTitle(copia->Cab, ""))) << caption;
    EXPECT_NE(caption.find(" " + codigo + "-"), std::string::npos) << caption;
    GrabShot(copia);
}

}  // namespace
}  // namespace zor::test

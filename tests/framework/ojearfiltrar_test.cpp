// "Ojear y filtrar" as the user meets it: the edit asks the main window for
// the lookup with its filter, the lookup opens, the filter dialog opens over
// it on the description column, the user types the start of a name and
// Enter, the lookup shows the rows that match and Enter writes the code.
// From a caller shown modally the lookup is modal too.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlgfiltro.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/modal.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/ojeofixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class OjearFiltrar : public Ojeo {
protected:
    // The record's code edit, with the keyboard as a click gives it.
    TZorDBEdit* EditarCodigo(TFormDestino& form) {
        auto* edit = new TZorDBEdit(form.PanelTop);
        edit->setObjectName("EdtCODIGO");
        edit->SetDataSource(&form.DSCab);
        edit->SetDataField("CODIGO");
        edit->setGeometry(10, 10, 120, 24);
        edit->show();
        QApplication::processEvents();
        QTest::mouseClick(edit->Edit(), Qt::LeftButton);
        QApplication::processEvents();
        return edit;
    }
};

// Runs the action once the condition holds, polling as the user would look.
class Cuando {
public:
    Cuando(std::function<bool()> condicion, std::function<void()> accion)
        : condicion_(std::move(condicion)), accion_(std::move(accion)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (hecho_ || !condicion_()) return;
            hecho_ = true;
            timer_.stop();
            accion_();
        });
        timer_.start(10);
    }
    bool Hecho() const { return hecho_; }

private:
    std::function<bool()> condicion_;
    std::function<void()> accion_;
    QTimer timer_;
    bool hecho_ = false;
};

// The dialog drawn over the windows under it, as the screen shows them.
void GrabarPantalla(QWidget& dialog, QWidget& under) {
    QPixmap screen = under.grab();
    QPainter painter(&screen);
    painter.drawPixmap(dialog.geometry().topLeft() - under.geometry().topLeft(), dialog.grab());
    painter.end();
    auto* holder = new QLabel;
    holder->setPixmap(screen);
    holder->resize(screen.size());
    GrabShot(holder);
    delete holder;
}

TEST_F(OjearFiltrar, OpensTheFilterDialogOnTheDescriptionOverTheLookupAndWritesTheFilteredCode) {
    QPointer<TFormDestino> form = AbrirDestino();
    ASSERT_FALSE(form.isNull());
    Campo(*form, "CODIGO", "ELEMENTO");

    QPointer<TFormSelTab> visto;
    DialogScript<TDlgFiltro> filtro({[&](TDlgFiltro& dialog) {
        visto = Lookup();
        ASSERT_FALSE(visto.isNull());
        EXPECT_TRUE(visto->windowHandle() != nullptr && visto->windowHandle()->isExposed()) << "over the lookup";
        EXPECT_EQ(dialog.parentWidget(), visto.data());
        DataSet& datos = Datos(*visto);
        EXPECT_EQ(dialog.LblFiltro()->text().toStdString(), datos.FieldByName("NOMBRE").DisplayName());
        EXPECT_EQ(visto->GridSel->SelectedField(), &datos.FieldByName("NOMBRE")) << "the description column";
        ASSERT_EQ(QApplication::focusWidget(), dialog.EdtFiltro());
        Teclear(dialog.EdtFiltro(), "Gam");
        GrabarPantalla(dialog, *visto);
        QTest::keyClick(dialog.EdtFiltro(), Qt::Key_Return);
    }});
    // Enter in the lookup once it shows the filtered rows.
    Cuando aceptar([&] { return !visto.isNull() && Datos(*visto).RowCount() == 1; },
                   [&] {
                       EXPECT_EQ(Datos(*visto).FieldByName("NOMBRE").AsString(), "Gamma");
                       // The key goes where the lookup keeps the keyboard.
                       ASSERT_EQ(visto->focusWidget(), visto->GridSel);
                       QTest::keyClick(visto->GridSel, Qt::Key_Return);
                   });
    TZorDBEdit* edit = EditarCodigo(*form);
    // What the edit sends the main window for "Ojear y filtrar".
    edit->EnviarFicha(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return aceptar.Hecho(); }, 2000));
    Procesar();
    EXPECT_EQ(filtro.Shown(), 1);
    EXPECT_TRUE(visto.isNull()) << "accepted and gone";
    EXPECT_EQ(Guardado("CODIGO"), "C");
}

// A caller shown modally gets its lookup modally: the filter dialog opens
// over it all the same, and the chosen code is written before the lookup
// returns.
TEST_F(OjearFiltrar, AModalCallerGetsTheFilterDialogOverItsModalLookup) {
    QPointer<TFormDestino> form = AbrirDestino();
    ASSERT_FALSE(form.isNull());
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");

    QPointer<TFormSelTab> visto;
    DialogScript<TDlgFiltro> filtro({[&](TDlgFiltro& dialog) {
        visto = Lookup();
        ASSERT_FALSE(visto.isNull());
        EXPECT_TRUE(widgets::IsShownModally(visto));
        EXPECT_EQ(dialog.parentWidget(), visto.data());
        EXPECT_EQ(visto->GridSel->SelectedField(), &Datos(*visto).FieldByName("NOMBRE")) << "the description column";
        Teclear(dialog.EdtFiltro(), "Gam");
        GrabarPantalla(dialog, *visto);
        QTest::keyClick(dialog.EdtFiltro(), Qt::Key_Return);
    }});
    Cuando aceptar([&] { return !visto.isNull() && Datos(*visto).RowCount() == 1; },
                   [&] { QTest::keyClick(visto->GridSel, Qt::Key_Return); });
    bool resultado = false;
    bool liberado = false;
    QTimer::singleShot(0, form, [&] {
        resultado = OjearValorCampo(form, &codigo, true);
        liberado = visto.isNull() && aceptar.Hecho();
        widgets::SetModalResult(form, widgets::mrOk);
    });
    widgets::ShowModal(form);
    EXPECT_TRUE(resultado);
    EXPECT_EQ(filtro.Shown(), 1);
    EXPECT_TRUE(liberado) << "accepted and freed before the lookup returned";
    Procesar();
    EXPECT_EQ(Guardado("CODIGO"), "C");
}

}  // namespace
}  // namespace zor::test

// The lookup on the batch form, as a user reaches it: F5 turns the list of
// batches to the record, the schedule's edit shows its lookup button, F6
// opens the schedules' lookup on the batch's schedule, and Enter on a row's
// code writes it into the batch, which is saved once the lookup is gone.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/zoribdataset.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using OjearLote = FormsPdfEmbebido;

TFormSelTab* LookupAbierto() {
    for (QWidget* form : widgets::FormRegistry::Instance().Forms())
        if (auto* lookup = dynamic_cast<TFormSelTab*>(form)) return lookup;
    return nullptr;
}

TEST_F(OjearLote, F6OnTheScheduleOpensTheSchedulesAndWritesTheChosenCode) {
    TFormLote* form = AbrirLotesDesdeMenu();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    ASSERT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "1");
    ASSERT_EQ(form->Cab.FieldByName("COD_PLAN").AsString(), "1");
    // The batches open as a list; F5 ("Lista") turns to the record.
    ASSERT_TRUE(form->GetModoLista());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_FALSE(form->GetModoLista());
    SetFocusVisible(form->EdtCOD_PLAN);
    QTest::mouseClick(form->EdtCOD_PLAN->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(form->EdtCOD_PLAN->Button()->isVisible()) << "the main window answers that it has a lookup";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QPointer<TFormSelTab> lookup = LookupAbierto();
    ASSERT_FALSE(lookup.isNull()) << ::testing::PrintToString(prompter_.Asked);
    EXPECT_FALSE(form->isVisible()) << "the batch waits hidden";
    DataSet& planes = *lookup->GridSel->GetDataSet();
    EXPECT_EQ(planes.FieldByName("CODIGO").AsString(), "1") << "opens on the batch's schedule";
    Mostrar(lookup);
    EXPECT_EQ(lookup->windowTitle().toStdString(), "[Ñandú] Planificaciones") << "the company's short name, then the table's title";
    GrabShot(lookup);

    // As the user does: Down to the next schedule, then Enter, to whatever
    // has the focus the lookup opened with.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(planes.FieldByName("CODIGO").AsString(), "2") << "the lookup's grid has the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(lookup.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Cab.FieldByName("COD_PLAN").AsString(), "2");
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select COD_PLAN from SS_LOTE where CODIGO = '1'"), "2");
}

}  // namespace
}  // namespace zor::test

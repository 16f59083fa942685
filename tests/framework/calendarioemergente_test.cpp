// The date picker's calendar: where the popup stands beside the edit on the
// work area, its look (Monday first, red weekend, silver neighbouring
// months), and Enter choosing the date while Escape gives nothing.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "framework/controls/calendarioemergente.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Below the edit means y = 100 + 24 = 124. At y = 600 the calendar would end at 824, past 700, so
// it goes above: 600 - 200 = 400. At the right it lines up with the control's right edge, 900 + 80
// - 250 = 730, and not with the area's, which would give 750.
TEST(Calendario, PopupPlacementOnTheWorkArea) {
    const QRect area(0, 0, 1000, 700);
    const QSize calendario(250, 200);
    struct Caso {
        const char* nombre;
        QRect control;
        QPoint esperado;
    };
    const Caso casos[] = {
        {"room below", QRect(100, 100, 120, 24), QPoint(100, 124)},
        {"no room below: above", QRect(100, 600, 120, 24), QPoint(100, 400)},
        {"right edge: moved left", QRect(900, 100, 80, 24), QPoint(730, 124)},
        {"left of the work area: at its left edge", QRect(-50, 100, 20, 24), QPoint(0, 124)},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(PosicionCalendario(caso.control, calendario, area), caso.esperado) << caso.nombre;
}

TEST(Calendario, MondayFirstAndWeekendInRed) {
    TCalendarioZor calendario;
    // A fixed date keeps the picture the same whatever day the test runs.
    calendario.setSelectedDate(QDate(2026, 3, 2));
    EXPECT_EQ(calendario.firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendario.weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(calendario.weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
    calendario.resize(calendario.sizeHint());
    GrabShot(&calendario);
}

TEST(Calendario, EnterChoosesEscapeCancels) {
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    auto* edit = new QLineEdit(&ventana);
    layout->addWidget(edit);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    for (const auto& [tecla, esperado] : {std::pair{Qt::Key_Return, std::optional<QDate>(QDate(2026, 3, 3))},
                                          std::pair{Qt::Key_Escape, std::optional<QDate>()}}) {
        // ElegirFechaCalendario does not return until the popup closes, so the keys must be
        // scheduled beforehand. The key is copied into a capture of its own because the timer runs
        // later, and C++17 does not let a lambda capture a structured binding directly.
        QTimer::singleShot(50, [tecla = tecla] {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QWidget* calendario = popup->findChild<QCalendarWidget*>();
            ASSERT_NE(calendario, nullptr);
            // QCalendarWidget hands its focus to an inner view, which is what handles the keys.
            QWidget* vista = calendario->focusProxy() != nullptr ? calendario->focusProxy() : calendario;
            // Moves from 2 to 3 March. Return yields the moved date, while Escape yields no date
            // despite the move.
            QTest::keyClick(vista, Qt::Key_Right);
            // Taken before the next key, which closes the popup.
            if (tecla == Qt::Key_Return) GrabShot(popup, "popup");
            QTest::keyClick(vista, tecla);
        });
        EXPECT_EQ(ElegirFechaCalendario(edit, QDate(2026, 3, 2)), esperado);
    }
}

}  // namespace
}  // namespace zor::test

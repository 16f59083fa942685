/*
 * Lets the user pick a date in a modal month calendar and returns it, or nothing on cancel.
 * ElegirFechaCalendario builds the dialog around a TCalendarioZor, sizes it, asks
 * PosicionCalendario for its place when it is a popup, and reads the selected date once the dialog
 * is accepted.
 */
#include "framework/controls/calendarioemergente.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace zor {

TCalendarioZor::TCalendarioZor(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("Calendario"));
    setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    setWeekdayTextFormat(Qt::Saturday, weekend);
    setWeekdayTextFormat(Qt::Sunday, weekend);
}

void TCalendarioZor::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    // The grid shows six weeks, so comparing the month without the year is enough. The selected
    // day goes to the base class even in a neighbouring month, which keeps its highlight.
    if (date.month() == monthShown() || date == selectedDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->save();
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

QPoint PosicionCalendario(const QRect& control, const QSize& calendar, const QRect& workArea) {
    // QRect's bottom() and right() are the last pixel inside, hence each + 1. With a work area
    // 1080 high, a control at 1000 with height 20 puts a calendar of height 200 at 1020; that
    // would end at 1220, so it moves up to 800.
    int left = control.left();
    int top = control.bottom() + 1;
    if (top + calendar.height() > workArea.bottom() + 1) top = control.top() - calendar.height();
    // Lines up the right edges of calendar and control.
    if (left + calendar.width() > workArea.right() + 1) left -= calendar.width() - control.width();
    if (left < workArea.left()) left = workArea.left();
    // Needed when the control itself passes the right edge, where lining up with it is not enough.
    if (left + calendar.width() > workArea.right() + 1) left = workArea.right() + 1 - calendar.width();
    return {left, top};
}

std::optional<QDate> ElegirFechaCalendario(QWidget* control, const QDate& initial) {
    // A control without a parent is a window of its own and gets the titled dialog, as null does.
    const bool popup = control != nullptr && control->parentWidget() != nullptr;
    QDialog dialog(control != nullptr ? control->window() : nullptr, popup ? Qt::Popup : Qt::Dialog);
    dialog.setObjectName(QStringLiteral("DlgCalendario"));
    if (!popup) dialog.setWindowTitle(QStringLiteral("Seleccionar fecha"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new TCalendarioZor(&dialog);
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    layout->addWidget(calendar);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    // The size has to be settled before the popup is placed, since the position is worked out from
    // it.
    dialog.adjustSize();
    if (popup) {
        const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
        QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
        // screenAt gives null when the control's corner lies outside every screen.
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        dialog.move(PosicionCalendario(rect, dialog.size(), screen->availableGeometry()));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

}  // namespace zor

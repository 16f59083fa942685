#pragma once
// The calendar the date fields are picked with: a month calendar in a popup
// window under the control being edited (above it when there is no room
// below), weeks from Monday, Saturday and Sunday in red and the days of the
// neighbouring months in silver; without a control, the same calendar in a
// dialog "Seleccionar fecha". Both are modal; Enter or a click on a day
// chooses it, Escape gives nothing.

#include <QCalendarWidget>
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace zor {

// The month calendar with the settings above.
class TCalendarioZor : public QCalendarWidget {
public:
    explicit TCalendarioZor(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
};

// Where the popup goes: under the control (global rectangle); above it when
// it would pass the bottom of the work area; moved left when it would pass
// the right edge; never left of the work area's left edge.
QPoint PosicionCalendario(const QRect& control, const QSize& calendar, const QRect& workArea);

// The chosen date, or nothing when the user cancelled. control: the edit
// the date is for (the popup stands under it); null shows the dialog.
std::optional<QDate> ElegirFechaCalendario(QWidget* control, const QDate& initial);

}  // namespace zor

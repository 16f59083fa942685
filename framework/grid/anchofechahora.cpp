/*
 * Measures the on-screen width of a date or time field by formatting one sample value and
 * replacing its digits with the font's widest.
 */
#include "framework/grid/anchofechahora.h"

#include <QFontMetrics>
#include <QString>

#include <string>

#include "platform/core/datetext.h"
#include "platform/core/datetime.h"
#include "platform/data/fields.h"

namespace zor {

// Dates and times are measured, not counted in average characters, so
// that a whole "30/11/2026 07:30:40" fits with the font really used.
int AnchoFechaHora(const DateTimeField& field, const QFontMetrics& metrics) {
    // Day, month, hour, minute and second each have two digits here, and 23 still gives two on a
    // 12-hour clock (11).
    const TDateTime muestra = EncodeDate(2026, 12, 28) + EncodeTime(23, 58, 58, 0);
    std::string text;
    if (!field.DisplayFormat.empty())
        text = FormatDateTime(field.DisplayFormat, muestra);
    else if (field.DataType() == FieldType::Date)
        text = DateToStr(muestra);
    else if (field.DataType() == FieldType::Time)
        text = TimeToStr(muestra);
    else
        text = DateTimeToStr(muestra);
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    // If 8 is the widest digit, 28/12/2026 is measured as 88/88/8888; separators and letters stay.
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown)
        if (c.isDigit()) c = widest;
    return metrics.horizontalAdvance(shown);
}

}  // namespace zor

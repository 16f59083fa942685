#pragma once
// The width a date or time needs on screen: its display format's widest
// text measured with the font that shows it, for grid columns and the
// generated edits alike.

class QFontMetrics;

namespace zor {

class DateTimeField;

// A late date and time in the field's format, each digit made the font's
// widest one, measured with the metrics.
int AnchoFechaHora(const DateTimeField& field, const QFontMetrics& metrics);

}  // namespace zor

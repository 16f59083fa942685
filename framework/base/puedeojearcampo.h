#pragma once
// Whether a value picker exists for a field: the question the data-aware
// controls ask the main window before they show their lookup button.

class QObject;

namespace zor {

class Field;

// The field's lookup (its selection handler, lookup table or lookup SQL), a
// colour code (a string field of 8 named COLOR...), a blob other than the
// framework's memo, or a date: true. A field of any other kind: false.
bool PuedeOjearCampo(const Field* field);
// The same for the field of a data-aware control; false for any other
// object.
bool PuedeOjearCampo(QObject* control);

}  // namespace zor

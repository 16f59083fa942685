#pragma once
// The rule by which a data-aware control posts its record when the user is
// done with a field: the field may delay the post (its DelayPost); the
// dataset may delay it while the focus stays among controls of the same
// dataset (its DelayPost); the dataset learns which field caused the post
// (its CampoCausante); a duplicate key becomes "Clave no válida" with the
// field's name and value. The edit, memo, check box and grid share it; the
// grid adds its own steps around it (see TZorDBGrid::GrabarCampo).

#include <exception>
#include <string>

class QWidget;

namespace zor {

class DataSet;
class DataSource;
class Field;

// The field publishes DelayPost and it is set.
bool CampoRetrasaPost(const Field& field);
// The dataset publishes DelayPost and it is set.
bool DataSetRetrasaPost(const DataSet& dataSet);

// The server refused a duplicate in a primary key, unique constraint or
// unique index (by its error code, whatever the message says).
bool EsClaveDuplicada(const std::exception& error);
// "Clave no válida" CR "Probablemente FIELD: value ya exista".
std::string MensajeClaveNoValida(const Field& field);

// Posts the field's dataset: CampoCausante first, when the dataset
// publishes it; a duplicate key raises MensajeClaveNoValida instead of the
// server's message.
void PostearPorCampo(Field& field);

// Whether a failed post keeps its record in the form: the connection with
// the database was lost, or another user's change in flight held the row,
// so what was typed is still good and can be posted again. An edit of a
// stored record that the database refuses for its content is cancelled.
bool ConservaRegistro(const std::exception& error);

// Inside the catch block of a failed post (or of what posted on the way:
// leaving a field, an edit, a confirmation): the dataset is cancelled
// unless the failure keeps the record (ConservaRegistro) or the record is
// a new one (its typed values stay for the user to correct: cancelling
// would put the form on another record, where the next typing would go
// astray), and the control,
// when given, gets the focus back, on the record the user was entering
// (from the event queue when the focus is still changing); leaving the
// control the focus had gone on to posts nothing meanwhile (GrabarRegistro,
// SalidaYaFallida). Then the caller lets the failure go on to be shown.
void TrasFalloAlGrabar(DataSet* dataSet, QWidget* control, bool focoDesdeLaCola = false);
// Leaving a control whose typed text the field refused (a date, number or
// time that is none): the text is the user's to correct, not a record the
// database refused, so the record stays in its state, the form's handling
// of that exit does not post it (SalidaYaFallida) and the control gets the
// focus back from the event queue. Until it has it, no control of the
// dataset posts the record on leaving.
void TrasTextoRechazado(DataSet* dataSet, QWidget* control);
// The control gets the focus back after TrasTextoRechazado: true once, and
// the text it shows is to be kept.
bool RecuperaTextoRechazado(const QWidget* control);
// The control's own exit has just failed to post the dataset and kept the
// record: the form's handling of that same exit must not post it, and
// report it, a second time. Answers once; for any control of the dataset
// while the focus goes back to the one that failed; and always while a
// refused text of the dataset waits for the focus.
bool SalidaYaFallida(const QWidget* control, const DataSet* dataSet);

// The data source of the data-aware control that has the focus in the
// control's window, or null.
DataSource* FuenteDelControlActivo(const QWidget* control);

struct ReglaPost {
    // The field's own DelayPost is heeded (the memo ignores it).
    bool delayDelCampo = true;
    // Only a dataset in edit or insert state is posted (the memo posts in
    // any state of an active dataset).
    bool soloEditando = true;
    // The dataset's DelayPost is heeded (the grid posts on every move to
    // another cell, so the focus staying on its own dataset delays nothing).
    bool delayDelDataSet = true;
};

// The whole rule for a control showing the field: nothing without a field
// or an active dataset, nothing when a delay applies or while a failed post
// gives the focus back to its control, else PostearPorCampo. Answers
// whether it posted.
bool GrabarRegistro(Field* field, const QWidget* control, ReglaPost regla = {});

}  // namespace zor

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
// or an active dataset, nothing when a delay applies, else
// PostearPorCampo. Answers whether it posted.
bool GrabarRegistro(Field* field, const QWidget* control, ReglaPost regla = {});

}  // namespace zor

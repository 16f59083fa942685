#pragma once
// The record and page keys the data-aware edit and memo share.

class QWidget;

namespace zor {

class DataSet;

// PgDn (siguiente) or PgUp: the dataset's own OnSiguiente or OnAnterior
// when it has one, else Next or Prior. True when the record was moved by
// Next or Prior (or there is no dataset): the control then selects its
// text and takes the focus.
bool MoverRegistro(DataSet* dataSet, bool siguiente);

// Ctrl+PgDn or Ctrl+PgUp in a control on a page: the neighbouring page
// with a visible tab, round the end.
void CambiarPagina(QWidget* control, bool siguiente);

}  // namespace zor

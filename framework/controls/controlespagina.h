#pragma once
// Data-aware controls a form places on its pages by code: an edit with its
// label at its left, captioned from the field, and a memo filling the rest
// of its page.

class QRect;
class QWidget;

namespace zor {

class DataSource;
class TZorDBEdit;
class TZorDBMemo;

// The edit of the field at geometry, named name, with a label at its left
// that takes the field's display label.
TZorDBEdit* NuevoEditConEtiqueta(QWidget* page, const char* name, DataSource& source, const char* field,
                                 const QRect& geometry);
// The page lays its controls out by alignment from now on.
TZorDBMemo* NuevoMemoCliente(QWidget* page, const char* name, DataSource& source, const char* field);

}  // namespace zor

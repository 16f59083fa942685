#pragma once
// How a field gets its value from the user: the value picker behind the
// lookup actions ("Ojear", F6), its availability test, the list of a
// form's data ("Lista", F5), the prompt for a lookup query's parameters and
// the locate of a code or a path of codes.
//
// By the field's class: the string, memo and integer fields of the
// dictionary run their selection handler or show their lookup data in a
// TFormSelTab; without a lookup, a long text opens the popup text editor of
// the focused grid or edit and a colour code ("COLOR...", 8 characters) the
// colour dialog; other memos and "SQL" blobs the popup text editor, other
// blobs a picture file, dates a calendar.
//
// A lookup form is modal (shown, then freed) when the calling form is
// modal or borderless; otherwise it lives as a window of its own while the
// caller is hidden.

#include <string>

#include "framework/ui/unitzorformbase.h"

class QWidget;

namespace zor {

class DataSet;
class DataSource;
struct FbQueryParam;
class Field;
class TFormSelTab;

// The picker for the field. form: the active framework form, which owns
// what the picker makes and decides its modality. filtrar: the lookup opens
// with the filter dialog on its description column (and a selection
// handler sees Tag -1). tecleado: the text the user typed into the edit,
// made a filter of the lookup. alCerrar: given to a lookup form that stays
// open as its OnBeforeClose. True when a picker was handled (also when the
// user cancelled its dialog); false when the field has none.
bool OjearValorCampo(QWidget* form, Field* field, bool filtrar, const std::string& tecleado = {},
                     const TZorFormBase::TNotifyEvent& alCerrar = {});

// Locates value in the dataset: a plain locate of codeField when the path
// separator, the code field or the key field is empty; otherwise value is
// a path of codes from a root, each step found under the key of the one
// before (the first under a null parent). False as soon as a step is
// missing; a value without a step is true without moving.
bool LocalizarValor(DataSet& dataSet, const std::string& value, const std::string& codeField,
                    const std::string& keyField, const std::string& parentField,
                    const std::string& pathSeparator);

// The form's active data source in a TFormSelTab that refuses inserts and
// has no list of its own; null for no form or no active source. After a
// modal run the form no longer exists (compare with null only).
TFormSelTab* AbrirListaTabla(QWidget* form);

// Asks for a lookup query's parameter: "Introduzca parámetro" with the
// parameter's name; a cancelled box gives the empty text.
void PedirValorParametro(FbQueryParam& parameter);

// The colour code of a field: the TColor's eight lower-case hexadecimal
// digits ("000000ff" for pure red), and back ("0x" and the text; nothing for
// a text that is not hexadecimal).
std::string TextoColor(int32_t color);
bool LeerTextoColor(const std::string& text, int32_t& color);

}  // namespace zor

#pragma once
// The data-aware controls the program's designed forms place on their
// pages: an edit with its label at its left, a check box of "S"/"N", a memo
// that fills the rest of its page, a button.

#include <string>

class QPushButton;
class QWidget;

namespace zor {

class DataSource;
class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBMemo;

// Where the first column of edits begins: its labels sit at its left.
inline constexpr int kColumnaEdits = 129;
inline constexpr int kAlturaEdit = 21;

TZorDBEdit* NuevoEdit(QWidget* page, const char* name, DataSource& source, const char* field, int left, int top,
                      int width);
TZorDBCheckBox* NuevoCheck(QWidget* page, const char* name, DataSource& source, const char* field,
                           const char* caption, int left, int top);
// The page lays its controls out by alignment from now on.
TZorDBMemo* NuevoMemo(QWidget* page, const char* name, DataSource& source, const char* field);
QPushButton* NuevoBoton(QWidget* parent, const char* name, const char* caption, int left, int top);
// A memo that takes no typing shows the window's grey behind its text.
void MemoSoloLectura(TZorDBMemo& memo, bool soloLectura);

}  // namespace zor

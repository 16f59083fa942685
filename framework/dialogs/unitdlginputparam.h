#pragma once
// The dialog that edits one stored parameter of a report document: a date
// relative to or fixed within the execution date (the "_FE" expression the
// nightly processor expands), a date from a calendar, or free text. The
// page last edited gives the value; accepting without editing anything
// leaves it empty.

#include <string>

#include "framework/dialogs/unitdlginput.h"
#include "platform/core/variant.h"

class QCalendarWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace zor {

// The six parts of an execution-date expression: relative day, month and
// year (signed offsets) and fixed day, month and year (0: not fixed).
struct TFechaEjec {
    int DiaVar = 0;
    int MesVar = 0;
    int AnoVar = 0;
    int DiaFijo = 0;
    int MesFijo = 0;
    int AnoFijo = 0;
};

// The expression of the parts: "_FE" when every part is a relative zero,
// else "_FE(" day "/" month "/" year ")", each part its fixed value when
// that is 1 or more, else its relative value with its sign ("+0" for
// zero). The fixed day is first clamped to 0..31 and the fixed month to
// 0..12 (in partes, so the caller can show them).
std::string TextoFechaEjec(TFechaEjec& partes);

class TDlgInputParam : public TDlgInput {
public:
    explicit TDlgInputParam(QWidget* owner);

    QPlainTextEdit* MemoMsg;
    QTabWidget* PCTipos;
    QWidget* TSFechaEjec;
    QWidget* TSFechaFija;
    QWidget* TSMemo;
    QSpinBox* EdtDiaVar;
    QSpinBox* EdtMesVar;
    QSpinBox* EdtAnoVar;
    QSpinBox* EdtDiaFijo;
    QSpinBox* EdtMesFijo;
    QSpinBox* EdtAnoFijo;
    QCalendarWidget* Calendar1;
    QPlainTextEdit* MemoParam;

    // The dialog's result; empty until a page is edited (the constructor
    // does what the form's creation handler did: Valor empty, no change
    // under way).
    Variant Valor;

    // A fixed part and its relative part exclude each other: the one the
    // user changed resets the other; then the expression is composed.
    void EdtFechaEjecChange(QSpinBox* sender);
    // The calendar's date, as a date value.
    void Calendar1DayChanged();
    // The memo's text.
    void MemoParamChange();

private:
    QSpinBox* NuevoSpin(QWidget* page, const char* name, const char* label, int top, int minimum, int maximum);

    bool Cambiando = false;
};

// Shows the dialog; on OK value takes its Valor and the answer is true.
bool PedirParametro(QWidget* owner, Variant& value);

}  // namespace zor

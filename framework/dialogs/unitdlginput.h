#pragma once
// The input dialog: a prompt above, input fields built from the fields of
// its memory table, and the dialog base's accept and cancel buttons below,
// with the base's keys (Enter accepts, a memo keeps it for its line break,
// a focused button is clicked; Escape cancels). ZorInputBox builds such a
// dialog from a flat list of (label, initial value, width) triples and
// answers the values typed.

#include <QVariant>

#include <string>
#include <vector>

#include "database/zormemorytable.h"
#include "framework/ui/unitdlgbase.h"
#include "platform/core/variant.h"

class QLabel;

namespace zor {

class TDlgInput : public TDlgBase {
public:
    explicit TDlgInput(QWidget* owner);

    QLabel* LblMsg;
    TZorMemoryTable& MTCab() { return mtCab_; }
    DataSource& DSCab() { return dsCab_; }

    // The prompt; an empty one hides the top panel, any other sizes it to
    // the wrapped text.
    void SetMensaje(const QString& text);
    // Shows the dialog modally; true when it was accepted.
    bool Ejecutar();

    // Opens the memory table when it has fields.
    void DoAbrirDatasets() override;

private:
    void LblMsgResize();

    TZorMemoryTable& mtCab_;
    DataSource& dsCab_;
};

// Fields is a flat list of (label, initial value, width) triples. The
// initial value's type chooses the field: 8-32 bit integers an integer,
// floats a float, a date or date-time a date-time, 64-bit integers a large
// integer, anything else text, or a memo when wider than 60. A value equal
// to its kind's empty value (0, the zero date, "") leaves the field empty.
// Returns the list of values (a null field gives QVariant::fromValue
// (nullptr)), or an invalid QVariant when the user cancels. Raises before
// any window exists when fields is not such a list.
QVariant ZorInputBox(QWidget* owner, const QString& caption, const QString& prompt, const QVariant& fields);
// The same over the data layer's values, as the program's prompter asks it:
// the answer is an array of the values typed, empty when cancelled.
Variant ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                    const std::vector<Variant>& fields);

}  // namespace zor

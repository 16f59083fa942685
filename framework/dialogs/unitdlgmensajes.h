#pragma once
// The messages window: the non-modal window where the main window shows the
// texts other processes send to the program. It keeps the last 501 lines;
// closing it empties and hides it, and the same window shows the next
// message.

#include <QString>

#include "framework/dialogs/unitdlginput.h"

class QPlainTextEdit;

namespace zor {

class TDlgMensajes : public TDlgInput {
public:
    explicit TDlgMensajes(QWidget* owner);

    // The stored placement when there is one; else the designed place at
    // the bottom left of the desktop, not the centre other forms take.
    void FormCreate() override;

    QPlainTextEdit* MemoMsg() const { return memoMsg_; }
    // Drops the first lines while there are more than 500, then appends.
    void AgregarMensaje(const QString& text);

private:
    QPlainTextEdit* memoMsg_;
};

// Registers the class with the form factory (once), so that the main window
// can open it by name.
void RegistrarDlgMensajes();

}  // namespace zor

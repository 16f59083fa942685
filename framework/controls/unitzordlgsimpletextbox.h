#pragma once
// The popup text box: a small borderless window over the control being
// edited, a memo for a longer text, Enter accepts and Esc cancels (Shift or
// Ctrl with Enter breaks the line), a double click accepts.

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace zor {

class TZorDlgSimpleTextBox : public QWidget {
public:
    TZorDlgSimpleTextBox();

    QPlainTextEdit* TextBox() const { return textBox_; }
    // 0: no limit.
    void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
    // mrOk or mrCancel; ends the modal showing, or closes the window.
    void Terminar(bool aceptar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FormKeyDown(const QKeyEvent& event);
    void LimitLength();

    QPlainTextEdit* textBox_;
    int maxLength_ = 0;
    QString lastText_;
};

// Where the box opens: a box that would reach the screen's right or bottom
// edge ends one pixel inside it; a negative coordinate becomes 0.
QPoint PosicionCajaTexto(QPoint wanted, QSize box, QSize screen);

// Shows the box modally at left, top with the text and the caret (a
// character position); whatever the answer, text and caret come back as
// the box holds them. Returns mrOk or mrCancel.
int ZorSimpleTextBox(int left, int top, std::string& text, bool readOnly, int& caret, int maxLength);

}  // namespace zor

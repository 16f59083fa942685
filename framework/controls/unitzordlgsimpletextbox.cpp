/*
 * Runs a small frameless text editor that hands back its text, its caret and whether the user
 * accepted. ZorSimpleTextBox places and fills the box, shows it modally and reads it afterwards.
 * Key presses and double clicks, caught in the editor by an event filter or in the window by its
 * own handlers, end in Terminar. Changes to the text go through LimitLength, which keeps the last
 * text that fitted so that it can restore it.
 */
#include "framework/controls/unitzordlgsimpletextbox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

// Without a frame this is also the window's size, which the placement uses before the box is
// shown.
constexpr QSize kClientSize(257, 47);

}  // namespace

TZorDlgSimpleTextBox::TZorDlgSimpleTextBox() : textBox_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Editar texto"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("DlgSimpleTextBox"));
    resize(kClientSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textBox_);
    textBox_->setObjectName(QStringLiteral("TextBox"));
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both are watched because keys go to the editor itself, while mouse events go to its
    // viewport.
    textBox_->installEventFilter(this);
    textBox_->viewport()->installEventFilter(this);
    connect(textBox_, &QPlainTextEdit::textChanged, this, widgets::Guard([this] { LimitLength(); }));
}

void TZorDlgSimpleTextBox::Terminar(bool aceptar) {
    const int result = aceptar ? widgets::mrOk : widgets::mrCancel;
    // The modal result ends the ShowModal loop; a box shown without one has no loop to end and is
    // just closed.
    if (widgets::IsShownModally(this))
        widgets::SetModalResult(this, result);
    else
        close();
}

bool TZorDlgSimpleTextBox::FormKeyDown(const QKeyEvent& event) {
    // A modified key is left to the editor, so Shift with Enter can break the line. The keypad's
    // Enter carries KeypadModifier of its own and has to pass this test to accept.
    if (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier) return false;
    switch (event.key()) {
    case Qt::Key_Escape: Terminar(false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Terminar(true); return true;
    default: return false;
    }
}

bool TZorDlgSimpleTextBox::eventFilter(QObject* watched, QEvent* event) {
    bool consumed = false;
    if (event->type() == QEvent::KeyPress) {
        widgets::Guarded([&] { consumed = FormKeyDown(*static_cast<QKeyEvent*>(event)); });
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        widgets::Guarded([&] { Terminar(true); });
        // Consumed so that the editor does not also select the word under the mouse.
        consumed = true;
    }
    return consumed || QWidget::eventFilter(watched, event);
}

void TZorDlgSimpleTextBox::mouseDoubleClickEvent(QMouseEvent*) {
    widgets::Guarded([&] { Terminar(true); });
}

void TZorDlgSimpleTextBox::keyPressEvent(QKeyEvent* event) {
    bool consumed = false;
    widgets::Guarded([&] { consumed = FormKeyDown(*event); });
    if (!consumed) QWidget::keyPressEvent(event);
}

// A text beyond the limit goes back to what it was, caret included.
void TZorDlgSimpleTextBox::LimitLength() {
    const QString text = textBox_->toPlainText();
    if (maxLength_ <= 0 || text.size() <= maxLength_) {
        lastText_ = text;
        return;
    }
    // The caret steps back by what the text grew. With a limit of 5, typing x into abcde at
    // position 2 gives six characters and caret 3; 3 - (6 - 5) puts it back at 2.
    const int caret = textBox_->textCursor().position() - static_cast<int>(text.size() - lastText_.size());
    // Restoring the text would emit textChanged and enter this method again.
    const QSignalBlocker blocker(textBox_);
    textBox_->setPlainText(lastText_);
    QTextCursor cursor = textBox_->textCursor();
    cursor.setPosition(std::clamp(caret, 0, static_cast<int>(lastText_.size())));
    textBox_->setTextCursor(cursor);
}

QPoint PosicionCajaTexto(QPoint wanted, QSize box, QSize screen) {
    auto place = [](int at, int size, int screenSize) {
        // On a screen 1000 wide, a box of 257 wanted at 900 would end at 1157, so it moves to 742
        // and ends at 999.
        if (size + at >= screenSize) return screenSize - size - 1;
        return at < 0 ? 0 : at;
    };
    return {place(wanted.x(), box.width(), screen.width()), place(wanted.y(), box.height(), screen.height())};
}

int ZorSimpleTextBox(int left, int top, std::string& text, bool readOnly, int& caret, int maxLength) {
    auto box = std::make_unique<TZorDlgSimpleTextBox>();
    const QScreen* screen = QGuiApplication::primaryScreen();
    box->move(PosicionCajaTexto({left, top}, box->size(), screen->availableGeometry().size()));
    QPlainTextEdit* memo = box->TextBox();
    box->SetMaxLength(maxLength);
    memo->setPlainText(QString::fromStdString(text));
    QTextCursor cursor = memo->textCursor();
    // QTextCursor refuses a position outside the text, so the caller's caret is brought into range
    // first.
    cursor.setPosition(std::clamp(caret, 0, static_cast<int>(memo->toPlainText().size())));
    memo->setTextCursor(cursor);
    memo->setReadOnly(readOnly);
    const int result = widgets::ShowModal(box.get());
    // Read while box still owns the editor; both are destroyed on return.
    text = memo->toPlainText().toStdString();
    caret = memo->textCursor().position();
    return result;
}

}  // namespace zor

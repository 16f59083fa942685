/*
 * Edits a text or memo field through a data link, with a lookup button that is the editor's
 * sibling. Data changes fill the text through Show, typing marks the link modified, and leaving
 * the control has the link collect the text through UpdateData. The flag loaded_ tells the field's
 * real text from a "(name)" or error text: while it is off, typed characters are dropped and
 * nothing is written. A key goes to KeyDown, then KeyPress, then Qt, stopping at the first that
 * deals with it, and the editing keys ask for edit mode on the way.
 */
#include "framework/controls/zordbmemo.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QToolButton>

#include "database/zoribfieldprops.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/controlkeys.h"
#include "framework/controls/postrule.h"
#include "framework/controls/zordbedit.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/mainservices.h"

namespace zor {

using widgets::Guard;
using widgets::Guarded;

namespace {

constexpr int kButtonWidth = 23;
// The caption under which AplicarNombreCampo keeps the field's display name, for labels that ask
// for it.
const std::string kFieldNameCaption = "FieldName";

bool IsBlob(const Field* field) {
    return field != nullptr && (field->DataType() == FieldType::Memo || field->DataType() == FieldType::Blob);
}

// A popup menu or another window taking the focus is no leaving.
bool Leaves(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

}  // namespace

TZorDBMemo::TZorDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.VisualControl = true;
    link_.OnDataChange = Guard([this] { DataChange(); });
    // Raises to the one who asked for the record's values.
    link_.OnUpdateData = [this](FieldDataLink&) { UpdateData(); };
    link_.OnEditingChange = Guard([this] { AplicarSoloLectura(); });
    link_.OnActiveChange = Guard([this] { ActiveChange(); });
    connect(this, &QPlainTextEdit::textChanged, this, Guard([this] {
                // Setting the text from code emits textChanged just as typing does; without the
                // flag, showing a record would mark it modified.
                if (!showing_) link_.SetModified();
            }));
    // Asked once, at construction; focusInEvent turns the answer into read-only when the memo is
    // entered with a field.
    if (widgets::IMainServices* services = widgets::MainServices())
        soloLecturaPrincipal_ = services->SoloLectura() < 0;
    // Tab moves on, as in the toolkit's memo without WantTabs.
    setTabChangesFocus(true);
    AplicarSoloLectura();
    ColocarBoton();
}

TZorDBMemo::~TZorDBMemo() {
    // The handlers go before the source, so that detaching cannot call into a memo being
    // destroyed.
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnActiveChange = nullptr;
    link_.SetDataSource(nullptr);
    // The button belongs to the memo's parent, so Qt does not delete it with the memo. If the
    // parent deleted it first, the QPointer is null and this does nothing.
    delete button_.data();
}

void TZorDBMemo::SetDataField(const std::string& name) {
    // Must run while the link still names the old field: it drops a limit that came from that
    // field's size, so that DataChange can take the new one's.
    AjustarMaxLength();
    link_.SetFieldName(name);
    CompletarDescs(labelCaptions_);
    if (link_.Active() && link_.GetDataSet() != nullptr)
        LeerOpcionesDiccionario(labelCaptions_, *link_.GetDataSet(), name);
    AplicarNombreCampo();
}

void TZorDBMemo::SetLabelCaptions(const StringList& captions) {
    labelCaptions_ = captions;
    ActualizarEtiquetas();
}

void TZorDBMemo::SetReadOnly(bool value) {
    readOnly_ = value;
    AplicarSoloLectura();
}

void TZorDBMemo::SetDirectInput(bool value) {
    directInput_ = value;
    AplicarSoloLectura();
}

void TZorDBMemo::AplicarSoloLectura() {
    link_.SetReadOnly(ReadOnly());
    // Outside edit mode the widget itself refuses text. The editing keys call link_.Edit() first,
    // and the change of editing state runs this method again, which lifts the refusal.
    setReadOnly(ReadOnly() || !link_.Editing());
    // The caret still moves, so that typing lands where the user put it.
    if (isReadOnly()) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (button_ != nullptr) button_->setEnabled(BotonHabilitado());
}

void TZorDBMemo::SetAutoDisplay(bool value) {
    if (value == autoDisplay_) return;
    autoDisplay_ = value;
    if (value) LoadMemo();
}

void TZorDBMemo::AjustarMaxLength() {
    DataSet* dataSet = link_.GetDataSet();
    if (maxLength_ <= 0 || dataSet == nullptr) return;
    Field* field = dataSet->FindField(GetDataField());
    // A limit equal to the field's size is taken for one that DataChange copied. With a size of
    // 40, a limit of 40 returns to 0, while one of 60 was set by the program and stays.
    if (field != nullptr && field->DataType() == FieldType::String && field->Size == maxLength_) maxLength_ = 0;
}

void TZorDBMemo::ActiveChange() {
    AjustarMaxLength();
    CompletarDescs(labelCaptions_);
    if (link_.Active() && link_.GetDataSet() != nullptr)
        LeerOpcionesDiccionario(labelCaptions_, *link_.GetDataSet(), GetDataField());
    AplicarNombreCampo();
}

void TZorDBMemo::AplicarNombreCampo() {
    // Without a field the plain field name serves as caption.
    const std::string caption = GetField() != nullptr ? GetField()->DisplayName() : GetDataField();
    if (labelCaptions_.Values(kFieldNameCaption) == caption) return;
    labelCaptions_.SetValue(kFieldNameCaption, caption);
    ActualizarEtiquetas();
}

// --- display and update -------------------------------------------------------

void TZorDBMemo::Show(const QString& text) {
    // Setting the same text again would lose the caret, the selection and the undo history.
    if (toPlainText() == text) return;
    showing_ = true;
    setPlainText(text);
    showing_ = false;
}

void TZorDBMemo::DataChange() {
    Field* field = GetField();
    if (field == nullptr) {
        Show({});
        loaded_ = false;
        maxLength_ = 0;
        return;
    }
    if (IsBlob(field)) {
        // A blob is read again with AutoDisplay on, or while an already loaded one is being
        // edited. The flag is cleared first because LoadMemo returns at once when it is set.
        if (autoDisplay_ || (link_.Editing() && loaded_)) {
            loaded_ = false;
            LoadMemo();
        } else {
            Show(QStringLiteral("(%1)").arg(QString::fromStdString(field->DisplayName())));
            loaded_ = false;
        }
    } else {
        Show(QString::fromStdString(hasFocus() && link_.CanModify() ? field->Text() : field->DisplayText()));
        loaded_ = true;
    }
    // Only an unset limit takes the field's size; one given through SetMaxLength is kept.
    if (field->DataType() == FieldType::String && maxLength_ == 0) maxLength_ = field->Size;
    ActualizarEtiquetas();
}

void TZorDBMemo::LoadMemo() {
    Field* field = GetField();
    if (loaded_ || !IsBlob(field)) return;
    try {
        Show(QString::fromStdString(field->AsString()));
        loaded_ = true;
    } catch (...) {
        // The reason of the failure is shown in place of the text. As loaded_ stays false, a later
        // call tries the read again.
        Show(QStringLiteral("(%1)").arg(
            QString::fromStdString(widgets::DescribeException(std::current_exception()).message)));
    }
}

void TZorDBMemo::UpdateData() {
    // Without this test the "(name)" or error text would replace the blob's content.
    if (!loaded_ || !link_.CanModify()) return;
    GetField()->SetAsString(toPlainText().toStdString());
    ActualizarEtiquetas();
}

void TZorDBMemo::EditingDone() {
    // A record in edit mode gets the memo's text; in any other state the link is reset instead.
    if (link_.CanModify() && link_.Editing())
        link_.UpdateRecord();
    else
        link_.Reset();
}

// The member hides the free function of the same name, so the zor:: is needed to reach it.
void TZorDBMemo::GrabarRegistro() { zor::GrabarRegistro(GetField(), this, {.delayDelCampo = false, .soloEditando = false}); }

// --- focus ----------------------------------------------------------------------

void TZorDBMemo::focusInEvent(QFocusEvent* event) {
    // Coming back from a popup menu or another window is not a new entry: the lookup answer is
    // kept and only Qt handles the event.
    if (entered_) return QPlainTextEdit::focusInEvent(event);
    entered_ = true;
    // -1 means not asked yet: CalcButtonVisible then asks the services once and keeps 0 or 1 until
    // the memo is left.
    ojear_ = -1;
    Guarded([this] { ActualizarBoton(); });
    QPlainTextEdit::focusInEvent(event);
    Guarded([this] {
        auto* text = dynamic_cast<TZorTextProps*>(GetField());
        if (text != nullptr) helpContext_ = text->HelpContext;
        if (GetField() != nullptr && soloLecturaPrincipal_) SetReadOnly(true);
    });
}

void TZorDBMemo::focusOutEvent(QFocusEvent* event) {
    // entered_ stays set and EditingDone does not run, so opening a context menu does not write
    // the field.
    if (!Leaves(event->reason())) return QPlainTextEdit::focusOutEvent(event);
    entered_ = false;
    ojear_ = 0;
    Guarded([this] { ActualizarBoton(); });
    QPlainTextEdit::focusOutEvent(event);
    Guarded([this] { EditingDone(); });
}

// --- keys -----------------------------------------------------------------------

void TZorDBMemo::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    Guarded([&] { handled = KeyDown(*event) || KeyPress(*event); });
    if (!handled) QPlainTextEdit::keyPressEvent(event);
}

bool TZorDBMemo::KeyDown(QKeyEvent& event) {
    Field* field = GetField();
    if (field == nullptr) return false;
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const int length = static_cast<int>(toPlainText().size());
    const QTextCursor cursor = textCursor();
    // selectedText() holds one character for a line break, as toPlainText() does, so its size can
    // be compared with length.
    const int selected = static_cast<int>(cursor.selectedText().size());
    switch (event.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool siguiente = event.key() == Qt::Key_PageDown;
        // With Ctrl the page changes, without it the record does. The key is consumed even when
        // there is no record to move to, so it never scrolls the text.
        if (ctrl) {
            CambiarPagina(this, siguiente);
        } else if (MoverRegistro(link_.GetDataSet(), siguiente)) {
            selectAll();
            setFocus();
        }
        return true;
    }
    case Qt::Key_Escape:
        // While the dataset is being edited Escape resets the link; otherwise it closes the window
        // around the memo, unless the memo is that window.
        if (IsEditing(link_.GetDataSet())) {
            link_.Reset();
            selectAll();
        } else if (window() != this) {
            window()->close();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With WantReturns or a modifier the key goes on to KeyPress, which loads a blob not yet
        // loaded or opens the record for the line break.
        if (event.modifiers() != Qt::NoModifier || WantReturns) return false;
        NavegarIntro(this);
        return true;
    case Qt::Key_Right:
        // Leaves only from the end or with everything selected: in a text of 5 characters the
        // caret at 5 leaves, at 3 it moves on inside. In an empty memo both arrows leave.
        return (cursor.position() == length || selected >= length) && NavegarDerecha(this);
    case Qt::Key_Left:
        return (selected == length || cursor.position() == 0) && NavegarIzquierda(this);
    case Qt::Key_F2:
        // The first press goes to the end, a second one there selects everything.
        if (cursor.position() < length)
            moveCursor(QTextCursor::End);
        else
            selectAll();
        return true;
    case Qt::Key_Backspace:
    // Edit mode has to come before Qt removes anything, as the widget is read-only until then; a
    // refusal drops the key.
    case Qt::Key_Delete: return !(CampoEditable(field) && link_.Edit());
    default: return false;
    }
}

// Characters pass only into a loaded memo whose field takes them; Enter in
// a memo still showing "(name)" loads the blob instead.
bool TZorDBMemo::KeyPress(QKeyEvent& event) {
    const QString text = event.text();
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (enter) {
        if (!loaded_) {
            LoadMemo();
            return true;
        }
        return !link_.Edit();
    }
    // Arrow keys and Ctrl+C match none of these, so they reach Qt without putting the record into
    // edit mode.
    const bool edits = event.key() == Qt::Key_Tab || event.matches(QKeySequence::Paste) ||
                       event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo) ||
                       (event.key() == Qt::Key_Insert && event.modifiers().testFlag(Qt::ShiftModifier)) ||
                       (!text.isEmpty() && text[0].unicode() >= 32 && !event.modifiers().testFlag(Qt::ControlModifier));
    if (!edits) return false;
    // Taken as UCS-4, so that a character made of two UTF-16 units is tested whole and not by its
    // first half.
    const char32_t character = text.isEmpty() ? U'\0' : text.toUcs4().value(0);
    const bool typed = character >= 32;
    if (!loaded_ || (typed && !CampoAceptaTecla(GetField(), character))) return true;
    // With a limit of 40 and 40 characters present a typed one is dropped, unless a selection is
    // there for it to replace.
    if (typed && maxLength_ > 0 && toPlainText().size() >= maxLength_ && !textCursor().hasSelection()) return true;
    return !link_.Edit();
}

// --- lookup button --------------------------------------------------------------

bool TZorDBMemo::CalcButtonVisible() {
    widgets::IMainServices* services = widgets::MainServices();
    if (ojear_ < 0 && services != nullptr) ojear_ = services->PuedeOjear(this, GetField()) ? 1 : 0;
    // Only a positive answer shows the button; without services ojear_ stays at -1 on entry and it
    // remains hidden.
    return !isHidden() && (hasFocus() || !ButtonOnlyWhenFocused) && ojear_ > 0;
}

void TZorDBMemo::ActualizarBoton() {
    if (button_ != nullptr) button_->setVisible(CalcButtonVisible());
}

bool TZorDBMemo::BotonHabilitado() const { return !ReadOnly() && isEnabled(); }

void TZorDBMemo::ColocarBoton() {
    if (parentWidget() == nullptr) return;
    if (button_ == nullptr) {
        button_ = new QToolButton(parentWidget());
        button_->setText(QStringLiteral("..."));
        // Taking the focus would send the memo through focusOutEvent, which hides the button and
        // writes the field before the click is dealt with.
        button_->setFocusPolicy(Qt::NoFocus);
        connect(button_, &QToolButton::clicked, this, Guard([this] { ButtonClick(); }));
    } else if (button_->parentWidget() != parentWidget()) {
        // setParent() hides the button; ActualizarBoton at the end shows it again when it is due.
        button_->setParent(parentWidget());
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // For a memo at x 100 and 200 wide the button stands at 300, or at 77 in a right-to-left
    // layout.
    button_->setGeometry(rightToLeft ? x() - kButtonWidth : x() + width(), y(), kButtonWidth, height());
    button_->setEnabled(BotonHabilitado());
    ActualizarBoton();
}

void TZorDBMemo::ButtonClick() {
    if (ReadOnly()) return;
    if (OnButtonClick)
        OnButtonClick(*this);
    else
        EnviarFicha(false);
}

void TZorDBMemo::EnviarFicha(bool filtrar) {
    if (widgets::IMainServices* services = widgets::MainServices()) services->Ficha(this, filtrar);
}

// --- Qt events ------------------------------------------------------------------

void TZorDBMemo::moveEvent(QMoveEvent* event) {
    QPlainTextEdit::moveEvent(event);
    Guarded([this] {
        ColocarBoton();
        ActualizarEtiquetas();
    });
}

void TZorDBMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    Guarded([this] { ColocarBoton(); });
}

void TZorDBMemo::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    Guarded([this] { ColocarBoton(); });
}

void TZorDBMemo::insertFromMimeData(const QMimeData* source) {
    bool accepted = false;
    // Dropped text and a paste from the context menu do not come through KeyPress, so loading and
    // edit mode are checked here too.
    Guarded([&] { accepted = loaded_ && link_.Edit(); });
    if (accepted) QPlainTextEdit::insertFromMimeData(source);
}

void TZorDBMemo::hideEvent(QHideEvent* event) {
    QPlainTextEdit::hideEvent(event);
    // A sibling does not disappear with the memo, so it has to be hidden by hand.
    Guarded([this] { ActualizarBoton(); });
}

void TZorDBMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LayoutDirectionChange)
        Guarded([this] { ColocarBoton(); });
    else if (event->type() == QEvent::EnabledChange && button_ != nullptr)
        button_->setEnabled(BotonHabilitado());
}

}  // namespace zor

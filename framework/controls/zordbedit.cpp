/*
 * Keeps a line edit and one field of a record in step, and turns keys and focus changes into
 * record operations. DBEditLine offers a key to EditKeyDown, then to EditKeyPress, and gives
 * QLineEdit what both let through; EditChange then marks the link modified. On leaving,
 * EditingDone must run before EditExit: the first hands the text to the field and keeps a refusal
 * in pendingError_, the second raises it or posts the record. The flag showing_ tells the field's
 * value being displayed from a change to be written. Link notices refresh text, hints, captions
 * and colours.
 */
#include "framework/controls/zordbedit.h"

#include <algorithm>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "database/zordbdic.h"
#include "database/zoribfieldprops.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/controlkeys.h"
#include "framework/controls/editmask.h"
#include "framework/controls/postrule.h"
#include "framework/controls/unitzordlgsimpletextbox.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/mainservices.h"
#include "platform/widgets/modal.h"

namespace zor {

using widgets::Guard;
using widgets::Guarded;
using widgets::TColor;

namespace {

constexpr int kHintMilliseconds = 10000;
constexpr int kDefaultHeight = 20;
// QLineEdit's own default for maxLength. MaxLength and SetMaxLength translate between it and 0.
constexpr int kQtNoLimit = 32767;
const std::string kFieldNameCaption = "FieldName";

}  // namespace

bool CampoEditable(const Field* field) { return field != nullptr && field->Kind == FieldKind::Data; }

bool CampoAceptaTecla(const Field* field, char32_t character) {
    return CampoEditable(field) && field->IsValidChar(character);
}

// The inner line edit: its keys and focus changes go to the control first.
class DBEditLine : public QLineEdit {
public:
    DBEditLine(TZorDBEdit& owner) : QLineEdit(&owner), owner_(owner) {}

protected:
    // EditKeyPress alters only the copy in text, while QLineEdit reads the event's own text. A
    // replaced character therefore travels in a new event; an unchanged one keeps the original
    // event.
    void keyPressEvent(QKeyEvent* event) override {
        Guarded([&] {
            if (owner_.EditKeyDown(*event)) return;
            QString text = event->text();
            if (!owner_.EditKeyPress(*event, text)) return;
            if (text == event->text()) return QLineEdit::keyPressEvent(event);
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                               static_cast<ushort>(event->count()));
            QLineEdit::keyPressEvent(&replaced);
        });
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // Focus coming back from a popup or another window finds the flag still set. Running
        // EditEnter again would reset the link and could lose text being typed.
        if (entered_) return;
        entered_ = true;
        Guarded([&] { owner_.EditEnter(); });
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // A popup menu or another window taking the focus is no leaving.
        if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
        entered_ = false;
        // Two guards, so that an exception out of EditingDone, say from an OnEditingDone handler,
        // does not keep EditExit from running.
        Guarded([&] { owner_.EditingDone(); });
        Guarded([&] { owner_.EditExit(); });
    }

private:
    TZorDBEdit& owner_;
    bool entered_ = false;
};

TZorDBEdit::TZorDBEdit(QWidget* parent) : QWidget(parent), edit_(new DBEditLine(*this)), button_(new QToolButton(this)) {
    link_.VisualControl = true;
    link_.OnDataChange = Guard([this] { DataChange(); });
    // Raises to the one who asked for the record's values.
    link_.OnUpdateData = [this](FieldDataLink&) { UpdateData(); };
    link_.OnActiveChange = Guard([this] { ActiveChange(); });
    link_.OnLayoutChanged = Guard([this] { LayoutChange(); });
    link_.OnFocusControl = Guard([this] { SetFocusVisible(this); });
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control lands in the inner edit, whose focus events drive EditEnter and
    // EditExit.
    setFocusProxy(edit_);
    button_->setText(QStringLiteral("..."));
    // A click on the button must not take the focus from the edit: that would count as leaving and
    // post the record.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->hide();
    QObject::connect(button_, &QToolButton::clicked, this, Guard([this] { ButtonClick(); }));
    QObject::connect(edit_, &QLineEdit::textChanged, this, Guard([this] { EditChange(); }));
    resize(120, kDefaultHeight);
    // Asked once, at construction. The answer is applied at EditEnter, so the edit becomes
    // read-only when the user first enters it with a field assigned.
    if (widgets::IMainServices* services = widgets::MainServices())
        soloLecturaPrincipal_ = services->SoloLectura() < 0;
}

TZorDBEdit::~TZorDBEdit() {
    // No notice may reach a half-destroyed control.
    link_.OnDataChange = nullptr;
    link_.OnActiveChange = nullptr;
    link_.OnLayoutChanged = nullptr;
    link_.SetDataSource(nullptr);
    // Gone before the rest of the control, so that losing the focus on the
    // way out tells nobody.
    delete edit_;
}

QLineEdit* TZorDBEdit::Edit() const { return edit_; }

std::string TZorDBEdit::Text() const { return edit_->text().toStdString(); }

// showing_ stays false here, so EditChange treats the text as the user's and puts the record into
// edit mode. To display a value without that, use ShowText.
void TZorDBEdit::SetText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

void TZorDBEdit::ShowText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (edit_->text() == shown) return;
    // setText emits textChanged before it returns, so the flag covers exactly the EditChange call
    // caused by this text.
    showing_ = true;
    edit_->setText(shown);
    showing_ = false;
}

// The 0 matters to DataChange, which takes over the field's size only while no limit is set.
int TZorDBEdit::MaxLength() const { return edit_->maxLength() == kQtNoLimit ? 0 : edit_->maxLength(); }

void TZorDBEdit::SetMaxLength(int value) { edit_->setMaxLength(value <= 0 ? kQtNoLimit : value); }

void TZorDBEdit::SetEditMask(const std::string& mask) {
    if (mask == editMask_) return;
    editMask_ = mask;
    edit_->setInputMask(EditMaskToInputMask(mask));
}

std::string TZorDBEdit::GetTextoActivo() const { return link_.Active() ? Text() : std::string(); }

// --- binding ---------------------------------------------------------------

void TZorDBEdit::SetDataSource(DataSource* source) { link_.SetDataSource(source); }

void TZorDBEdit::SetDataField(const std::string& name) {
    // Must come before SetFieldName: it looks up the old field to decide whether the present limit
    // was that field's size.
    AjustarMaxLength();
    link_.SetFieldName(name);
    DataSet* dataSet = link_.GetDataSet();
    // While the controls are disabled only the name is taken; ActiveChange runs the same three
    // steps when the link's active state changes.
    if (dataSet == nullptr || dataSet->ControlsDisabled()) return;
    CompletarDescs();
    LeerOpcionesDiccionario();
    AplicarAyudaCampo();
}

void TZorDBEdit::SetReadOnly(bool value) {
    // Set before the early return, so the inner edit follows even when the link already has this
    // value.
    edit_->setReadOnly(value);
    if (value == link_.ReadOnly()) return;
    link_.SetReadOnly(value);
    ActualizarColor();
}

// A limit equal to a string field's size counts as copied from the field and is dropped, which
// lets DataChange take the next field's size. With a field of size 30, a limit of 30 becomes 0 and
// a limit of 10 stays.
void TZorDBEdit::AjustarMaxLength() {
    DataSet* dataSet = link_.GetDataSet();
    if (MaxLength() <= 0 || dataSet == nullptr) return;
    Field* field = dataSet->FindField(GetDataField());
    if (field != nullptr && field->DataType() == FieldType::String && field->Size == MaxLength()) SetMaxLength(0);
}

void TZorDBEdit::ActiveChange() {
    AjustarMaxLength();
    CompletarDescs();
    LeerOpcionesDiccionario();
    AplicarAyudaCampo();
    ActualizarColor();
    // Comes after AplicarAyudaCampo, so the field's own help wins: with a hint present, neither
    // the dictionary's warning nor its highlight is read.
    if (!toolTip().isEmpty() || !link_.Active()) return;
    auto* fb = dynamic_cast<FbDataSet*>(link_.GetDataSet());
    auto* dic = fb == nullptr ? nullptr : dynamic_cast<TDicInterno*>(fb->DicInterno());
    if (dic == nullptr || !dic->HayAdvertencias()) return;
    TCampo* campo = dic->FindCampo(GetDataField());
    if (campo == nullptr) return;
    if (!campo->Advertencia.empty()) setToolTip(QString::fromStdString(campo->Advertencia));
    // The colour follows at the next ActualizarColor.
    highlighted_ = campo->Resaltado;
}

void TZorDBEdit::LayoutChange() {
    AplicarAyudaCampo();
    ActualizarEtiquetas();
    ActualizarColor();
}

// --- captions for the labels ----------------------------------------------

void TZorDBEdit::SetLabelCaptions(const StringList& captions) {
    labelCaptions_ = captions;
    ActualizarEtiquetas();
}

void TZorDBEdit::SetLabelCaption(const std::string& name, const std::string& value) {
    labelCaptions_.SetValue(name, value);
    ActualizarEtiquetas();
}

void TZorDBEdit::CompletarDescs() { zor::CompletarDescs(labelCaptions_); }

void TZorDBEdit::LeerOpcionesDiccionario() {
    if (link_.Active() && link_.GetDataSet() != nullptr)
        zor::LeerOpcionesDiccionario(labelCaptions_, *link_.GetDataSet(), GetDataField());
}

void TZorDBEdit::AplicarAyudaCampo() {
    // Without a field the field's name serves as the caption; with one, its display name does.
    std::string caption = GetDataField();
    if (Field* field = GetField()) {
        // Help context and help text exist only on field classes that carry these interfaces. For
        // other fields the earlier values stay.
        if (auto* text = dynamic_cast<TZorTextProps*>(field)) helpContext_ = text->HelpContext;
        auto* help = dynamic_cast<TZorFieldHelp*>(field);
        if (help != nullptr && !help->Ayuda.empty()) setToolTip(QString::fromStdString(help->Ayuda));
        caption = field->DisplayName();
    }
    // Compared first because SetLabelCaption refreshes the bound labels.
    if (labelCaptions_.Values(kFieldNameCaption) != caption) SetLabelCaption(kFieldNameCaption, caption);
}

void TZorDBEdit::ActualizarEtiquetas() { labels_.ActualizarTodas(); }

// --- display and update ------------------------------------------------------

void TZorDBEdit::DataChange() {
    Field* field = GetField();
    if (field == nullptr) {
        if (!CustomEditMask) SetEditMask({});
        ShowText({});
        SetMaxLength(0);
        return;
    }
    // The mask goes in before the text, since QLineEdit fits a text to the mask in force when it
    // is set.
    if (!CustomEditMask) SetEditMask(field->EditMask);
    switch (field->FieldAlignment) {
    case Alignment::Left: edit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    case Alignment::Right: edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
    case Alignment::Center: edit_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); break;
    }
    // A focused edit that may be modified shows the field's editing text and keeps caret and
    // selection; otherwise the formatted display text is shown.
    if (edit_->hasFocus() && link_.CanModify()) {
        const int start = edit_->selectionStart() >= 0 ? edit_->selectionStart() : edit_->cursorPosition();
        const int length = static_cast<int>(edit_->selectedText().size());
        ShowText(field->Text());
        const int textLength = static_cast<int>(edit_->text().size());
        // Keeps the old selection within the new text. A selection of 4 from position 5, with a
        // new text of 6 characters, becomes 1 character from 5; a caret at 8 goes to 6.
        const int begin = std::min(start, textLength);
        if (length > 0)
            edit_->setSelection(begin, std::min(length, textLength - begin));
        else
            edit_->setCursorPosition(begin);
    } else {
        ShowText(field->DisplayText());
    }
    // A limit already set, such as one given by the form, is kept. Without a field the limit goes
    // back to 0, so the next string field can set its size.
    if (field->DataType() == FieldType::String && MaxLength() == 0) SetMaxLength(field->Size);
    ActualizarEtiquetas();
}

void TZorDBEdit::UpdateData() {
    // A text the field refuses raises here and passes through the link to whoever asked; when the
    // user leaves the edit, that is EditingDone, which keeps the message.
    GetField()->SetText(Text());
    ActualizarEtiquetas();
}

// Any change but the field's own value shown marks the link modified. A
// change that did not come through the keys (the context menu, a drop, a
// program) puts the record into edit mode here, keeping the new text.
void TZorDBEdit::EditChange() {
    if (!showing_ && GetField() != nullptr && !link_.Editing()) {
        // Text and caret are saved because entering edit mode shows the field's value again and
        // would overwrite both.
        const std::string changed = Text();
        const int caret = edit_->cursorPosition();
        // When edit mode is refused, Reset shows the field again and the change is dropped.
        if (!link_.Edit()) return link_.Reset();
        // Put back under showing_, so that the nested EditChange neither asks for edit mode nor
        // marks the link; that happens once, below.
        ShowText(changed);
        // setText leaves the caret at the end, which would disturb typing in the middle.
        edit_->setCursorPosition(caret);
    }
    if (!showing_) link_.SetModified();
    if (OnChange) OnChange(*this);
}

void TZorDBEdit::EditingDone() {
    // Runs before the text goes to the field, so a handler can still change it.
    if (OnEditingDone) OnEditingDone(*this);
    pendingError_.clear();
    try {
        link_.UpdateRecord();
        if (Field* field = GetField()) {
            ShowText(field->DisplayText());
            link_.Reset();
        }
    } catch (...) {
        // Kept instead of raised, because EditExit follows and decides what happens to the record.
        // The refused text stays in the edit, as the lines that show the field's value were
        // skipped.
        pendingError_ = widgets::DescribeException(std::current_exception()).message;
    }
}

// --- focus ------------------------------------------------------------------

void TZorDBEdit::EditEnter() {
    if (OnEnter) OnEnter(*this);
    MostrarEnScrollBox(this);
    // Cut, paste and delete reach the control as keys, which put the link
    // into edit mode themselves: entering only shows the field again. Not
    // when the focus comes back for a refused text: that stays to be mended.
    const bool corregir = RecuperaTextoRechazado(this) && link_.Editing();
    if (!corregir) link_.Reset();
    if (GetField() == nullptr) return;
    // Has CalcButtonVisible ask the main window again at each entry; in between, the answer is
    // kept.
    ojear_ = -1;
    CalcButtonVisible();
    if (soloLecturaPrincipal_) SetReadOnly(true);
    update();
}

void TZorDBEdit::EditExit() {
    if (link_.Active() && link_.Editing()) {
        // A refused text must stop the post: the field does not hold what the user typed. Both
        // throws in this block also skip OnExit and leave the lookup button as it is.
        if (!pendingError_.empty()) {
            TrasTextoRechazado(link_.GetDataSet(), this);
            throw Exception(pendingError_);
        }
        try {
            GrabarRegistro();
        } catch (...) {
            TrasFalloAlGrabar(link_.GetDataSet(), this, true);
            throw;
        }
    }
    if (OnExit) OnExit(*this);
    // 0 rather than -1, so the button is hidden without asking the main window.
    ojear_ = 0;
    CalcButtonVisible();
}

void TZorDBEdit::GrabarRegistro() {
    if (!link_.Active()) return;
    zor::GrabarRegistro(GetField(), this);
}

// --- keys -------------------------------------------------------------------

void TZorDBEdit::MoverRegistro(bool siguiente) {
    // Text and focus are touched only after a move that took place.
    if (!zor::MoverRegistro(link_.GetDataSet(), siguiente)) return;
    edit_->selectAll();
    edit_->setFocus();
}

bool TZorDBEdit::EditKeyDown(QKeyEvent& event) {
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    // Taken before any key is handled, as the arrow and F2 cases decide by the text, selection and
    // caret the user sees.
    const int length = static_cast<int>(edit_->text().size());
    const int selected = static_cast<int>(edit_->selectedText().size());
    const int caret = edit_->cursorPosition();
    switch (event.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool siguiente = event.key() == Qt::Key_PageDown;
        ctrl ? CambiarPagina(this, siguiente) : MoverRegistro(siguiente);
        return true;
    }
    case Qt::Key_Down: NavegarAbajo(this); return true;
    case Qt::Key_Up: NavegarArriba(this); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When Enter does not move on to another control, no focus change will post the record, so
        // it is posted here.
        if (!NavegarIntro(this)) GrabarRegistro();
        return true;
    case Qt::Key_Escape:
        // Escape does one thing at a time: an edit under way is cancelled and the window stays
        // open; the window closes only when there is no edit. A control that is its own window is
        // not closed.
        if (IsEditing(link_.GetDataSet()))
            link_.GetDataSet()->Cancel();
        else if (window() != this)
            window()->close();
        link_.Reset();
        edit_->selectAll();
        return true;
    case Qt::Key_Right:
        // In "ABC" the key leaves the edit with the caret at 3 or with all three characters
        // selected; at 2 it moves the caret. If there is nowhere to go, false hands the key back
        // to the line edit.
        return (caret == length || selected >= length) && NavegarDerecha(this);
    case Qt::Key_Left:
        return (selected == length || caret == 0) && NavegarIzquierda(this);
    case Qt::Key_F2:
        if (caret < length)
            edit_->end(false);
        else
            edit_->selectAll();
        return true;
    default: return false;
    }
}

bool TZorDBEdit::EditKeyPress(QKeyEvent& event, QString& text) {
    // These keys change the text without typing a character, so they need edit mode too but skip
    // the character test.
    const bool editKey = event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace ||
                         (event.key() == Qt::Key_Insert && event.modifiers().testFlag(Qt::ShiftModifier)) ||
                         event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut);
    // The bound of 32 keeps control characters out: Backspace carries character 8 and counts as an
    // edit key, not as typed text.
    const bool typed = !text.isEmpty() && text[0].unicode() >= 32 && !event.modifiers().testFlag(Qt::ControlModifier);
    if (typed) {
        // Converted to UCS-4 so that a character stored as a surrogate pair is tested whole.
        const char32_t character = text.toUcs4().value(0);
        Field* field = GetField();
        if (field != nullptr && !field->IsValidChar(character)) {
            // In a field that refuses the point, typing 1.5 gives 1,5. Other refused characters
            // drop the key before the record enters edit mode.
            if (character != U'.') return false;
            text = QStringLiteral(",");
        }
    }
    // The record enters edit mode before the text changes: entering it
    // shows the field's value again.
    if ((typed || editKey) && !link_.Edit()) return false;
    return true;
}

// --- long texts ---------------------------------------------------------------

void TZorDBEdit::EditarTextoLargo() {
    Field* field = GetField();
    if (field == nullptr) return;
    const bool isString = field->DataType() == FieldType::String;
    if (!isString && field->DataType() != FieldType::Memo && field->DataType() != FieldType::Blob) return;
    const QPoint at = edit_->mapToGlobal(QPoint(0, 0));
    // A string field starts from the edit's text, which may hold typing the field has not received
    // yet. A memo or blob is read from the field itself, as the edit shows only its display text.
    std::string text = isString ? Text() : field->AsString();
    int caret = isString ? edit_->cursorPosition() : 0;
    const std::string original = text;
    const int result = ZorSimpleTextBox(at.x(), at.y(), text, edit_->isReadOnly(), caret, isString ? field->Size : 0);
    // Closing without OK, or with the same text, must not put the record into edit mode.
    if (result != widgets::mrOk || text == original) return;
    DataSet* dataSet = field->GetDataSet();
    if (!IsEditing(dataSet)) dataSet->Edit();
    if (isString) {
        // The field takes it through the link's update, as typed text.
        SetText(text);
        edit_->setCursorPosition(caret);
    } else if (text.empty()) {
        // An emptied memo or blob is cleared, not given an empty string.
        field->Clear();
    } else {
        field->SetAsString(text);
    }
}

// --- lookup button ------------------------------------------------------------

void TZorDBEdit::CalcButtonVisible() {
    widgets::IMainServices* services = widgets::MainServices();
    // Without a main window the value stays at -1, which counts as no lookup below.
    if (ojear_ < 0 && services != nullptr) {
        ojear_ = services->PuedeOjear(this, GetField()) ? 1 : 0;
        auto* text = dynamic_cast<TZorTextProps*>(GetField());
        if (ojear_ > 0 && text != nullptr)
            button_->setText(text->OjearMultiSelDelim.empty() ? QStringLiteral("...") : QStringLiteral(":::"));
    }
    // isHidden tells only whether the widget itself was hidden. isVisible would also be false
    // while a parent is not yet shown, and the button would be missed.
    const bool visible = !isHidden() && ojear_ > 0;
    if (visible == !button_->isHidden()) return;
    button_->setVisible(visible);
    ColocarControles();
}

void TZorDBEdit::ButtonClick() {
    if (OnButtonClick)
        OnButtonClick(*this);
    else
        EnviarFicha(false);
}

void TZorDBEdit::EnviarFicha(bool filtrar) {
    if (widgets::IMainServices* services = widgets::MainServices()) services->Ficha(this, filtrar);
}

void TZorDBEdit::ColocarControles() {
    // A visible button is a square as high as the control. At 120 by 20 the edit gets 100 and the
    // button starts at x = 100; with the button hidden the edit takes all 120.
    const int buttonWidth = button_->isHidden() ? 0 : height();
    edit_->setGeometry(0, 0, width() - buttonWidth, height());
    button_->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

// --- colours ----------------------------------------------------------------

void TZorDBEdit::SetColor(TColor color) {
    color_ = color;
    // A colour set from outside is remembered as the one to return to; those set by
    // ActualizarColor are not.
    if (saveColour_) normalColour_ = color;
    AplicarColor();
}

void TZorDBEdit::AplicarColor() {
    QPalette palette = edit_->palette();
    const QColor shown = widgets::TColorToQColor(color_, palette);
    // A colour that converts to no valid QColor takes the application's base colour, so that the
    // previous one does not linger in the palette.
    palette.setColor(QPalette::Base, shown.isValid() ? shown : QApplication::palette(edit_).color(QPalette::Base));
    edit_->setPalette(palette);
}

void TZorDBEdit::SetReadOnlyColor(TColor color) {
    readOnlyColor_ = color;
    ActualizarColor();
}

void TZorDBEdit::SetHighlightColor(TColor color) {
    highlightColor_ = color;
    ActualizarColor();
}

void TZorDBEdit::SetHighlighted(bool value) {
    highlighted_ = value;
    ActualizarColor();
}

void TZorDBEdit::ActualizarColor() {
    if (readOnlyColor_ == widgets::clDefault) return;
    const bool readOnly = link_.ReadOnly() || (GetField() != nullptr && GetField()->ReadOnly);
    // While this is off, SetColor leaves normalColour_ alone. A white edit that turns read-only
    // takes readOnlyColor_ and, once writable again, finds white still stored in normalColour_.
    saveColour_ = false;
    if (highlighted_ && color_ != highlightColor_)
        SetColor(highlightColor_);
    else if (readOnly && color_ != readOnlyColor_)
        SetColor(readOnlyColor_);
    else if (!readOnly && !highlighted_ && color_ != normalColour_)
        SetColor(normalColour_);
    saveColour_ = true;
}

// --- Qt events ----------------------------------------------------------------

bool TZorDBEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Shown here to set how long the hint stays, 10 seconds. Returning true keeps QWidget from
        // handling the same event again.
        QToolTip::showText(help->globalPos(), toolTip(), this, QRect(), kHintMilliseconds);
        return true;
    }
    return QWidget::event(event);
}

void TZorDBEdit::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Guarded([this] { ActualizarEtiquetas(); });
}

void TZorDBEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No Qt layout manages the two children, so a new size means placing them again.
    ColocarControles();
}

}  // namespace zor

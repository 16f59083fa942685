/*
 * Shows a dataset field as a check state and writes clicks back to it. The link's change notice
 * runs ActualizarEstado, which works out the state from the field and refreshes caption and font.
 * A click runs nextCheckState and DoOnChange, which put the record into edit mode, have the link
 * call UpdateData for the value, and post the record. Both directions share the two value lists:
 * reading compares the field's text with the entries, writing takes the first entry.
 */
#include "framework/controls/zordbcheckbox.h"

#include "framework/controls/controlkeys.h"
#include "framework/controls/postrule.h"
#include "platform/core/utf8.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

bool Blank(char c) { return c == ' '; }

// Takes an unsigned char so that UTF-8 bytes from 128 up do not compare as negative and get
// trimmed.
bool IsTrimmed(unsigned char c) { return c <= ' '; }

std::string Trim(std::string text) {
    while (!text.empty() && IsTrimmed(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && IsTrimmed(static_cast<unsigned char>(text[first]))) ++first;
    return text.substr(first);
}

}  // namespace

// Case counts here, so GetEstadoCampo folds both sides first. "N" in "S; N" is found at 3:
// backwards there is one blank and then ';', forwards the end, so it is an entry.
bool EnLista(const std::string& value, const std::string& list) {
    const std::size_t at = list.find(value);
    // find places an empty value at 0, so it has to be refused on its own.
    if (value.empty() || at == std::string::npos) return false;
    for (std::size_t i = at; i-- > 0 && list[i] != ';';)
        if (!Blank(list[i])) return false;
    for (std::size_t i = at + value.size(); i < list.size() && list[i] != ';'; ++i)
        if (!Blank(list[i])) return false;
    return true;
}

TZorDBCheckBox::TZorDBCheckBox(QWidget* parent) : QCheckBox(parent) {
    setTristate(true);
    setCheckState(Qt::Unchecked);
    setFocusPolicy(Qt::StrongFocus);
    link_.VisualControl = true;
    link_.OnDataChange = widgets::Guard([this] { ActualizarEstado(); });
    // Raises to the one who asked for the record's values.
    link_.OnUpdateData = [this](FieldDataLink&) { UpdateData(); };
}

TZorDBCheckBox::~TZorDBCheckBox() {
    link_.OnDataChange = nullptr;
    link_.SetDataSource(nullptr);
}

void TZorDBCheckBox::SetDataField(const std::string& name) {
    if (name == link_.FieldName()) return;
    // Compared before SetFieldName, while the link still knows the old field name. A caption that
    // matches none of the four cases is the form's own and stays.
    const std::string caption = text().toStdString();
    if (caption.empty() || caption == objectName().toStdString() || caption == link_.FieldName() ||
        caption == captionFromField_)
        setText(QString::fromStdString(name));
    link_.SetFieldName(name);
    ActualizarAspecto();
}

void TZorDBCheckBox::SetReadOnly(bool value) {
    link_.SetReadOnly(value);
    ActualizarAspecto();
}

void TZorDBCheckBox::SetValueChecked(const std::string& value) {
    if (value == valueChecked_) return;
    valueChecked_ = value;
    ActualizarEstado();
}

void TZorDBCheckBox::SetValueUnchecked(const std::string& value) {
    if (value == valueUnchecked_) return;
    valueUnchecked_ = value;
    ActualizarEstado();
}

void TZorDBCheckBox::SetReadOnlyColor(widgets::TColor color) {
    if (color == readOnlyColor_) return;
    readOnlyColor_ = color;
    ActualizarAspecto();
}

Qt::CheckState TZorDBCheckBox::GetEstadoCampo() const {
    const Field* field = GetField();
    if (field == nullptr) return Qt::Unchecked;
    if (field->IsNull()) return Qt::PartiallyChecked;
    if (field->DataType() == FieldType::Boolean) return field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
    const std::string text = Utf8UpperCase(field->Text());
    // The checked list is asked first, so a value in both lists shows checked.
    if (EnLista(text, Utf8UpperCase(valueChecked_))) return Qt::Checked;
    if (EnLista(text, Utf8UpperCase(valueUnchecked_))) return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

void TZorDBCheckBox::ActualizarEstado() {
    setCheckState(GetEstadoCampo());
    ActualizarAspecto();
}

void TZorDBCheckBox::ActualizarAspecto() {
    if (const Field* field = GetField(); field != nullptr && text().toStdString() == field->FieldName()) {
        if (!field->DisplayName().empty() && field->DisplayName() != field->FieldName())
            setText(QString::fromStdString(field->DisplayName()));
        captionFromField_ = field->DisplayName();
    }
    if (readOnlyColor_ == widgets::clDefault) return;
    const bool readOnly = link_.ReadOnly() || (GetField() != nullptr && GetField()->ReadOnly);
    QFont shown = font();
    shown.setItalic(readOnly);
    setFont(shown);
}

// The first entry of the list, trimmed: a yes/no column takes one value.
void TZorDBCheckBox::UpdateData() {
    Field* field = GetField();
    if (checkState() == Qt::PartiallyChecked) {
        field->Clear();
    } else if (field->DataType() == FieldType::Boolean) {
        field->SetAsBoolean(checkState() == Qt::Checked);
    } else {
        const std::string& list = checkState() == Qt::Checked ? valueChecked_ : valueUnchecked_;
        // Without a ';' find gives npos and substr takes the whole list. "S ;1" gives "S " and,
        // trimmed, "S".
        field->SetText(Trim(list.substr(0, list.find(';'))));
    }
}

// The qualifier is needed: the bare name would find this member instead of the post rule's
// function.
void TZorDBCheckBox::GrabarRegistro() { zor::GrabarRegistro(GetField(), this); }

void TZorDBCheckBox::nextCheckState() {
    // The new state must be in place first: DoOnChange compares it with the field's, and
    // UpdateData reads it.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    widgets::Guarded([this] { DoOnChange(); });
}

void TZorDBCheckBox::DoOnChange() {
    if (checkState() == GetEstadoCampo()) return;
    try {
        // The record's own notices would show the old value meanwhile.
        FieldDataLink::SuspendDataChange suspended(link_);
        if (link_.Edit()) {
            link_.SetModified();
            link_.UpdateRecord();
            GrabarRegistro();
        } else {
            setCheckState(GetEstadoCampo());
        }
    } catch (...) {
        // The suspension ended with the try block, before this handler runs. The rethrow skips
        // OnChange and ends in nextCheckState's guard.
        TrasFalloAlGrabar(link_.GetDataSet(), nullptr);
        throw;
    }
    if (OnChange) OnChange(*this);
}

}  // namespace zor

// The grid's operations on values: the whole dataset to the clipboard, the
// indexes of the fields its columns show, the previous record's value into
// the selected field, and a long text edited in the popup text box.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>

#include "framework/controls/unitzordlgsimpletextbox.h"
#include "framework/grid/gridcelleditors.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/prompter.h"

namespace zor::grid {

namespace {

constexpr const char* kNoRepetirInsertando = "No se puede repetir un dato cuando se está insertando una fila";

// The types a spreadsheet can take as text; Booleans, blobs and memos are
// left out of every line.
bool TipoCopiable(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return true;
    default: return false;
    }
}

// A value holding a TAB, CR or LF (or opening with a double quote) would
// split the pasted rows: it goes between double quotes, its own doubled, as
// spreadsheet programs read tab-separated text.
void AppendValue(std::string& text, const std::string& value) {
    const bool quote = value.find_first_of("\t\r\n") != std::string::npos || (!value.empty() && value[0] == '"');
    if (!quote) {
        text += value;
    } else {
        text += '"';
        for (char character : value) {
            if (character == '"') text += '"';
            text += character;
        }
        text += '"';
    }
    text += '\t';
}

// Back on the record the copy started from, whatever happened.
class PositionKept {
public:
    explicit PositionKept(DataSet& dataSet) : dataSet_(dataSet), mark_(dataSet.GetBookmark()) {
        dataSet_.DisableControls();
    }
    ~PositionKept() {
        try {
            if (dataSet_.BookmarkValid(mark_)) dataSet_.GotoBookmark(mark_);
        } catch (...) {
            // The cursor stays where the failure left it.
        }
        dataSet_.EnableControls();
    }
    PositionKept(const PositionKept&) = delete;
    PositionKept& operator=(const PositionKept&) = delete;

private:
    DataSet& dataSet_;
    Bookmark mark_;
};

}  // namespace

void TZorDBGrid::CopiarAlPortapapeles(const std::vector<int>& indices) {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || dataSet->State() != DataSetState::Browse) return;
    std::vector<Field*> fields;
    if (indices.empty()) {
        for (Field* field : dataSet->FieldList())
            if (field->Visible && TipoCopiable(field->DataType())) fields.push_back(field);
    } else {
        for (int index : indices)
            if (index >= 0 && index < dataSet->FieldCount() && TipoCopiable(dataSet->Fields(index).DataType()))
                fields.push_back(&dataSet->Fields(index));
    }
    std::string text;
    {
        PositionKept position(*dataSet);
        widgets::OverrideCursor hourglass;
        dataSet->First();
        for (const Field* field : fields) AppendValue(text, field->DisplayName());
        text += "\r\n";
        bool sized = false;
        while (!dataSet->Eof()) {
            const std::size_t start = text.size();
            for (const Field* field : fields) AppendValue(text, field->Text());
            text += "\r\n";
            // One buffer for the whole text, sized from the first record
            // (with a margin) by the records known so far.
            if (!sized) {
                sized = true;
                const std::size_t line = text.size() - start;
                text.reserve(text.size() + line * static_cast<std::size_t>(dataSet->RecordCount()) * 5 / 4);
            }
            dataSet->Next();
        }
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::vector<int> TZorDBGrid::GetIndicesCampos(int maximo) const {
    std::vector<int> indices;
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr) return indices;
    if (maximo < 0) {
        for (int index = 0; index < dataSet->FieldCount(); ++index) indices.push_back(index);
        return indices;
    }
    const int columns = static_cast<int>(model_.Columns().size());
    const int count = maximo == 0 || maximo > columns ? columns : maximo;
    const std::vector<Field*>& list = dataSet->FieldList();
    for (int column = 0; column < count; ++column) {
        const Field* field = model_.FieldOfColumn(column);
        if (field == nullptr || !field->Visible || !model_.Columns()[column].Visible || !ColumnShown(column)) continue;
        const auto at = std::find(list.begin(), list.end(), field);
        if (at != list.end()) indices.push_back(static_cast<int>(at - list.begin()));
    }
    return indices;
}

void TZorDBGrid::CopiarAnterior() {
    DataSet* dataSet = GetDataSet();
    Field* field = SelectedField();
    if (readOnly_ || dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() || field == nullptr ||
        field->ReadOnly)
        return;
    // The cell's editor closes first, what was typed going to the field: it
    // would go on showing the value the copy replaces.
    if (QWidget* editor = delegate_->OpenEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    CopiarValorAnterior(*dataSet, *field);
    ShowEditorIfAlways();
}

void TZorDBGrid::CopiarValorAnterior(DataSet& dataSet, Field& field) {
    ControlsDisabledScope disabled(dataSet);
    Variant value;
    if (const auto* firebird = dynamic_cast<const FbDataSet*>(&dataSet)) value = firebird->PreviousValue(field);
    if (VarIsEmpty(value)) {
        if (dataSet.State() == DataSetState::Insert) {
            widgets::CurrentPrompter().MsgError(kNoRepetirInsertando);
            return;
        }
        const Bookmark mark = dataSet.GetBookmark();
        dataSet.Prior();
        if (!dataSet.Bof()) value = field.Value();
        dataSet.GotoBookmark(mark);
        if (VarIsEmpty(value)) return;
    }
    const bool started = !IsEditing(dataSet);
    if (started) dataSet.Edit();
    if (value.IsNull())
        field.Clear();
    else
        field.SetValue(value);
    if (started) dataSet.Post();
}

void TZorDBGrid::EditarTextoLargo() {
    Field* field = SelectedField();
    if (field == nullptr || !currentIndex().isValid()) return;
    const bool isString = field->DataType() == FieldType::String;
    if (!isString && field->DataType() != FieldType::Memo && field->DataType() != FieldType::Blob) return;
    const QPoint at = viewport()->mapToGlobal(visualRect(currentIndex()).topLeft());
    // The cell's text editor, when one is open, holds what is being typed.
    QLineEdit* editor = nullptr;
    if (isString) {
        editor = qobject_cast<QLineEdit*>(delegate_->OpenEditor());
        if (auto* composite = dynamic_cast<TZorCompositeCellEditor*>(delegate_->OpenEditor())) editor = composite->Edit();
    }
    std::string text = editor != nullptr ? editor->text().toStdString() : isString ? field->Text() : field->AsString();
    int caret = editor != nullptr ? editor->cursorPosition() : 0;
    const std::string original = text;
    const bool soloLectura = readOnly_ || field->ReadOnly;
    const int result = ZorSimpleTextBox(at.x(), at.y(), text, soloLectura, caret, isString ? field->Size : 0);
    if (result != widgets::mrOk || text == original || soloLectura) return;
    DataSet* dataSet = field->GetDataSet();
    if (!IsEditing(*dataSet)) dataSet->Edit();
    if (editor != nullptr) {
        editor->setText(QString::fromStdString(text));
        editor->setCursorPosition(caret);
    }
    if (text.empty() && !isString)
        field->Clear();
    else
        field->SetAsString(text);
}

}  // namespace zor::grid

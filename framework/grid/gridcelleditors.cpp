#include "framework/grid/gridcelleditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QResizeEvent>

#include "framework/grid/zordbgrid.h"
#include "platform/core/datetime.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/fieldtype.h"
#include "platform/widgets/guard.h"

namespace zor::grid {

// --- editors -------------------------------------------------------------------------

TZorStringCellEditor::TZorStringCellEditor(TZorDBGrid& grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
    setObjectName("ZorStringEditor");
    setFrame(false);
}

void TZorStringCellEditor::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && !grid_.AceptaTecla(text[0].unicode())) {
        if (text[0] == '.' && grid_.AceptaTecla(U',')) {
            QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), ",");
            QLineEdit::keyPressEvent(&comma);
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TZorButtonCellEditor::TZorButtonCellEditor(TZorDBGrid& grid, QWidget* parent) : QToolButton(parent) {
    setObjectName("ZorButtonEditor");
    setText("...");
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, widgets::Guard([&grid] { grid.DoEditButtonClick(); }));
}

TZorCompositeCellEditor::TZorCompositeCellEditor(TZorDBGrid& grid, QWidget* parent)
    : QWidget(parent), edit_(new TZorStringCellEditor(grid, this)), button_(new TZorButtonCellEditor(grid, this)) {
    setObjectName("ZorButtonTextEditor");
    setFocusProxy(edit_);
    setAutoFillBackground(true);
}

void TZorCompositeCellEditor::resizeEvent(QResizeEvent* event) {
    const QSize size = event->size();
    const int buttonWidth = TZorButtonCellEditor::kWidth;
    edit_->setGeometry(0, 0, std::max(0, size.width() - buttonWidth), size.height());
    button_->setGeometry(std::max(0, size.width() - buttonWidth), 0, buttonWidth, size.height());
}

TZorPickListCellEditor::TZorPickListCellEditor(QWidget* parent) : QComboBox(parent) {
    setObjectName("ZorPickListEditor");
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TZorRxDBGridDateEditor::TZorRxDBGridDateEditor(QWidget* parent) : QDateEdit(parent) {
    setObjectName("ZorRxDbGridDateEditor");
    setCalendarPopup(true);
    setDisplayFormat("dd/MM/yyyy");
    setMinimumDate(EmptyDate());
    setSpecialValueText(" ");
    setFrame(false);
    setAutoFillBackground(true);
}

// --- the delegate ----------------------------------------------------------------------

namespace {

constexpr const char* kTouched = "zorTouched";
// The first change in the editor put a record that was being browsed into
// edit state: forgetting the change leaves nothing to keep in the record.
constexpr const char* kStartedEdit = "zorStartedEdit";
// The view has let the editor go (closed it, or dropped it with its rows):
// nothing commits or closes it again.
constexpr const char* kLetGo = "zorLetGo";

bool IsDateField(const Field* field) {
    return field != nullptr && (field->DataType() == FieldType::Date || field->DataType() == FieldType::DateTime);
}

QLineEdit* TextOf(QWidget* editor) {
    if (auto* composite = dynamic_cast<TZorCompositeCellEditor*>(editor)) return composite->Edit();
    return qobject_cast<QLineEdit*>(editor);
}

}  // namespace

GridCellDelegate::GridCellDelegate(TZorDBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

// The editor's value is the user's from the first change on: the record's
// notices that follow (it goes into edit state) must not write it over.
void GridCellDelegate::BeginEdit(QWidget* editor) const {
    if (!editor->property(kTouched).toBool()) {
        const DataSet* dataSet = grid_.GetDataSet();
        editor->setProperty(kStartedEdit, dataSet != nullptr && dataSet->State() == DataSetState::Browse);
    }
    editor->setProperty(kTouched, true);
    widgets::Guarded([this] { grid_.Model().BeginEdit(); });
}

bool GridCellDelegate::RevertEditor(bool* recordStarted) {
    QWidget* editor = openEditor_;
    if (editor == nullptr || !editor->property(kTouched).toBool()) return false;
    if (recordStarted != nullptr) *recordStarted = editor->property(kStartedEdit).toBool();
    editor->setProperty(kTouched, false);
    editor->setProperty(kStartedEdit, false);
    const QModelIndex current = grid_.currentIndex();
    if (current.isValid()) setEditorData(editor, current);
    if (QLineEdit* line = TextOf(editor)) line->setModified(false);
    return true;
}

void GridCellDelegate::SelectEditorText() {
    if (QLineEdit* line = openEditor_ != nullptr ? TextOf(openEditor_) : nullptr) line->selectAll();
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    DatasetTableModel& model = grid_.Model();
    if (index.column() >= model.columnCount()) return nullptr;
    const GridColumn& column = model.Column(index.column());
    auto* self = const_cast<GridCellDelegate*>(this);
    QWidget* editor = nullptr;
    switch (column.Style) {
    case ButtonStyle::CheckBox: return nullptr;
    case ButtonStyle::Button: {
        auto* button = new TZorButtonCellEditor(grid_, parent);
        button->setFocusPolicy(Qt::StrongFocus);
        editor = button;
        break;
    }
    case ButtonStyle::PickList: {
        auto* pick = new TZorPickListCellEditor(parent);
        for (const std::string& item : column.PickList) pick->addItem(QString::fromStdString(item));
        connect(pick, &QComboBox::currentTextChanged, pick, [this, pick] { BeginEdit(pick); });
        editor = pick;
        break;
    }
    case ButtonStyle::Ellipsis: {
        auto* composite = new TZorCompositeCellEditor(grid_, parent);
        composite->Edit()->installEventFilter(self);
        connect(composite->Edit(), &QLineEdit::textEdited, composite, [this, composite] { BeginEdit(composite); });
        editor = composite;
        break;
    }
    case ButtonStyle::Auto:
        if (IsDateField(column.field)) {
            auto* date = new TZorRxDBGridDateEditor(parent);
            date->setPalette(grid_.palette());
            connect(date, &QDateEdit::userDateChanged, date, [this, date] { BeginEdit(date); });
            editor = date;
        } else {
            auto* text = new TZorStringCellEditor(grid_, parent);
            connect(text, &QLineEdit::textEdited, text, [this, text] { BeginEdit(text); });
            editor = text;
        }
        break;
    }
    openEditor_ = editor;
    return editor;
}

void GridCellDelegate::LetGo(QWidget* editor) {
    if (editor == nullptr) return;
    editor->setProperty(kLetGo, true);
    // The view stops filtering the editor it lets go before it takes the
    // focus from it; the edit inside a composite editor, filtered here,
    // must stop as well, or its leaving commits and closes the editor again.
    if (auto* composite = dynamic_cast<TZorCompositeCellEditor*>(editor)) composite->Edit()->removeEventFilter(this);
}

bool GridCellDelegate::LetGoOf(const QWidget* editor) {
    return editor == nullptr || editor->property(kLetGo).toBool();
}

void GridCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    const_cast<GridCellDelegate*>(this)->LetGo(editor);
    if (openEditor_ == editor) openEditor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (editor->property(kTouched).toBool()) return;
    const Field* field = grid_.Model().FieldOfColumn(index.column());
    const QString text = index.data(Qt::EditRole).toString();
    QSignalBlocker quiet(editor);
    if (auto* date = dynamic_cast<TZorRxDBGridDateEditor*>(editor)) {
        QSignalBlocker quietDate(date);
        if (field == nullptr || field->IsNull()) {
            // An empty date proposes today's, written only when the user
            // changes it.
            date->setDate(QDate::currentDate());
        } else {
            const DateParts parts = DecodeDate(field->AsDateTime());
            date->setDate(QDate(parts.year, parts.month, parts.day));
        }
    } else if (auto* pick = dynamic_cast<TZorPickListCellEditor*>(editor)) {
        QSignalBlocker quietPick(pick);
        pick->setCurrentText(text);
    } else if (QLineEdit* line = TextOf(editor)) {
        // A value that did not change keeps the cursor and selection; a new
        // one comes selected, as in a freshly shown editor.
        QSignalBlocker quietLine(line);
        if (line->text() != text) {
            line->setText(text);
            line->selectAll();
        }
        if (field != nullptr && field->Size > 0 && field->DataType() == FieldType::String) line->setMaxLength(field->Size);
    }
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* date = dynamic_cast<TZorRxDBGridDateEditor*>(editor)) {
        if (editor->property(kTouched).toBool())
            model->setData(index, date->date() == TZorRxDBGridDateEditor::EmptyDate() ? QDate() : date->date(),
                           Qt::EditRole);
    } else if (auto* pick = dynamic_cast<TZorPickListCellEditor*>(editor)) {
        if (pick->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, pick->currentText(), Qt::EditRole);
    } else if (QLineEdit* line = TextOf(editor)) {
        // An editor left untouched writes nothing: the record stays as it was.
        if (line->isModified()) model->setData(index, line->text(), Qt::EditRole);
    }
}

// Check-box columns show the box centred in the cell, with no text.
void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QStyleOptionButton box;
    box.rect = CheckRect(option);
    box.state = QStyle::State_Enabled;
    switch (static_cast<Qt::CheckState>(state.toInt())) {
    case Qt::Checked: box.state |= QStyle::State_On; break;
    case Qt::Unchecked: box.state |= QStyle::State_Off; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, cell.widget);
}

QRect GridCellDelegate::CheckRect(const QStyleOptionViewItem& option) {
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(width, height), option.rect);
}

bool GridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (!index.data(Qt::CheckStateRole).isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease)
        toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseButtonDblClick)
        return true;  // the press and release already toggled
    else if (event->type() == QEvent::KeyPress)
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    if (!toggle) return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void GridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

bool GridCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* editor = widget;
    if (widget != nullptr && dynamic_cast<TZorCompositeCellEditor*>(widget->parentWidget()) != nullptr)
        editor = widget->parentWidget();
    if (editor == nullptr) return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (grid_.OnDblClick) widgets::Guarded([this] { grid_.OnDblClick(grid_); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && HandOnToGrid(editor, static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys handed to the grid must arrive as key presses.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    // The view knows the composite editor, not the edit inside it: what
    // Qt's handling commits and closes on leaving the edit is the composite.
    return QStyledItemDelegate::eventFilter(editor, event);
}

bool GridCellDelegate::HandOnToGrid(QWidget* editor, QKeyEvent* key) {
    const bool text = TextOf(editor) != nullptr;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    bool handOn = false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: handOn = true; break;
    // Up and down move between records in every editor: the date editor
    // does not step its date, the closed pick list does not step its item
    // (the open list takes its keys before they reach here).
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: handOn = true; break;
    case Qt::Key_Left:
    case Qt::Key_Right: handOn = ctrl; break;
    // The text editor's one change: Home and End, alone or with Ctrl, are
    // the grid's (the big-table guard, the first column shown).
    case Qt::Key_Home:
    case Qt::Key_End: handOn = text && (key->modifiers() & ~Qt::ControlModifier & ~Qt::KeypadModifier) == 0; break;
    default: break;
    }
    if (!handOn) return false;
    QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    if (key->key() == Qt::Key_Escape) {
        // Esc first forgets what was typed into the cell; the editor stays.
        bool undone = false;
        widgets::Guarded([&] { undone = grid_.DeshacerCelda(); });
        if (undone) return true;
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    } else {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    grid_.setFocus();
    widgets::Guarded([&] { grid_.KeyDown(&copy); });
    return true;
}

}  // namespace zor::grid

#pragma once
// The grid's in-place cell editors, one class per column button style, and
// the delegate that makes them. The editors hand the keys that move between
// cells (Tab, Enter, Esc, the arrows, and for the text editor Home and End)
// to the grid's own key handling, and double clicks to the grid's
// OnDblClick; the first change in an editor puts the record into edit state,
// as typing into any data-aware control does.

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace zor::grid {

class TZorDBGrid;

// Text cells. Turns a "." the field does not accept into "," (the decimal
// comma typed on the keypad) and refuses other characters the field does
// not accept.
class TZorStringCellEditor : public QLineEdit {
public:
    TZorStringCellEditor(TZorDBGrid& grid, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TZorDBGrid& grid_;
};

// The "..." button, 25 pixels wide: runs the grid's edit-button handling.
class TZorButtonCellEditor : public QToolButton {
public:
    static constexpr int kWidth = 25;
    TZorButtonCellEditor(TZorDBGrid& grid, QWidget* parent);
};

// A text editor filling the cell with the "..." button at its right.
class TZorCompositeCellEditor : public QWidget {
public:
    TZorCompositeCellEditor(TZorDBGrid& grid, QWidget* parent);
    TZorStringCellEditor* Edit() const { return edit_; }
    TZorButtonCellEditor* Button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TZorStringCellEditor* edit_;
    TZorButtonCellEditor* button_;
};

class TZorPickListCellEditor : public QComboBox {
public:
    explicit TZorPickListCellEditor(QWidget* parent);
};

// Dates with a calendar popup; an empty date shows as blank.
class TZorRxDBGridDateEditor : public QDateEdit {
public:
    explicit TZorRxDBGridDateEditor(QWidget* parent);
    // The date that stands for "no date".
    static QDate EmptyDate() { return QDate(100, 1, 1); }
};

// Chooses the editor by the column's button style (EditorByStyle) and moves
// values between it and the field of the cursor's record.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(TZorDBGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // The editor shown now, if any.
    QWidget* OpenEditor() const { return openEditor_; }
    // The open editor shows the field's value again and forgets the user's
    // typing; true when there was typing to forget. `recordStarted` tells
    // whether that typing was what put the record into edit state.
    bool RevertEditor(bool* recordStarted = nullptr);
    // Selects the open text editor's whole text, so that the next key
    // replaces it.
    void SelectEditorText();
    // The view lets the editor go (it closes it, or drops it with a reset);
    // whether it has, after which the editor is no more the view's to
    // commit or close.
    void LetGo(QWidget* editor);
    static bool LetGoOf(const QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QRect CheckRect(const QStyleOptionViewItem& option);
    bool HandOnToGrid(QWidget* editor, QKeyEvent* key);
    void BeginEdit(QWidget* editor) const;

    TZorDBGrid& grid_;
    mutable QPointer<QWidget> openEditor_;
};

}  // namespace zor::grid

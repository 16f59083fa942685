#pragma once
// TZorDBGrid: the framework's grid of dataset records, a QTableView over a
// DatasetTableModel. The grid's current row follows the dataset's cursor and
// the cursor follows the row the user selects (one move per selection);
// painting reads rows by row and never moves the cursor. On top of the view
// it keeps the framework's conventions: its own cell editors by column
// button style, the keys (Esc, Delete, Tab, Enter with the field's Salto,
// Ctrl+arrows leaving the grid, the big-table guard on Ctrl+End, Home to the
// first column shown), the post rule when the user moves to another cell,
// columns from the data dictionary (check boxes, lookup buttons, warning
// hints) and the row colours of two marker fields.

#include <QPointer>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

#include "framework/grid/datasettablemodel.h"
#include "platform/widgets/dataawarecontrol.h"

namespace zor {
class DataSet;
class DataSource;
class Field;
}  // namespace zor

namespace zor::grid {

class GridCellDelegate;
class GridFilterRow;

// Which scroll directions a grid passes on to its SyncGrid.
enum class TZorSyncAction { ssaBoth, ssaVertical, ssaHorizontal };

// The filter options of the grid (OptionsRx): rdgFilter shows the filter
// row, rdgAllowQuickFilter lets FiltrarRapido show it.
enum TZorRxGridOption : unsigned { rdgFilter = 1u, rdgAllowQuickFilter = 2u };

// The information text of the big-table guard.
inline constexpr const char* kTablaDemasiadoGrande =
    "La tabla es demasiado grande.\rUtilice filtros y AvPág en lugar de Ctrl+Fin";

class TZorDBGrid : public QTableView, public widgets::IDataAwareControl {
public:
    using ColumnEvent = std::function<void(TZorDBGrid&, int column)>;
    using GridEvent = std::function<void(TZorDBGrid&)>;

    explicit TZorDBGrid(QWidget* parent = nullptr);
    ~TZorDBGrid() override;

    // IDataAwareControl: the grid stands for its selected column's field.
    DataSource* GetDataSource() const override { return model_.GetDataSource(); }
    std::string GetDataField() const override;
    Field* GetField() const override { return SelectedField(); }
    FieldDataLink* GetDataLink() override { return nullptr; }
    void SetDataSource(DataSource* source);
    DataSet* GetDataSet() const { return model_.GetDataSet(); }
    DatasetTableModel& Model() { return model_; }

    // The field a lookup grid fills when the user picks a row.
    Field* CampoRel = nullptr;
    const std::string& NombreCampoRojo() const { return redField_; }
    void SetNombreCampoRojo(const std::string& name);
    const std::string& NombreCampoAzul() const { return blueField_; }
    void SetNombreCampoAzul(const std::string& name);
    // dgMultiselect: rows are picked by bookmark (SelectedRows), Ctrl+click
    // picks or drops the clicked row.
    bool MultiSelect = false;
    const std::vector<Bookmark>& SelectedRows() const { return model_.PickedRows(); }
    void SelectRow(Bookmark bookmark, bool selected) { model_.SetRowPicked(bookmark, selected); }
    void ClearSelectedRows() { model_.ClearPickedRows(); }
    // dgDisableInsert: no record is inserted from the grid.
    bool DisableInsert = false;
    // Dictionary yes/no fields become check-box columns ("S"/"N").
    bool UsarCheckBox = false;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // While the grid has the focus and is editable, the current cell's
    // editor stays shown, following the current cell.
    bool AlwaysShowEditor = true;

    // The selected column (the toolkit's SelectedIndex) and its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    Field* SelectedField() const;
    int FirstVisibleColumn() const;
    int LastVisibleColumn() const;

    virtual void ConfigurarColumnas();
    virtual Field* GetCampoOjear() const;
    virtual bool AceptaTecla(char32_t character) const;
    // The post rule for a field (the dataset's own when null).
    virtual void GrabarCampo(Field* field);
    std::vector<Field*> GetFields() const;
    int GetFieldCount() const;
    virtual void SeleccionarOjear();
    virtual void EnviarFicha(bool filtrar);

    GridEvent OnDblClick;
    ColumnEvent OnCellClick;
    ColumnEvent OnRBtnCellClick;
    ColumnEvent OnMBtnCellClick;
    // A button-style column's button was pressed.
    ColumnEvent OnEditButtonClick;

    // The pressed "..." of a cell's editor.
    void DoEditButtonClick();
    // The key handling, also for the keys the cell editors hand on.
    void KeyDown(QKeyEvent* event);
    // Makes the open cell editor write its value into the field.
    void CommitEditor();
    // Esc in a cell: forgets what was typed into the open cell editor, which
    // shows the field's value again; the record, when that typing alone put
    // it into edit state, is cancelled. False when nothing was typed (the
    // next Esc cancels the record).
    bool DeshacerCelda();

    // The whole dataset as tab-separated text on the clipboard
    // (zordbgridclipboard.cpp): the fields of the indexes, every visible one
    // when none are given.
    void CopiarAlPortapapeles(const std::vector<int>& indices = {});
    // The field indexes of the first `maximo` columns shown (all columns
    // for 0, every field for a negative maximum).
    std::vector<int> GetIndicesCampos(int maximo) const;
    // The previous record's value into the selected field.
    void CopiarAnterior();
    // The selected field's text in the popup text box.
    void EditarTextoLargo();

    // The filter row (zordbgridfilter.cpp).
    unsigned OptionsRx() const { return optionsRx_; }
    void SetOptionsRx(unsigned options);
    virtual void SincronizarFiltro();
    void MostrarTodo();
    void FiltrarRapido();
    GridFilterRow* FilterRow() const { return filterRow_; }

    // Scrolling passed on to another grid (zordbgridsync.cpp).
    TZorDBGrid* SyncGrid() const { return syncGrid_; }
    void SetSyncGrid(TZorDBGrid* grid);
    TZorSyncAction SyncAction = TZorSyncAction::ssaBoth;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // An editor the view has let go is not committed or closed again (a
    // post that reset the rows, the focus leaving an editor as it closes).
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class SelectionModel;
    friend class SelectionModel;

    // Runs before the current cell moves; false stops the move.
    bool BeforeMoveSelection(const QModelIndex& from, const QModelIndex& to);
    bool WrapsOnInsertedRow(const QModelIndex& from, const QModelIndex& to) const;
    void FollowCursor();
    void BeforeReset();
    void AfterReset();
    void MoveCursorToCurrentRow();
    void MoveToCell(int row, int column);
    bool HandleKey(QKeyEvent* event);
    void PressEnter();
    void MoveByTab(bool forward);
    bool ColumnShown(int column) const;
    bool DataSetEditing() const;
    void UpdateEditTriggers();
    // The focus came into the grid or its editor from elsewhere, or left
    // them both.
    void DoEnter();
    void DoExit();
    bool HoldsFocusOf(const QWidget* widget) const;
    // Opens the current cell's editor again when it stays shown.
    void ShowEditorIfAlways();
    void SizeColumns();

    DatasetTableModel model_;
    GridCellDelegate* delegate_;
    std::string redField_;
    std::string blueField_;
    bool readOnly_ = false;
    bool following_ = false;  // the grid follows the cursor: no post, no move back
    bool moveRefused_ = false;  // the key's move to another cell failed to post, and said so
    bool editorAlwaysShown_ = false;  // set by the grid itself on entry, cleared on exit
    int selectedColumn_ = -1;  // the column last current, kept while there is no row
    QMetaObject::Connection focusWatch_;
    // The filter row (the titles' header) and its options; the busy flag
    // its operations share.
    unsigned optionsRx_ = 0;
    GridFilterRow* filterRow_ = nullptr;
    bool filtering_ = false;
    // The grid whose scrolling follows this one's, and the guard that keeps
    // two grids naming each other from passing a scroll back and forth.
    QPointer<TZorDBGrid> syncGrid_;
    bool syncing_ = false;
    bool scrollConnected_ = false;
    void PassScroll(Qt::Orientation orientation, int value);
    void CopiarValorAnterior(DataSet& dataSet, Field& field);
};

}  // namespace zor::grid

#pragma once
// The item model of the data-aware grid over a dataset. Rows are read from
// the dataset's record cache by row (DataSet::RowDisplayText and friends):
// painting never moves the cursor and fires no dataset event. The model
// follows the dataset through a data link: its row notices become the
// model's insert, remove, change and reset signals, the record being
// inserted is shown as a row of its own at DataSet::InsertRow, and the
// rows grow by fetchMore in batches as the view scrolls to the end.
//
// The model keeps no copy of the rows; it keeps its own row count only, as
// Qt asks between the begin and end of a change.

#include <QAbstractTableModel>
#include <QColor>

#include <memory>
#include <string>
#include <vector>

#include "framework/grid/gridcolumn.h"
#include "platform/data/dataset.h"

namespace zor {
class DataSet;
class DataSource;
class Field;
struct RowNotice;
}  // namespace zor

namespace zor::grid {

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows fetched by one fetchMore.
    static constexpr int kFetchBatch = 200;
    // The row colours of the marker fields: light red and light blue.
    static const QColor kMarkerRed;
    static const QColor kMarkerBlue;
    // The background of the rows picked in a multi-select grid.
    static const QColor kPickedRow;

    explicit DatasetTableModel(QObject* parent = nullptr);
    ~DatasetTableModel() override;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);
    DataSet* GetDataSet() const;
    bool LinkActive() const;

    // The columns: one per visible field while none are set (made again
    // whenever the dataset's fields change), else the ones set, bound to
    // their fields by name.
    const std::vector<GridColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<GridColumn> columns);
    bool AutomaticColumns() const { return automatic_; }
    GridColumn& Column(int column) { return columns_.at(static_cast<std::size_t>(column)); }
    // A column's settings changed (style, title, hint): views repaint it.
    void ColumnChanged(int column);
    Field* FieldOfColumn(int column) const;
    int ColumnOfField(const Field* field) const;

    // Row mapping: the record being inserted has a row of its own.
    // The dataset row of a model row; -1 for the inserted record's row.
    int DataSetRow(int row) const;
    // The model row of the cursor's record (the inserted row while
    // inserting); -1 without one.
    int CursorRow() const;
    // While the dataset removes records: the views' current row moves
    // meanwhile, and that move is no choice of the user's.
    bool RemovingRows() const { return removing_; }

    // Names of the marker fields: a row whose field reads "S" is painted
    // light red (red) or light blue (blue); red wins.
    void SetMarkerFields(const std::string& red, const std::string& blue);
    // The marker colour of a row; invalid when neither marker says "S" or
    // a marker cannot be read.
    QColor RowColour(int row) const;

    // The rows picked in a multi-select grid, by bookmark, in the order
    // picked (the toolkit's SelectedRows). Closing the dataset drops them.
    const std::vector<Bookmark>& PickedRows() const { return pickedRows_; }
    bool RowPicked(int row) const;
    void SetRowPicked(Bookmark bookmark, bool picked);
    void ClearPickedRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes into the field of the cursor's record only (the grid makes a
    // cell's row current before editing it); puts the dataset into edit
    // state. A text is typed text (Field::SetText), a QDate a date.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Puts the dataset into edit state through the link, as typing into a
    // cell does; true when the link is editing afterwards.
    bool BeginEdit();
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The next batch of rows, at a user's key.
    void FetchBatch();

signals:
    // The dataset's cursor moved or its record changed as a whole.
    void CursorMoved();
    // The link became active or inactive, or the dataset's fields changed.
    void LinkActiveChanged(bool active);
    void LayoutChanged();
    // The controls are asked to write their pending values into the fields.
    void UpdateDataRequested();
    // The link entered or left edit state.
    void EditingChanged(bool editing);

private:
    class Link;
    friend class Link;

    void OnRows(const RowNotice& notice);
    void OnActive(bool active);
    void OnLayout();
    void OnRecordChanged(Field* field);
    // Shows or drops the inserted record's row to match the dataset's state.
    void SyncInsertedRow();
    // The vertical header's indicator follows the cursor.
    void IndicatorMoved();
    void BindColumns();
    int ModelRowOfDataSetRow(int row) const;
    QVariant CellData(int row, const GridColumn& column, int role) const;
    bool WriteCell(const GridColumn& column, const QVariant& value, int role);
    bool IsCursorRow(int row) const;

    std::unique_ptr<Link> link_;
    std::vector<GridColumn> columns_;
    bool automatic_ = true;
    int rows_ = 0;            // dataset rows, as last told
    int insertedRow_ = -1;    // the inserted record's model row, or -1
    bool adopting_ = false;   // the post of the inserted row is under way
    bool removing_ = false;   // between the dataset's notices of a removal
    int indicatorRow_ = -1;
    std::string redField_;
    std::string blueField_;
    std::vector<Bookmark> pickedRows_;
};

}  // namespace zor::grid

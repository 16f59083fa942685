/*
 * Presents a dataset as a Qt table model, with columns given by the caller or taken from the
 * visible fields. Link receives the dataset's events and passes them to the model, which turns row
 * notices into Qt's begin and end calls so that the view and rowCount agree. A record being
 * inserted is not yet among the dataset's rows, so the model shows an extra row for it at
 * insertedRow_, and DataSetRow and ModelRowOfDataSetRow convert between the two numberings. Cells
 * of any row can be read, but setData writes to the cursor's row alone.
 */
#include "framework/grid/datasettablemodel.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/datetime.h"
#include "platform/data/datasource.h"
#include "platform/widgets/guard.h"

namespace zor::grid {

// $00CCCCFF and $00FFCCCC, in the toolkit's BGR order.
const QColor DatasetTableModel::kMarkerRed = QColor(0xFF, 0xCC, 0xCC);
const QColor DatasetTableModel::kMarkerBlue = QColor(0xCC, 0xCC, 0xFF);
const QColor DatasetTableModel::kPickedRow = QColor(0x99, 0xC9, 0xEF);

namespace {
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// Turns the dataset's events into calls on the model. EditingChanged and DataSetChanged run
// SyncInsertedRow before their signals, so that listeners find the extra row already added or
// gone.
class DatasetTableModel::Link : public DataLink {
public:
    explicit Link(DatasetTableModel& model) : model_(model) { VisualControl = true; }

protected:
    void RowsNotified(const RowNotice& notice) override { model_.OnRows(notice); }
    void ActiveChanged() override { model_.OnActive(Active()); }
    void EditingChanged() override {
        model_.SyncInsertedRow();
        emit model_.EditingChanged(Editing());
    }
    void DataSetChanged() override {
        model_.SyncInsertedRow();
        model_.OnRecordChanged(nullptr);
        model_.IndicatorMoved();
        emit model_.CursorMoved();
    }
    void DataSetScrolled(int) override {
        model_.IndicatorMoved();
        emit model_.CursorMoved();
    }
    void LayoutChanged() override { model_.OnLayout(); }
    // The columns take the new fields by name when the rows are read again.
    void FieldsReleased() override {
        // CellData and flags treat a null field as an empty, read-only cell, so a released field
        // is not touched in between.
        for (GridColumn& column : model_.columns_) column.field = nullptr;
    }
    void RecordChanged(Field* field) override { model_.OnRecordChanged(field); }
    void UpdateData() override { emit model_.UpdateDataRequested(); }

private:
    DatasetTableModel& model_;
};

DatasetTableModel::DatasetTableModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DatasetTableModel::~DatasetTableModel() = default;

DataSource* DatasetTableModel::GetDataSource() const { return link_->GetDataSource(); }

void DatasetTableModel::SetDataSource(DataSource* source) {
    link_->SetDataSource(source);
    if (source == nullptr) OnActive(false);
}

DataSet* DatasetTableModel::GetDataSet() const { return link_->GetDataSet(); }

bool DatasetTableModel::LinkActive() const { return link_->Active(); }

void DatasetTableModel::SetColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    // An empty list means automatic columns, built from the dataset's fields. The flag is set
    // before the list is moved away.
    automatic_ = columns.empty();
    columns_ = std::move(columns);
    BindColumns();
    endResetModel();
}

void DatasetTableModel::ColumnChanged(int column) {
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

Field* DatasetTableModel::FieldOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
    return columns_[static_cast<std::size_t>(column)].field;
}

int DatasetTableModel::ColumnOfField(const Field* field) const {
    // The null test keeps a missing field from matching a column that has none bound.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (field != nullptr && columns_[i].field == field) return static_cast<int>(i);
    return -1;
}

// Can change the number of columns, so each caller runs it between beginResetModel and
// endResetModel. Automatic columns are rebuilt from the visible fields and vanish when the dataset
// closes; given columns stay, with a null field when their name is not found.
void DatasetTableModel::BindColumns() {
    DataSet* dataSet = LinkActive() ? GetDataSet() : nullptr;
    if (automatic_) {
        columns_.clear();
        if (dataSet == nullptr) return;
        for (Field* field : dataSet->FieldList()) {
            if (!field->Visible) continue;
            GridColumn column;
            column.FieldName = field->FieldName();
            column.field = field;
            columns_.push_back(std::move(column));
        }
        return;
    }
    for (GridColumn& column : columns_)
        column.field = dataSet != nullptr ? dataSet->FindField(column.FieldName) : nullptr;
}

// --- rows --------------------------------------------------------------------------

int DatasetTableModel::DataSetRow(int row) const {
    // With insertedRow_ at 2, model rows 0 and 1 are the dataset's own, row 2 gives -1 because its
    // record is still only in the edit buffer, and row 3 gives 2.
    if (insertedRow_ < 0 || row < insertedRow_) return row;
    return row == insertedRow_ ? -1 : row - 1;
}

int DatasetTableModel::ModelRowOfDataSetRow(int row) const {
    // The reverse: with insertedRow_ at 2, dataset row 1 stays 1 and row 2 becomes 3.
    return insertedRow_ >= 0 && row >= insertedRow_ ? row + 1 : row;
}

int DatasetTableModel::CursorRow() const {
    if (insertedRow_ >= 0) return insertedRow_;
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || !LinkActive()) return -1;
    const int row = dataSet->CurrentRow();
    return row < 0 ? -1 : ModelRowOfDataSetRow(row);
}

// The check on row keeps -1 from matching the -1 that CursorRow gives when there is no cursor.
bool DatasetTableModel::IsCursorRow(int row) const { return row >= 0 && row == CursorRow(); }

void DatasetTableModel::OnActive(bool active) {
    beginResetModel();
    // Picks are bookmarks into the data shown until now, so they are dropped with it.
    pickedRows_.clear();
    DataSet* dataSet = GetDataSet();
    rows_ = active && dataSet != nullptr ? dataSet->RowCount() : 0;
    insertedRow_ = -1;
    adopting_ = false;
    if (active && dataSet != nullptr && dataSet->State() == DataSetState::Insert) insertedRow_ = dataSet->InsertRow();
    BindColumns();
    endResetModel();
    emit LinkActiveChanged(active);
}

void DatasetTableModel::OnLayout() {
    beginResetModel();
    BindColumns();
    endResetModel();
    emit LayoutChanged();
}

// Except for Changed, a change comes as two notices: the first opens Qt's bracket, and the second
// updates rows_ and insertedRow_ and closes it. Positions in a notice are dataset rows and have to
// be converted before the view hears of them.
void DatasetTableModel::OnRows(const RowNotice& notice) {
    DataSet* dataSet = GetDataSet();
    const int last = notice.first + notice.count - 1;
    switch (notice.change) {
    case RowChange::AboutToReset: beginResetModel(); break;
    case RowChange::Reset:
        // A dataset closed and opened again while its controls were
        // disabled has new fields: the columns take them by name.
        for (GridColumn& column : columns_)
            column.field = dataSet != nullptr && LinkActive() ? dataSet->FindField(column.FieldName) : nullptr;
        rows_ = dataSet != nullptr ? dataSet->RowCount() : 0;
        // A record in mid-post is already among the counted rows, so it gets no extra row.
        insertedRow_ = dataSet != nullptr && !adopting_ ? dataSet->InsertRow() : -1;
        endResetModel();
        break;
    case RowChange::AboutToInsert:
        // The post of the record being inserted: its row is already shown.
        if (insertedRow_ >= 0 && notice.count == 1 && dataSet != nullptr &&
            dataSet->State() == DataSetState::Insert && notice.first == dataSet->InsertRow()) {
            // No bracket is opened here, and adopting_ makes the matching Inserted notice skip
            // endInsertRows.
            adopting_ = true;
            break;
        }
        beginInsertRows({}, ModelRowOfDataSetRow(notice.first), ModelRowOfDataSetRow(notice.first) + notice.count - 1);
        break;
    case RowChange::Inserted:
        rows_ += notice.count;
        // The extra row becomes an ordinary one: 10 rows plus it were 11, and now rows_ is 11 with
        // insertedRow_ at -1. The total is unchanged, so repainting the row is enough.
        if (adopting_ && insertedRow_ >= 0) {
            const int row = std::exchange(insertedRow_, -1);
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            break;
        }
        // Two rows inserted at 3 move an extra row at 5 to 7. Rows inserted exactly at its
        // position go after it, which is where ModelRowOfDataSetRow placed them when the bracket
        // was opened.
        if (insertedRow_ >= 0 && notice.first < insertedRow_) insertedRow_ += notice.count;
        endInsertRows();
        break;
    case RowChange::AboutToRemove:
        removing_ = true;
        beginRemoveRows({}, ModelRowOfDataSetRow(notice.first), ModelRowOfDataSetRow(last));
        break;
    case RowChange::Removed:
        rows_ -= notice.count;
        // Removing dataset rows 2 and 3 brings an extra row at 6 up to 4.
        if (insertedRow_ > notice.first) insertedRow_ = std::max(notice.first, insertedRow_ - notice.count);
        endRemoveRows();
        removing_ = false;
        break;
    case RowChange::Changed:
        if (columnCount() > 0)
            emit dataChanged(index(ModelRowOfDataSetRow(notice.first), 0),
                             index(ModelRowOfDataSetRow(last), columnCount() - 1));
        break;
    }
}

// Brings the extra row into line with the dataset's state, and does nothing when it is already
// right. It opens brackets of its own, so it must not run inside another one.
void DatasetTableModel::SyncInsertedRow() {
    DataSet* dataSet = GetDataSet();
    const bool inserting = LinkActive() && dataSet != nullptr && dataSet->State() == DataSetState::Insert;
    if (!inserting) adopting_ = false;
    // While a post is being adopted the dataset is still in Insert state, but its record already
    // has an ordinary row, so no extra one is wanted.
    const int wanted = inserting && !adopting_ ? dataSet->InsertRow() : -1;
    if (wanted == insertedRow_) return;
    if (insertedRow_ >= 0) {
        // A move is announced as a removal and then an insertion, with insertedRow_ changed inside
        // each bracket so that rowCount is right when it closes.
        beginRemoveRows({}, insertedRow_, insertedRow_);
        insertedRow_ = -1;
        endRemoveRows();
    }
    if (wanted >= 0) {
        beginInsertRows({}, wanted, wanted);
        insertedRow_ = wanted;
        endInsertRows();
    }
}

void DatasetTableModel::OnRecordChanged(Field* field) {
    const int row = CursorRow();
    if (row < 0 || columnCount() == 0) return;
    // A changed field without a column repaints the whole row, since it may be a marker field that
    // colours it.
    const int column = field != nullptr ? ColumnOfField(field) : -1;
    if (column >= 0)
        emit dataChanged(index(row, column), index(row, column));
    else
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// --- colours -----------------------------------------------------------------------

void DatasetTableModel::SetMarkerFields(const std::string& red, const std::string& blue) {
    if (red == redField_ && blue == blueField_) return;
    redField_ = red;
    blueField_ = blue;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QColor DatasetTableModel::RowColour(int row) const {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || !LinkActive()) return {};
    // A marker that cannot be read leaves the colour as it is.
    const auto marked = [&](const std::string& name) {
        if (name.empty()) return false;
        try {
            const Field& field = dataSet->FieldByName(name);
            const int dataSetRow = DataSetRow(row);
            // The inserted record has no dataset row, so its marker is read from the field itself.
            // Only the exact text S counts, and red wins when both markers have it.
            return (dataSetRow < 0 ? field.Text() : dataSet->RowText(dataSetRow, field)) == "S";
        } catch (const std::exception&) {
            return false;
        }
    };
    if (marked(redField_)) return kMarkerRed;
    if (marked(blueField_)) return kMarkerBlue;
    return {};
}

// --- picked rows ---------------------------------------------------------------------

bool DatasetTableModel::RowPicked(int row) const {
    if (pickedRows_.empty()) return false;
    const int dataSetRow = DataSetRow(row);
    DataSet* dataSet = GetDataSet();
    if (dataSetRow < 0 || dataSet == nullptr) return false;
    // Picks are kept as bookmarks, not row numbers, so rows added or removed above do not shift
    // them to other records. A record still being inserted counts as not picked.
    const Bookmark bookmark = dataSet->BookmarkOfRow(dataSetRow);
    return std::find(pickedRows_.begin(), pickedRows_.end(), bookmark) != pickedRows_.end();
}

void DatasetTableModel::SetRowPicked(Bookmark bookmark, bool picked) {
    const auto at = std::find(pickedRows_.begin(), pickedRows_.end(), bookmark);
    // Skips a null bookmark, a pick already made and the removal of one that is absent, so the
    // erase below has a valid position.
    if (picked == (at != pickedRows_.end()) || !bookmark) return;
    if (picked)
        pickedRows_.push_back(bookmark);
    else
        pickedRows_.erase(at);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void DatasetTableModel::ClearPickedRows() {
    if (pickedRows_.empty()) return;
    pickedRows_.clear();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// --- the item model ----------------------------------------------------------------

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return rows_ + (insertedRow_ >= 0 ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columnCount() || !LinkActive()) return {};
    if (role == Qt::BackgroundRole) {
        // The picked colour comes before the markers, so a picked row hides its marker colour
        // until it is released.
        if (RowPicked(index.row())) return kPickedRow;
        const QColor colour = RowColour(index.row());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    try {
        return CellData(index.row(), columns_[static_cast<std::size_t>(index.column())], role);
    } catch (const std::exception&) {
        // A value that cannot be shown (a lookup that fails) paints empty.
        return {};
    }
}

QVariant DatasetTableModel::CellData(int row, const GridColumn& column, int role) const {
    const Field* field = column.field;
    DataSet* dataSet = GetDataSet();
    if (field == nullptr || dataSet == nullptr) return {};
    const int dataSetRow = DataSetRow(row);
    // The inserted record is read where the fields show it, its buffer.
    const auto text = [&](bool display) {
        if (dataSetRow < 0) return display ? field->DisplayText() : field->Text();
        return display ? dataSet->RowDisplayText(dataSetRow, *field) : dataSet->RowText(dataSetRow, *field);
    };
    switch (role) {
    case Qt::DisplayRole:
        if (column.Style == ButtonStyle::CheckBox) return {};
        return FromUtf8(text(true));
    case Qt::EditRole: return FromUtf8(text(false));
    case Qt::CheckStateRole: {
        if (column.Style != ButtonStyle::CheckBox) return {};
        const std::string value = text(false);
        if (value == column.ValueChecked) return Qt::Checked;
        if (value == column.ValueUnchecked) return Qt::Unchecked;
        // A text that is neither of the column's two values is shown as undecided.
        return Qt::PartiallyChecked;
    }
    case Qt::TextAlignmentRole:
        switch (field->FieldAlignment) {
        case Alignment::Right: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Alignment::Center: return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
        case Alignment::Left: return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    default: return {};
    }
}

void DatasetTableModel::IndicatorMoved() {
    const int row = CursorRow();
    if (row == indicatorRow_) return;
    // The old and the new row both repaint, one to lose the mark and one to gain it. The old one
    // may lie past the end after a removal, hence the range check.
    const int previous = std::exchange(indicatorRow_, row);
    for (int changed : {previous, row})
        if (changed >= 0 && changed < rowCount()) emit headerDataChanged(Qt::Vertical, changed, changed);
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The row indicator: the cursor's record, "*" for one being inserted.
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section != CursorRow()) return {};
        return section == insertedRow_ ? QStringLiteral("*") : QStringLiteral("\u25B8");
    }
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        // The caption falls back from the column's title to the field's label, and to the field
        // name while no field is bound.
        if (!column.Title.empty()) return FromUtf8(column.Title);
        return column.field != nullptr ? FromUtf8(column.field->DisplayLabel()) : FromUtf8(column.FieldName);
    case Qt::ToolTipRole:
        return column.ShowTitleHint && !column.TitleHint.empty() ? QVariant(FromUtf8(column.TitleHint)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn* column = index.column() < columnCount() ? &columns_[static_cast<std::size_t>(index.column())]
                                                               : nullptr;
    if (column == nullptr || column->field == nullptr || !column->field->CanModify()) return flags;
    // A checkbox cell is toggled in place, so it is not marked editable and the view opens no
    // editor on it.
    if (column->Style == ButtonStyle::CheckBox) return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The link edits the dataset's current record, so a write meant for another row would land in
    // the wrong one and is refused.
    if (!index.isValid() || index.column() >= columnCount() || !IsCursorRow(index.row())) return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole) return false;
    const GridColumn& column = columns_[static_cast<std::size_t>(index.column())];
    bool written = false;
    widgets::Guarded([&] { written = WriteCell(column, value, role); });
    return written;
}

bool DatasetTableModel::BeginEdit() { return LinkActive() && link_->Edit(); }

bool DatasetTableModel::WriteCell(const GridColumn& column, const QVariant& value, int role) {
    Field* field = column.field;
    // Edit comes last so that a read-only field does not put the dataset in edit state.
    if (field == nullptr || !field->CanModify() || !link_->Edit()) return false;
    if (role == Qt::CheckStateRole) {
        const bool checked = value.toInt() == Qt::Checked;
        field->SetText(checked ? column.ValueChecked : column.ValueUnchecked);
        return true;
    }
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        // An invalid date stands for no value and clears the field instead of being encoded.
        if (!date.isValid())
            field->Clear();
        else
            field->SetAsDateTime(EncodeDate(date.year(), date.month(), date.day()));
        return true;
    }
    field->SetText(value.toString().toStdString());
    return true;
}

bool DatasetTableModel::canFetchMore(const QModelIndex& parent) const {
    DataSet* dataSet = GetDataSet();
    // A table has no child rows, so more can be fetched only at the top level, and only while the
    // dataset is open and has records left.
    return !parent.isValid() && LinkActive() && dataSet != nullptr && dataSet->CanFetchMore();
}

// The view asks on its own, as it lays out or scrolls to the end.
void DatasetTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    widgets::OwnWork scope;
    FetchBatch();
}

// Announces no rows itself: OnRows opens and closes the bracket for the batch, and a second one
// here would announce the same rows twice.
void DatasetTableModel::FetchBatch() {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || !LinkActive()) return;
    // The rows come back through the dataset's row notices.
    widgets::Guarded([&] { dataSet->FetchNext(kFetchBatch); });
}

}  // namespace zor::grid

/*
 * Lets the user reorder and hide the columns of a grid, working on a list and touching the grid
 * only on acceptance. The constructor fills the list from the grid's model, Mover shifts items
 * inside it, and AplicarColumnas turns the final list into a new set of columns. The link between
 * both sides is the column index stored in each item, so the grid's columns must stay as they were
 * from the filling of the list until AplicarColumnas has read them.
 */
#include "framework/dialogs/gridcolumnas.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "framework/grid/zordbgrid.h"
#include "platform/widgets/modal.h"

namespace zor::grid {

TDlgColumnasRejilla::TDlgColumnasRejilla(TZorDBGrid& grid, QWidget* owner) : TDlgBase(owner), grid_(grid) {
    setObjectName(QStringLiteral("DlgColumnasRejilla"));
    setWindowTitle(QStringLiteral("Columnas"));
    // Closing only hides it: the routine that shows it reads it and frees it.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
    resize(380, 360);
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    auto* layout = new QHBoxLayout(PanelCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    lista_ = new QListWidget(PanelCenter);
    lista_->setObjectName(QStringLiteral("Lista"));
    layout->addWidget(lista_, 1);
    auto* buttons = new QVBoxLayout;
    btnSubir_ = new QPushButton(QStringLiteral("&Subir"), PanelCenter);
    btnSubir_->setObjectName(QStringLiteral("BtnSubir"));
    btnBajar_ = new QPushButton(QStringLiteral("&Bajar"), PanelCenter);
    btnBajar_->setObjectName(QStringLiteral("BtnBajar"));
    buttons->addWidget(btnSubir_);
    buttons->addWidget(btnBajar_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Each item carries the index of its column in the grid.
    const std::vector<GridColumn>& columns = grid.Model().Columns();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        auto* item = new QListWidgetItem(grid.Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                                         lista_);
        // The index stays with the item when it moves, so the list position gives the new place
        // and this value the old one.
        item->setData(Qt::UserRole, column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(columns[column].Visible ? Qt::Checked : Qt::Unchecked);
    }
    // With an empty list there is no current row, and Mover then gets -1 and does nothing.
    lista_->setCurrentRow(0);
    connect(btnSubir_, &QPushButton::clicked, this, [this] { Mover(-1); });
    connect(btnBajar_, &QPushButton::clicked, this, [this] { Mover(1); });
}

// Moves the current item by step, -1 or 1 from the buttons. A move past either end is ignored: row
// 0 with step -1 gives target -1.
void TDlgColumnasRejilla::Mover(int step) {
    const int row = lista_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= lista_->count()) return;
    // takeItem releases the item from the list without deleting it, so its index and check mark
    // survive until insertItem takes it back. The target needs no correction after the removal: in
    // A B C, taking A leaves B C, and inserting at 1 gives B A C.
    QListWidgetItem* item = lista_->takeItem(row);
    lista_->insertItem(target, item);
    // The selection follows the item, so repeated presses keep moving the same column.
    lista_->setCurrentRow(target);
}

// Builds the new columns in list order from copies of the old ones, so whatever else a column
// holds is carried over and only its visibility, and a missing field name, are changed.
void TDlgColumnasRejilla::AplicarColumnas() {
    const std::vector<GridColumn> before = grid_.Model().Columns();
    std::vector<int> widths;
    std::vector<GridColumn> columns;
    for (int row = 0; row < lista_->count(); ++row) {
        const QListWidgetItem* item = lista_->item(row);
        const int from = item->data(Qt::UserRole).toInt();
        // The stored index refers to the old order; at() throws if it is out of range.
        GridColumn column = before.at(static_cast<std::size_t>(from));
        // Read before SetColumns, while the old index still means this column. For visible columns
        // 50, 80 and 120 wide, moving the last to the front gives 120, 50, 80.
        widths.push_back(grid_.columnWidth(from));
        column.Visible = item->checkState() == Qt::Checked;
        // Bound by name from now on.
        if (column.field != nullptr && column.FieldName.empty()) column.FieldName = column.field->FieldName();
        columns.push_back(std::move(column));
    }
    grid_.Model().SetColumns(std::move(columns));
    // The columns keep the widths they had.
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) grid_.setColumnWidth(column, widths[column]);
}

bool OrdenarColumnas(TZorDBGrid& grid) {
    auto dialog = std::make_unique<TDlgColumnasRejilla>(grid, grid.window());
    // Any other result leaves the grid untouched, since moving and checking change only the list.
    if (widgets::ShowModal(dialog.get()) != widgets::mrOk) return false;
    dialog->AplicarColumnas();
    return true;
}

}  // namespace zor::grid

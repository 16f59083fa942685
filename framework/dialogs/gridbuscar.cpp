/*
 * Searches the records of a grid's dataset for a text, one hit at a time, from a modal dialog.
 * BuscarEnRejilla builds the dialog and blocks until it is closed; meanwhile each press of the
 * search button runs BuscarSiguiente. The search reads the dataset's rows, not the grid's cells,
 * and moves the current record on a hit. No position is kept between searches: the current record
 * is the starting point, so pressing again goes on from the last hit.
 */
#include "framework/dialogs/gridbuscar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <memory>

#include "framework/controls/zorbuttons.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/prompter.h"

namespace zor::grid {

TDlgBuscarRejilla::TDlgBuscarRejilla(TZorDBGrid& grid, QWidget* owner) : TDlgBase(owner), grid_(grid) {
    setObjectName(QStringLiteral("DlgBuscarRejilla"));
    setWindowTitle(QStringLiteral("Buscar"));
    // Closing only hides it: the routine that shows it reads it and frees it.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
    resize(420, 200);
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    auto* form = new QFormLayout(PanelCenter);
    form->setContentsMargins(16, 16, 16, 16);
    cbColumna_ = new QComboBox(PanelCenter);
    cbColumna_->setObjectName(QStringLiteral("CBColumna"));
    edtTexto_ = new QLineEdit(PanelCenter);
    edtTexto_->setObjectName(QStringLiteral("EdtTexto"));
    form->addRow(QStringLiteral("Columna:"), cbColumna_);
    form->addRow(QStringLiteral("Texto:"), edtTexto_);
    // Hidden columns and columns without a field are left out, so each item carries its model
    // column as data. With column 1 of three hidden, the second item in the box holds 2.
    for (int column = 0; column < grid.Model().columnCount(); ++column)
        if (!grid.isColumnHidden(column) && grid.Model().FieldOfColumn(column) != nullptr)
            cbColumna_->addItem(grid.Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), column);
    // findData gives -1 when the selected column was left out above; the box then stays on its
    // first item.
    const int selected = cbColumna_->findData(grid.SelectedIndex());
    if (selected >= 0) cbColumna_->setCurrentIndex(selected);
    // The column comes preselected; what the user types is the text.
    edtTexto_->setFocus(Qt::OtherFocusReason);
    BtnAceptar->setText(QStringLiteral("&Buscar"));
    BtnCancelar->setText(QStringLiteral("&Cerrar"));
    // "Buscar" searches again and again; only "Cerrar" and Escape close.
    disconnect(BtnAceptar, nullptr, this, nullptr);
    // Must come after the disconnect, which drops every connection from this button to the dialog
    // and would take this one too.
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { BuscarSiguiente(); });
}

bool TDlgBuscarRejilla::BuscarSiguiente() {
    DataSet* dataSet = grid_.GetDataSet();
    const Field* field = grid_.Model().FieldOfColumn(cbColumna_->currentData().toInt());
    const std::string text = Utf8UpperCase(edtTexto_->text().toStdString());
    // An empty text is refused because it would be found in every value, and each press would just
    // step one record.
    if (dataSet == nullptr || !dataSet->Active() || field == nullptr || text.empty()) return false;
    dataSet->CheckBrowseMode();
    const int from = dataSet->CurrentRow();
    // Starts below the current row and does not wrap round to the top. With from at -1 the first
    // row tested is 0.
    for (int row = from + 1;; ++row) {
        // Rows are fetched one by one only once the loaded ones run out: with rows 0 to 49 loaded,
        // reaching row 50 asks for one more, and the search ends when none comes.
        if (row >= dataSet->RowCount() && dataSet->FetchNext(1) == 0) break;
        if (Utf8UpperCase(dataSet->RowDisplayText(row, *field)).find(text) == std::string::npos) continue;
        // A negative from gives no position to count from, so the hit is reached by its bookmark;
        // otherwise the move is relative, 3 records from row 4 to a hit in row 7.
        if (from < 0)
            dataSet->GotoBookmark(dataSet->BookmarkOfRow(row));
        else
            dataSet->MoveBy(row - from);
        return true;
    }
    widgets::CurrentPrompter().MsgInfo(kTextoNoEncontrado);
    return false;
}

void BuscarEnRejilla(TZorDBGrid& grid) {
    auto dialog = std::make_unique<TDlgBuscarRejilla>(grid, grid.window());
    widgets::ShowModal(dialog.get());
}

}  // namespace zor::grid

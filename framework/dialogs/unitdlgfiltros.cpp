/*
 * Edits a data source's filters in a two-column table and writes them back as a whole.
 * MostrarFiltros drives it: it fills the table from the source, shows the dialog modally, then
 * reads the rows and replaces the source's filters. The user sees display names while the source
 * works with field names, so names are translated on the way in and again on the way out. The
 * source is not touched until the dialog has been accepted and its rows have been gathered.
 */
#include "framework/dialogs/unitdlgfiltros.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "database/zordatasource.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

// The pick list of the field column: an editable combo box of the fields'
// display names; an emptied text stays empty.
class PickListDelegate : public QStyledItemDelegate {
public:
    // Holds the dialog by reference and reads Campos() each time an editor is created, so names
    // given to SetCampos after the constructor still reach the list.
    PickListDelegate(const TDlgFiltros& dialog, QObject* parent) : QStyledItemDelegate(parent), dialog_(dialog) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("PickList"));
        combo->setEditable(true);
        combo->addItem(QString());
        for (const std::string& name : dialog_.Campos()) combo->addItem(QString::fromStdString(name));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // On an editable combo this sets the text itself, so a name that is not among the items is
        // still shown and kept.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const TDlgFiltros& dialog_;
};

std::string Texto(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
}

}  // namespace

TDlgFiltros::TDlgFiltros(QWidget* owner) : TDlgBase(owner) {
    setObjectName(QStringLiteral("DlgFiltros"));
    setWindowTitle(QStringLiteral("Filtros"));
    // Closing only hides it: the routine that shows it reads it and frees it.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
    resize(520, 320);
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    auto* layout = new QVBoxLayout(PanelCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    lista_ = new QTableWidget(kFilasIniciales, 2, PanelCenter);
    lista_->setObjectName(QStringLiteral("Lista"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Filtro")});
    lista_->verticalHeader()->hide();
    lista_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lista_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate; the parent passed here is what frees it.
    lista_->setItemDelegateForColumn(0, new PickListDelegate(*this, lista_));
    layout->addWidget(lista_);
    connect(lista_, &QTableWidget::cellChanged, this,
            widgets::Guard([this](int row, int column) { ListaSetEditText(row, column); }));
}

void TDlgFiltros::SetCampos(std::vector<std::string> displayNames) { campos_ = std::move(displayNames); }

// Clearing the condition raises cellChanged again, now for column 1, and the first test ends that
// second call. Cells that were never filled have no item, hence the null check.
void TDlgFiltros::ListaSetEditText(int row, int column) {
    if (column != 0 || !Texto(*lista_, row, 0).empty()) return;
    if (QTableWidgetItem* condition = lista_->item(row, 1); condition != nullptr && !condition->text().isEmpty())
        condition->setText(QString());
}

void MostrarFiltros(TZorDataSource* source) {
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    if (dataSet == nullptr) return;
    auto dialog = std::make_unique<TDlgFiltros>(QApplication::activeWindow());
    std::vector<std::string> names;
    std::vector<std::string> displayNames;
    // Both lists grow together, so one index gives a field's name and its display name; the
    // lookups below rely on that.
    for (const Field* field : dataSet->FieldList()) {
        names.push_back(field->FieldName());
        displayNames.push_back(field->DisplayName());
    }
    dialog->SetCampos(displayNames);
    QTableWidget& lista = *dialog->Lista();
    const TFiltrosList& filtros = source->Filtros();
    // The table only grows: 3 filters leave 7 of the 10 initial rows blank, 12 filters make 12
    // rows.
    if (lista.rowCount() < filtros.Count()) lista.setRowCount(filtros.Count());
    for (int index = 0; index < filtros.Count(); ++index) {
        const std::string name = filtros.Names(index);
        std::string shown = name;
        for (std::size_t at = 0; at < names.size(); ++at)
            if (names[at] == name) shown = displayNames[at];
        lista.setItem(index, 0, new QTableWidgetItem(QString::fromStdString(shown)));
        lista.setItem(index, 1, new QTableWidgetItem(QString::fromStdString(filtros.ValueFromIndex(index))));
    }
    // Any result but OK leaves the source's filters as they were.
    if (widgets::ShowModal(dialog.get()) != widgets::mrOk) return;
    // The rows as the list holds them once the user is done, a cell still
    // being typed in included.
    if (QWidget* editor = lista.indexWidget(lista.currentIndex()))
        QMetaObject::invokeMethod(&lista, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < lista.rowCount(); ++row) {
        const std::string shown = Texto(lista, row, 0);
        if (shown.empty()) continue;
        // By display name; a filter on a field the dataset does not show
        // under one keeps its name.
        std::size_t at = 0;
        while (at < displayNames.size() && displayNames[at] != shown) ++at;
        // With names COD, NOM shown as Código, Nombre, a row "Nombre" stops the first search at 1.
        // A row "NOM" runs it to 2, and this search by field name then gives 1. Text found in
        // neither list leaves the index at 2, and the row is dropped.
        if (at == displayNames.size()) at = static_cast<std::size_t>(std::find(names.begin(), names.end(), shown) - names.begin());
        if (at < names.size()) rows.emplace_back(names[at], Texto(lista, row, 1));
    }
    // Clearing first is what removes a filter whose row was emptied, since nothing adds it back.
    source->ClearFiltros(false);
    for (const auto& [name, condition] : rows) source->AddFiltro(name, condition, false, false);
}

}  // namespace zor

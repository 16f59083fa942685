#include "framework/dialogs/unitdlgzoom.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zormemorytable.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/field.h"
#include "platform/firebird/fbquery.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

// Each column as wide as its widest text, the dialog as wide as the columns
// (within the screen), and the values' column taking what is left: values
// are read whole, not cut short with an ellipsis.
void AjustarAnchos(TDlgZoom& dialog) {
    if (dialog.layout() != nullptr) dialog.layout()->activate();
    grid::TZorDBGrid* grid = dialog.ZorDBGrid1();
    const QAbstractItemView* view = grid;  // the table view keeps its measure protected
    QHeaderView* header = grid->horizontalHeader();
    int columnas = 0;
    for (int column = 0; column < header->count(); ++column) {
        const int width = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        grid->setColumnWidth(column, width);
        columnas += width;
    }
    const int marco = 2 * grid->frameWidth() + grid->verticalHeader()->width() +
                      grid->verticalScrollBar()->sizeHint().width() + dialog.width() - dialog.PanelCenter->width();
    int ancho = std::max(dialog.width(), columnas + marco);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ancho = std::min(ancho, screen->availableGeometry().width() * 9 / 10);
    dialog.resize(ancho, dialog.height());
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, column == 1 ? QHeaderView::Stretch : QHeaderView::Interactive);
}

}  // namespace

TDlgZoom::TDlgZoom(QWidget* owner)
    : TDlgBase(owner), lista_(Componente<TZorMemoryTable>()), ds_(Componente<TZorDataSource>()) {
    setObjectName(QStringLiteral("DlgZoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    // Closing only hides it: the routine that shows it reads it and frees it.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
    resize(560, 420);
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    lista_.Name = "Lista";
    lista_.SetDicLeido(true);
    lista_.GetFieldDefs().Add("NomCampo", FieldType::String, 60);
    lista_.GetFieldDefs().Add("ContCampo", FieldType::String, 120);
    lista_.GetFieldDefs().Add("NomInt", FieldType::String, 60);
    ds_.SetDataSet(&lista_);
    auto* layout = new QVBoxLayout(PanelCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new grid::TZorDBGrid(PanelCenter);
    grid_->setObjectName(QStringLiteral("ZorDBGrid1"));
    layout->addWidget(grid_);
}

void TDlgZoom::Cargar(const DataSet& dataSet) {
    lista_.Open();
    lista_.FieldByName("NomCampo").SetDisplayLabel("Nombre");
    lista_.FieldByName("ContCampo").SetDisplayLabel("Valor");
    lista_.FieldByName("NomInt").SetDisplayLabel("Nombre interno");
    for (const Field* field : dataSet.FieldList()) {
        lista_.Append();
        lista_.FieldByName("NomCampo").SetAsString(field->DisplayName());
        lista_.FieldByName("ContCampo").SetAsString(field->Text());
        lista_.FieldByName("NomInt").SetAsString(field->FieldName());
        lista_.Post();
    }
    lista_.First();
    grid_->SetDataSource(&ds_);
    AjustarAnchos(*this);
}

std::string TituloZoom(const DataSet& dataSet) {
    std::string title = "Zoom - ";
    if (const auto* query = dynamic_cast<const FbQuery*>(&dataSet)) {
        for (char character : query->SQL())
            if (character != '\r' && character != '\n') title += character;
    } else {
        title += GetTableName(dataSet);
    }
    return title;
}

void ZoomRegistro(DataSet* dataSet) {
    if (dataSet == nullptr) return;
    auto dialog = std::make_unique<TDlgZoom>(QApplication::activeWindow());
    dialog->setWindowTitle(QString::fromStdString(TituloZoom(*dataSet)));
    dialog->Cargar(*dataSet);
    widgets::ShowModal(dialog.get());
}

}  // namespace zor

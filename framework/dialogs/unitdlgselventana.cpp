#include "framework/dialogs/unitdlgselventana.h"

#include <QApplication>
#include <QScreen>
#include <QToolButton>

#include <memory>

#include "framework/grid/zordbgrid.h"
#include "platform/data/field.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/placementstore.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Seleccionar ventana";
constexpr char kCampoTitulo[] = "VENTANA_TITULO";
constexpr char kCampoNombre[] = "VENTANA_NOMBRE";
constexpr int kLongitud = 254;

}  // namespace

TDlgSelVentana::TDlgSelVentana(QWidget* owner) : TDlgInput(owner), grid_(new grid::TZorDBGrid(PanelCenter)) {
    setObjectName(QStringLiteral("DlgSelVentana"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    setWindowFlags(Qt::Dialog);
    MTCab().GetFieldDefs().Add(kCampoTitulo, FieldType::String, kLongitud);
    MTCab().GetFieldDefs().Add(kCampoNombre, FieldType::String, kLongitud);
    grid_->setObjectName(QStringLiteral("ZorDBGrid1"));
    grid_->SetReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    widgets::SetAlign(grid_, widgets::Align::Client);
    connect(grid_, &QAbstractItemView::doubleClicked, this, widgets::Guard([this] { Aceptar(); }));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(widgets::CentredTopLeft(size(), screen->availableGeometry()));
}

void TDlgSelVentana::DoAbrirDatasets() {
    MemoryData& table = MTCab();
    if (!table.Active()) {
        table.Open();
        table.FieldByName(kCampoTitulo).SetDisplayLabel("Título");
        table.FieldByName(kCampoNombre).Visible = false;
    }
    table.EmptyTable();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->objectName() == objectName()) continue;
        if (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog) continue;
        table.Append();
        table.FieldByName(kCampoTitulo).SetAsString(window->windowTitle().toStdString());
        table.FieldByName(kCampoNombre).SetAsString(window->objectName().toStdString());
        table.Post();
    }
    table.SortOnFields(kCampoTitulo, true);
    table.First();
    grid_->SetDataSource(&DSCab());
}

std::string TDlgSelVentana::VentanaElegida() const {
    auto& table = const_cast<TDlgSelVentana*>(this)->MTCab();
    if (!table.Active() || table.RecordCount() == 0) return {};
    return table.FieldByName(kCampoNombre).AsString();
}

std::string SeleccionarVentana(QWidget* owner) {
    auto dialog = std::make_unique<TDlgSelVentana>(owner);
    dialog->DoAbrirDatasets();
    if (!dialog->Ejecutar()) return {};
    return dialog->VentanaElegida();
}

}  // namespace zor

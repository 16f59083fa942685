/*
 * Builds and runs the panel that filters a grid by the current row of a lookup table.
 * MontarPanelFiltro finds the panel and its splitter by object name or makes them, moves the
 * lookup table to the main record's values and applies the filter at once. From then on a scroll
 * in the lookup table starts the count of FiltroDiferido, whose end calls Aplicar; that hands the
 * source, the filter field and the table to the form's function. Both ways share siguiendo_: while
 * it is set, scrolls of the lookup table start no count.
 */
#include "framework/tree/panelfiltro.h"

#include <vector>

#include "database/zordbdic.h"
#include "database/zoribfieldprops.h"
#include "database/zorsqlparam.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"

namespace zor::tree {

namespace {

constexpr int kAlturaSeparador = 6;
// Until the user sizes it: the header and six rows of the lookup table.
constexpr int kAlturaPanel = 150;

// The way from grid to dataset can end at any step: no grid, no source, another kind of dataset,
// or a closed one. Each gives null, so callers need a single test.
FbDataSet* DataSetAbierto(const grid::TZorDBGrid* grid) {
    DataSource* source = grid != nullptr ? grid->GetDataSource() : nullptr;
    auto* dataSet = source != nullptr ? dynamic_cast<FbDataSet*>(source->GetDataSet()) : nullptr;
    return dataSet != nullptr && dataSet->Active() ? dataSet : nullptr;
}

// The grid's filter field, whatever its lookup.
Field* CampoFiltro(const grid::TZorDBGrid* grid) {
    FbDataSet* dataSet = DataSetAbierto(grid);
    if (dataSet == nullptr) return nullptr;
    TDicInterno* dic = GetDicInterno(*dataSet);
    if (dic == nullptr || dic->CampoFiltrar.empty()) return nullptr;
    return dataSet->FindField(dic->CampoFiltrar);
}

// A dynamic_cast of null gives null, so a missing field and a field without lookup properties look
// the same to the callers.
const TZorLookupProps* Ojear(const Field* field) { return dynamic_cast<const TZorLookupProps*>(field); }

}  // namespace

Field* CampoFiltroConTabla(const grid::TZorDBGrid* grid) {
    Field* field = CampoFiltro(grid);
    const TZorLookupProps* props = Ojear(field);
    return props != nullptr && !props->OjearTabla().empty() ? field : nullptr;
}

// formBusy is kept as a reference and read at each scroll, so the form's flag must outlive the
// panel.
TPanelFiltro::TPanelFiltro(grid::TZorDBGrid* mainGrid, const std::string& lookupTable, FbTransaction& transaction,
                           widgets::TimerSource& timers, const bool& formBusy,
                           std::function<void(TZorDataSource&, Field&, DataSet&)> apply)
    : widgets::DockPanel(mainGrid->parentWidget(), widgets::Align::Top),
      mainGrid_(mainGrid),
      formBusy_(formBusy),
      apply_(std::move(apply)),
      filtro_(this, timers, [this] { Aplicar(); }) {
    const std::string gridName = mainGrid->objectName().toStdString();
    setObjectName(QString::fromStdString("PanelFiltro" + gridName));
    resize(width(), kAlturaPanel);
    gridFiltro_ = new grid::TZorDBGrid(this);
    gridFiltro_->setObjectName(QString::fromStdString("GridFiltro" + gridName));
    widgets::SetAlign(gridFiltro_, widgets::Align::Client);
    gridFiltro_->SetReadOnly(true);
    tabla_.SetDatabase(transaction.DefaultDatabase());
    tabla_.SetTransaction(&transaction);
    tabla_.SetTableName(lookupTable);
    tabla_.Open();
    // Set only after Open, so that a scroll caused by opening the table does not start the count.
    tabla_.AfterScroll = [this](DataSet&) {
        if (!formBusy_ && !siguiendo_) filtro_.Movido();
    };
    fuente_.SetDataSet(&tabla_);
    gridFiltro_->SetDataSource(&fuente_);
}

TPanelFiltro::~TPanelFiltro() {
    // The grid goes with the panel's children, after this body: it lets go
    // of the source first.
    gridFiltro_->SetDataSource(nullptr);
    // filtro_ is declared after tabla_ and so destroyed before it: a scroll while the table goes
    // away would otherwise reach a timer that no longer exists.
    tabla_.AfterScroll = nullptr;
}

bool TPanelFiltro::Sincronizar(Field& filterField) {
    const TZorLookupProps* props = Ojear(&filterField);
    DataSet* main = filterField.GetDataSet();
    if (props == nullptr || main == nullptr || !tabla_.Active()) return false;
    // keys names columns of the lookup table and data those of the main one, paired by position.
    // With OjearExcluir "PAIS", OjearDatos "PAISCLI", OjearCampo "CODIGO" and the filter field
    // "ZONA", PAIS is paired with PAISCLI and CODIGO with ZONA.
    std::vector<std::string> keys = Palabras(props->OjearExcluir);
    std::vector<std::string> data = Palabras(props->OjearDatos);
    keys.push_back(props->OjearCampo.empty() ? filterField.FieldName() : props->OjearCampo);
    data.push_back(filterField.FieldName());
    if (keys.size() != data.size()) return false;
    std::vector<Variant> values;
    // An empty lookup table has no row to compare, so it counts as different. The loop still runs,
    // to check the fields and collect the values.
    bool differs = tabla_.IsEmpty();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Field* own = main->FindField(data[i]);
        const Field* lookup = tabla_.FindField(keys[i]);
        if (own == nullptr || lookup == nullptr) return false;
        values.push_back(own->IsNull() ? Variant::Null() : own->Value());
        // Two nulls match and a single null differs; the texts are compared when the main value is
        // not null.
        if (!differs && lookup->IsNull() != own->IsNull()) differs = true;
        if (!differs && !own->IsNull() && lookup->Text() != own->Text()) differs = true;
    }
    if (!differs) return false;
    std::string keyList;
    for (const std::string& key : keys) keyList += (keyList.empty() ? "" : ";") + key;
    // Locate scrolls the table, and the flag keeps AfterScroll from starting the count. Back
    // lowers it on return and also when Locate throws.
    siguiendo_ = true;
    struct Back {
        bool& flag;
        ~Back() { flag = false; }
    } back{siguiendo_};
    return tabla_.Locate(keyList, values);
}

void TPanelFiltro::Aplicar() {
    grid::TZorDBGrid* mainGrid = mainGrid_.data();
    // mainGrid_ is a QPointer, so a grid destroyed during the wait reads as null here and the late
    // filter is dropped.
    auto* source = mainGrid != nullptr ? dynamic_cast<TZorDataSource*>(mainGrid->GetDataSource()) : nullptr;
    Field* field = CampoFiltro(mainGrid);
    if (source == nullptr || field == nullptr || !apply_) return;
    // Moves while the filter is applied do not start the count again.
    siguiendo_ = true;
    struct Back {
        bool& flag;
        ~Back() { flag = false; }
    } back{siguiendo_};
    apply_(*source, *field, tabla_);
}

TPanelFiltro* MontarPanelFiltro(grid::TZorDBGrid* grid, bool wanted, const OpcionesPanelFiltro& opciones) {
    if (DataSetAbierto(grid) == nullptr || !AdmiteArbolYPanel(grid)) return nullptr;
    QWidget* parent = grid->parentWidget();
    const std::string gridName = grid->objectName().toStdString();
    // By name and then by class: the classes carry no meta-object of their
    // own for Qt's lookups.
    auto* splitter = dynamic_cast<widgets::DockSplitter*>(parent->findChild<QWidget*>(
        QString::fromStdString("SplitterFiltro" + gridName), Qt::FindDirectChildrenOnly));
    auto* panel = dynamic_cast<TPanelFiltro*>(
        parent->findChild<QWidget*>(QString::fromStdString("PanelFiltro" + gridName), Qt::FindDirectChildrenOnly));
    Field* field = CampoFiltroConTabla(grid);
    // The panel is hidden, not deleted: its table and the user's height are still there when it is
    // wanted again.
    if (!wanted || field == nullptr) {
        if (panel != nullptr) panel->hide();
        if (splitter != nullptr) splitter->hide();
        return nullptr;
    }
    if (panel == nullptr) {
        // Needed only to build a panel; one that already exists is shown without them.
        if (opciones.Transaccion == nullptr || opciones.Temporizadores == nullptr || opciones.Ocupado == nullptr)
            return nullptr;
        if (widgets::DockLayoutOf(parent) == nullptr) new widgets::DockLayout(parent);
        panel = new TPanelFiltro(grid, Ojear(field)->OjearTabla(), *opciones.Transaccion, *opciones.Temporizadores,
                                 *opciones.Ocupado, opciones.Aplicar);
        const std::string name = panel->objectName().toStdString() + ".Height";
        panel->resize(panel->width(),
                      TamanoGuardado(opciones.LeerTamano ? opciones.LeerTamano(name) : std::nullopt, panel->height()));
        // The filter grid may show a hierarchical table itself. Its tree is for picking a
        // category, so the nodes' texts can't be edited there.
        if (TZorDBTreeView* tree = CrearArbolCategorias(panel->GridFiltro(), opciones.Arbol)) tree->SetReadOnly(true);
    }
    // The lookup row follows the main record, and the grid shows that
    // record's category at once.
    panel->Sincronizar(*field);
    // Runs whatever Sincronizar returned, since false can also mean that the lookup table already
    // stood on the right row.
    if (auto* source = dynamic_cast<TZorDataSource*>(grid->GetDataSource()); source != nullptr && opciones.Aplicar)
        opciones.Aplicar(*source, *field, panel->Tabla());
    if (splitter == nullptr) {
        splitter = new widgets::DockSplitter(parent, widgets::Align::Top, kAlturaSeparador);
        splitter->setObjectName(QString::fromStdString("SplitterFiltro" + gridName));
    }
    panel->show();
    splitter->show();
    return panel;
}

}  // namespace zor::tree

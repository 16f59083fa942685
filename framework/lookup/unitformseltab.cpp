/*
 * Shows the rows of one dataset in a grid, to be browsed or to have one chosen for a field. The
 * rows come from a data source handed in by the caller or, without one, from the form's own DS and
 * IBTab. A given source is borrowed: FormCreate puts the form's handlers on it in front of the
 * existing ones, and the destructor puts the old ones back. The base class reads the choice
 * through GetControlDataSource and GridSeleccion. A filter asked for before the window is visible
 * is kept and run by showEvent.
 */
#include "framework/lookup/unitformseltab.h"

#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zoribquery.h"
#include "database/zoribtable.h"
#include "foundation/trace.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/ultimofoco.h"
#include "framework/controls/zorbuttons.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

// A frameless caller counts as a modal one in CreateSel: it is not hidden, and the lookup is
// returned unshown. Null gives false.
bool SinBorde(const QWidget* form) {
    return form != nullptr && form->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The dataset's own title, for the framework's dataset classes.
std::string TituloDe(const DataSet& dataSet) {
    // Titulo is declared by each class on its own, so each needs its cast. It may be empty;
    // GetTituloDefecto then falls back to the dataset's name.
    if (const auto* table = dynamic_cast<const TZorIBTable*>(&dataSet)) return table->Titulo;
    if (const auto* query = dynamic_cast<const TZorIBQuery*>(&dataSet)) return query->Titulo;
    if (const auto* data = dynamic_cast<const TZorIBDataSet*>(&dataSet)) return data->Titulo;
    return "Selección";
}

// The column the user filters a lookup by: the target's description
// column, else the first of the usual name columns.
Field* CampoDescripcion(const grid::TZorDBGrid& grid, const DataSet& dataSet) {
    // A description column the dataset does not have is no error: the search goes on with the
    // usual names.
    if (const auto* desc = dynamic_cast<const TZorDescLookupProps*>(grid.CampoRel);
        desc != nullptr && !desc->OjearDescCampo().empty())
        if (Field* field = dataSet.FindField(desc->OjearDescCampo())) return field;
    // The order decides: a dataset with both NOMBRE and DESCRIPCION is filtered by NOMBRE.
    for (const char* name : {"RAZON_SOCIAL", "NOMBRE", "DESCRIPCION", "DENOMINACION"})
        if (Field* field = dataSet.FindField(name)) return field;
    // This can be null too, and ActivarFiltro then opens no filter.
    return grid.GetCampoOjear();
}

}  // namespace

TFormSelTab::TFormSelTab(QWidget* owner) : TFormSelTab(owner, nullptr) {}

TFormSelTab::TFormSelTab(QWidget* owner, DataSource* source)
    : TFormSel(owner), DS(Componente<TZorDataSource>()), IBTab(Componente<TZorIBTable>()) {
    DS.SetDataSet(&IBTab);
    GridSel = new grid::TZorDBGrid(PanelCenter);
    GridSel->setObjectName(QStringLiteral("GridSel"));
    widgets::SetAlign(GridSel, widgets::Align::Client);
    GridSel->OnDblClick = [this](grid::TZorDBGrid&) { GridSelDblClick(); };
    PanelBottom->show();
    if (source != nullptr) {
        // fuenteInicial_ may later read as null although a source was given; tieneFuenteInicial_
        // keeps that fact, and TrasReconectar needs both to tell a lost source from a form that
        // uses its own table.
        fuenteInicial_.SetDataSource(source);
        tieneFuenteInicial_ = true;
    }
    GridSel->SetDataSource(source != nullptr ? source : &DS);
    // Only the grid's dataset is opened: the lookup's data belongs to the
    // field (or the form) that asked.
    OnAbrirDatasets = [this](TZorFormBase&, bool& abrir) {
        abrir = false;
        DataSet* dataSet = GridSel->GetDataSet();
        if (dataSet == nullptr || dataSet->Active()) return;
        // Without a source and before a table name is set there is nothing to open yet.
        if (dataSet == &IBTab && IBTab.TableName().empty()) return;
        dataSet->Open();
    };
}

// The handlers set by EngancharFuente capture this form, so they must not outlive it on a source
// that does. AfterOpen is put back only when the source still holds the dataset that was hooked;
// another dataset put there meanwhile keeps its own.
TFormSelTab::~TFormSelTab() {
    if (tieneFuenteInicial_ && fuenteInicial_.GetDataSource() == nullptr)
        Trace(tlTrace, "Liberar FDataSourceInit");
    DataSource* source = fuenteInicial_.GetDataSource();
    if (source == nullptr) return;
    if (DataSet* dataSet = source->GetDataSet(); dataSet != nullptr && dataSet == dataSetEnganchado_)
        dataSet->AfterOpen = afterOpenGuardado_;
    source->OnStateChange = onStateChangeGuardado_;
    fuenteInicial_.SetDataSource(nullptr);
}

TFormSelTab* TFormSelTab::CreateSel(QWidget* owner, DataSource* source) {
    RegistrarFormSelTab();
    // The cast relies on whatever is registered under kClase being a TFormSelTab. The function
    // passed along makes the form with the given source, which a plain owner-only construction
    // would leave out.
    auto* form = static_cast<TFormSelTab*>(widgets::FormFactory::Instance().Create(
        kClase, owner, [source](QWidget* parent) -> QWidget* { return new widgets::WholeForm<TFormSelTab>(parent, source); }));
    if (auto* caller = dynamic_cast<TZorFormBase*>(owner)) {
        form->SetCaller(caller);
        // Under a modal or frameless caller the form comes back unshown, for whoever asked to run
        // it.
        if (!widgets::IsShownModally(owner) && !SinBorde(owner)) {
            form->show();
            owner->hide();
        }
    }
    return form;
}

void TFormSelTab::FormCreate() {
    DataSource* source = GridSel->GetDataSource();
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    // Each lookup table keeps its own window placement.
    if (dynamic_cast<FbDataSet*>(dataSet) != nullptr) {
        std::string table = GetTableName(*dataSet);
        // A table "A$B" gives the suffix "A_B".
        std::replace(table.begin(), table.end(), '$', '_');
        SetRaizPropiedades(objectName().toStdString() + table);
    }
    TFormSel::FormCreate();
    GridSeleccion = GridSel;
    if (source == nullptr || dataSet == nullptr) return;
    // The form's own DS is not hooked, as nobody else has handlers on it to keep.
    if (source == fuenteInicial_.GetDataSource()) EngancharFuente(*source, *dataSet);
    // A dataset already open by now has missed the hook set just above, so its tree and filter
    // panel are made here.
    if (dataSet->Active()) IBTabAfterOpen(*dataSet);
}

// Saves the handlers found and puts the form's own in front, which call the saved ones in turn. It
// must not run twice on the same source: the second time it would save the form's own handler,
// which would then call itself without end.
void TFormSelTab::EngancharFuente(DataSource& source, DataSet& dataSet) {
    onStateChangeGuardado_ = source.OnStateChange;
    source.OnStateChange = [this](DataSource& sender) { DSStateChange(sender); };
    afterOpenGuardado_ = dataSet.AfterOpen;
    dataSet.AfterOpen = [this](DataSet& opened) { IBTabAfterOpen(opened); };
    dataSetEnganchado_ = &dataSet;
}

// Rebuilds the rows when the source given at the start is gone: the target field is found again by
// name and prepares its lookup anew, asking for query parameters if needed. When that fails the
// window stays open without rows and only a warning is traced.
void TFormSelTab::TrasReconectar() {
    TFormSel::TrasReconectar();
    // Rows of the lookup's own, or of a field still there, stay as they are.
    if (!tieneFuenteInicial_ || fuenteInicial_.GetDataSource() != nullptr) return;
    Field* field = CampoDestinoReencontrado();
    auto* props = dynamic_cast<TZorDescLookupProps*>(field);
    DataSet* lookup = nullptr;
    TZorDataSource* source = nullptr;
    if (props == nullptr || !props->PrepararOjear(lookup, source, false, PedirValorParametro)) {
        Trace(tlWarning, "Reconexión: la selección de " + NombreCampoDestino() + " se queda sin filas.");
        return;
    }
    source->SetDataSet(lookup);
    fuenteInicial_.SetDataSource(source);
    GridSel->SetDataSource(source);
    // CampoDescripcion reads the target through the grid, so the grid must be given the field
    // found now and not the earlier one.
    GridSel->CampoRel = field;
    EngancharFuente(*source, *lookup);
    // Either branch reaches IBTabAfterOpen once: Open through the hook just set, an already open
    // dataset by the direct call.
    if (!lookup->Active()) {
        lookup->Open();
    } else {
        IBTabAfterOpen(*lookup);
    }
    // The user gets back the row that matches the target's value; with an empty target the dataset
    // stays where it opened.
    if (!props->OjearCampo.empty() && lookup->FindField(props->OjearCampo) != nullptr && !field->IsNull())
        lookup->Locate(props->OjearCampo, field->Value());
}

// The saved handler runs last, with the tree and the filter panel already made. arbol_ can be
// null, which showEvent checks for.
void TFormSelTab::IBTabAfterOpen(DataSet& dataSet) {
    arbol_ = CrearArbolCategorias(GridSel);
    CrearPanelFiltro(GridSel);
    if (afterOpenGuardado_) afterOpenGuardado_(dataSet);
}

void TFormSelTab::DSStateChange(DataSource& source) {
    DataSet* dataSet = source.GetDataSet();
    // A new row is typed from its first column on, wherever the cursor was before.
    if (dataSet != nullptr && dataSet->State() == DataSetState::Insert) GridSel->SetSelectedIndex(0);
    if (onStateChangeGuardado_) onStateChangeGuardado_(source);
}

void TFormSelTab::GridSelDblClick() { BtnAceptar->click(); }

// True only when there was an edit or insert to discard. It touches the grid's dataset, not the
// one of the target field.
bool TFormSelTab::CancelDataSets() {
    DataSet* dataSet = GridSel->GetDataSet();
    if (dataSet == nullptr ||
        (dataSet->State() != DataSetState::Edit && dataSet->State() != DataSetState::Insert))
        return false;
    dataSet->Cancel();
    return true;
}

// DevolverSeleccion takes the chosen row from this source, so it must be the one the grid shows,
// also after TrasReconectar has replaced it.
DataSource* TFormSelTab::GetControlDataSource() { return GridSel->GetDataSource(); }

// With the short name "Norte" and a dataset titled "Clientes" the result is "[Norte] Clientes". A
// dataset that is not open yet leaves the plain "Selección".
std::string TFormSelTab::GetTituloDefecto() {
    std::string title = "Selección";
    if (DataSet* dataSet = GridSel->GetDataSet(); dataSet != nullptr && dataSet->Active()) {
        title = TituloDe(*dataSet);
        if (title.empty()) title = dataSet->Name;
    }
    if (const TDM* dm = GetDM(); dm != nullptr && !dm->EmpresaNombreCorto().empty())
        title = "[" + dm->EmpresaNombreCorto() + "] " + title;
    return title;
}

// Before the window is visible the request is only noted, and a false one withdraws an earlier
// one. Once visible, it runs the filter action on the description column at once.
void TFormSelTab::ActivarFiltro(bool filtrar) {
    if (!isVisible() || !filtrar) {
        filtrarPendiente_ = filtrar;
        return;
    }
    filtrarPendiente_ = false;
    DataSet* dataSet = GridSel->GetDataSet();
    Field* field = dataSet != nullptr ? CampoDescripcion(*GridSel, *dataSet) : nullptr;
    if (field == nullptr) return;
    // Index counts hidden fields, the column given to the grid does not: a field at index 4 with
    // two hidden ones before it is column 2.
    int column = field->Index();
    for (int i = 0; i < field->Index(); ++i)
        if (!dataSet->Fields(i).Visible) --column;
    GridSel->SetSelectedIndex(column);
    GridSel->setFocus();
    // The filter works on this form's grid: while the lookup opens, the
    // window the system calls active is still the one that asked for it.
    const VentanaDeAccion enEsta(this);
    // The filter action can end with this form destroyed; the pointer then turns null and the grid
    // must not be touched.
    const QPointer<TFormSelTab> guard(this);
    if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal())) acciones->EjecutarAccion("DBFiltrar");
    // The rows filtered on the description, the grid goes back to the first
    // column, where Enter accepts the row: "Ojear y filtrar" is F6, the
    // start of a name, Enter, Enter. The grid itself keeps a column across
    // a filter.
    if (guard.isNull()) return;
    GridSel->SetSelectedIndex(GridSel->FirstVisibleColumn());
}

void TFormSelTab::showEvent(QShowEvent* event) {
    TFormSel::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // focus stays where the user had it.
    if (event->spontaneous()) return;
    widgets::Guarded([this] {
        // The rows have the keyboard, so that Enter accepts the one shown.
        if (arbol_ != nullptr && arbol_->isVisible())
            arbol_->setFocus();
        else
            GridSel->setFocus();
    });
    // The show event comes before the window is on the screen: the filter
    // dialog waits until the lookup is there to be seen under it.
    if (filtrarPendiente_)
        QTimer::singleShot(0, this, [this] { widgets::Guarded([this] { ActivarFiltro(filtrarPendiente_); }); });
}

// CreateSel calls this each time, so a class already registered under the name is left as it is.
// The list names the class and its ancestors, nearest first.
void RegistrarFormSelTab() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered(TFormSelTab::kClase)) return;
    factory.Register<TFormSelTab>(TFormSelTab::kClase, {"TFormSelTab", "TFormSel", "TFormChild", "TFormBase",
                                                        "TZorFormBase", "TForm"});
}

}  // namespace zor

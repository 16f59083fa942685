// The list view of the header/lines/detail form: GridLista fills the form
// with the records of the active source for browsing, and the user picks
// one to see it in the record view. A form whose dataset holds more than
// one record opens in the list. OK, Enter, Esc and double clicks switch
// between the two views, so their meaning depends on the view shown.

#include <QTableView>

#include "framework/base/zorvoutilswin.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

// Swaps two panels of one form: PanelLista with its grid, and PanelCenter with the record. The
// mode is not stored in a field; it is read from whether PanelLista is hidden, so MostrarLista and
// MostrarFicha change it just by hiding and showing. MostrarLista hands the active source to
// GridLista, and MostrarFicha takes the dataset back from the grid and restarts the
// synchronisation of the lower levels. The keys, the double click, Aceptar and Cancelar test the
// mode first and then go to one of these two or to TFormChild.
bool Visible(const QWidget* widget) { return !widget->isHidden(); }

bool Vacio(const DataSet* dataSet) { return dataSet == nullptr || dataSet->IsEmpty(); }

// Moves the control onto the parent unless it is there already.
void Poner(QWidget* control, QWidget* parent) {
    if (control->parentWidget() == parent) return;
    control->setParent(parent);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    control->show();
}

}  // namespace

void TFormCabLinDet::CrearLista() {
    PanelLista = new widgets::DockPanel(PanelBase, widgets::Align::Bottom);
    PanelLista->setObjectName(QStringLiteral("PanelLista"));
    // Hidden from the start, so GetModoLista answers false until MostrarLista has run.
    PanelLista->hide();
    PCLista = new widgets::PageControl(PanelLista);
    PCLista->setObjectName(QStringLiteral("PCLista"));
    widgets::SetAlign(PCLista, widgets::Align::Client);
    TSListaGeneral = PCLista->AddPage(QStringLiteral("General"), QStringLiteral("TSListaGeneral"));
    // MostrarLista looks at this tab: while it is hidden the grid sits directly on PanelLista and
    // the page control is put away.
    PCLista->SetTabVisible(TSListaGeneral, false);
    new widgets::DockLayout(TSListaGeneral);
    GridLista = new grid::TZorDBGrid(TSListaGeneral);
    GridLista->setObjectName(QStringLiteral("GridLista"));
    widgets::SetAlign(GridLista, widgets::Align::Client);
    GridLista->OnDblClick = [this](grid::TZorDBGrid&) { GridListaDblClick(); };
}

// MostrarFicha does not clear the grid's source, so a dataset can come back here while the record
// view is shown. Callers that care test GetModoLista as well.
DataSet* TFormCabLinDet::DataSetLista() const {
    DataSource* source = GridLista->GetDataSource();
    return source != nullptr ? source->GetDataSet() : nullptr;
}

// Reads the panel's own hidden flag, which is right even before the form is on screen.
bool TFormCabLinDet::GetModoLista() const { return Visible(PanelLista); }

// False tells Aceptar and Cancelar that there is no list to go back to, and they then close
// through TFormChild. True means only that the request needs nothing more: it is also the answer
// when there is no active source or dataset and nothing was shown.
bool TFormCabLinDet::MostrarLista() {
    if (!modoListaPermitido_) return false;
    if (GetModoLista()) return true;
    DataSource* source = GetDataSourceActivo();
    if (source == nullptr || source->GetDataSet() == nullptr) return true;
    listaAlInicio_ = false;
    for (QTableView* view : findChildren<QTableView*>()) {
        const auto* grid = dynamic_cast<const grid::TZorDBGrid*>(view);
        // Another grid of the form on the same source already lists these records. GridLista is
        // left out of the test because it keeps the source from the last time it was shown.
        if (grid != nullptr && grid != GridLista && grid->GetDataSource() == source) return false;
    }
    PanelCenter->hide();
    widgets::SetAlign(PanelLista, widgets::Align::Client);
    PanelLista->show();
    if (PCLista->TabVisible(TSListaGeneral)) {
        Poner(GridLista, TSListaGeneral);
        PCLista->show();
    } else {
        Poner(GridLista, PanelLista);
        PCLista->hide();
    }
    if (widgets::DockLayout* layout = widgets::DockLayoutOf(PanelBase)) layout->Realign();
    // The panel is visible by now, so a scroll caused by attaching the source does not reopen the
    // lower levels.
    GridLista->SetDataSource(source);
    SetFocusVisible(GridLista);
    CrearPanelFiltro(GridLista);
    return true;
}

void TFormCabLinDet::MostrarFicha(bool aceptar) {
    DataSet* dataSet = DataSetLista();
    PanelLista->hide();
    PanelCenter->show();
    if (widgets::DockLayout* layout = widgets::DockLayoutOf(PanelBase)) layout->Realign();
    if (aceptar) {
        // The call must name the base class: with PanelLista hidden, this class's own Aceptar
        // would try to show the list again.
        TFormChild::Aceptar();
        return;
    }
    if (Visible(PanelCab)) {
        EnfocarPrimerControl(PCCab);
    } else if (Visible(PanelDet)) {
        EnfocarPrimerControl(PCDet);
    }
    // Has to come after PanelLista is hidden, because SincronizarDataSet returns at once in list
    // mode. This is the one catch-up for all the scrolling done in the list.
    if (dataSet != nullptr) SincronizarDataSet(*dataSet);
}

void TFormCabLinDet::SetModoLista(bool value) {
    if (value == GetModoLista()) return;
    if (value) {
        MostrarLista();
    } else {
        MostrarFicha(false);
    }
}

// With no record to open, a double click accepts the form instead.
void TFormCabLinDet::GridListaDblClick() { MostrarFicha(Vacio(DataSetLista())); }

void TFormCabLinDet::DespuesDeCrear() {
    TFormChild::DespuesDeCrear();
    if (!listaAlInicio_ || !modoListaPermitido_) return;
    DataSource* source = GetDataSourceActivo();
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty()) return;
    {
        // Two records fetched, without the lower levels following.
        DataSet::Event afterScroll = std::move(dataSet->AfterScroll);
        // A moved-from handler may still hold something, so it is emptied explicitly.
        dataSet->AfterScroll = nullptr;
        // Puts the handler back on leaving the block, also when Next or Prior throws.
        struct Back {
            DataSet& dataSet;
            DataSet::Event& handler;
            ~Back() { dataSet.AfterScroll = std::move(handler); }
        } back{*dataSet, afterScroll};
        dataSet->Next();
        dataSet->Prior();
    }
    if (dataSet->RecordCount() > 1) MostrarLista();
}

void TFormCabLinDet::Aceptar() {
    if (GetModoLista()) {
        // In an empty list accepting does nothing.
        if (!Vacio(DataSetLista())) MostrarFicha(false);
        return;
    }
    if (!MostrarLista()) TFormChild::Aceptar();
}

void TFormCabLinDet::Cancelar() {
    // A pending edit uses up the key: the first press cancels it, the next one changes view or
    // closes.
    if (CancelDataSets()) return;
    if (GetModoLista()) {
        // Leaving the list closes the form as accepted.
        TFormChild::Aceptar();
        return;
    }
    if (!MostrarLista()) TFormChild::Aceptar();
}

void TFormCabLinDet::FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu,
                                  bool& swallow, bool& spare) {
    const uint16_t vk = widgets::KeyOf(key);
    const bool llano = (key & (widgets::scShift | widgets::scCtrl | widgets::scAlt)) == 0;
    if (GetModoLista()) {
        const DataSet* dataSet = DataSetLista();
        // Bof and Eof together mean there are no records; Enter then goes on to TFormChild.
        if (llano && vk == widgets::VK_RETURN && dataSet != nullptr && !(dataSet->Bof() && dataSet->Eof())) {
            swallow = true;
            toForm = false;
            MostrarFicha(false);
            return;
        }
    } else if (llano && (vk == widgets::VK_PRIOR || vk == widgets::VK_NEXT) &&
               qobject_cast<QTableView*>(control) == nullptr) {
        // Paging belongs to the grids; a header field keeps still.
        swallow = true;
        toForm = false;
        return;
    }
    TFormChild::FiltrarTecla(control, key, toForm, toMenu, swallow, spare);
}

}  // namespace zor

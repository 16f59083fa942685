// The filter row's options and the three operations that share its busy
// flag: the synchronisation of a Firebird dataset's GridFiltered with the
// row, show all and the quick filter. Show all and the quick filter hold the
// flag while they change the options, so the synchronisation the change
// triggers meanwhile does nothing, and then synchronise once themselves.

#include <QLineEdit>

#include "framework/grid/gridfilterrow.h"
#include "framework/grid/zordbgrid.h"
#include "platform/firebird/fbdataset.h"

namespace zor::grid {

namespace {

// Sets a flag for a scope, clearing it whatever happens.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TZorDBGrid::SetOptionsRx(unsigned options) {
    const bool before = (optionsRx_ & rdgFilter) != 0;
    optionsRx_ = options;
    if ((optionsRx_ & rdgFilter) != 0)
        filterRow_->Mostrar();
    else if (before)
        filterRow_->Ocultar();
    // The titles changed height: the rows make room; then the layout
    // change's synchronisation.
    updateGeometries();
    SincronizarFiltro();
}

void TZorDBGrid::SincronizarFiltro() {
    if (filtering_) return;
    auto* firebird = dynamic_cast<FbDataSet*>(GetDataSet());
    if (firebird == nullptr) return;
    Busy busy(filtering_);
    firebird->GridFiltered = (optionsRx_ & rdgFilter) != 0;
    // A row left over a dataset that is no longer filtered by it goes.
    if (firebird->GridFiltered && !firebird->Filtered()) MostrarTodo();
}

void TZorDBGrid::MostrarTodo() {
    if ((optionsRx_ & rdgFilter) == 0) return;
    {
        Busy busy(filtering_);
        SetOptionsRx(optionsRx_ & ~rdgFilter);
    }
    SincronizarFiltro();
}

void TZorDBGrid::FiltrarRapido() {
    if ((optionsRx_ & rdgAllowQuickFilter) == 0) return;
    // The rows are drawn anew under the filter: the column stays.
    const int column = SelectedIndex();
    {
        Busy busy(filtering_);
        SetOptionsRx(optionsRx_ | rdgFilter);
    }
    SincronizarFiltro();
    if (column >= 0) SetSelectedIndex(column);
    // The user types the filter of the column they are on.
    if (QLineEdit* editor = filterRow_->Editor(column); editor != nullptr && editor->isVisible())
        editor->setFocus();
}

}  // namespace zor::grid

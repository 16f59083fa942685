#pragma once
// TFormSelTab, the lookup-table form: a grid over a data source its creator
// gives (the lookup data of a field, or a form's own data for the list of
// "Lista"), with the category tree beside it when the data is a tree, the
// filter panel above it, and the accept button of the lookup base, which
// returns the chosen record or records to the target field.
//
// While it lives it takes over the data source's state-change handler and
// the dataset's after-open handler (each chained to the one it replaced)
// and gives them back when it goes, unless the data source went first.

#include <string>

#include "framework/lookup/unitformsel.h"
#include "platform/data/datasource.h"

namespace zor {

class TZorDataSource;
class TZorIBTable;

namespace tree {
class TZorDBTreeView;
}

class TFormSelTab : public TFormSel {
public:
    static constexpr const char* kClase = "TFormSelTab";

    // Plain construction: the grid shows DS over IBTab.
    explicit TFormSelTab(QWidget* owner);
    ~TFormSelTab() override;

    // Makes the form over the data source, owned by owner. An owner form
    // becomes the caller; unless it is modal or borderless, the lookup is
    // shown and the owner hidden until it closes (else the caller shows it
    // modally).
    static TFormSelTab* CreateSel(QWidget* owner, DataSource* source);

    grid::TZorDBGrid* GridSel;
    TZorDataSource& DS;
    TZorIBTable& IBTab;
    // The category tree built beside the grid, when the data is a tree.
    tree::TZorDBTreeView* SelZorDBTV() const { return arbol_; }

    void FormCreate() override;
    // Cancels the grid's dataset when it is editing or inserting; the
    // form's other datasets are not touched.
    bool CancelDataSets() override;
    DataSource* GetControlDataSource() override;
    // "Selección", or the title of the grid's dataset, with the company's
    // short name in brackets before it.
    std::string GetTituloDefecto() override;
    // With filtrar, the description column is selected and the filter
    // dialog opened on it once the form is visible.
    void ActivarFiltro(bool filtrar);
    bool FiltroPendiente() const { return filtrarPendiente_; }
    // A field's lookup shows rows that belong to the target field: the
    // reconnection made the target's fields anew and the rows went with the
    // old one. They are prepared again from the new field and read again,
    // on the target's value.
    void TrasReconectar() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFormSelTab(QWidget* owner, DataSource* source);
    void IBTabAfterOpen(DataSet& dataSet);
    // The lookup follows the changes of the rows given at creation.
    void EngancharFuente(DataSource& source, DataSet& dataSet);
    void DSStateChange(DataSource& source);
    void GridSelDblClick();

    // Watches the data source given at creation: the link loses it when
    // the source is destroyed.
    DataLink fuenteInicial_;
    bool tieneFuenteInicial_ = false;
    bool filtrarPendiente_ = false;
    DataSet::Event afterOpenGuardado_;
    std::function<void(DataSource&)> onStateChangeGuardado_;
    DataSet* dataSetEnganchado_ = nullptr;
    tree::TZorDBTreeView* arbol_ = nullptr;
};

void RegistrarFormSelTab();

}  // namespace zor

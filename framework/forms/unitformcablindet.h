#pragma once
// TFormCabLinDet, the header/lines/detail data-entry form: in its centre
// the header (PanelCab: a page control of input fields), the lines
// (PanelLin: a grid of the records of the header) and the detail (PanelDet:
// a grid of the records of the current line). Its datasets come from a
// designed descendant (Cab, Lin, Det and more), from the rows of
// Z_FORM_TABLA of a form code ("FORM="), or from a command text that names
// a table or a statement (the generic form over a table). The datasets are
// opened level by level; each generated dataset gets its input controls
// the first time its level opens, and the panels are then fitted to what
// they hold (AjustarPaneles).

#include <memory>
#include <string>
#include <vector>

#include "database/zorcreardatasetdesql.h"
#include "framework/forms/unitformchild.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"
#include "platform/widgets/oneshottimer.h"

namespace zor {

class DataSet;
class FbDataSet;
class TDicInterno;
class TZorComando;
class TZorDataSource;
class TZorIBDataSet;

namespace grid {
class TZorDBGrid;
}
namespace widgets {
class DockSplitter;
class PageControl;
}

// "Error interno en UnitFormCabLinDet.CrearDataset"
extern const char* const kCrearDatasetListas;

// The handlers a dataset had before the form hooked it, by event code:
// "AD" AfterDelete, "AI" AfterInsert, "BP" BeforePost, "AS" AfterScroll,
// "AO" AfterOpen, "IR" the record initialisation (framework datasets only).
struct TDSetSavedEvents {
    using Event = zor::DataSet::Event;
    Event AfterDelete, AfterInsert, BeforePost, AfterScroll, AfterOpen, OnInicRegistro;
    zor::DataSet* DataSet = nullptr;
};

// Zone codes of Z_FORM_TABLA and ZONA: "CAB" 0, "LIN" 1, "DET" 2, else -1.
int StrToPosicion(const std::string& text);
// Table types of Z_FORM_TABLA and TIPO_FORM: "REJILLA" 0 (grid),
// "FORMULARIO" 1 (page of fields), else -1.
int StrToTablaTipo(const std::string& text);

class TFormCabLinDet : public TFormChild {
public:
    static constexpr int kTablaRejilla = 0;
    static constexpr int kTablaFormulario = 1;
    // Margin around the header's controls, and the least detail height.
    static constexpr int kMargenCab = 6;
    static constexpr int kAlturaMinimaDet = 10;
    // The levels a form may have.
    static constexpr int kMaxNiveles = 100;

    explicit TFormCabLinDet(QWidget* owner);
    ~TFormCabLinDet() override;

    // Components.
    widgets::DockSplitter* SplitterDet;
    widgets::DockPanel* PanelCab;
    widgets::PageControl* PCCab;
    QWidget* TSCabGeneral;
    widgets::DockPanel* PanelLin;
    widgets::PageControl* PCLin;
    QWidget* TSLinGeneral;
    grid::TZorDBGrid* GridLinGeneral;
    widgets::DockPanel* PanelDet;
    widgets::PageControl* PCDet;
    QWidget* TSDetGeneral;
    grid::TZorDBGrid* GridDetGeneral;
    // The list view: PanelLista (hidden until shown, then filling the
    // form in PanelCenter's place) with PCLista, its page TSListaGeneral
    // (tab hidden) and GridLista, which shows the active source.
    widgets::DockPanel* PanelLista;
    widgets::PageControl* PCLista;
    QWidget* TSListaGeneral;
    grid::TZorDBGrid* GridLista;
    TZorIBDataSet& Cab;
    TZorIBDataSet& Lin;
    TZorIBDataSet& Det;
    TZorDataSource& DSCab;
    TZorDataSource& DSLin;
    TZorDataSource& DSDet;

    // The interval after which the level below follows a scroll.
    static constexpr int kIntervaloNivel = 300;

    // Published properties. Without AutoRefreshDatasets the lower levels
    // do not follow the upper ones; with AutoConfirmar an executed
    // statement is committed without asking.
    bool AutoRefreshDatasets() const { return autoRefreshDatasets_; }
    void SetAutoRefreshDatasets(bool value);
    bool AutoConfirmar = false;

    // The form's command, parsed from its parameter text; null without a
    // data module's menu model.
    TZorComando* Comando() const { return comando_.get(); }
    int CountNiveles() const { return countNiveles_; }
    bool AjustePendiente() const { return ajustePendiente_; }
    // The generated datasets and their data sources, entry i showing
    // dataset i.
    const TDataSetOwner& DataSetsGenerados() const { return dataSets_; }
    const std::vector<std::unique_ptr<TZorDataSource>>& DataSourcesGenerados() const { return dataSources_; }

    // The dataset's level: Level for Firebird datasets and memory tables,
    // -1 for any other.
    virtual int GetNivel(const DataSet& dataSet) const;
    // The form's datasets of the level (-1: every level) that have a
    // statement (or are memory tables), in component order.
    virtual std::vector<DataSet*> GetDataSetsNivel(int nivel);
    // Whether a data-aware control inside the container shows a dataset
    // that has a statement.
    virtual bool ContieneDataSets(QWidget* container) const;
    // A dataset (and its data source "DS" + name) for the statement or the
    // table; null when both are empty. Zone and table type out of range
    // are derived from the level.
    virtual FbDataSet* CrearDataset(const std::string& sql, const std::string& tableName, const std::string& name,
                                    bool readOnly, int zone, int tableType, int level,
                                    const std::string& insertSQL, const std::string& deleteSQL,
                                    const std::string& modifySQL, const std::string& refreshSQL);
    // One dataset per Z_FORM_TABLA row of the form code and of the data
    // module's application.
    virtual void CrearDataSetsForm(const std::string& formCode);
    // The input controls of a generated data source in its container; the
    // room they lack.
    virtual void CrearCampos(DataSource& dataSource, QWidget* container, bool isGrid, int& extraWidth,
                             int& extraHeight);
    // Fits the panels to what they hold; runs only when a layout is
    // pending.
    virtual void AjustarPaneles();
    // Frees the level timers, the generated datasets and their sources.
    virtual void LimpiarListas();
    // Opens the datasets of the level; the number of datasets it has.
    virtual int AbrirDataSetsNivel(int nivel, bool conFiltrosParametros);

    void FormCreate() override;
    // Nothing follows a post from here on (the next levels stay as they are).
    void BeforeDestruction() noexcept override;
    void SetParametros(const std::string& text) override;
    void SetCode(const std::string& text) override;
    void DoAbrirDatasets() override;
    void AbrirDataSet(DataSet& dataSet) override;
    DataSet* GetDataSetCab() override;
    DataSource* GetDataSourceActivo() override;
    std::string GetTituloDefecto() override;
    // The lines page control changed page: its first control gets the
    // focus.
    void PCChange();

    // --- levels and events ---
    void Loaded() override;
    // The next level follows this dataset's record, kIntervaloNivel after
    // the first call since the last opening.
    virtual void SincronizarDataSet(DataSet& dataSet);
    void DataSetScrolled(DataSet& dataSet);
    void TimSincTimer(int nivel);
    bool TimerNivelActivo(int nivel) const;
    // Fills the parameters of the dataset's statement from the form.
    virtual void AsignarParametrosDataSet(DataSet& dataSet);
    // The value of a parameter for a dataset of the level: a field of an
    // upper level, the form's parameter, the module's variable; "PREFIX.FIELD"
    // a field of the dataset of that name. Unassigned when none.
    Variant BuscarValorParametro(std::string name, int nivel);
    // The form's parameters that are fields of the dataset become filters.
    virtual void FiltrarPorParametros(DataSet& dataSet);
    // The saved handler of the code ran.
    bool DispararEventoGuardado(DataSet& dataSet, const std::string& code);
    virtual void DoAfterDelete(DataSet& dataSet);
    virtual void DoAfterInsert(DataSet& dataSet);
    virtual void DoBeforePost(DataSet& dataSet);
    virtual void DoAfterScroll(DataSet& dataSet);
    virtual void DoAfterOpen(DataSet& dataSet);
    virtual void DoInicRegistro(DataSet& dataSet);
    // A new lower-level record takes its key from the record above.
    virtual void InicRegistroDetalle(DataSet& dataSet);
    void DBControlOnExit(QObject* sender) override;
    // The report of the header's record: its print statement with the
    // parameter values, to the query/report form; directo prints, else
    // previews. Nothing for an empty or closed header or no PrintSQL.
    virtual void Imprimir(bool directo);
    // Called before the report parameter text is built; the base does
    // nothing.
    virtual void EventoComando(std::string& sql, std::vector<std::string>& names, std::vector<Variant>& values,
                               bool& autoPrint, bool& autoClose, TDicInterno& dictionary);
    // A field of the header (or "PREFIX.FIELD" of the dataset of that name);
    // unassigned when none.
    Variant BuscarValorImpresion(std::string name);
    // Confirms or unconfirms the record (its CONFIRMADO "S"/"N") after
    // asking; a null dataset is Cab.
    virtual void ConfirmarRegistro(const std::string& description, DataSet* dataSet,
                                   const std::string& descriptionField);

    // --- list view ---
    // Shows the records of the active source in GridLista; false when the
    // list view is not allowed or another grid of the form already shows
    // that source (true, with nothing changed, without an active source).
    virtual bool MostrarLista();
    // Back to the record view: accepting runs the form's plain accept;
    // otherwise the lower levels follow the record chosen in the list.
    virtual void MostrarFicha(bool aceptar);
    // The list view as a switch (the generic action "Lista").
    virtual void SetModoLista(bool value);
    virtual bool GetModoLista() const;
    void GridListaDblClick();
    // Opens in the list view when the active dataset has two records or
    // more.
    void DespuesDeCrear() override;
    // OK and Enter: in the list view, the chosen record; in the record
    // view, the list (or the plain accept when no list can be shown).
    void Aceptar() override;
    // Esc: cancels an edit first; in the list view accepts and closes; in
    // the record view, the list (or the plain accept).
    void Cancelar() override;
    void FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                      bool& spare) override;

    // The detail panel's height kept in the options file beside the
    // window placement ("PanelDet.Height", at least 10).
    void RestaurarAlturaDet();
    void GuardarAlturaDet();

protected:
    // Off: the form never opens in the list view on its own.
    void SetListaAlInicio(bool value) { listaAlInicio_ = value; }
    // The next opening of a level lays the panels out again.
    void MarcarAjustePendiente() { ajustePendiente_ = true; }
    // A form that never shows its records as a list: OK, Enter and Esc
    // work on the record view only. Set after FormCreate, which allows it.
    void SetModoListaPermitido(bool value) { modoListaPermitido_ = value; }
    // For a descendant that keeps datasets of its own beside them.
    std::vector<std::unique_ptr<TZorDataSource>>& ListaDataSources() { return dataSources_; }
    void closeEvent(QCloseEvent* event) override;
    // The root of the stored placement: the bare class takes the form code
    // or the table, so that each generic form keeps its own.
    void CambiarRaizPropiedades(const std::string& sufijo);

private:
    void CrearComponentes();
    void CrearLista();
    // GridLista's dataset when it has one.
    DataSet* DataSetLista() const;
    // Installs the form's handlers on the dataset (a designed one keeps its
    // own in the saved events).
    void EnlazarEventos(DataSet& dataSet, bool guardar);
    // A post or delete of the dataset found its record deleted by another
    // user (FbDataSet::AfterRecordGone).
    void RegistroBorrado(DataSet& dataSet);
    // Re-opens a SELECT (or a memory table) on its record, with its
    // parameters filled again.
    void AbrirSelect(DataSet& dataSet);
    // Executes a statement that is no SELECT and asks whether to keep it.
    void EjecutarSentencia(FbDataSet& dataSet);
    // The datasets the form synchronises: those it hooked.
    bool Sincronizado(const DataSet* dataSet) const;
    // Lays the panels and pages out for the form's size now.
    void MedirPaneles();
    // The controls of the level's generated datasets, made once each.
    void CrearCamposNivel(const std::vector<DataSet*>& dataSets);
    // The visible panel shows the lone page of its page control when that
    // page's tab is hidden: the page's controls move onto the panel.
    void AjustarPanel(widgets::DockPanel* panel, widgets::PageControl* pages);

    TDataSetOwner dataSets_;
    std::vector<std::unique_ptr<TZorDataSource>> dataSources_;
    std::unique_ptr<TZorComando> comando_;
    int alturaGuardada_ = 0;
    int anchuraContenidoCab_ = -1;
    int alturaContenidoCab_ = -1;
    bool ajustePendiente_ = false;
    int countNiveles_ = kMaxNiveles;
    bool autoRefreshDatasets_ = true;
    bool destruyendo_ = false;
    std::vector<std::unique_ptr<widgets::OneShotTimer>> timers_;
    std::vector<std::unique_ptr<TDSetSavedEvents>> eventosGuardados_;
    std::vector<DataSet*> enlazados_;
    std::vector<DataSet*> suspendidos_;
    bool listaAlInicio_ = true;
    bool modoListaPermitido_ = true;
};

// Registers the bare form under "TFormCabLinDet" (the generic form the
// menus and the table commands open).
void RegistrarFormCabLinDet();

}  // namespace zor

// The query/report form's data: the command's datasets at level 1, their
// parameter tables at level 0 with the input controls of the header, the
// values the caller gives, and the report code resolved in
// VW_TPV_INFORME_FR.

#include "framework/forms/unitformconsulta.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

#include "database/zorcrearmemtab.h"
#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zordbdic.h"
#include "database/zormemorytable.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/commands/zorcomando.h"
#include "framework/controls/zorbuttons.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/crearcampos.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

constexpr const char* kClase = "TFormConsulta";
constexpr const char* kNombreDatos = "LinDatos";

// The match ignores case and takes exactly these four names, the same ones CrearDataSetParametros
// looks for when it hides the field. A name added here has to be added there too.
bool EsCampoSimulacion(const std::string& name) {
    const std::string upper = Utf8UpperCase(name);
    return upper == "SIM" || upper == "P_SIM" || upper == "SIMULACION" || upper == "P_SIMULACION";
}

// The statement a dataset runs: a query's text or a dataset's select.
bool TieneTexto(const DataSet& dataSet) {
    // A dataset that is not an FbDataSet, or has an empty select, gives false and so gets no
    // parameter table.
    const auto* fb = dynamic_cast<const FbDataSet*>(&dataSet);
    return fb != nullptr && !fb->SelectSQL().empty();
}

// Prepares the statement.
int CuentaParametros(DataSet& dataSet) {
    // The cast is unchecked: the caller must have had true from TieneTexto first, which proves the
    // type. Preparing comes before the count, and a query's parameters are counted from its own
    // Params() list instead of ParamCount().
    auto& fb = static_cast<FbDataSet&>(dataSet);
    if (!fb.Prepared()) fb.Prepare();
    if (auto* query = dynamic_cast<FbQuery*>(&dataSet)) return static_cast<int>(query->Params().size());
    return fb.ParamCount();
}

}  // namespace

TFormConsulta::TFormConsulta(QWidget* owner) : TFormCabLinDet(owner) {
    setObjectName(QStringLiteral("FormConsulta"));
    setWindowTitle(QStringLiteral("FormConsulta"));
    PanelBottom->show();
    NFormConsulta1 = Editar1->addSeparator();
    NFormConsulta1->setObjectName(QStringLiteral("NFormConsulta1"));
    Diseo1 = Editar1->addAction(QString::fromUtf8("Diseño"));
    Diseo1->setObjectName(QStringLiteral("Diseo1"));
    AsignarOnClick(Diseo1, [this] { Diseo1Click(); });
    // The accept button, the export and the ascending sort are this form's.
    QObject::disconnect(BtnAceptar, &QPushButton::clicked, this, nullptr);
    // The inherited slot was disconnected just above; with both connected, one click would run the
    // two handlers one after the other.
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { widgets::Guarded([this] { BtnAceptarClick(); }); });
    for (const auto& [name, handler] : {std::pair<const char*, void (TFormConsulta::*)()>{"Exportar1", &TFormConsulta::Exportar1Click},
                                        {"Ordenarasc1", &TFormConsulta::Ordenarasc1Click}}) {
        QAction* item = ItemMenu(name);
        // The null receiver drops every connection of the item's signal, whoever made it, so the
        // base form's generic action no longer runs beside the handler assigned next.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        AsignarOnClick(item, [this, method = handler] { (this->*method)(); });
    }
}

TFormConsulta::~TFormConsulta() {
    widgets::GuardedInDestructor("TFormConsulta.FormDestroy", [this] {
        // This has to run before LimpiarListas, which resets disenoModificado_ and would lose the
        // question about the unsaved design.
        if (disenoModificado_ && widgets::CurrentPrompter().MsgSiNo(kInformeGuardarDiseno)) GuardarDiseno();
    });
    // The parameter tables go before the generated datasets they stand over.
    widgets::GuardedInDestructor("TFormConsulta.Destroy", [this] { PostDataSets(); });
    LimpiarListas();
}

void TFormConsulta::FormCreate() {
    // The dictionary is made before the inherited step, so it already exists for anything that
    // step creates.
    dicParametros_ = std::make_unique<TDicInterno>();
    TFormCabLinDet::FormCreate();
    SetListaAlInicio(false);
    // Its header is the one record of the parameter table: a list of it
    // shows nothing to choose, so Cancelar and Esc close the form as in a
    // form without a list.
    SetModoListaPermitido(false);
}

void TFormConsulta::SetDicParametros(const TDicInterno& dictionary) {
    if (dicParametros_ == nullptr) dicParametros_ = std::make_unique<TDicInterno>();
    dicParametros_->Assign(&dictionary);
}

std::vector<std::string> TFormConsulta::DataSetsInforme() const {
    std::vector<std::string> names;
    // The order is that of first opening, since AbrirDataSet appends an entry the first time a
    // source's dataset is opened and not again on a reopening.
    for (const DataSetInforme& entry : dataSetsInforme_) names.push_back(entry.Nombre);
    return names;
}

// --- the parameter text ---------------------------------------------------------

int TFormConsulta::IdComando() const { return Comando() != nullptr ? Comando()->Id() : -1; }

// The text is parsed here first so that NIVEL can be put in before the inherited SetCode runs. The
// report code and the form of origin are read after it, and the report is looked up only when
// there is a command, a form of origin or a code to look it up by.
void TFormConsulta::SetCode(const std::string& text) {
    SetParametros(text);
    // The command's datasets are the lines; their parameters the header.
    if (Comando() != nullptr && Comando()->Form().empty()) Parametros().SetValue("NIVEL", "1");
    TFormCabLinDet::SetCode(text);
    AjustarPaneles();
    MarcarAjustePendiente();
    SetInforme(Parametros().Values("INFORME"));
    codFormOrigen_ = Parametros().Values("COD_FORM_ORIGEN");
    if (IdComando() >= 0 || !codFormOrigen_.empty() || !informe_.empty()) ResolverInforme();
    // The caption is the report's title: it follows the data at once.
    PonerTitulo();
}

void TFormConsulta::SetInforme(const std::string& value) {
    // The length is counted in characters, not bytes, and a value of exactly the limit passes. The
    // check throws before the assignment, so informe_ keeps its former value on failure.
    if (Utf8Length(value) > kMaxLongitudInforme) throw Exception(kInformeDemasiadoLargo + value + ")");
    informe_ = value;
}

// A code that was given is only checked for existence and stays as it is; without one, informe_
// takes the code found for the command or the form of origin. When neither way finds a row,
// CrearInforme makes the report. Without a data module or session nothing happens.
void TFormConsulta::ResolverInforme() {
    TDM* dm = GetDM();
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    TZorDB& sesion = *dm->Sesion();
    FbTransaction* transaction = &IBT();
    FbStatement* query = sesion.GetRWQueryTr(transaction);
    bool existe = false;
    try {
        if (!informe_.empty()) {
            query->SetSQL("select CODIGO from VW_TPV_INFORME_FR where CODIGO = :COD_INFORME ");
            query->ParamByName("COD_INFORME").SetAsString(informe_);
            query->ExecQuery();
            existe = !query->Eof();
        } else {
            // The constant first column ranks the two halves: a report of the command comes back
            // with 1 and one of the form with 2, so after the sort the first row is the command's
            // whenever it has one. Only that row is read.
            query->SetSQL(
                "select 1, CODIGO from VW_TPV_INFORME_FR where ID_COMANDO = :ID_COMANDO union "
                "select 2, CODIGO from VW_TPV_INFORME_FR where COD_FORM = :COD_FORM order by 1 ");
            query->ParamByName("ID_COMANDO").SetAsInteger(IdComando());
            query->ParamByName("COD_FORM").SetAsString(codFormOrigen_);
            query->ExecQuery();
            if (!query->Eof()) {
                informe_ = query->FieldByName("CODIGO").AsString();
                existe = true;
            }
        }
        query->Close();
        if (!existe) CrearInforme();
    } catch (...) {
        // The borrowed query goes back on the failure path as well. The guard keeps an error in
        // the release from taking the place of the one being rethrown.
        widgets::GuardedInDestructor("TFormConsulta.SetCode", [&] { sesion.FreeRWQueryTr(query); });
        throw;
    }
    sesion.FreeRWQueryTr(query);
}

// --- datasets and parameter tables -------------------------------------------------

std::string TFormConsulta::NombreLibre(const std::string& base) const {
    // A name is taken when a dataset or a TZorDataSource of the form has it, compared with case.
    // With "LinDatos" and "LinDatos1" in use, the base "LinDatos" gives "LinDatos2".
    const auto usado = [this](const std::string& name) {
        for (DataSet* dataSet : DataSets())
            if (dataSet->Name == name) return true;
        for (DataSource* source : DataSources())
            if (const auto* zor = dynamic_cast<const TZorDataSource*>(source); zor != nullptr && zor->Name == name)
                return true;
        return false;
    };
    if (!usado(base)) return base;
    for (int i = 1;; ++i)
        if (const std::string name = base + std::to_string(i); !usado(name)) return name;
}

FbDataSet* TFormConsulta::CrearDataset(const std::string& sql, const std::string& tableName, const std::string& name,
                                       bool readOnly, int zone, int tableType, int level, const std::string& insertSQL,
                                       const std::string& deleteSQL, const std::string& modifySQL,
                                       const std::string& refreshSQL) {
    // A name equal to the table name means the caller chose none of its own; the dataset is then
    // called LinDatos, or LinDatos1 and so on when that is taken. Any other name is kept
    // unchanged.
    const std::string nombre = name == tableName ? NombreLibre(kNombreDatos) : name;
    FbDataSet* dataSet = TFormCabLinDet::CrearDataset(sql, tableName, nombre, readOnly, zone, tableType, level,
                                                      insertSQL, deleteSQL, modifySQL, refreshSQL);
    // The parameter table is made right after the dataset, while its statement is known; the
    // inherited step may return null, and then there is nothing to read parameters from.
    if (dataSet != nullptr) CrearDataSetParametros(*dataSet);
    return dataSet;
}

void TFormConsulta::CrearDataSetParametros(DataSet& dataSet) {
    // The order of the two tests matters: TieneTexto proves the type that CuentaParametros casts
    // to. A statement without parameters leaves the header without a table for it.
    if (!TieneTexto(dataSet) || CuentaParametros(dataSet) == 0) return;
    auto table = std::make_unique<TZorMemoryTable>();
    table->IBTransaction = &IBT();
    table->Level = 0;
    // "Datos" in the name, in any case, is replaced by "Params": "LinDatos1" gives "LinParams1". A
    // name without it gets the suffix, so "Ventas" gives "VentasParams".
    const std::string upper = Utf8UpperCase(dataSet.Name);
    const std::size_t datos = upper.find("DATOS");
    const std::string base = datos == std::string::npos
                                 ? dataSet.Name + "Params"
                                 : dataSet.Name.substr(0, datos) + "Params" + dataSet.Name.substr(datos + 5);
    table->Name = NombreLibre(base);
    auto source = std::make_unique<TZorDataSource>();
    source->Name = "DS" + table->Name;
    source->SetDataSet(table.get());
    // The references are taken before the pointers are moved into the lists and stay valid,
    // because the objects themselves do not move. Both lists grow together, so the same index
    // gives a table and its source; LimpiarListas relies on that.
    TZorMemoryTable& parametros = *table;
    TZorDataSource& fuente = *source;
    tablasParametros_.push_back(std::move(table));
    fuentesParametros_.push_back(std::move(source));
    RegistrarComponente(&parametros, &fuente);

    CrearMemTabFromDataset(parametros, dataSet, true, false, dicParametros_.get());
    parametros.Open();
    parametros.Append();
    // The first simulation field found is hidden and takes its value from the data module, and the
    // search stops there. FiltrarPorParametros later recognises it by its being hidden.
    for (const char* name : {"SIM", "P_SIM", "SIMULACION", "P_SIMULACION"}) {
        Field* field = parametros.FindField(name);
        if (field == nullptr) continue;
        field->Visible = false;
        if (TDM* dm = GetDM()) field->SetAsInteger(dm->Simulacion());
        break;
    }
    parametros.Post();
    // The handler is set after the first Post, so creating the record does not close the data
    // level; each later Post does.
    parametros.AfterPost = [this](DataSet&) { CabAfterPost(); };

    const TamanoExtra extra = CrearCamposFromDataset(fuente, PCCab, false, kAlturaColumnaCampos);
    // The panel and the window grow by the same height, so the new controls do not take their room
    // from the lines below. Negative extras are ignored and never shrink the form.
    if (extra.altura > 0) PanelCab->resize(PanelCab->width(), PanelCab->height() + extra.altura);
    if (extra.anchura > 0 || extra.altura > 0)
        resize(width() + std::max(extra.anchura, 0), height() + std::max(extra.altura, 0));
}

void TFormConsulta::DoAbrirDatasets() {
    // Datasets made through CrearDataset already have their tables, so this runs only when level 1
    // has datasets and level 0 has none.
    if (GetDataSetsNivel(0).empty() && !GetDataSetsNivel(1).empty()) {
        // Datasets a descendant made itself: their parameter tables now.
        for (DataSet* dataSet : GetDataSetsNivel(1)) CrearDataSetParametros(*dataSet);
        if (!tablasParametros_.empty()) PanelCab->show();
    }
    TFormCabLinDet::DoAbrirDatasets();
}

void TFormConsulta::AbrirDataSet(DataSet& dataSet) {
    for (DataSource* source : DataSources()) {
        if (source->GetDataSet() != &dataSet) continue;
        // The source is listed once for the report, however often its dataset is reopened;
        // "DSLinDatos" is listed as "frDSLinDatos". Only the first source over the dataset is
        // considered.
        const bool ligado = std::any_of(dataSetsInforme_.begin(), dataSetsInforme_.end(),
                                        [source](const DataSetInforme& entry) { return entry.Fuente == source; });
        if (!ligado) {
            const auto* zor = dynamic_cast<const TZorDataSource*>(source);
            dataSetsInforme_.push_back({"fr" + (zor != nullptr ? zor->Name : std::string()), source});
        }
        break;
    }
    // A parameter table holds the one record its controls edit: opening it
    // again would empty it.
    const bool parametros = std::any_of(tablasParametros_.begin(), tablasParametros_.end(),
                                        [&](const auto& table) { return table.get() == &dataSet; });
    if (parametros && dataSet.Active()) return;
    TFormCabLinDet::AbrirDataSet(dataSet);
}

void TFormConsulta::SincronizarDataSet(DataSet& dataSet) {
    // The parameters are applied when the user accepts, not on a scroll.
    if (GetNivel(dataSet) == 0) return;
    TFormCabLinDet::SincronizarDataSet(dataSet);
}

// Each field takes the first that applies: the value at its position in ValoresParametros, the
// parameter of its name, the dictionary's default, or the simulation value if it is the hidden
// field. With two values for three fields, the third goes on to the named parameter. When every
// field is settled, the form accepts by itself.
void TFormConsulta::FiltrarPorParametros(DataSet& dataSet) {
    auto* table = dynamic_cast<TZorMemoryTable*>(&dataSet);
    if (table == nullptr || table->Level != 0) return;
    if (Parametros().Count() == 0 && ValoresParametros.empty()) return;
    if (table->IsEmpty()) {
        table->Append();
    } else {
        table->Edit();
    }
    bool completo = true;
    try {
        const std::vector<Field*> fields = table->FieldList();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Field& field = *fields[i];
            const std::string name = field.FieldName();
            if (i < ValoresParametros.size()) {
                const Variant& value = ValoresParametros[i];
                // An empty or null value at a position leaves the field as it was and marks the
                // set incomplete; it does not fall back to the named parameter or the default.
                if (value.IsEmpty() || value.IsNull()) {
                    completo = false;
                } else {
                    field.SetValue(value);
                }
            } else if (Parametros().IndexOfName(name) >= 0) {
                std::string value = Parametros().Values(name);
                // Brackets fix the value for the user: "[25]" stores 25 and makes the field
                // read-only, and "[]" fixes an empty text. Without both brackets the text is
                // stored as given and the field stays editable.
                if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
                    value = value.substr(1, value.size() - 2);
                    field.ReadOnly = true;
                }
                field.SetAsString(value);
            } else if (const TCampo* campo = dicParametros_ != nullptr ? dicParametros_->FindCampo(name) : nullptr;
                       campo != nullptr && !campo->ValorDefecto.IsEmpty() && !campo->ValorDefecto.IsNull()) {
                field.SetValue(campo->ValorDefecto);
            } else if (EsCampoSimulacion(name) && !field.Visible) {
                if (TDM* dm = GetDM()) field.SetAsInteger(dm->Simulacion());
            } else {
                completo = false;
            }
        }
    } catch (...) {
        // The record is posted even after a failure so that the table does not stay in edit mode;
        // the guard lets the first error go on to the caller.
        widgets::GuardedInDestructor("TFormConsulta.FiltrarPorParametros", [table] { table->Post(); });
        throw;
    }
    table->Post();
    // The accept is posted as an event, not called, so it runs after the present opening has
    // finished. MensajeUsuario receives it with the value 1.
    if (completo) widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_USUARIO, 1));
}

void TFormConsulta::MensajeUsuario(const widgets::FormEvent& message) {
    if (message.WParam() == 1) {
        // Clicking the button takes the same guarded path as the user's own click.
        BtnAceptar->click();
        return;
    }
    TFormCabLinDet::MensajeUsuario(message);
}

void TFormConsulta::LimpiarListas() {
    TFormCabLinDet::LimpiarListas();
    for (std::size_t i = 0; i < tablasParametros_.size(); ++i)
        QuitarComponente(tablasParametros_[i].get(), fuentesParametros_[i].get());
    // The entries hold plain pointers to sources, and the sources point to the tables, so the
    // lists are emptied in that order, after the components have been taken off the form.
    dataSetsInforme_.clear();
    fuentesParametros_.clear();
    tablasParametros_.clear();
    disenoCargado_ = false;
    disenoModificado_ = false;
    disenando_ = false;
    sinDiseno_ = true;
    informe_.clear();
    codFormOrigen_.clear();
}

void TFormConsulta::AbrirNivelDatos() {
    const std::vector<DataSet*> datos = GetDataSetsNivel(1);
    // Only the first dataset is tested: if it is open, the level is taken as open and nothing is
    // run again.
    if (!datos.empty() && !datos.front()->Active()) AbrirDataSetsNivel(1, true);
}

void TFormConsulta::CerrarNivelDatos() {
    for (DataSet* dataSet : GetDataSetsNivel(1))
        if (dataSet->Active()) dataSet->Close();
}

// Rows on show belong to the old parameters once the header is posted, so the data level is closed
// until something opens it again.
void TFormConsulta::CabAfterPost() { CerrarNivelDatos(); }

// --- the user's actions ----------------------------------------------------------------

void TFormConsulta::BtnAceptarClick() {
    // Posting comes first so that the statements run with what is in the controls. If the header
    // was being edited, its Post also closes the data level, and the next line opens it with the
    // new values.
    PostDataSets();
    AbrirDataSetsNivel(1, true);
    // When both options are set, AUTO_PRELIMINAR wins and Imprimir(true) is not reached.
    if (Activado("AUTO_PRELIMINAR")) {
        Imprimir(false);
    } else if (Activado("AUTO_IMPRIMIR")) {
        Imprimir(true);
    }
}

void TFormConsulta::Exportar1Click() {
    // The data is opened if needed, then the focus goes to the first grid of the lines that has a
    // dataset, so the generic action does not start with the focus still in a header control.
    AbrirNivelDatos();
    for (QTableView* view : PanelLin->findChildren<QTableView*>()) {
        auto* grid = dynamic_cast<grid::TZorDBGrid*>(view);
        if (grid == nullptr || grid->GetDataSource() == nullptr || grid->GetDataSource()->GetDataSet() == nullptr)
            continue;
        SetFocusVisible(grid);
        break;
    }
    if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal())) acciones->EjecutarAccion("Exportar");
}

void TFormConsulta::Ordenarasc1Click() {
    TDMPrincipal* principal = DMPrincipal();
    DataSource* activo = principal != nullptr ? principal->GetDataSourceActivo() : GetDataSourceActivo();
    DataSet* dataSet = activo != nullptr ? activo->GetDataSet() : nullptr;
    // Sorting from the header opens the ordering form if the first data dataset has the
    // S$STRID_PARAMS field. The data must be open by then, as the value is read from its current
    // record. In the other cases the generic ascending sort runs.
    if (dataSet != nullptr && GetNivel(*dataSet) == 0) {
        AbrirNivelDatos();
        const std::vector<DataSet*> datos = GetDataSetsNivel(1);
        Field* strid = datos.empty() ? nullptr : datos.front()->FindField("S$STRID_PARAMS");
        if (strid != nullptr) {
            const std::string tabla = GetTableName(*datos.front());
            AbrirFormOcultando(this, "TFormProcOrdenacion", 0,
                               "NOMBRE_PROC=" + tabla + ";STRID_PARAMS=" + strid->AsString());
            // Nothing was posted here; the call closes the data level so that the next opening
            // reads the rows again after the ordering form.
            CabAfterPost();
            return;
        }
    }
    if (IAccionesGenericas* acciones = AccionesDe(principal)) acciones->EjecutarAccion("DBOrdenarASC");
}

// --- caption and focus --------------------------------------------------------------------

std::string TFormConsulta::GetTituloDefecto() {
    TDM* dm = GetDM();
    const std::string prefijo =
        dm != nullptr && !dm->EmpresaNombreCorto().empty() ? "[" + dm->EmpresaNombreCorto() + "] " : "";
    // Only the first Firebird dataset of the level is asked for a title; if it has none, the
    // inherited caption is used.
    for (DataSet* dataSet : GetDataSetsNivel(1)) {
        const auto* fb = dynamic_cast<const FbDataSet*>(dataSet);
        if (fb == nullptr) continue;
        if (const std::string titulo = GetRecordTitle(*fb, ""); !titulo.empty()) return prefijo + titulo;
        break;
    }
    std::string titulo = TFormChild::GetTituloDefecto();
    // The prefix is added only when the caption does not already start with it, so "[ABC] Ventas"
    // is not given a second "[ABC] ". An empty prefix matches at once and adds nothing.
    if (titulo.rfind(prefijo, 0) != 0) titulo = prefijo + titulo;
    return titulo;
}

void TFormConsulta::showEvent(QShowEvent* event) {
    TFormCabLinDet::showEvent(event);
    // The focus is set after the inherited step, so this choice of the first header control is the
    // last one made.
    EnfocarPrimerControl(PCCab);
}

void RegistrarFormConsulta() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // A repeated call does nothing. The list below names the class and then its ancestors by hand,
    // so a change of base class has to be made there too.
    if (factory.IsRegistered(kClase)) return;
    factory.Register<TFormConsulta>(kClase,
                                    {kClase, "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor

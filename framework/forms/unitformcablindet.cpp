#include "framework/forms/unitformcablindet.h"

#include <QCloseEvent>

#include <algorithm>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "database/zormemorytable.h"
#include "database/zorsqlparam.h"
#include "foundation/zortext.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/commands/zorcomando.h"
#include "framework/datamodules/unitdm.h"
#include "framework/dialogs/crearcampos.h"
#include "framework/forms/sentencias.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/placementstore.h"

namespace zor {

const char* const kCrearDatasetListas = "Error interno en UnitFormCabLinDet.CrearDataset";

namespace {

constexpr const char* kClaseGenerica = "TFormCabLinDet";
constexpr const char* kAlturaDet = "PanelDet.Height";
constexpr const char* kPaginaGeneral = "General";

// A page control with its lone page "General", whose tab is hidden.
widgets::PageControl* NuevoPageControl(QWidget* parent, const char* name, const char* page, bool tabVisible,
                                       QWidget*& sheet) {
    auto* pages = new widgets::PageControl(parent);
    pages->setObjectName(QString::fromLatin1(name));
    widgets::SetAlign(pages, widgets::Align::Client);
    sheet = pages->AddPage(QString::fromLatin1(kPaginaGeneral), QString::fromLatin1(page));
    pages->SetTabVisible(sheet, tabVisible);
    return pages;
}

grid::TZorDBGrid* NuevaRejilla(QWidget* sheet, const char* name, DataSource& source) {
    new widgets::DockLayout(sheet);
    auto* grid = new grid::TZorDBGrid(sheet);
    grid->setObjectName(QString::fromLatin1(name));
    widgets::SetAlign(grid, widgets::Align::Client);
    grid->SetDataSource(&source);
    return grid;
}

bool Visible(const QWidget* widget) { return !widget->isHidden(); }

}  // namespace

int StrToPosicion(const std::string& text) {
    if (text == "CAB") return 0;
    if (text == "LIN") return 1;
    if (text == "DET") return 2;
    return -1;
}

int StrToTablaTipo(const std::string& text) {
    if (text == "REJILLA") return TFormCabLinDet::kTablaRejilla;
    if (text == "FORMULARIO") return TFormCabLinDet::kTablaFormulario;
    return -1;
}

TFormCabLinDet::TFormCabLinDet(QWidget* owner)
    : TFormChild(owner),
      Cab(Componente<TZorIBDataSet>()),
      Lin(Componente<TZorIBDataSet>()),
      Det(Componente<TZorIBDataSet>()),
      DSCab(Componente<TZorDataSource>()),
      DSLin(Componente<TZorDataSource>()),
      DSDet(Componente<TZorDataSource>()) {
    const auto preparar = [this](TZorIBDataSet& dataSet, const char* name, int level, TZorDataSource& source,
                                 const char* sourceName) {
        dataSet.Name = name;
        dataSet.SetTransaction(&IBT());
        dataSet.Level = level;
        source.Name = sourceName;
        source.SetDataSet(&dataSet);
    };
    preparar(Cab, "Cab", 0, DSCab, "DSCab");
    preparar(Lin, "Lin", 1, DSLin, "DSLin");
    preparar(Det, "Det", 2, DSDet, "DSDet");
    CrearComponentes();
}

TFormCabLinDet::~TFormCabLinDet() {
    destruyendo_ = true;
    // The generated datasets go before the form root ends the transaction;
    // their pending edits were posted by the last phase.
    TrazarEdicionesPerdidas();
    LimpiarListas();
}

void TFormCabLinDet::BeforeDestruction() noexcept {
    destruyendo_ = true;
    TFormChild::BeforeDestruction();
}

void TFormCabLinDet::CrearComponentes() {
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();

    PanelCab = new widgets::DockPanel(PanelCenter, widgets::Align::Top);
    PanelCab->setObjectName(QStringLiteral("PanelCab"));
    PanelCab->resize(PanelCab->width(), 160);
    PCCab = NuevoPageControl(PanelCab, "PCCab", "TSCabGeneral", true, TSCabGeneral);
    PCCab->setFocusPolicy(Qt::NoFocus);

    PanelDet = new widgets::DockPanel(PanelCenter, widgets::Align::Bottom);
    PanelDet->setObjectName(QStringLiteral("PanelDet"));
    PanelDet->resize(PanelDet->width(), 120);
    PanelDet->hide();
    PCDet = NuevoPageControl(PanelDet, "PCDet", "TSDetGeneral", false, TSDetGeneral);
    GridDetGeneral = NuevaRejilla(TSDetGeneral, "GridDetGeneral", DSDet);

    SplitterDet = new widgets::DockSplitter(PanelCenter, widgets::Align::Bottom);
    SplitterDet->setObjectName(QStringLiteral("SplitterDet"));
    SplitterDet->setCursor(Qt::SplitVCursor);
    SplitterDet->hide();

    PanelLin = new widgets::DockPanel(PanelCenter, widgets::Align::Client);
    PanelLin->setObjectName(QStringLiteral("PanelLin"));
    PanelLin->hide();
    PCLin = NuevoPageControl(PanelLin, "PCLin", "TSLinGeneral", false, TSLinGeneral);
    GridLinGeneral = NuevaRejilla(TSLinGeneral, "GridLinGeneral", DSLin);
    connect(PCLin, &QTabWidget::currentChanged, this, [this] { widgets::Guarded([this] { PCChange(); }); });
    CrearLista();
}

// --- creation and parameters -------------------------------------------------

void TFormCabLinDet::FormCreate() {
    countNiveles_ = kMaxNiveles;
    if (TDM* dm = GetDM(); dm != nullptr && dm->Menus() != nullptr)
        comando_ = std::make_unique<TZorComando>(dm->Menus());
    alturaGuardada_ = 0;
    anchuraContenidoCab_ = -1;
    alturaContenidoCab_ = -1;
    autoRefreshDatasets_ = true;
    AutoConfirmar = false;
    listaAlInicio_ = true;
    modoListaPermitido_ = true;
    ajustePendiente_ = false;
    LimpiarListas();
    TFormChild::FormCreate();
    RestaurarAlturaDet();
}

void TFormCabLinDet::SetParametros(const std::string& text) {
    TFormChild::SetParametros(text);
    TDM* dm = GetDM();
    comando_ = std::make_unique<TZorComando>(dm != nullptr ? dm->Menus() : nullptr, text);
}

void TFormCabLinDet::CambiarRaizPropiedades(const std::string& sufijo) {
    // Only the bare class (every instance of it, whatever its number): a
    // designed descendant keeps its own.
    if (widgets::FormFactory::ClassNameOf(this) != kClaseGenerica) return;
    SetRaizPropiedades("FormCabLinDet" + sufijo);
    RestaurarPosicion();
    RestaurarAlturaDet();
}

void TFormCabLinDet::SetCode(const std::string& text) {
    TFormChild::SetCode(text);
    const auto bajoRelojDeArena = [](const std::function<void()>& work) {
        widgets::OverrideCursor hourglass;
        work();
    };
    if (comando_ != nullptr && !comando_->Form().empty()) {
        LimpiarListas();
        CambiarRaizPropiedades(comando_->Form());
        bajoRelojDeArena([this] { CrearDataSetsForm(comando_->Form()); });
    } else if (comando_ != nullptr && (!comando_->NombreTabla().empty() || !comando_->SQL().empty())) {
        LimpiarListas();
        std::string tabla = comando_->NombreTabla();
        if (tabla.empty()) tabla = GetTableNameFromSQL(comando_->SQL());
        std::replace(tabla.begin(), tabla.end(), '$', '_');
        CambiarRaizPropiedades(tabla);
        const std::string parametroNivel = Parametros().Values("NIVEL");
        const std::optional<int64_t> nivel = TryStrToInt64(parametroNivel);
        const int level = nivel && *nivel >= INT32_MIN && *nivel <= INT32_MAX ? static_cast<int>(*nivel) : -1;
        const int zone = StrToPosicion(Parametros().Values("ZONA"));
        const int type = StrToTablaTipo(Parametros().Values("TIPO_FORM"));
        bajoRelojDeArena([&] {
            CrearDataset(comando_->SQL(), comando_->NombreTabla(), comando_->NombreTabla(),
                         comando_->SoloLectura(), zone, type, level, "", "", "", "");
        });
    }
    DoAbrirDatasets();
}

// --- generated datasets ---------------------------------------------------------

void TFormCabLinDet::LimpiarListas() {
    timers_.clear();
    for (const std::unique_ptr<FbDataSet>& dataSet : dataSets_) {
        std::erase(enlazados_, dataSet.get());
        std::erase(suspendidos_, dataSet.get());
    }
    for (const std::unique_ptr<TZorDataSource>& source : dataSources_) QuitarComponente(nullptr, source.get());
    for (const std::unique_ptr<FbDataSet>& dataSet : dataSets_) QuitarComponente(dataSet.get(), nullptr);
    // A control made for a source stays, without it, until the form goes.
    dataSources_.clear();
    dataSets_.clear();
}

void TFormCabLinDet::CrearDataSetsForm(const std::string& formCode) {
    TDM* dm = GetDM();
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    TZorDB& sesion = *dm->Sesion();
    FbTransaction* transaction = nullptr;
    FbStatement* query = sesion.GetRWQueryTr(transaction);
    try {
        // The table is keyed by application: another application's form of
        // the same code is not this one.
        query->SetSQL("select * from Z_FORM_TABLA where COD_APLICACION = :COD_APLICACION and COD_FORM = :COD_FORM");
        query->ParamByName("COD_APLICACION").SetAsString(dm->CodAplicacion());
        query->ParamByName("COD_FORM").SetAsString(formCode);
        query->ExecQuery();
        const auto texto = [query](const char* column) {
            FbColumn value = query->FieldByName(column);
            return value.IsNull() ? std::string() : value.AsString();
        };
        for (; !query->Eof(); query->Next()) {
            FbColumn nivel = query->FieldByName("NIVEL");
            CrearDataset(texto("SQL"), texto("NOMBRE_TABLA"), texto("CODIGO"), texto("SOLO_LECTURA") == "S",
                         StrToPosicion(texto("COD_FORM_POSICION")), StrToTablaTipo(texto("COD_FORM_TABLA_TIPO")),
                         nivel.IsNull() ? -1 : nivel.AsInteger(), texto("SQL_INSERT"), texto("SQL_DELETE"),
                         texto("SQL_UPDATE"), texto("SQL_REFRESH"));
        }
    } catch (...) {
        widgets::GuardedInDestructor("TFormCabLinDet.CrearDataSetsForm", [&] { sesion.FreeRWQueryTr(query); });
        throw;
    }
    sesion.FreeRWQueryTr(query);
}

FbDataSet* TFormCabLinDet::CrearDataset(const std::string& sql, const std::string& tableName,
                                        const std::string& name, bool readOnly, int zone, int tableType, int level,
                                        const std::string& insertSQL, const std::string& deleteSQL,
                                        const std::string& modifySQL, const std::string& refreshSQL) {
    const std::string text = !sql.empty() ? sql : tableName;
    if (text.empty()) return nullptr;
    FbDataSet* dataSet =
        CrearDatasetDeSQL(dataSets_, &IBT(), text, kCrearInsert | kCrearUpdate | kCrearDelete,
                          TCrearDatasetSQL{name, insertSQL, deleteSQL, modifySQL, refreshSQL});
    const std::size_t indexDataSet = dataSets_.size() - 1;
    EnlazarEventos(*dataSet, false);
    // A read-only row of the form definitions gets no insert, edit or
    // delete.
    dataSet->ReadOnly = readOnly;
    dataSet->Level = std::max(level, 0);
    dataSet->Zone = zone >= 0 && zone <= 2 ? zone : dataSet->Level == 1 ? 1 : dataSet->Level == 2 ? 2 : 0;
    dataSet->Tag = tableType == kTablaRejilla || tableType == kTablaFormulario
                       ? tableType
                       : dataSet->Zone == 0 ? kTablaFormulario : kTablaRejilla;
    auto source = std::make_unique<TZorDataSource>();
    source->Name = "DS" + dataSet->Name;
    // A statement that is no SELECT is executed when its level opens: its
    // source shows nothing and gets no controls.
    if ((sql.empty() && !tableName.empty()) || EsSelect(sql)) source->SetDataSet(dataSet);
    source->Tag = -1;
    dataSources_.push_back(std::move(source));
    RegistrarComponente(dataSet, dataSources_.back().get());
    if (dataSources_.size() - 1 != indexDataSet) throw Exception(kCrearDatasetListas);
    return dataSet;
}

// --- levels ---------------------------------------------------------------------------

int TFormCabLinDet::GetNivel(const DataSet& dataSet) const {
    if (const auto* fb = dynamic_cast<const FbDataSet*>(&dataSet)) return fb->Level;
    if (const auto* memory = dynamic_cast<const TZorMemoryTable*>(&dataSet)) return memory->Level;
    return -1;
}

std::vector<DataSet*> TFormCabLinDet::GetDataSetsNivel(int nivel) {
    std::vector<DataSet*> items;
    for (DataSet* dataSet : DataSets()) {
        const bool conocido = dynamic_cast<FbDataSet*>(dataSet) != nullptr ||
                              dynamic_cast<TZorMemoryTable*>(dataSet) != nullptr;
        if (!conocido || !TieneSentencia(*dataSet)) continue;
        if (nivel == -1 || GetNivel(*dataSet) == nivel) items.push_back(dataSet);
    }
    return items;
}

bool TFormCabLinDet::ContieneDataSets(QWidget* container) const {
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow()) continue;
        if (widgets::IDataAwareControl* aware = widgets::DataAwareOf(child)) {
            DataSource* source = aware->GetDataSource();
            DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
            if (dataSet != nullptr) {
                const auto* fb = dynamic_cast<const FbDataSet*>(dataSet);
                if (fb == nullptr || !fb->SelectSQL().empty()) return true;
            }
        }
        if (ContieneDataSets(child)) return true;
    }
    return false;
}

void TFormCabLinDet::CrearCamposNivel(const std::vector<DataSet*>& dataSets) {
    for (DataSet* dataSet : dataSets) {
        for (std::size_t i = 0; i < dataSets_.size(); ++i) {
            TZorDataSource& source = *dataSources_[i];
            if (dataSets_[i].get() != dataSet || source.Tag != -1 || source.GetDataSet() == nullptr) continue;
            source.Tag = 0;
            auto* fb = static_cast<FbDataSet*>(dataSet);
            QWidget* container = fb->Zone == 1 ? PCLin : fb->Zone == 2 ? PCDet : PCCab;
            int extraWidth = 0;
            int extraHeight = 0;
            MedirPaneles();
            CrearCampos(source, container, dataSet->Tag == kTablaRejilla, extraWidth, extraHeight);
            if (extraWidth > 0 || (extraHeight > 0 && container == PCCab)) {
                resize(width() + extraWidth, height() + extraHeight);
                PanelCab->resize(PanelCab->width(), PanelCab->height() + extraHeight);
            }
            if (dataSet->Tag == kTablaRejilla) TFormChild::AbrirDataSet(*dataSet);
        }
    }
}

void TFormCabLinDet::CrearCampos(DataSource& dataSource, QWidget* container, bool isGrid, int& extraWidth,
                                 int& extraHeight) {
    if (!isGrid) ajustePendiente_ = true;
    const TamanoExtra extra = CrearCamposFromDataset(dataSource, container, isGrid, kAlturaColumnaCampos);
    extraWidth = extra.anchura;
    extraHeight = extra.altura;
}

// --- layout -----------------------------------------------------------------------------

void TFormCabLinDet::MedirPaneles() {
    // Before the form shows, Qt has not laid out its panels and pages yet:
    // the controls are placed, and the room they lack measured, against
    // the sizes the form gives them now.
    if (QLayout* top = layout()) top->activate();
    for (QWidget* panel : {static_cast<QWidget*>(PanelBase), static_cast<QWidget*>(PanelCenter),
                           static_cast<QWidget*>(PanelCab), static_cast<QWidget*>(PanelLin),
                           static_cast<QWidget*>(PanelDet)})
        if (widgets::DockLayout* dock = widgets::DockLayoutOf(panel)) dock->Realign();
    for (widgets::PageControl* pages : {PCCab, PCLin, PCDet}) pages->SizePages();
}

namespace {

// Every data-aware control inside the panel is a grid (and there is one).
bool SoloRejillas(QWidget* panel) {
    bool rejilla = false;
    for (QWidget* control : panel->findChildren<QWidget*>()) {
        if (widgets::DataAwareOf(control) == nullptr) continue;
        if (dynamic_cast<grid::TZorDBGrid*>(control) == nullptr) return false;
        rejilla = true;
    }
    return rejilla;
}

}  // namespace

void TFormCabLinDet::AjustarPanel(widgets::DockPanel* panel, widgets::PageControl* pages) {
    if (!Visible(panel) && ContieneDataSets(panel)) panel->show();
    if (!Visible(panel) || !Visible(pages) || pages->PageCount() != 1 || pages->TabVisible(pages->Page(0))) return;
    QWidget* page = pages->Page(0);
    pages->hide();
    for (QObject* object : page->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (control == nullptr || control->isWindow()) continue;
        const bool shown = Visible(control);
        control->setParent(panel);
        control->setVisible(shown);
    }
    if (widgets::DockLayout* layout = widgets::DockLayoutOf(panel)) layout->Realign();
}

void TFormCabLinDet::AjustarPaneles() {
    if (!ajustePendiente_) return;
    ajustePendiente_ = false;
    AjustarPanel(PanelLin, PCLin);
    AjustarPanel(PanelDet, PCDet);
    if (Visible(PanelDet)) {
        SplitterDet->show();
        if (PanelDet->height() <= 0) PanelDet->resize(PanelDet->width(), 1);
    }
    if (alturaGuardada_ == 0) alturaGuardada_ = height();
    if (Visible(PanelCab) && ContieneDataSets(PanelLin) && !ContieneDataSets(PanelCab)) PanelCab->hide();
    if (Visible(PanelCab)) {
        widgets::SetAlign(PanelCab, widgets::Align::Top);
        const auto [anchura, altura] = CalcularTamanoContenedor(PanelCab, true);
        anchuraContenidoCab_ = anchura;
        alturaContenidoCab_ = altura;
        if (altura > 0) PanelCab->setMinimumHeight(altura + kMargenCab);
        if (anchura > 0) PanelCab->setMinimumWidth(anchura + kMargenCab);
        if (PanelCab->height() < altura + kMargenCab || (Visible(PanelLin) && altura > 0))
            PanelCab->resize(PanelCab->width(), altura + kMargenCab);
        if (PanelCab->width() < anchura + kMargenCab) resize(width() + anchura + kMargenCab - PanelCab->width(), height());
        if (Visible(PanelLin)) {
            if (!isMaximized()) resize(width(), alturaGuardada_);
        } else {
            const int alturaCab = PanelCab->height();
            widgets::SetAlign(PanelCab, widgets::Align::Client);
            // A header of rows alone (a table's or a statement's grid) keeps
            // the form's height: fitted to the page it measures, it would
            // leave the rows a strip of the window.
            if (!isMaximized() && altura > 0 && !SoloRejillas(PanelCab))
                resize(width(), height() + alturaCab - PanelCab->height());
        }
        EnfocarPrimerControl(PCCab);
    } else if (Visible(PanelDet)) {
        EnfocarPrimerControl(PCDet);
    }
    PanelCab->setMinimumHeight(0);
    PanelCab->setMinimumWidth(0);
    if (widgets::DockLayout* layout = widgets::DockLayoutOf(PanelCenter)) layout->Realign();
}

void TFormCabLinDet::PCChange() {
    if (QWidget* page = PCLin->ActivePage()) EnfocarPrimerControl(page);
}

// --- the detail panel's stored height -----------------------------------------------

void TFormCabLinDet::RestaurarAlturaDet() {
    const std::string file = FicheroOpciones();
    if (file.empty()) return;
    const std::optional<int> stored = widgets::PlacementStore(file).LoadValue(RaizPropiedades(), kAlturaDet);
    const int altura = std::max(stored.value_or(PanelDet->height()), kAlturaMinimaDet);
    PanelDet->resize(PanelDet->width(), altura);
}

void TFormCabLinDet::GuardarAlturaDet() {
    const std::string file = FicheroOpciones();
    if (file.empty() || !Visible(PanelDet)) return;
    widgets::PlacementStore(file).SaveValue(RaizPropiedades(), kAlturaDet,
                                            std::max(PanelDet->height(), kAlturaMinimaDet));
}

void TFormCabLinDet::closeEvent(QCloseEvent* event) {
    widgets::Guarded([this] { GuardarAlturaDet(); });
    TFormChild::closeEvent(event);
}

// --- what the generic actions ask -----------------------------------------------------

DataSet* TFormCabLinDet::GetDataSetCab() {
    const std::vector<DataSet*> cabeceras = GetDataSetsNivel(0);
    if (cabeceras.empty()) return TFormChild::GetDataSetCab();
    if (std::find(cabeceras.begin(), cabeceras.end(), &Cab) != cabeceras.end()) return &Cab;
    return cabeceras.front();
}

DataSource* TFormCabLinDet::GetDataSourceActivo() {
    if (DataSource* activo = TFormChild::GetDataSourceActivo()) return activo;
    DataSource* result = nullptr;
    for (DataSet* cabecera : GetDataSetsNivel(0)) {
        for (DataSource* source : DataSources()) {
            if (source->GetDataSet() != cabecera) continue;
            if (result == nullptr || source == &DSCab) result = source;
            break;
        }
    }
    return result;
}

namespace {

// What the user calls a dataset's data: its dictionary's title, else its
// table's name, else its own name.
std::string NombreDeDatos(const DataSet* dataSet) {
    if (dataSet == nullptr) return {};
    if (const auto* firebird = dynamic_cast<const FbDataSet*>(dataSet))
        if (const TDicInterno* dic = GetDicInterno(*firebird); dic != nullptr && !dic->Titulo.empty())
            return dic->Titulo;
    if (const std::string table = GetTableName(*dataSet); !table.empty()) return table;
    return dataSet->Name;
}

}  // namespace

std::string TFormCabLinDet::GetTituloDefecto() {
    std::string titulo = TFormChild::GetTituloDefecto();
    // Never the company's name alone: without a record to name (none yet,
    // or a table the dictionary gives no title), the form is named by its data.
    if (titulo.empty()) titulo = NombreDeDatos(GetDataSetCab());
    TDM* dm = GetDM();
    if (dm == nullptr || dm->EmpresaNombreCorto().empty()) return titulo;
    const std::string prefijo = "[" + dm->EmpresaNombreCorto() + "] ";
    if (titulo.rfind(prefijo, 0) != 0) titulo = prefijo + titulo;
    return titulo;
}

void RegistrarFormCabLinDet() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered(kClaseGenerica)) return;
    factory.Register<TFormCabLinDet>(kClaseGenerica,
                                     {"TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor

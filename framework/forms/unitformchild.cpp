/*
 * Builds the common frame of a child window: a menu, a tool bar sharing its items, nested dock
 * panels and a status bar. A menu item from the tables passes its action name to Accion, which
 * runs it on the main module with this form as the acting window. The constructor makes the
 * widgets, FormCreate sizes the form, merges the menu and starts two timers, and AfterConstruction
 * adds the menu items that the open datasets' dictionaries define. Category trees and filter
 * panels hang on the grids; a busy flag keeps panel building from re-entering itself, and their
 * sizes are stored when the form closes.
 */
#include "framework/forms/unitformchild.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "database/zordatasource.h"
#include "database/zordbcomponents.h"
#include "database/zordbdic.h"
#include "database/zorsqlparam.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/ultimofoco.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/forms/menuadicional.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/arbolcategorias.h"
#include "framework/tree/panelfiltro.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/placementstore.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

using widgets::TShortCut;
using widgets::VK_F1;

// Relies on the function keys having consecutive virtual key codes: F(3) is VK_F1 + 2, the code of
// F3. Modifiers are then or-ed on, as in F(3) | kShift.
constexpr TShortCut F(int n) { return static_cast<TShortCut>(VK_F1 + n - 1); }
constexpr TShortCut kShift = widgets::scShift;
constexpr TShortCut kCtrl = widgets::scCtrl;
// Widths of the status bar's labels by index: 0 shows the focused field, 1 the test mode mark and
// 2 the text of PonerTextoEstado.
constexpr int kAnchosPaneles[3] = {400, 100, 50};
constexpr char kNulo[] = "<nulo>";
constexpr char kCorte[] = "[...]";

// One item of the form's menu: its name, caption, hint when it differs,
// shortcut, the generic action it runs and whether it starts hidden. A
// null name is a separator.
struct EntradaMenu {
    // Becomes the object name of the action. ItemMenu finds items by it, so a rename here must be
    // repeated in kBarra and in the ItemMenu calls.
    const char* name;
    const char* caption;
    const char* hint;
    TShortCut shortCut;
    // The click handler keeps this pointer, not a copy of the text, so it has to point at
    // something that lives as long as the program, as a string literal does.
    const char* action;
    bool hidden;
};

constexpr EntradaMenu kArchivo[] = {
    {"Nuevo1", "Insertar", nullptr, F(3), "DBInsertar", false},
    {"Nuevohijo1", "Insertar hijo", nullptr, static_cast<TShortCut>(F(3) | kShift), "DBInsertarHijo", false},
    {"Lista1", "Lista", nullptr, F(5), "DBLista", false},
    {"Borrar2", "Borrar", nullptr, F(4), "DBBorrar", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
    {"Abrir1", "Abrir", nullptr, 0, "Abrir", true},
    {"Guardar1", "Guardar", nullptr, 0, "Guardar", true},
    {"Guardarcomo1", "Guardar como", nullptr, 0, "GuardarComo", true},
    {"Exportar1", "Exportar", nullptr, 0, "Exportar", false},
    {"Importar1", "Importar", nullptr, 0, "Importar", false},
};

constexpr EntradaMenu kArchivoFinal[] = {
    {"Preliminar1", "&Preliminar", nullptr, 0, "Preliminar", false},
    {"Imprimir1", "&Imprimir", nullptr, 0, "Imprimir", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
};

constexpr EntradaMenu kEditar[] = {
    {"Copiar1", "Copiar", nullptr, static_cast<TShortCut>('C' | kCtrl), "Copiar", false},
    {"Cortar1", "Cortar", nullptr, static_cast<TShortCut>('X' | kCtrl), "Cortar", false},
    {"Pegar1", "Pegar", nullptr, static_cast<TShortCut>('V' | kCtrl), "Pegar", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
    {"RelacionCampo", "Ojear", nullptr, F(6), "DBOjear", false},
    {"Ficha1", "Ficha", nullptr, static_cast<TShortCut>(F(6) | kShift), "DBFicha", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
    {"Buscar1", "Buscar", "Buscar en rejilla", 0, "GridBuscar", false},
    {"Filtrar1", "Filtrar", nullptr, F(7), "DBFiltrar", false},
    {"Filtrorapido1", "Filtro rápido", "Filtro rápido para rejilla", 0, "GridFiltrarRapido", false},
    {"Mostrartodo1", "Mostrar todo", "Restablecer filtros", static_cast<TShortCut>(F(7) | kShift | kCtrl),
     "DBMostrarTodo", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
    {"Ordenarasc1", "Ordenar asc.", nullptr, static_cast<TShortCut>(F(8) | kShift), "DBOrdenarASC", false},
    {"Ordenardesc1", "Ordenar desc.", nullptr, static_cast<TShortCut>(F(8) | kShift | kCtrl), "DBOrdenarDESC",
     false},
    {"Restablecerorden1", "Restablecer orden", nullptr, 0, "DBOrdenarCLEAR", false},
    {"Columnas1", "Columnas", "Mover u ocultar columnas", 0, "GridColumnas", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
    {"Copiaranterior1", "Copiar anterior", nullptr, F(8), "DBCopiarAnterior", false},
    {"Zoom1", "Info. registro", "Información del registro", static_cast<TShortCut>(F(8) | kCtrl),
     "DBInfoRegistro", false},
    {"Totales1", "Totales", nullptr, 0, "DBTotales", false},
};

// The tool bar, left to right: the menu items it shares; null a separator.
constexpr const char* kBarra[] = {"Nuevo1",       "Borrar2",     nullptr,        "RelacionCampo", "Ficha1",
                                  "Filtrar1",     "Mostrartodo1", nullptr,       "Ordenarasc1",   "Ordenardesc1",
                                  "Preliminar1",  "Imprimir1",   nullptr,        "Lista1"};

// The menu and its action get the same object name. ItemMenu searches for actions, so a name set
// on the QMenu alone would not be found by it.
QMenu* NuevoMenu(QMenuBar* bar, const char* name, const char* caption, int groupIndex) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    SetGroupIndex(menu->menuAction(), groupIndex);
    return menu;
}

QAction* NuevoItem(QMenu* menu, const char* name, const char* caption, TShortCut shortCut) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    if (shortCut != 0) item->setShortcut(QKeySequence(widgets::ShortCutToQt(shortCut)));
    return item;
}

widgets::DockPanel* NuevoPanel(QWidget* parent, const char* name, widgets::Align align) {
    auto* panel = new widgets::DockPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

}  // namespace

// In milliseconds: 60 * 1000 is one minute. FormCreate reads it when it makes the timer, so a new
// value reaches forms created afterwards.
int TFormChild::IntervaloRenovarTransaccion = 60 * 1000;

// The order matters: the tool bar takes its actions from the menu by name, so CrearMenu has to
// come before CrearBarraHerramientas. PanelBase gets the stretch factor 1 and so takes the height
// that the menu, tool bar and status bar leave.
TFormChild::TFormChild(QWidget* owner) : TFormBase(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CrearMenu();
    layout->setMenuBar(ChildMenu);
    CrearBarraHerramientas();
    layout->addWidget(ToolBarChild);
    CrearPaneles();
    layout->addWidget(PanelBase, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(StatusBar);
        panels_[i]->setFixedWidth(kAnchosPaneles[i]);
        StatusBar->addWidget(panels_[i]);
    }
    layout->addWidget(StatusBar);
    resize(780, 460);
}

// A timer callback that still arrives during the teardown sees the flag and returns before it
// touches datasets or the transaction.
TFormChild::~TFormChild() { destruyendo_ = true; }

void TFormChild::CrearMenu() {
    ChildMenu = new QMenuBar(this);
    ChildMenu->setObjectName(QStringLiteral("ChildMenu"));
    ChildMenu->setNativeMenuBar(false);
    // Adds the entries of one table to the menu in table order, a null name giving a separator. It
    // is called twice for Archivo1, because the options submenu stands between the two tables.
    const auto llenar = [this](QMenu* menu, const auto& items) {
        for (const EntradaMenu& entry : items) {
            if (entry.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* item = NuevoItem(menu, entry.name, entry.caption, entry.shortCut);
            if (entry.hint != nullptr) item->setStatusTip(QString::fromUtf8(entry.hint));
            item->setVisible(!entry.hidden);
            const char* action = entry.action;
            AsignarOnClick(item, [this, action] { Accion(action); });
        }
    };
    Archivo1 = NuevoMenu(ChildMenu, "Archivo1", "&Archivo", 0);
    llenar(Archivo1, kArchivo);
    // Starts hidden together with the options submenu below. CrearPanelFiltro shows both when the
    // first grid with a usable filter field turns up, so forms without one never offer the switch.
    QAction* separador = Archivo1->addSeparator();
    separador->setObjectName(QStringLiteral("Archivo1N2"));
    separador->setVisible(false);
    QMenu* opciones = Archivo1->addMenu(QStringLiteral("&Opciones"));
    opciones->setObjectName(QStringLiteral("Opciones1"));
    opciones->menuAction()->setObjectName(QStringLiteral("Opciones1"));
    opciones->menuAction()->setVisible(false);
    QAction* arbol = NuevoItem(opciones, "Arboldecategorias1", "Árbol de categorías", 0);
    arbol->setCheckable(true);
    AsignarOnClick(arbol, [this] { Arboldecategorias1Click(); });
    llenar(Archivo1, kArchivoFinal);
    QAction* cerrar = NuevoItem(Archivo1, "Cerrar1", "Cerrar", 0);
    // Closing from the menu takes the accept path and not a bare close, so a descendant that
    // overrides Aceptar decides what happens here too.
    AsignarOnClick(cerrar, [this] { Aceptar(); });

    Editar1 = NuevoMenu(ChildMenu, "Editar1", "&Editar", 1);
    llenar(Editar1, kEditar);

    Registro1 = NuevoMenu(ChildMenu, "Registro1", "&Registro", 1);
    // Neither this item nor Confirmar1 gets a handler here. One that still has none when
    // FormCreate reaches PodarRegistro is hidden, so a descendant has to attach its handler before
    // that.
    Calcular1 = NuevoItem(Registro1, "Calcular1", "Calcular", F(10));
    Confirmar1 = NuevoItem(Registro1, "Confirmar1", "Confirmar", F(11));
}

void TFormChild::CrearBarraHerramientas() {
    ToolBarChild = new QToolBar(this);
    ToolBarChild->setObjectName(QStringLiteral("ToolBarChild"));
    ToolBarChild->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBarChild->setMovable(false);
    ToolBarChild->setFloatable(false);
    for (const char* name : kBarra) {
        if (name == nullptr) {
            ToolBarChild->addSeparator();
        } else {
            // The button and the menu item are one QAction, so hiding, disabling or renaming it
            // changes both places at once. A name in kBarra must exist in the menu tables, or
            // ItemMenu returns null here.
            ToolBarChild->addAction(ItemMenu(name));
        }
    }
}

// PanelBase holds the four edge panels and PanelCenter, which takes the rest. PanelBottom is split
// again in the same way and carries the accept and cancel buttons; it starts hidden, so those
// buttons show only once something shows that panel.
void TFormChild::CrearPaneles() {
    using widgets::Align;
    PanelBase = NuevoPanel(this, "PanelBase", Align::None);
    PanelTop = NuevoPanel(PanelBase, "PanelTop", Align::Top);
    PanelTop->resize(PanelTop->width(), 41);
    PanelBottom = NuevoPanel(PanelBase, "PanelBottom", Align::Bottom);
    PanelBottom->resize(PanelBottom->width(), 41);
    PanelBottom->hide();
    PanelLeft = NuevoPanel(PanelBase, "PanelLeft", Align::Left);
    PanelLeft->resize(150, PanelLeft->height());
    PanelRight = NuevoPanel(PanelBase, "PanelRight", Align::Right);
    PanelRight->resize(150, PanelRight->height());
    PanelCenter = NuevoPanel(PanelBase, "PanelCenter", Align::Client);

    PanelBottomLeft = NuevoPanel(PanelBottom, "PanelBottomLeft", Align::Left);
    PanelBottomLeft->resize(8, PanelBottomLeft->height());
    PanelBottomRight = NuevoPanel(PanelBottom, "PanelBottomRight", Align::Right);
    PanelBottomRight->resize(200, PanelBottomRight->height());
    PanelBottomCenter = NuevoPanel(PanelBottom, "PanelBottomCenter", Align::Client);
    BtnAceptar = new TZorBitBtn(QStringLiteral("Acep&tar"), PanelBottomRight);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setGeometry(8, 8, 90, 26);
    BtnCancelar = new TZorBitBtn(QStringLiteral("Cance&lar"), PanelBottomRight);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setGeometry(104, 8, 90, 26);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { widgets::Guarded([this] { BtnAceptarClick(); }); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { widgets::Guarded([this] { BtnCancelarClick(); }); });
}

// Searches the whole object tree below the form, submenus included, and returns null for an
// unknown name. Callers here use the result unchecked, so they pass names that CrearMenu has
// created.
QAction* TFormChild::ItemMenu(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

QString TFormChild::TextoPanel(int index) const { return panels_[index]->text(); }

widgets::TimerSource& TFormChild::Temporizadores() { return widgets::QtTimers(); }

void TFormChild::Accion(const char* name) {
    // Has to be a named local: it must live until EjecutarAccion returns, so that the action runs
    // with this form as its window. A temporary would be gone before the next statement.
    const VentanaDeAccion enEsta(this);
    if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal())) acciones->EjecutarAccion(name);
}

// --- creation ---------------------------------------------------------------

void TFormChild::FormCreate() {
    filtroOcupado_ = false;
    // Wide enough to show the whole tool bar; a stored placement still wins.
    const int barra = ToolBarChild->sizeHint().width();
    // Only ever widens: with the constructor's 780 by 460, a tool bar that wants 900 gives 900 by
    // 460, and one that wants 700 changes nothing. It has to stay ahead of the base FormCreate, or
    // it would override the size restored there.
    if (width() < barra) resize(barra, height());
    TFormBase::FormCreate();
    if (!FicheroOpciones().empty()) {
        const QRect bounds = geometry();
        Trace(tlTrace, "TFormChild.XMLPropStorageRestoreProperties " + objectName().toStdString() + "/" +
                           RaizPropiedades() + " (L/T/W/H): " + std::to_string(bounds.left()) + "/" +
                           std::to_string(bounds.top()) + "/" + std::to_string(bounds.width()) + "/" +
                           std::to_string(bounds.height()));
    }
    // The main form is excluded, since it would otherwise merge its own menu into itself. Without
    // a main form the child keeps its menu unmerged.
    if (QWidget* principal = FormPrincipal(); principal != nullptr && principal != this)
        MezclarMenu(ChildMenu, principal->findChild<QMenuBar*>(), 4);
    PodarRegistro();
    timRefresco_ = Temporizadores().Create(this, kIntervaloRefresco, [this] { TimRefrescoTimer(); });
    timRefresco_->StartIfIdle();
    timRenovar_ = Temporizadores().Create(this, IntervaloRenovarTransaccion, [this] { RenovarTransaccion(); });
    timRenovar_->StartIfIdle();
}

// Hides the items of the Registro menu that have no click handler, and the menu itself when no
// visible item has one. With a handler on Confirmar1 alone, Calcular1 disappears and the menu
// stays; with none on either, the whole menu goes. Items already hidden and separators do not
// count.
void TFormChild::PodarRegistro() {
    bool conManejador = false;
    for (QAction* item : Registro1->actions()) {
        if (!item->isVisible() || item->isSeparator()) continue;
        if (TieneOnClick(item)) {
            conManejador = true;
        } else {
            item->setVisible(false);
        }
    }
    if (!conManejador) Registro1->menuAction()->setVisible(false);
}

void TFormChild::AfterConstruction() {
    TFormBase::AfterConstruction();
    CrearMenusAdicionales();
}

// Looks at the datasets that are open at this moment; one opened later gets no items from here.
// Each dictionary line is a name and a statement, and a line that lacks either is skipped.
void TFormChild::CrearMenusAdicionales() {
    // Every active dataset of the form, shown by a data source or not.
    for (DataSet* component : DataSets()) {
        auto* dataSet = dynamic_cast<FbDataSet*>(component);
        if (dataSet == nullptr || !dataSet->Active()) continue;
        TDicInterno* dic = GetDicInterno(*dataSet);
        if (dic == nullptr || dic->MenusAdicionales() == nullptr) continue;
        for (const std::string& line : *dic->MenusAdicionales()) {
            const std::string name = GetNVName(line, CharSet("\"'"));
            const std::string statement = GetNVValue(line, CharSet("\"'"));
            if (name.empty() || statement.empty()) continue;
            QAction* item = FindCreateMenu(ChildMenu, name, '\\');
            // The item is the key by which MenuAdicionalClick finds its entry again. Should two
            // entries hold the same item, the one added first runs, because that search stops at
            // the first match.
            AsignarOnClick(item, [this, item] { MenuAdicionalClick(item); });
            menusAdicionales_.push_back(std::make_unique<TMenuAdicional>(
                item, dataSet, statement,
                [this](DataSet& target, const std::string& text) { return DoMenusAdicionales(target, text); }));
        }
    }
}

// --- category tree and filter panel ------------------------------------------

void TFormChild::AbrirDataSet(DataSet& dataSet) {
    TFormBase::AbrirDataSet(dataSet);
    // The grid and tree classes have no meta-object of their own: Qt's
    // lookups by class find every table or tree view, so each is tested.
    for (QTableView* view : findChildren<QTableView*>()) {
        auto* grid = dynamic_cast<grid::TZorDBGrid*>(view);
        DataSource* source = grid != nullptr ? grid->GetDataSource() : nullptr;
        // The loop goes on after a match, because several grids may show the same dataset and each
        // is offered its own tree.
        if (source != nullptr && source->GetDataSet() == &dataSet) CrearArbolCategorias(grid);
    }
}

tree::TZorDBTreeView* TFormChild::CrearArbolCategorias(grid::TZorDBGrid* grid) {
    tree::OpcionesArbol opciones;
    opciones.LeerTamano = [this](const std::string& name) { return TamanoGuardado(name); };
    opciones.NuevoHijo = ItemMenu("Nuevohijo1");
    return tree::CrearArbolCategorias(grid, opciones);
}

// The application code and the form's name together identify the stored tree switch. Reading in
// CrearPanelFiltro and writing in Arboldecategorias1Click both use this key, so they have to keep
// sharing it. Without a data module the code part is empty.
std::string TFormChild::ClaveRegistro() const {
    const TDM* dm = GetDM();
    return tree::ClaveRegistroFormulario(dm != nullptr ? dm->CodAplicacion() : std::string(),
                                         objectName().toStdString());
}

void TFormChild::CrearPanelFiltro(grid::TZorDBGrid* grid) {
    if (filtroOcupado_ || grid == nullptr) return;
    filtroOcupado_ = true;
    // Clears the flag on every way out, the early return and exceptions included. If it stayed
    // set, no later call would build a panel.
    struct Back {
        bool& flag;
        ~Back() { flag = false; }
    } back{filtroOcupado_};
    DataSource* source = grid->GetDataSource();
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    if (dataSet == nullptr || !dataSet->Active()) return;
    bool wanted = tree::CampoFiltroConTabla(grid) != nullptr;
    QAction* opciones = ItemMenu("Opciones1");
    QAction* arbol = ItemMenu("Arboldecategorias1");
    // The submenu's visibility doubles as the sign that the stored switch was already read. For
    // later grids the check mark counts as it stands, with any change the user has made since.
    // When nothing is stored the switch starts on.
    if (wanted && !opciones->isVisible()) {
        // The first panel of the form: the switch is offered and read.
        opciones->setVisible(true);
        ItemMenu("Archivo1N2")->setVisible(true);
        arbol->setChecked(tree::LeerMostrarArbolCategorias(ClaveRegistro(), IBT()).value_or(true));
    }
    // The mounting call is made with false as well, for a grid without a filter field or a switch
    // that is off; it is not skipped in those cases.
    wanted = wanted && arbol->isChecked();
    tree::OpcionesPanelFiltro panel;
    panel.LeerTamano = [this](const std::string& name) { return TamanoGuardado(name); };
    panel.Transaccion = &IBT();
    panel.Temporizadores = &Temporizadores();
    panel.Ocupado = &filtroOcupado_;
    panel.Aplicar = [this](TZorDataSource& target, Field& field, DataSet& lookup) {
        AplicarFiltroLookup(target, field, lookup);
    };
    panel.Arbol.LeerTamano = panel.LeerTamano;
    tree::MontarPanelFiltro(grid, wanted, panel);
}

void TFormChild::AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup) {
    // The old value is put back, not false, because this can run while CrearPanelFiltro already
    // holds the flag. Clearing it here would open the outer call to re-entry. While it is set, a
    // call of CrearPanelFiltro caused by the filtering returns at once.
    const bool before = filtroOcupado_;
    filtroOcupado_ = true;
    struct Back {
        bool& flag;
        bool value;
        ~Back() { flag = value; }
    } back{filtroOcupado_, before};
    tree::AplicarFiltroLookup(source, filterField, lookup);
}

void TFormChild::Arboldecategorias1Click() {
    // The item toggled its own check mark before this runs.
    tree::GuardarMostrarArbolCategorias(ClaveRegistro(), ItemMenu("Arboldecategorias1")->isChecked(), IBT());
}

// Empty without an options file, so the caller falls back on its own default. The name has to be
// the full key that GuardarTamanos writes, suffix included.
std::optional<int> TFormChild::TamanoGuardado(const std::string& name) const {
    const std::string file = FicheroOpciones();
    if (file.empty()) return std::nullopt;
    return widgets::PlacementStore(file).LoadValue(RaizPropiedades(), name);
}

// Stores the width of each visible tree and the height of each visible filter panel: a tree called
// ArbolX and 180 wide is kept as "ArbolX.Width" with 180. Hidden ones are passed over, so the size
// stored for them earlier survives.
void TFormChild::GuardarTamanos() {
    const std::string file = FicheroOpciones();
    if (file.empty()) return;
    const widgets::PlacementStore store(file);
    for (QTreeWidget* view : findChildren<QTreeWidget*>())
        if (auto* tree = dynamic_cast<tree::TZorDBTreeView*>(view); tree != nullptr && tree->isVisible())
            store.SaveValue(RaizPropiedades(), tree->objectName().toStdString() + ".Width", tree->width());
    for (QWidget* panel : findChildren<QWidget*>())
        if (panel->isVisible() && panel->objectName().startsWith(QStringLiteral("PanelFiltro")))
            store.SaveValue(RaizPropiedades(), panel->objectName().toStdString() + ".Height", panel->height());
}

void TFormChild::closeEvent(QCloseEvent* event) {
    // Comes before the base closes the form, because widgets that are no longer visible would be
    // skipped and their sizes lost.
    widgets::Guarded([this] { GuardarTamanos(); });
    TFormBase::closeEvent(event);
}

// --- additional menus ---------------------------------------------------------

void TFormChild::MenuAdicionalClick(QAction* sender) {
    for (const std::unique_ptr<TMenuAdicional>& menu : menusAdicionales_) {
        if (menu->Item() != sender) continue;
        DataSet* dataSet = menu->GetDataSet();
        if (dataSet == nullptr) return;
        // The statement takes its values from the record asked about.
        TRegistroPreguntado registro(*dataSet);
        widgets::Prompter& prompter = widgets::CurrentPrompter();
        if (!prompter.MsgSiNo("¿Ejecutar " + sender->text().toStdString() + "?")) return;
        std::string result;
        HacerTrasReconectar([&] {
            // The parameters are read from the dataset's current record, so it has to stand on the
            // record the user was asked about before the statement runs.
            registro.Reencontrar();
            result = menu->Ejecutar();
            // What the statement changed is stored before "Listo" says so:
            // left in the form's transaction it went with the form's close
            // or the next reconnection.
            if (auto* fb = dynamic_cast<FbDataSet*>(menu->GetDataSet());
                fb != nullptr && fb->Transaction() != nullptr && fb->Transaction()->HasWork())
                fb->Transaction()->CommitRetaining();
        });
        // DoMenusAdicionales returns an empty text for a dataset that is not a Firebird one, and
        // then no message appears. Otherwise it returns at least "Listo".
        if (!result.empty()) prompter.MsgInfo(result);
        return;
    }
}

std::string TFormChild::DoMenusAdicionales(DataSet& dataSet, const std::string& statement) {
    auto* ibDataSet = dynamic_cast<FbDataSet*>(&dataSet);
    if (ibDataSet == nullptr) {
        Trace(tlTrace, "TMDIChild.DoMenusAdicionales(" + statement +
                           "): aDataSet no es un TIBCustomDataSet - salir.");
        return {};
    }
    FbDatabase* database = ibDataSet->Database();
    FbTransaction* transaction = ibDataSet->Transaction();
    FbStatement* query = nullptr;
    // The statement runs in the dataset's own database and transaction, so it sees the form's
    // uncommitted changes, and the commit in MenuAdicionalClick covers its work. The query belongs
    // to this method, which frees it on both the normal and the failing path.
    CreateDBComponents("", "", "", "", database, transaction, query, true, true, false, "");
    std::string result;
    try {
        query->SetSQL(statement);
        query->Prepare();
        // Parameters are matched to the record's fields by name. With a field CODIGO holding 15, a
        // parameter CODIGO gets 15; a parameter whose field is missing or null is sent as null.
        for (int i = 0; i < query->ParamCount(); ++i) {
            FbParam param = query->Params(i);
            if (Field* field = dataSet.FindField(param.Name()); field != nullptr && !field->IsNull()) {
                param.SetValue(field->Value());
            } else {
                param.Clear();
            }
        }
        query->ExecQuery();
        // Reports the first row alone and leaves out its null columns. A row with CLAVE 7 and a
        // null TEXTO gives "\r\nCLAVE: 7", which the trim below turns into "CLAVE: 7".
        if (query->Open() && !query->Eof()) {
            for (int i = 0; i < query->FieldCount(); ++i) {
                FbColumn column = query->Fields(i);
                if (!column.IsNull()) result += "\r\n" + column.Name() + ": " + column.AsString();
            }
        }
    } catch (...) {
        CloseAndFree(query);
        throw;
    }
    CloseAndFree(query);
    const std::string_view trimmed = Trim(result);
    return trimmed.empty() ? std::string("Listo") : std::string(trimmed);
}

// --- caption and status bar ---------------------------------------------------

void TFormChild::PonerPanel(int index, const QString& text) {
    // PonerTitulo may run often with the same result; comparing first leaves an unchanged label
    // alone.
    if (panels_[index]->text() != text) panels_[index]->setText(text);
}

void TFormChild::PonerTitulo() {
    TFormBase::PonerTitulo();
    TDMPrincipal* principal = DMPrincipal();
    std::string text;
    // The field under this form's own focus: the active form's is the main
    // module's focused field, and a form under a dialog keeps showing its own.
    const bool activa = principal != nullptr && principal->GetFormActivo() == this;
    QWidget* enfocado = activa ? GetControlEnfocado(nullptr) : GetControlEnfocado(this);
    // Without a main module there is no field, and the panel is emptied. The active form asks the
    // module; any other form looks up the field under its own focus.
    Field* field = principal == nullptr ? nullptr : activa ? principal->GetCampoFoco() : CampoEnfocado(this);
    if (field != nullptr) {
        text = field->DisplayLabel() + ": ";
        // Typed and not yet written to the field: what the edit shows, not
        // the field's old value (nor "<nulo>" for a field being filled).
        auto* edit = dynamic_cast<TZorDBEdit*>(enfocado);
        FieldDataLink* link = edit != nullptr ? edit->GetDataLink() : nullptr;
        try {
            // The typed text is used only if the edit is linked to this very field and has unsaved
            // changes. Typing 12 into a null field labelled Importe shows "Importe: 12" and not
            // "Importe: <nulo>".
            if (link != nullptr && link->GetField() == field && link->Modified())
                text += edit->Edit()->text().toStdString();
            else
                text += field->IsNull() ? std::string(kNulo) : field->DisplayText();
        } catch (const std::exception&) {
            // The label alone.
        }
        // Measured in characters and not in bytes, so an accented letter is not cut in half. The
        // mark is added after the cut, so the shown text can exceed kMaxTextoEstado by the mark's
        // five characters.
        if (Utf8Length(text) > static_cast<std::size_t>(kMaxTextoEstado))
            text = std::string(Utf8Truncate(text, kMaxTextoEstado)) + kCorte;
    }
    PonerPanel(0, QString::fromStdString(text));
    PonerPanel(1, principal != nullptr && principal->ModoPrueba() ? QStringLiteral("PRUEBAS") : QString());
}

void TFormChild::PonerTextoEstado(const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (panels_[2]->text() == value) return;
    panels_[2]->setText(value);
    // Paints at once instead of waiting for the event loop, so the text appears even when the
    // caller goes straight on with long work.
    panels_[2]->repaint();
}

// --- refresh timer -------------------------------------------------------------

void TFormChild::RenovarTransaccion() {
    if (destruyendo_) return;
    // Restarted before the checks, so a round skipped because a record is being edited, or one
    // that fails, is tried again after the next interval.
    timRenovar_->Restart();
    for (DataSet* dataSet : DataSets())
        if (IsEditing(*dataSet)) return;
    // Housekeeping: a failure (a lost connection) is the user's business only
    // when he next works with the data, not every minute in a dialog.
    try {
        if (IBT().Renew()) Trace(tlAll, "TFormChild.RenovarTransaccion(" + objectName().toStdString() + ")");
    } catch (const std::exception& error) {
        Trace(tlWarning, "TFormChild.RenovarTransaccion(" + objectName().toStdString() + "): " + error.what());
    }
}

void TFormChild::TimRefrescoTimer() {
    if (destruyendo_) return;
    Trace(tlTrace, "TFormChild.TimRefrescoTimer...");
    timRefresco_->Stop();
    // No dataset is registered for refreshing: nothing to commit.
    Trace(tlTrace, "...refrescar datasets...");
    Trace(tlTrace, "...TFormChild.TimRefrescoTimer: resetear timer a 5 segundos.");
}

}  // namespace zor

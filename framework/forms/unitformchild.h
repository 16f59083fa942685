#pragma once
// TFormChild, the base of the data-entry windows: the panel frame with an
// OK/Cancel bar, a main menu and a tool bar whose items run the main data
// module's generic actions, a status bar that shows the field under the
// focus, and the additional menus of the data dictionary, which run a
// statement against the current record.
//
// The form is laid out top to bottom: ChildMenu (the layout's menu bar),
// ToolBarChild (sharing the menu's actions), PanelBase (docking panels:
// PanelTop, PanelBottom, PanelLeft, PanelRight, then PanelCenter in the
// room left) and StatusBar with three panels of 400, 100 and 50 pixels.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/unitformbase.h"
#include "platform/widgets/oneshottimer.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace zor {

class DataSet;
class Field;
class TMenuAdicional;
class TZorBitBtn;
class TZorDataSource;

namespace grid {
class TZorDBGrid;
}
namespace tree {
class TZorDBTreeView;
}

namespace widgets {
class DockPanel;
}

class TFormChild : public TFormBase {
public:
    // The interval of the refresh timer.
    static constexpr int kIntervaloRefresco = 5000;
    // How often the form's transaction is committed in full and started
    // again (when nothing is pending), in milliseconds; see
    // RenovarTransaccion. Shortened by tests.
    static int IntervaloRenovarTransaccion;
    // Status panel 0 shows at most this many characters, then "[...]".
    static constexpr int kMaxTextoEstado = 80;

    explicit TFormChild(QWidget* owner);
    ~TFormChild() override;

    // Components.
    widgets::DockPanel* PanelBase;
    widgets::DockPanel* PanelTop;
    widgets::DockPanel* PanelBottom;
    widgets::DockPanel* PanelLeft;
    widgets::DockPanel* PanelRight;
    widgets::DockPanel* PanelCenter;
    widgets::DockPanel* PanelBottomLeft;
    widgets::DockPanel* PanelBottomCenter;
    widgets::DockPanel* PanelBottomRight;
    TZorBitBtn* BtnAceptar;
    TZorBitBtn* BtnCancelar;
    QMenuBar* ChildMenu;
    QToolBar* ToolBarChild;
    QStatusBar* StatusBar;
    // The menus "&Archivo", "&Editar" and "&Registro".
    QMenu* Archivo1;
    QMenu* Editar1;
    QMenu* Registro1;
    // "Calcular" (F10) and "Confirmar" (F11): a descendant that wires them
    // (AsignarOnClick, before FormCreate) keeps them and "&Registro".
    QAction* Calcular1;
    QAction* Confirmar1;

    // The menu item of that name, or null.
    QAction* ItemMenu(const char* name) const;
    // The text of a status panel (0 to 2).
    QString TextoPanel(int index) const;
    const std::vector<std::unique_ptr<TMenuAdicional>>& MenusAdicionales() const { return menusAdicionales_; }

    void FormCreate() override;
    void AfterConstruction() override;
    // After the inherited step, the category tree of every grid of the
    // form that shows the dataset.
    void AbrirDataSet(DataSet& dataSet) override;

    // The category tree beside the grid (or in its place) when the grid's
    // table has a tree in its dictionary; null otherwise.
    virtual tree::TZorDBTreeView* CrearArbolCategorias(grid::TZorDBGrid* grid);
    // The filter panel above the grid when its table's filter field has a
    // lookup table and "Árbol de categorías" is checked; hidden otherwise.
    virtual void CrearPanelFiltro(grid::TZorDBGrid* grid);
    // Filters the source by the lookup row (under the re-entry guard).
    virtual void AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup);
    // "Árbol de categorías" was toggled: its check mark into the registry.
    void Arboldecategorias1Click();
    // The registry key of the form's switch.
    std::string ClaveRegistro() const;
    // The caption, then the focused field in panel 0 and the test mode in
    // panel 1.
    void PonerTitulo() override;
    // Writes the text into panel 2 when it differs and repaints at once.
    virtual void PonerTextoEstado(const std::string& text);
    // Runs the statement against the dataset's current record; the text to
    // show: "Label: value" lines of the non-null result columns, or "Listo".
    virtual std::string DoMenusAdicionales(DataSet& dataSet, const std::string& statement);

    void BtnAceptarClick() { Aceptar(); }
    void BtnCancelarClick() { Cancelar(); }
    // Asks and runs the additional menu of the item.
    void MenuAdicionalClick(QAction* sender);
    void TimRefrescoTimer();
    bool TimRefrescoActivo() const { return timRefresco_ != nullptr && timRefresco_->IsActive(); }
    // The forms sit open for days with their datasets open on one
    // transaction, which would hold the server's oldest active transaction
    // (and garbage collection) back all that time: the transaction is
    // committed in full and started again, keeping the datasets' records
    // and positions (FbTransaction::Renew). Not while a record is being
    // edited or work waits for its commit; then the next turn tries again.
    void RenovarTransaccion();

protected:
    // Where the form's timers come from; tests hand a fake clock.
    virtual widgets::TimerSource& Temporizadores();
    // The trees' widths and the filter panels' heights kept beside the
    // window placement.
    void closeEvent(QCloseEvent* event) override;

private:
    void CrearMenu();
    void CrearBarraHerramientas();
    void CrearPaneles();
    // Hides the "&Registro" items nothing is wired to, and the menu when no
    // wired item is left.
    void PodarRegistro();
    // The additional menus of the dictionaries of the open datasets.
    void CrearMenusAdicionales();
    void PonerPanel(int index, const QString& text);
    // A size kept beside the placement (a tree's ".Width", a panel's
    // ".Height"); nullopt when none is kept.
    std::optional<int> TamanoGuardado(const std::string& name) const;
    void GuardarTamanos();
    // Runs the generic action of the main data module.
    void Accion(const char* name);

    QLabel* panels_[3] = {};
    std::vector<std::unique_ptr<TMenuAdicional>> menusAdicionales_;
    std::unique_ptr<widgets::OneShotTimer> timRefresco_;
    std::unique_ptr<widgets::OneShotTimer> timRenovar_;
    bool destruyendo_ = false;
    // Held while a filter panel is built or a filter applied.
    bool filtroOcupado_ = false;
};

}  // namespace zor

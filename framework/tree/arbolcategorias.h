#pragma once
// The navigation aids a data-entry form attaches to a grid: the category
// tree of a hierarchical table (beside the grid, or in its place, as the
// table's dictionary says), and the filter by the lookup table of the
// table's filter field, applied 300 ms after the last move in the filter
// grid. The form calls these pieces; what it keeps (stored sizes, the menu
// items, the registry switch) it hands in.

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/oneshottimer.h"

class QAction;
class QWidget;

namespace zor {
class DataSet;
class FbTransaction;
class Field;
class TZorDataSource;
namespace grid {
class TZorDBGrid;
}
}  // namespace zor

namespace zor::tree {

class TZorDBTreeView;

// The labels a tree takes when the dictionary names none, in this order.
extern const char* const kEtiquetasPorDefecto[3];
// The registry value of the filter panel's switch.
extern const char* const kMostrarArbolCategorias;

// The words of a ";"-separated list of names, empty ones left out.
std::vector<std::string> Palabras(const std::string& text);

// A size kept in the form's storage: a missing one keeps the current size,
// one below 1 becomes 10.
int TamanoGuardado(std::optional<int> stored, int current);

// Whether the control stands where a tree or a filter panel can be docked
// beside it: in a docking panel or on a page of a page control.
bool AdmiteArbolYPanel(const QWidget* grid);

struct OpcionesArbol {
    // The stored value of a name (the tree's name + ".Width"), if any.
    std::function<std::optional<int>(const std::string& name)> LeerTamano;
    // The form's "Insertar hijo" item, shown while the tree has the focus.
    QAction* NuevoHijo = nullptr;
};

// The category tree of the grid's table, made on first need and then only
// shown, hidden and bound again; null when the table has no tree
// definition (an existing tree is then unbound and hidden) or the grid
// stands where none fits.
TZorDBTreeView* CrearArbolCategorias(grid::TZorDBGrid* grid, const OpcionesArbol& opciones);

// Filters the source by the lookup row: each OjearDatos field equal to the
// lookup's OjearExcluir field paired with it, and the filter field equal to
// the lookup's OjearCampo unless that is null. Nothing without OjearCampo or
// when the two lists differ in length. The source's own filters go first.
// Each value is asked for exactly, whatever filter syntax it holds.
void AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup);

// The filter grid's moves, debounced: every move starts the 300 ms again,
// and the filter is applied once, after the last.
class FiltroDiferido {
public:
    static constexpr int kIntervalo = 300;
    // apply runs when the time is up; timers from `timers` (a fake clock in
    // tests), owned by `owner`.
    FiltroDiferido(QObject* owner, widgets::TimerSource& timers, std::function<void()> apply);
    // The lookup table scrolled.
    void Movido();
    // While set (the filter being applied or the panel built), moves do
    // not start the count.
    bool Ocupado = false;

private:
    std::unique_ptr<widgets::OneShotTimer> timer_;
};

// The registry key of a form's switch: the application code, "\Formularios\"
// and the form's name without its numeric suffix.
std::string ClaveRegistroFormulario(const std::string& appCode, const std::string& formName);
// The switch as stored; nullopt when it was never written.
std::optional<bool> LeerMostrarArbolCategorias(const std::string& key, FbTransaction& transaction);
void GuardarMostrarArbolCategorias(const std::string& key, bool show, FbTransaction& transaction);

}  // namespace zor::tree

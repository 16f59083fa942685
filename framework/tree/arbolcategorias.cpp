/*
 * Puts a category tree next to a grid or in its place, both on the grid's data source.
 * CrearArbolCategorias can run again for the same grid: it reuses the tree and splitter it finds
 * under the grid's parent and hides them when the dataset has no tree fields. AplicarFiltroLookup
 * turns the current record of a lookup dataset into filters on a data source, FiltroDiferido
 * delays work until movement pauses, and the last functions keep a form's choice to show the tree.
 */
#include "framework/tree/arbolcategorias.h"

#include <QAction>
#include <QEvent>
#include <QStackedWidget>

#include <algorithm>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zorfilter.h"
#include "database/zoribfieldprops.h"
#include "database/zoribtable.h"
#include "database/zorregistry.h"
#include "foundation/zortext.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"

namespace zor::tree {

const char* const kEtiquetasPorDefecto[3] = {"NOMBRE", "RAZON_SOCIAL", "DESCRIPCION"};
const char* const kMostrarArbolCategorias = "MostrarArbolCategorias";

namespace {

// Registry scope of the current user.
constexpr int kUsuarioActual = 1;
constexpr int kAnchoSeparador = 8;
// A new tree's width until the user sizes it: room for a code and a name
// two levels down.
constexpr int kAnchoArbol = 200;

// Shows the form's "Insertar hijo" item while the tree has the focus.
class MostrarNuevoHijo : public QObject {
public:
    // The tree is the parent, so Qt deletes the filter together with it.
    MostrarNuevoHijo(QObject* tree, QAction* item) : QObject(tree), item_(item) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (item_ != nullptr && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            item_->setVisible(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    QPointer<QAction> item_;
};

}  // namespace

// Empty words are dropped: "A;;B" gives "A" and "B". After the last word, start passes the text's
// length and the loop ends.
std::vector<std::string> Palabras(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (!word.empty()) words.push_back(word);
        start = end + 1;
    }
    return words;
}

// Nothing stored keeps the current size; a stored 0 or less becomes 10, so the tree does not
// vanish.
int TamanoGuardado(std::optional<int> stored, int current) {
    if (!stored) return current;
    return *stored < 1 ? 10 : *stored;
}

// Accepts a grid directly on a DockPanel or on a PageControl page, where the chain is grid, page,
// QStackedWidget, PageControl.
bool AdmiteArbolYPanel(const QWidget* grid) {
    const QWidget* parent = grid != nullptr ? grid->parentWidget() : nullptr;
    if (parent == nullptr) return false;
    if (dynamic_cast<const widgets::DockPanel*>(parent) != nullptr) return true;
    const QWidget* stack = parent->parentWidget();
    return qobject_cast<const QStackedWidget*>(stack) != nullptr &&
           dynamic_cast<const widgets::PageControl*>(stack->parentWidget()) != nullptr;
}

// Returns null without touching a widget when the dataset is not an open FbDataSet or the grid's
// parent is unsuitable.
TZorDBTreeView* CrearArbolCategorias(grid::TZorDBGrid* grid, const OpcionesArbol& opciones) {
    DataSource* source = grid->GetDataSource();
    auto* dataSet = source != nullptr ? dynamic_cast<FbDataSet*>(source->GetDataSet()) : nullptr;
    if (dataSet == nullptr || !dataSet->Active()) return nullptr;
    TreeViewFields fields;
    const bool hasTree = GetTreeViewFields(*dataSet, fields);
    QWidget* parent = grid->parentWidget();
    if (!AdmiteArbolYPanel(grid)) return nullptr;
    const std::string gridName = grid->objectName().toStdString();
    // The widget classes carry no meta-object of their own: Qt's lookups by
    // class would take any tree view or widget, so the children are tested.
    TZorDBTreeView* tree = nullptr;
    widgets::DockSplitter* splitter = nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tree == nullptr) tree = dynamic_cast<TZorDBTreeView*>(child);
        auto* candidate = dynamic_cast<widgets::DockSplitter*>(child);
        // A splitter named "SplitterFiltro" plus the grid's name can share the parent and must not
        // be taken for the tree's.
        if (candidate != nullptr && candidate->objectName().toStdString() != "SplitterFiltro" + gridName)
            splitter = candidate;
    }
    // Hidden, not deleted: a later call with a tree dataset finds them again, with the width the
    // user gave.
    if (!hasTree) {
        if (tree != nullptr) {
            tree->SetDataSource(nullptr);
            tree->hide();
        }
        if (splitter != nullptr) splitter->hide();
        return nullptr;
    }
    if (widgets::DockLayoutOf(parent) == nullptr) new widgets::DockLayout(parent);
    if (tree == nullptr) {
        tree = new TZorDBTreeView(parent);
        tree->setObjectName(QString::fromStdString("TV" + gridName));
        widgets::SetAlign(tree, widgets::Align::Left);
        // The stored width counts only for a new tree, so a reused one keeps its size.
        const std::string name = "TV" + gridName + ".Width";
        tree->resize(TamanoGuardado(opciones.LeerTamano ? opciones.LeerTamano(name) : std::nullopt, kAnchoArbol),
                     tree->height());
        if (opciones.NuevoHijo != nullptr) tree->installEventFilter(new MostrarNuevoHijo(tree, opciones.NuevoHijo));
    }
    tree->show();
    if (splitter == nullptr) splitter = new widgets::DockSplitter(parent, widgets::Align::Left, kAnchoSeparador);
    splitter->show();

    tree->SetArrastrarParaMover(true);
    tree->JoinIdAndLabel = fields.KeyVisible;
    tree->SetReadOnly(grid->ReadOnly());
    if (auto* table = dynamic_cast<TZorIBTable*>(dataSet)) {
        const std::vector<std::string> names = Palabras(table->ExcluirCampos());
        const std::vector<std::string> values = Palabras(table->ExcluirValores());
        TIBFBDefaultValues defaults;
        for (std::size_t i = 0; i < std::min(names.size(), values.size()); ++i) {
            TIBFBDefaultValue& item = defaults.Add();
            item.SetFieldName(names[i]);
            item.SetFieldValue(Variant(values[i]));
        }
        tree->SetDefaultValues(defaults);
    }
    // Two characters or more name the parent field; a single one, such as ".", is the node
    // separator, and an empty text leaves the separator unchanged.
    if (fields.ParentField.size() >= 2) {
        tree->RefFieldName = fields.ParentField;
    } else {
        tree->RefFieldName.clear();
        if (fields.ParentField.size() == 1) tree->NodeSeparator = fields.ParentField[0];
    }
    tree->KeyFieldName = fields.KeyField;
    tree->LabelFieldName = fields.DescriptionField;
    for (const char* name : kEtiquetasPorDefecto)
        if (tree->LabelFieldName.empty() && dataSet->FindField(name) != nullptr) tree->LabelFieldName = name;
    // Detaching first makes the second call a change of source even on a reused tree, after the
    // field names above are set.
    tree->SetDataSource(nullptr);
    tree->SetDataSource(source);
    // With a plain parent, tree and grid stand side by side; otherwise the tree fills the area
    // alone. Both branches set the alignment because a reused tree may come from the other case.
    if (fields.PlainParent) {
        widgets::SetAlign(tree, widgets::Align::Left);
        grid->show();
    } else {
        grid->hide();
        splitter->hide();
        widgets::SetAlign(tree, widgets::Align::Client);
    }
    return tree;
}

// With OjearDatos "A;B" and OjearExcluir "X;Y", field A is filtered by the lookup record's X and B
// by its Y, then the filter field by the OjearCampo value unless that is null. Lists of different
// length leave the filters untouched.
void AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup) {
    auto* props = dynamic_cast<TZorLookupProps*>(&filterField);
    if (props == nullptr || props->OjearCampo.empty()) return;
    const std::vector<std::string> data = Palabras(props->OjearDatos);
    const std::vector<std::string> excluded = Palabras(props->OjearExcluir);
    if (data.size() != excluded.size()) return;
    // Each filter re-opens the dataset, whose fields are made afresh: what
    // the filter field says is read before the first.
    const std::string fieldName = filterField.FieldName();
    std::vector<std::string> values;
    for (const std::string& name : excluded) values.push_back(lookup.FieldByName(name).Text());
    const Field& code = lookup.FieldByName(props->OjearCampo);
    const bool codeNull = code.IsNull();
    const std::string codeText = code.Text();
    // Each value is asked for as it stands: a code such as 01|02 or a name
    // with a comma or a space would otherwise be read as filter syntax.
    source.ClearFiltros();
    for (std::size_t i = 0; i < data.size(); ++i) source.AddFiltro(data[i], FiltroValoresIguales({values[i]}));
    if (!codeNull) source.AddFiltro(fieldName, FiltroValoresIguales({codeText}));
}

// Movido restarts the timer, so apply runs once the moves pause for kIntervalo. The callback holds
// this, so the object must stay at its address while the timer can fire.
FiltroDiferido::FiltroDiferido(QObject* owner, widgets::TimerSource& timers, std::function<void()> apply)
    : timer_(timers.Create(owner, kIntervalo, [this, apply = std::move(apply)] {
          Ocupado = true;
          // Resets the flag even when apply throws, or Movido would be ignored from then on.
          struct Back {
              bool& flag;
              ~Back() { flag = false; }
          } back{Ocupado};
          apply();
      })) {}

void FiltroDiferido::Movido() {
    // Moves made while apply runs are ignored, or the filter could set itself off again.
    if (!Ocupado) timer_->Restart();
}

std::string ClaveRegistroFormulario(const std::string& appCode, const std::string& formName) {
    return appCode + "\\Formularios\\" + RemoveNumSuffix(formName, "_");
}

// No value means nothing was stored, so the caller can use its own default; a stored text other
// than "S" reads as false.
std::optional<bool> LeerMostrarArbolCategorias(const std::string& key, FbTransaction& transaction) {
    Variant value;
    if (!RegGetValor(kUsuarioActual, key, kMostrarArbolCategorias, value, transaction)) return std::nullopt;
    return VarToStr(value) == "S";
}

void GuardarMostrarArbolCategorias(const std::string& key, bool show, FbTransaction& transaction) {
    RegSetValor(kUsuarioActual, key, kMostrarArbolCategorias, Variant(show ? "S" : "N"), transaction);
}

}  // namespace zor::tree

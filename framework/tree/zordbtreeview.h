#pragma once
// TZorDBTreeView: the records of a dataset as a tree. Every record is one
// node; the hierarchy comes either from a parent field (RefFieldName holds
// the parent record's key) or from hierarchical codes (the key itself is a
// path: the parent of 01|05|07 is 01|05). The tree and the dataset's current
// record move together, nodes are painted red or blue by two field rules,
// and with a multi-select grid on the same data source the selection is
// mirrored both ways.
//
// The tree also writes: node texts edited in place go back to the label
// field, the generic insert actions add nodes whose records are written
// when their text is confirmed, and a node dropped on another moves with
// its subtree (zordbtreeviewedit.cpp, zordbtreeviewmove.cpp).

#include <QPointer>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/zoribfbdefaultvalues.h"
#include "foundation/zorhashtable.h"
#include "framework/tree/zordbtvnodedata.h"
#include "platform/data/dataset.h"

namespace zor {
class DataSource;
class FbStatement;
class Field;
namespace grid {
class TZorDBGrid;
}
}  // namespace zor

namespace zor::tree {

// "Error en la estructura de los datos, posiblemente existe una dependencia
// cíclica.\r\nCódigos afectados: " + the keys joined by ";".
extern const char* const kDependenciaCiclica;
extern const char* const kSinSeparadorIdLabel;
// The text of a node inserted before its record exists.
extern const char* const kTextoNodoNuevo;

class TZorDBTreeView : public QTreeWidget {
public:
    explicit TZorDBTreeView(QWidget* parent = nullptr);
    ~TZorDBTreeView() override;

    // --- settings -----------------------------------------------------------
    DataSource* GetDataSource() const;
    // Links the tree to the records; also to the first grid of the tree's
    // window that shows the same source (none for a null source).
    void SetDataSource(DataSource* source);
    std::string KeyFieldName;
    // Empty: the key is a hierarchical code split at NodeSeparator.
    std::string RefFieldName;
    std::string LabelFieldName;
    // "FIELD=value": nodes whose record has that value there are red (blue).
    const std::string& RedFieldNameValue() const { return redRule_; }
    void SetRedFieldNameValue(const std::string& rule);
    const std::string& BlueFieldNameValue() const { return blueRule_; }
    void SetBlueFieldNameValue(const std::string& rule);
    char NodeSeparator = '|';
    bool JoinIdAndLabel = false;
    std::string IdAndLabelSeparator = " - ";
    // Field values written into every record the tree inserts.
    TIBFBDefaultValues& DefaultValues() { return defaultValues_; }
    void SetDefaultValues(const TIBFBDefaultValues& values);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // --- the tree -----------------------------------------------------------
    void BuildTree();
    // The first node (display order) of that key; null for none. Constant
    // time: the key's entry in the table of node data keeps its first node.
    TZorDBTVNode* FindNodeByKey(const Variant& key) const;
    // The code up to its last separator; Null for a code without one.
    Variant GetParentKey(const Variant& key) const;
    // The current record's node text.
    std::string GetNodeText() const;
    // {id, label}: without JoinIdAndLabel the whole text is the label.
    std::pair<std::string, std::string> SplitIdAndLabel(const std::string& text) const;
    // The key is a number the dataset assigns itself (CampoInc, no
    // generator).
    bool EsClaveIncremental() const;
    grid::TZorDBGrid* Grid() const;
    void SetGrid(grid::TZorDBGrid* grid);
    // Posts the dataset when it is editing or inserting.
    void PostDataSet();
    // Grid to tree: the nodes of the grid's selected rows become the
    // selection.
    void SincronizarSeleccion();
    // The node under the mouse when the context menu was last asked for.
    TZorDBTVNode* NodoMenu() const { return nodoMenu_; }

    // --- writing (zordbtreeviewedit.cpp) -------------------------------------
    // A new node beside or under the reference node: x = -2 the selected
    // node, x = -1 the context menu's node, else the node at (x, y). A null
    // key makes a "Cambiar" node whose text editor opens; its record is
    // written when the edit is confirmed.
    bool InsertarNodo(int x, int y, bool comoHijo, const Variant& key, const std::string& label);
    // Inserts and confirms the record of a node; a null key takes the one
    // the dataset gives the new record.
    void GrabarRegistroNodo(Variant& key, const Variant& parent, const std::string& label, Bookmark& bookmark);
    // The end of an in-place edit of a node's text.
    void FinEdicionNodo(TZorDBTVNode* node, bool cancelled);
    // The new selected node's Padre and Clave from its text.
    void AsignarClaveNodo(const std::string& text);
    // --- moving (zordbtreeviewmove.cpp) ---------------------------------------
    // Moves the selected node with its subtree under (or beside) the node at
    // (x, y), in the database; true when it moved.
    bool MoveNode(int x, int y, bool comoHermano);
    // Moving by drag and drop: a drop with no modifier moves under the
    // target, with Ctrl alone beside it; drags from elsewhere are refused.
    void SetArrastrarParaMover(bool value);

    // --- the data link's reactions --------------------------------------------
    void ActiveChanged();
    void DataSetChanged();
    void RecordChanged(Field* field);
    void DataSetScrolled(int distance);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class RecordLink;
    friend class RecordLink;
    // Sets the guard for a scope and puts back what it was.
    class Ocupado {
    public:
        explicit Ocupado(TZorDBTreeView& tree) : tree_(tree), before_(tree.ocupado_) { tree_.ocupado_ = true; }
        ~Ocupado() { tree_.ocupado_ = before_; }
        Ocupado(const Ocupado&) = delete;
        Ocupado& operator=(const Ocupado&) = delete;

    private:
        TZorDBTreeView& tree_;
        bool before_;
    };

    bool Preparado() const;
    DataSet* Data() const;
    // Node text of a key (or of its text) and a label.
    std::string TextoDeNodo(const Variant& key, const std::string& label) const;
    std::string TextoDeClave(const std::string& keyText, const std::string& label) const;
    // The parent key of the current record, by the mode.
    Variant PadreDelRegistro() const;
    // The rule's field value of the current record (Unassigned without a
    // rule or field).
    Variant ValorDeRegla(const std::string& rule) const;
    void AplicarColor(TZorDBTVNode* node) const;
    void VaciarNodos();
    // The nodes of the entries and their subtrees (those with children
    // also into parents); the number of nodes made.
    int AgregarHijos(TZorDBTVNode* parent, std::vector<TZorDBTVNodeData*> entries,
                     std::vector<QTreeWidgetItem*>& topLevel, std::vector<QTreeWidgetItem*>& parents);
    TZorDBTVNode* NuevoNodo(TZorDBTVNodeData* data) const;
    void RecordarNodo(TZorDBTVNode* node);
    void SeleccionarNodo(TZorDBTVNode* node);
    void NodoCambiado(QTreeWidgetItem* current);
    void SeleccionCambiada();
    void TeclaAbajo(QKeyEvent* event, bool& handled);
    TZorDBTVNodeData* NuevoDatoSuelto();
    // Takes a loose node data into the hash table under its key's text.
    void EntrarEnTabla(TZorDBTVNodeData* data);
    TZorDBTVNode* NodoDeReferencia(int x, int y) const;
    TZorDBTVNode* SiguienteFueraDeRama(QTreeWidgetItem* node) const;
    int NuevoIdEntre(int lower, int upper) const;
    void MoverEnBaseDeDatos(FbStatement& query, const std::string& table, TZorDBTVNode* source,
                            TZorDBTVNode* target, bool comoHermano);

    std::unique_ptr<RecordLink> dataLink_;
    QPointer<grid::TZorDBGrid> grid_;
    // Node data by key text; owns every entry.
    THashTable<TZorDBTVNodeData> tablaNodos_;
    // Node data of nodes not yet in the table (a new node without record).
    std::vector<std::unique_ptr<TZorDBTVNodeData>> sueltos_;
    TIBFBDefaultValues defaultValues_;
    std::string redRule_;
    std::string blueRule_;
    bool readOnly_ = false;
    bool ocupado_ = false;
    bool arrastrarParaMover_ = false;
    TZorDBTVNode* nodoMenu_ = nullptr;
    // The node whose text editor is open.
    TZorDBTVNode* editado_ = nullptr;
};

}  // namespace zor::tree

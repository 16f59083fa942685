/*
 * Shows the records of a hierarchical dataset as a tree and keeps the two on the same record.
 * BuildTree reads the rows into tablaNodos_, one entry per key, links the entries to their
 * parents, and has AgregarHijos make the nodes that point to them. RecordLink brings the dataset's
 * notices in, to rebuild, refresh or select a node; the widget's own signals go the other way,
 * moving the dataset and picking rows in a linked multi-select grid. ocupado_ stops each direction
 * from answering the other, so code that moves either side must hold it.
 */
#include "framework/tree/zordbtreeview.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "database/zordicproperties.h"
#include "foundation/trace.h"
#include "framework/base/formaaceptable.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keycodes.h"

namespace zor::tree {

const char* const kDependenciaCiclica =
    "Error en la estructura de los datos, posiblemente existe una dependencia cíclica.\r\nCódigos afectados: ";
const char* const kSinSeparadorIdLabel =
    "If you set JoinIdAndLable to True you have to give a string for field IdAndLabelSeparator";
const char* const kTextoNodoNuevo = "Cambiar";

namespace {

// "FIELD=value" split at its first "=".
std::pair<std::string, std::string> PartirRegla(const std::string& rule) {
    // Only the first "=" splits: "TIPO=A=B" gives "TIPO" and "A=B". Without one, the whole rule is
    // the field name and the value is empty.
    const std::size_t equal = rule.find('=');
    if (equal == std::string::npos) return {rule, {}};
    return {rule.substr(0, equal), rule.substr(equal + 1)};
}

QString Texto(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The link forwards the dataset's notices; each runs guarded, so an error
// of a rebuild (a cycle in the data) reaches the application's handler and
// not the dataset operation that caused it.
class TZorDBTreeView::RecordLink : public DataLink {
public:
    explicit RecordLink(TZorDBTreeView& tree) : tree_(tree) { VisualControl = true; }

protected:
    void ActiveChanged() override {
        widgets::Guarded([this] { tree_.ActiveChanged(); });
    }
    void DataSetChanged() override {
        widgets::Guarded([this] { tree_.DataSetChanged(); });
    }
    void RecordChanged(Field* field) override {
        widgets::Guarded([this, field] { tree_.RecordChanged(field); });
    }
    void DataSetScrolled(int distance) override {
        widgets::Guarded([this, distance] { tree_.DataSetScrolled(distance); });
    }

private:
    TZorDBTreeView& tree_;
};

TZorDBTreeView::TZorDBTreeView(QWidget* parent)
    : QTreeWidget(parent), dataLink_(std::make_unique<RecordLink>(*this)), defaultValues_(this) {
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    // Lets Qt take one row's height for all of them instead of measuring each, which matters with
    // thousands of nodes.
    setUniformRowHeights(true);
    SetReadOnly(false);
    connect(this, &QTreeWidget::currentItemChanged, this,
            widgets::Guard([this](QTreeWidgetItem* current, QTreeWidgetItem*) { NodoCambiado(current); }));
    connect(this, &QTreeWidget::itemSelectionChanged, this, widgets::Guard([this] { SeleccionCambiada(); }));
}

// The order matters: the flag and the reset link stop notices from the dataset, and the blocked
// signals keep clear() from calling back into a tree being destroyed. The nodes go here, while the
// entries of tablaNodos_ they point to still exist.
TZorDBTreeView::~TZorDBTreeView() {
    ocupado_ = true;
    dataLink_.reset();
    blockSignals(true);
    clear();
}

// --- settings --------------------------------------------------------------

DataSource* TZorDBTreeView::GetDataSource() const { return dataLink_->GetDataSource(); }

void TZorDBTreeView::SetDataSource(DataSource* source) {
    if (source == GetDataSource()) return;
    dataLink_->SetDataSource(source);
    if (source == nullptr) {
        SetGrid(nullptr);
        return;
    }
    // TZorDBGrid has no meta-object of its own: every table view is tested.
    for (QTableView* view : window()->findChildren<QTableView*>()) {
        auto* candidate = dynamic_cast<grid::TZorDBGrid*>(view);
        if (candidate != nullptr && candidate->GetDataSource() == source) {
            SetGrid(candidate);
            break;
        }
    }
}

void TZorDBTreeView::SetRedFieldNameValue(const std::string& rule) { redRule_ = rule; }
void TZorDBTreeView::SetBlueFieldNameValue(const std::string& rule) { blueRule_ = rule; }

void TZorDBTreeView::SetDefaultValues(const TIBFBDefaultValues& values) {
    defaultValues_.BeginUpdate();
    defaultValues_.Clear();
    for (int i = 0; i < values.Count(); ++i) defaultValues_.Add().Assign(values.GetItem(i));
    defaultValues_.EndUpdate();
}

// The nodes keep their editable flag; what changes is whether the edit key or a click on a
// selected node opens the editor.
void TZorDBTreeView::SetReadOnly(bool value) {
    readOnly_ = value;
    setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

// The methods that read the key and label fields rely on this test: after it, both names are set
// and the link has an open dataset.
bool TZorDBTreeView::Preparado() const {
    return !KeyFieldName.empty() && !LabelFieldName.empty() && dataLink_->Active();
}

DataSet* TZorDBTreeView::Data() const { return dataLink_->GetDataSet(); }

grid::TZorDBGrid* TZorDBTreeView::Grid() const { return grid_.data(); }

// --- texts and keys ----------------------------------------------------------

Variant TZorDBTreeView::GetParentKey(const Variant& key) const {
    // With "." as NodeSeparator, "1.2.3" gives "1.2", while "1" has no parent and gives null.
    const std::string text = VarToStr(key);
    const std::size_t last = text.rfind(NodeSeparator);
    if (last == std::string::npos) return Variant::Null();
    return Variant(text.substr(0, last));
}

std::string TZorDBTreeView::TextoDeNodo(const Variant& key, const std::string& label) const {
    if (!JoinIdAndLabel) return label;
    return TextoDeClave(VarToStr(key), label);
}

std::string TZorDBTreeView::TextoDeClave(const std::string& keyText, const std::string& label) const {
    if (!JoinIdAndLabel) return label;
    std::string_view id = keyText;
    // Without a parent field the key holds its whole path, so only its last part is shown: with
    // "." and " - " as separators, key "1.2.3" and label "Norte" give "3 - Norte". With a parent
    // field the key is shown whole. The view points into keyText, so nothing is copied until the
    // text is put together.
    if (RefFieldName.empty()) {
        const std::size_t last = id.rfind(NodeSeparator);
        if (last != std::string::npos) id.remove_prefix(last + 1);
    }
    std::string text;
    text.reserve(id.size() + IdAndLabelSeparator.size() + label.size());
    return text.append(id).append(IdAndLabelSeparator).append(label);
}

std::string TZorDBTreeView::GetNodeText() const {
    DataSet* dataSet = Data();
    if (!Preparado()) return {};
    return TextoDeNodo(dataSet->FieldByName(KeyFieldName).Value(), dataSet->FieldByName(LabelFieldName).Text());
}

// The reverse of TextoDeClave, cut at the first separator: with " - ", "3 - Norte - Sur" gives "3"
// and "Norte - Sur". A text without the separator is all label and the id stays empty. An empty
// separator would be found at position 0 of any text, hence the exception.
std::pair<std::string, std::string> TZorDBTreeView::SplitIdAndLabel(const std::string& text) const {
    if (!JoinIdAndLabel) return {{}, text};
    if (IdAndLabelSeparator.empty()) throw Exception(kSinSeparadorIdLabel);
    const std::size_t at = text.find(IdAndLabelSeparator);
    if (at == std::string::npos) return {{}, text};
    return {text.substr(0, at), text.substr(at + IdAndLabelSeparator.size())};
}

bool TZorDBTreeView::EsClaveIncremental() const {
    DataSet* dataSet = Data();
    if (dataSet == nullptr || !HasDicProp(*dataSet, "CampoInc") || !HasDicProp(*dataSet, "IncGenerador"))
        return false;
    return GetDicProp(*dataSet, "CampoInc").AsString() == KeyFieldName &&
           !GetDicProp(*dataSet, "IncGenerador").AsBoolean();
}

// Must read the parent the way BuildTree does, because RecordChanged compares this value with the
// one stored in the node to tell whether the record has changed place.
Variant TZorDBTreeView::PadreDelRegistro() const {
    DataSet* dataSet = Data();
    if (RefFieldName.empty()) return GetParentKey(dataSet->FieldByName(KeyFieldName).Value());
    return dataSet->FieldByName(RefFieldName).Value();
}

Variant TZorDBTreeView::ValorDeRegla(const std::string& rule) const {
    if (rule.empty()) return {};
    Field* field = Data()->FindField(PartirRegla(rule).first);
    return field != nullptr ? field->Value() : Variant();
}

void TZorDBTreeView::AplicarColor(TZorDBTVNode* node) const {
    const TZorDBTVNodeData& data = *node->Data();
    // The red rule is tried first, so a record that meets both is red. When neither holds, the
    // empty brush is still set, which takes the colour off a node whose record no longer matches.
    QBrush brush;
    if (!redRule_.empty() && data.ValorRojo == Variant(PartirRegla(redRule_).second))
        brush = QBrush(Qt::red);
    else if (!blueRule_.empty() && data.ValorAzul == Variant(PartirRegla(blueRule_).second))
        brush = QBrush(Qt::blue);
    node->setForeground(0, brush);
}

// --- building ----------------------------------------------------------------

void TZorDBTreeView::VaciarNodos() {
    // These point to nodes that clear() deletes, so they are dropped first. The table is emptied
    // after the nodes, which hold pointers to its entries.
    nodoMenu_ = nullptr;
    editado_ = nullptr;
    clear();
    tablaNodos_.Clear();
    sueltos_.clear();
}

void TZorDBTreeView::RecordarNodo(TZorDBTVNode* node) {
    TZorDBTVNodeData* entry = tablaNodos_.Find(VarToStr(node->Data()->Clave));
    // The first node of a key stays its node; later ones with the same key don't replace it.
    if (entry != nullptr && entry->Nodo == nullptr) entry->Nodo = node;
}

TZorDBTVNode* TZorDBTreeView::FindNodeByKey(const Variant& key) const {
    // Also null for a key known only as the parent of other records: its entry exists but never
    // got a node.
    const TZorDBTVNodeData* entry = tablaNodos_.Find(VarToStr(key));
    return entry != nullptr ? entry->Nodo : nullptr;
}

// The records are read by row, without moving the cursor: the build fires
// no scroll events and leaves the dataset where it was.
void TZorDBTreeView::BuildTree() {
    setUpdatesEnabled(false);
    struct UpdatesBack {
        QWidget* widget;
        ~UpdatesBack() { widget->setUpdatesEnabled(true); }
    } updatesBack{this};
    VaciarNodos();
    DataSet* dataSet = Data();
    // The old nodes are already gone, so returning here leaves the tree empty.
    if (!Preparado() || dataSet->IsEmpty() || IsEditing(*dataSet)) return;

    ControlsDisabledScope disabled(*dataSet);
    // Fetches until nothing is left, since RowCount below must cover the whole dataset, not just
    // the rows read so far.
    while (dataSet->FetchNext(INT_MAX) > 0) {
    }
    const Field& key = dataSet->FieldByName(KeyFieldName);
    const Field& label = dataSet->FieldByName(LabelFieldName);
    const Field* parentField = RefFieldName.empty() ? nullptr : &dataSet->FieldByName(RefFieldName);
    const Field* redField = redRule_.empty() ? nullptr : dataSet->FindField(PartirRegla(redRule_).first);
    const Field* blueField = blueRule_.empty() ? nullptr : dataSet->FindField(PartirRegla(blueRule_).first);

    // Entries of one key are one object, so entries stand for their keys.
    std::vector<TZorDBTVNodeData*> roots;
    // Root entries taken out again (their parent's record came later): the
    // first occurrences of the entry in roots are skipped.
    std::unordered_map<const TZorDBTVNodeData*, int> rootsTakenOut;
    const int records = dataSet->RowCount();
    std::string parentText;
    for (int row = 0; row < records; ++row) {
        const Variant clave = dataSet->RowValue(row, key);
        std::string keyText = VarToStr(clave);
        TZorDBTVNodeData* data = tablaNodos_.Find(keyText);
        if (data == nullptr) {
            auto made = std::make_unique<TZorDBTVNodeData>();
            data = made.get();
            data->Clave = clave;
            tablaNodos_.Add(keyText, std::move(made));
        } else {
            // The key is known already, either as the parent of earlier rows or from a repeated
            // key. Children read before their parent were put among the roots, so each is marked
            // to be taken out. Rows "1.1", "1": the first makes an entry for "1" and becomes a
            // root; the second marks "1.1", which ends up under "1".
            data->Existe = true;
            for (const TZorDBTVNodeData* child : data->Hijos) ++rootsTakenOut[child];
        }
        if (parentField != nullptr) {
            // The parent comes from its own field or from the key's text up to the last separator.
            // Null in either case makes the record a root.
            data->Padre = dataSet->RowValue(row, *parentField);
            parentText = data->Padre.IsNull() ? std::string() : VarToStr(data->Padre);
        } else if (const std::size_t last = keyText.rfind(NodeSeparator); last != std::string::npos) {
            parentText.assign(keyText, 0, last);
            data->Padre = Variant(parentText);
        } else {
            data->Padre = Variant::Null();
        }
        data->Texto = TextoDeClave(keyText, dataSet->RowText(row, label));
        // What NodoCambiado later uses to move the dataset to this record, and what the grid's
        // picked rows are compared with.
        data->Bookmark = dataSet->BookmarkOfRow(row);
        if (redField != nullptr) data->ValorRojo = dataSet->RowValue(row, *redField);
        if (blueField != nullptr) data->ValorAzul = dataSet->RowValue(row, *blueField);
        if (data->Padre.IsNull()) {
            roots.push_back(data);
            continue;
        }
        TZorDBTVNodeData* parent = tablaNodos_.Find(parentText);
        if (parent == nullptr) {
            auto made = std::make_unique<TZorDBTVNodeData>();
            parent = made.get();
            parent->Clave = data->Padre;
            parent->Existe = false;
            tablaNodos_.Add(parentText, std::move(made));
        }
        // The record goes into both lists: as a root in case the parent never appears, and as a
        // child in case it does. A child whose parent has no record therefore stays at the top
        // level.
        if (!parent->Existe) roots.push_back(data);
        parent->Hijos.push_back(data);
    }

    std::vector<TZorDBTVNodeData*> placedRoots;
    placedRoots.reserve(roots.size());
    for (TZorDBTVNodeData* root : roots) {
        auto taken = rootsTakenOut.find(root);
        // The count is used up one by one, so if an entry is in roots more often than it was
        // marked, the remaining occurrences stay.
        if (taken != rootsTakenOut.end() && taken->second > 0) {
            --taken->second;
            continue;
        }
        placedRoots.push_back(root);
    }
    std::vector<QTreeWidgetItem*> topLevel;
    std::vector<QTreeWidgetItem*> parents;
    int placed = 0;
    try {
        // The nodes are built outside the widget and go in with one call. Until then nobody owns
        // them, so on an error they are deleted here, each with its children.
        placed = AgregarHijos(nullptr, std::move(placedRoots), topLevel, parents);
    } catch (...) {
        qDeleteAll(topLevel);
        throw;
    }
    insertTopLevelItems(0, QList<QTreeWidgetItem*>(topLevel.begin(), topLevel.end()));

    // Each record must have given one node. Records in a cycle can't be reached from a root: with
    // A under B and B under A, A is taken out of the roots when B is read, so 0 nodes are placed
    // for 2 records and both keys are reported.
    if (placed != records) {
        std::string keys;
        for (const auto& entry : tablaNodos_) {
            if (entry.data->Agregado) continue;
            if (!keys.empty()) keys += ';';
            keys += entry.key;
        }
        throw Exception(std::string(kDependenciaCiclica) + keys);
    }
    // Every branch open. Only the nodes with children are expanded: the
    // view's expandAll would keep a persistent index for every node.
    for (QTreeWidgetItem* node : parents) node->setExpanded(true);
    const bool before = ocupado_;
    // The callers hold the flag, and with it set DataSetScrolled would return at once. It is
    // lowered for this call, which selects the node of the dataset's current record, and then put
    // back.
    ocupado_ = false;
    DataSetScrolled(0);
    ocupado_ = before;
}

// Each key in list order as the last child of parent (or the last top-level
// node), each followed by its own children: display order is the order
// the records were read. Iterative, so a deep chain needs no deep stack.
int TZorDBTreeView::AgregarHijos(TZorDBTVNode* parent, std::vector<TZorDBTVNodeData*> entries,
                                 std::vector<QTreeWidgetItem*>& topLevel,
                                 std::vector<QTreeWidgetItem*>& parents) {
    struct Frame {
        TZorDBTVNode* parent;
        std::vector<TZorDBTVNodeData*> entries;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({parent, std::move(entries)});
    int added = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        // Both are copied out of the frame because the push_back at the end of the loop can move
        // the stack's storage and leave the reference dangling.
        TZorDBTVNode* under = frame.parent;
        TZorDBTVNodeData* data = frame.entries[frame.next++];
        TZorDBTVNode* node = NuevoNodo(data);
        if (under != nullptr)
            under->addChild(node);
        else
            topLevel.push_back(node);
        // Made in display order: the first node made for the key is its
        // first in display order.
        if (data->Nodo == nullptr) data->Nodo = node;
        ++added;
        // Taking the list out of the entry means that a key's children are placed once, under its
        // first node; a repeated key gets a second node without children. It also ends the walk
        // when a key comes up again below itself.
        std::vector<TZorDBTVNodeData*> children = std::move(data->Hijos);
        data->Hijos.clear();
        data->Agregado = true;
        if (children.empty()) continue;
        parents.push_back(node);
        stack.push_back({node, std::move(children)});
    }
    return added;
}

TZorDBTVNode* TZorDBTreeView::NuevoNodo(TZorDBTVNodeData* data) const {
    auto* node = new TZorDBTVNode(data);
    node->setText(0, Texto(data->Texto));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // A new node has the default colour: only a rule can change it.
    if (!redRule_.empty() || !blueRule_.empty()) AplicarColor(node);
    return node;
}

// --- the data link's reactions ---------------------------------------------------

void TZorDBTreeView::ActiveChanged() { DataSetChanged(); }

void TZorDBTreeView::DataSetChanged() {
    // Notices caused by the tree's own work are ignored. An inactive link leaves the nodes as they
    // are.
    if (ocupado_ || !dataLink_->Active()) return;
    Ocupado busy(*this);
    BuildTree();
}

void TZorDBTreeView::RecordChanged(Field* field) {
    if (ocupado_ || !Preparado()) return;
    // A change of one field matters only if it shows in the tree: key, label, parent or a colour
    // rule's field. A null field stands for the whole record and always passes.
    if (field != nullptr) {
        const std::string& name = field->FieldName();
        if (name != KeyFieldName && name != LabelFieldName && name != RefFieldName &&
            (redRule_.empty() || name != PartirRegla(redRule_).first) &&
            (blueRule_.empty() || name != PartirRegla(blueRule_).first))
            return;
    }
    Ocupado busy(*this);
    DataSet* dataSet = Data();
    // The current node is taken first because the key itself may be what changed, and then a
    // search by the new key would not find the node.
    auto* node = static_cast<TZorDBTVNode*>(currentItem());
    if (node == nullptr) node = FindNodeByKey(dataSet->FieldByName(KeyFieldName).Value());
    if (node == nullptr) return;
    // A new parent means another place in the tree, which needs a rebuild; other changes are
    // written into the existing node below.
    if (!(PadreDelRegistro() == node->Data()->Padre)) {
        BuildTree();
        return;
    }
    SeleccionarNodo(node);
    TZorDBTVNodeData& data = *node->Data();
    data.Texto = GetNodeText();
    data.ValorRojo = ValorDeRegla(redRule_);
    data.ValorAzul = ValorDeRegla(blueRule_);
    node->setText(0, Texto(data.Texto));
    AplicarColor(node);
}

void TZorDBTreeView::DataSetScrolled(int) {
    // At the end of the dataset there may be no record to select.
    if (ocupado_ || !Preparado() || Data()->Eof()) return;
    Ocupado busy(*this);
    const Variant key = Data()->FieldByName(KeyFieldName).Value();
    TZorDBTVNode* node = FindNodeByKey(key);
    // A key without a node, such as that of a record added since the last build: the tree is built
    // again and searched once more.
    if (node == nullptr) {
        BuildTree();
        node = FindNodeByKey(key);
    }
    if (node != nullptr) SeleccionarNodo(node);
}

// Made visible, current and, unless the selection mirrors a multi-select
// grid, the only selected node.
void TZorDBTreeView::SeleccionarNodo(TZorDBTVNode* node) {
    scrollToItem(node);
    // In this mode setCurrentItem would by default change the selection too, and the nodes picked
    // to match the grid must stay as they are.
    if (selectionMode() == QAbstractItemView::MultiSelection)
        setCurrentItem(node, 0, QItemSelectionModel::NoUpdate);
    else
        setCurrentItem(node);
    viewport()->update();
}

// --- the tree moving the dataset -------------------------------------------------

void TZorDBTreeView::NodoCambiado(QTreeWidgetItem* current) {
    if (current == nullptr || ocupado_ || !dataLink_->Active()) return;
    // GotoBookmark scrolls the dataset, and the notice would come back through DataSetScrolled to
    // select the node again.
    Ocupado busy(*this);
    const Bookmark bookmark = static_cast<TZorDBTVNode*>(current)->Data()->Bookmark;
    if (bookmark && Data()->BookmarkValid(bookmark)) Data()->GotoBookmark(bookmark);
}

// Tree to grid: the grid's picked rows become the selected nodes' records.
void TZorDBTreeView::SeleccionCambiada() {
    grid::TZorDBGrid* linked = Grid();
    if (ocupado_ || linked == nullptr || !linked->MultiSelect) return;
    Ocupado busy(*this);
    // The grid's picks are replaced, not added to. This comes before the Active test, so they are
    // cleared even when there is no open dataset to pick from.
    linked->ClearSelectedRows();
    if (!dataLink_->Active()) return;
    DataSet* dataSet = Data();
    for (QTreeWidgetItem* item : selectedItems()) {
        const Bookmark bookmark = static_cast<TZorDBTVNode*>(item)->Data()->Bookmark;
        if (bookmark && dataSet->BookmarkValid(bookmark)) linked->SelectRow(bookmark, true);
    }
}

void TZorDBTreeView::SetGrid(grid::TZorDBGrid* linked) {
    grid_ = linked;
    if (linked != nullptr && linked->MultiSelect) {
        setSelectionMode(QAbstractItemView::MultiSelection);
        // The grid may already have picked rows, so the tree takes them over as soon as it is
        // linked.
        SincronizarSeleccion();
    }
}

// Grid to tree.
void TZorDBTreeView::SincronizarSeleccion() {
    grid::TZorDBGrid* linked = Grid();
    if (linked == nullptr || !linked->MultiSelect) return;
    if (selectionMode() != QAbstractItemView::MultiSelection) setSelectionMode(QAbstractItemView::MultiSelection);
    const std::vector<Bookmark>& rows = linked->SelectedRows();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // A cheap test for the common cases: nothing picked on either side, or the same single record.
    // Larger selections are set again each time.
    const bool same = (rows.empty() && selected.empty()) ||
                      (rows.size() == 1 && selected.size() == 1 &&
                       static_cast<TZorDBTVNode*>(selected.front())->Data()->Bookmark == rows.front());
    if (!same) {
        DataSet* dataSet = Data();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (dataSet != nullptr && dataSet->Active() && dataSet->BookmarkValid(rows[i]))
                Trace(tlTrace, "DBGrid.SelectedRows[" + std::to_string(i) + "]: " +
                                   std::to_string(static_cast<std::int32_t>(rows[i].value)));
            else
                Trace(tlTrace, "Bookmark " + std::to_string(i) + " no es válido.");
        }
        // Without the flag, clearSelection and each setSelected would run SeleccionCambiada, which
        // would clear the very rows of the grid being read here.
        Ocupado busy(*this);
        clearSelection();
        QTreeWidgetItem* first = nullptr;
        for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
            auto* node = static_cast<TZorDBTVNode*>(*it);
            // Nodes are matched by bookmark, not by key, because bookmarks are what the grid keeps
            // for its picked rows.
            if (std::find(rows.begin(), rows.end(), node->Data()->Bookmark) == rows.end()) continue;
            node->setSelected(true);
            Trace(tlTrace, "SELECCIONADO");
            if (first == nullptr) first = node;
        }
        if (first != nullptr) scrollToItem(first);
    }
    Ocupado busy(*this);
    // No node stays current, so a later click on any node changes the current one and moves the
    // dataset. NoUpdate leaves the selection just made untouched.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TZorDBTreeView::PostDataSet() {
    DataSet* dataSet = Data();
    if (dataSet != nullptr && IsEditing(*dataSet)) dataSet->Post();
}

// --- keys and mouse ------------------------------------------------------------------

void TZorDBTreeView::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    // A key the node's editor left unhandled (its Enter, say) is no key of
    // the tree.
    if (state() != QAbstractItemView::EditingState) widgets::Guarded([&] { TeclaAbajo(event, handled); });
    if (!handled) QTreeWidget::keyPressEvent(event);
}

void TZorDBTreeView::TeclaAbajo(QKeyEvent* event, bool& handled) {
    // Set first, so that each early return counts as handled; the paths that don't want the key
    // set it back to false.
    handled = true;
    DataSet* dataSet = Data();
    QWidget* form = window();
    // The arrows of the numeric keypad carry an extra modifier, which is removed so that they work
    // like the others. The comparison is exact: Ctrl+Shift does not count as Ctrl.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // The first Escape gives up the pending edit and the next one hides the window. A tree
        // that is itself the window is not hidden.
        if (dataSet != nullptr && IsEditing(*dataSet))
            dataSet->Cancel();
        else if (form != this)
            form->hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Posted before the form accepts or hides: if the post throws, neither happens and the
        // edit stays open.
        PostDataSet();
        if (auto* framework = dynamic_cast<IFormaAceptable*>(form))
            framework->Aceptar();
        else if (form != this)
            form->hide();
        return;
    default:
        break;
    }
    if (!ctrl) {
        handled = false;
        return;
    }
    switch (event->key()) {
    // Each move posts first, so that a pending edit is saved while its record is still the current
    // one.
    case Qt::Key_Down: PostDataSet(); NavegarAbajo(this); return;
    case Qt::Key_Up: PostDataSet(); NavegarArriba(this); return;
    case Qt::Key_Right: PostDataSet(); NavegarDerecha(this); return;
    case Qt::Key_Left: PostDataSet(); NavegarIzquierda(this); return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        PostDataSet();
        QTreeWidgetItem* node = currentItem();
        if (node == nullptr) return;
        QTreeWidgetItem* parentNode = node->parent();
        // Home and End stay among the siblings: with 4 of them, Home goes to index 0 and End to
        // index 3. Nodes without a parent are counted at the top level.
        const int count = parentNode != nullptr ? parentNode->childCount() : topLevelItemCount();
        const int index = event->key() == Qt::Key_Home ? 0 : count - 1;
        QTreeWidgetItem* target = parentNode != nullptr ? parentNode->child(index) : topLevelItem(index);
        if (target != nullptr) {
            // ocupado_ is not set here, so the change goes through NodoCambiado and moves the
            // dataset too.
            setCurrentItem(target);
            viewport()->update();
        }
        return;
    }
    default:
        handled = false;
        return;
    }
}

void TZorDBTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The node under the pointer, which need not be the current one; null on an empty area. It is
    // stored before the base class handles the event, and VaciarNodos drops it when the nodes are
    // deleted.
    nodoMenu_ = static_cast<TZorDBTVNode*>(itemAt(event->pos()));
    QTreeWidget::contextMenuEvent(event);
}


}  // namespace zor::tree

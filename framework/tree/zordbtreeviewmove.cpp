// The tree view moving a node with its subtree, in the database, on the
// dataset's own transaction; and the drag and drop that asks for it.

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

#include "database/zordatasetutils.h"
#include "database/zordbcomponents.h"
#include "foundation/trace.h"
#include "framework/tree/zordbtreeview.h"
#include "framework/tree/zordbtreeviewdrop.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/widgets/guard.h"

namespace zor::tree {

const char* const kSoloIBCustomDataSet = "Drag'n'drop solo funciona con un TIBCustomDataSet";
const char* const kSinNombreDeTabla = "No se puede averiguar el nombre de la tabla para la instrucción '";
const char* const kMoverDentroDeSiMismo =
    "No se puede mover un elemento dentro de sí mismo ni dentro de uno de sus descendientes.";
const char* const kSinNumeroLibre = "No queda ningún número libre entre %1 y %2 para mover el elemento.";

namespace {

// Always between double quotes: the name as the metadata store it.
std::string Quoted(const std::string& name) {
    const std::string stored = NormalizeIdentifier(name);
    std::string quoted = "\"";
    for (char c : stored) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// The last node of the node's subtree: its last child's last child, and so on.
QTreeWidgetItem* UltimoDeRama(QTreeWidgetItem* node) {
    while (node->childCount() > 0) node = node->child(node->childCount() - 1);
    return node;
}

std::string ConNumeros(const char* text, std::int64_t a, std::int64_t b) {
    std::string result = text;
    result.replace(result.find("%1"), 2, std::to_string(a));
    result.replace(result.find("%2"), 2, std::to_string(b));
    return result;
}

}  // namespace

DropAction AccionDeSoltar(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::NoModifier) return DropAction::Debajo;
    if (held == Qt::ControlModifier) return DropAction::AlLado;
    return DropAction::Nada;
}

std::string SentenciaMoverCodigos(const std::string& table, const std::string& keyField, int keySize) {
    const std::string key = Quoted(keyField);
    return "update " + Quoted(table) + " set " + key + " = cast(? as varchar(" + std::to_string(keySize) +
           ")) || F_MID(" + key +
           ", ?, F_STRINGLENGTH(" + key + ") - ?) where " + key + " = ? or " + key + " starting with ?";
}

int TZorDBTreeView::NuevoIdEntre(int lower, int upper) const {
    const auto free = [this](int number) { return tablaNodos_.Find(std::to_string(number)) == nullptr; };
    const int middle = (lower + upper + 1) / 2;
    if (free(middle)) return middle;
    for (int d = 1; d < middle - lower; ++d) {
        if (free(middle - d)) return middle - d;
        if (middle + d < upper && free(middle + d)) return middle + d;
    }
    return middle;
}

bool TZorDBTreeView::MoveNode(int x, int y, bool comoHermano) {
    auto* source = static_cast<TZorDBTVNode*>(currentItem());
    auto* target = static_cast<TZorDBTVNode*>(itemAt(x, y));
    if (source == nullptr || target == nullptr || ocupado_ || !Preparado()) return false;
    Ocupado busy(*this);
    // A branch moved into itself would store a cycle (parent field) or nest
    // its codes under themselves.
    for (QTreeWidgetItem* up = target; up != nullptr; up = up->parent())
        if (up == source) throw Exception(kMoverDentroDeSiMismo);
    auto* dataSet = dynamic_cast<FbDataSet*>(Data());
    if (dataSet == nullptr) throw Exception(kSoloIBCustomDataSet);
    const std::string table = GetTableName(*dataSet);
    if (table.empty()) throw Exception(kSinNombreDeTabla + GetSelectSQL(*dataSet) + "'");
    PostDataSet();

    FbDatabase* database = dataSet->Database();
    FbTransaction* transaction = dataSet->Transaction();
    FbStatement* query = nullptr;
    const bool wasActive =
        CreateDBComponents("", "", "", "", database, transaction, query, true, true, false, "");
    struct FreeQuery {
        FbStatement*& query;
        ~FreeQuery() { CloseAndFree(query); }
    } freeQuery{query};
    if (wasActive) transaction->CommitRetaining();
    try {
        MoverEnBaseDeDatos(*query, table, source, target, comoHermano);
        if (wasActive)
            transaction->CommitRetaining();
        else
            transaction->Commit();
    } catch (...) {
        // The database is as it was: the dataset is read again so that it
        // (and the tree) shows it so too.
        try {
            if (IsEditing(*dataSet)) dataSet->Cancel();
            if (wasActive)
                transaction->RollbackRetaining();
            else
                transaction->Rollback();
            ReopenDataSet(*dataSet, true);
            BuildTree();
        } catch (const std::exception& error) {
            Trace(tlError, std::string("TZorDBTreeView.MoveNode: ") + error.what());
        }
        throw;
    }
    ReopenDataSet(*dataSet, true);
    BuildTree();
    return true;
}

void TZorDBTreeView::MoverEnBaseDeDatos(FbStatement& query, const std::string& table, TZorDBTVNode* source,
                                        TZorDBTVNode* target, bool comoHermano) {
    DataSet& dataSet = *Data();
    const TZorDBTVNodeData& from = *source->Data();
    const TZorDBTVNodeData& to = *target->Data();
    const Variant newParent = comoHermano ? to.Padre : to.Clave;
    const auto editSource = [&](const std::function<void()>& write) {
        if (dataSet.BookmarkValid(from.Bookmark)) dataSet.GotoBookmark(from.Bookmark);
        dataSet.Edit();
        write();
        dataSet.Post();
    };

    if (EsClaveIncremental()) {
        QTreeWidgetItem* last = UltimoDeRama(target);
        const int lower = static_cast<TZorDBTVNode*>(last)->Data()->Clave.AsInteger();
        QTreeWidgetItemIterator following(last);
        ++following;
        const int upper =
            *following != nullptr ? static_cast<TZorDBTVNode*>(*following)->Data()->Clave.AsInteger() : lower + 20000;
        const int newKey = upper - 1 > lower ? NuevoIdEntre(lower, upper) : lower + 1;
        Trace(tlTrace, "TZorDBTreeView.MoveNode: nroLinMin=" + std::to_string(lower) +
                           ", nroLinMax=" + std::to_string(upper) + ", Id. nuevo=" + std::to_string(newKey));
        // A taken number would give two records one key.
        if (tablaNodos_.Find(std::to_string(newKey)) != nullptr) throw Exception(ConNumeros(kSinNumeroLibre, lower, upper));
        const Variant oldKey = from.Clave;
        editSource([&] {
            if (!RefFieldName.empty()) dataSet.FieldByName(RefFieldName).SetValue(newParent);
            dataSet.FieldByName(KeyFieldName).SetValue(Variant(newKey));
        });
        // The children follow their parent's new number.
        if (!RefFieldName.empty()) {
            query.SetSQL("update " + Quoted(table) + " set " + Quoted(RefFieldName) + " = ? where " +
                         Quoted(RefFieldName) + " = ?");
            query.Params(0).SetValue(Variant(newKey));
            query.Params(1).SetValue(oldKey);
            query.ExecQuery();
        }
        return;
    }
    if (!RefFieldName.empty()) {
        editSource([&] { dataSet.FieldByName(RefFieldName).SetValue(newParent); });
        return;
    }
    const std::string oldPrefix = from.Padre.IsNull() ? std::string() : VarToStr(from.Padre) + NodeSeparator;
    const std::string newPrefix = newParent.IsNull() ? std::string() : VarToStr(newParent) + NodeSeparator;
    const std::string key = VarToStr(from.Clave);
    query.SetSQL(SentenciaMoverCodigos(table, KeyFieldName, std::max(dataSet.FieldByName(KeyFieldName).Size, 1)));
    query.Params(0).SetValue(Variant(newPrefix));
    query.Params(1).SetValue(Variant(static_cast<int>(Utf8Length(oldPrefix))));
    query.Params(2).SetValue(Variant(static_cast<int>(Utf8Length(oldPrefix))));
    query.Params(3).SetValue(Variant(key));
    query.Params(4).SetValue(Variant(key + NodeSeparator));
    query.ExecQuery();
}

// --- drag and drop ----------------------------------------------------------------

void TZorDBTreeView::SetArrastrarParaMover(bool value) {
    arrastrarParaMover_ = value;
    setDragEnabled(value);
    setAcceptDrops(value);
    viewport()->setAcceptDrops(value);
    setDragDropMode(value ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(value);
}

void TZorDBTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (arrastrarParaMover_ && event->source() == this)
        QTreeWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void TZorDBTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (arrastrarParaMover_ && event->source() == this)
        QTreeWidget::dragMoveEvent(event);
    else
        event->ignore();
}

// The items never move by themselves: the records move and the tree is
// built again from them.
void TZorDBTreeView::dropEvent(QDropEvent* event) {
    if (!arrastrarParaMover_ || event->source() != this) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const QPoint at = event->position().toPoint();
    const DropAction action = AccionDeSoltar(event->modifiers());
    if (action == DropAction::Nada) return;
    widgets::Guarded([&] { MoveNode(at.x(), at.y(), action == DropAction::AlLado); });
}

}  // namespace zor::tree

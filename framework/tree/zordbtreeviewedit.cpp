// The tree view writing records: nodes inserted by the generic insert
// actions, node texts edited in place.

#include <QTreeWidgetItemIterator>

#include "database/zordatasetutils.h"
#include "database/zordicproperties.h"
#include "foundation/trace.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/guard.h"

namespace zor::tree {

namespace {

}  // namespace

TZorDBTVNodeData* TZorDBTreeView::NuevoDatoSuelto() {
    sueltos_.push_back(std::make_unique<TZorDBTVNodeData>());
    return sueltos_.back().get();
}

void TZorDBTreeView::EntrarEnTabla(TZorDBTVNodeData* data) {
    for (auto it = sueltos_.begin(); it != sueltos_.end(); ++it) {
        if (it->get() != data) continue;
        std::unique_ptr<TZorDBTVNodeData> owned = std::move(*it);
        sueltos_.erase(it);
        tablaNodos_.Add(VarToStr(data->Clave), std::move(owned));
        return;
    }
}

TZorDBTVNode* TZorDBTreeView::NodoDeReferencia(int x, int y) const {
    if (x == -2) return static_cast<TZorDBTVNode*>(currentItem());
    if (x == -1) return nodoMenu_;
    return static_cast<TZorDBTVNode*>(itemAt(x, y));
}

// The next sibling of the node or of its nearest ancestor that has one.
TZorDBTVNode* TZorDBTreeView::SiguienteFueraDeRama(QTreeWidgetItem* node) const {
    for (QTreeWidgetItem* at = node; at != nullptr; at = at->parent()) {
        QTreeWidgetItem* parentNode = at->parent();
        const int index = parentNode != nullptr ? parentNode->indexOfChild(at) : indexOfTopLevelItem(at);
        const int count = parentNode != nullptr ? parentNode->childCount() : topLevelItemCount();
        if (index + 1 < count)
            return static_cast<TZorDBTVNode*>(parentNode != nullptr ? parentNode->child(index + 1)
                                                                    : topLevelItem(index + 1));
    }
    return nullptr;
}

bool TZorDBTreeView::InsertarNodo(int x, int y, bool comoHijo, const Variant& key, const std::string& label) {
    if (!Preparado()) return false;
    TZorDBTVNodeData* data = NuevoDatoSuelto();
    Ocupado busy(*this);
    TZorDBTVNode* node = nullptr;
    TZorDBTVNode* reference = NodoDeReferencia(x, y);
    try {
        DataSet& dataSet = *Data();
        if (key.IsNull()) {
            data->Texto = kTextoNodoNuevo;
            if (EsClaveIncremental()) {
                // The dataset numbers its next record before the node that
                // will follow the new one.
                QTreeWidgetItem* branch =
                    comoHijo || reference == nullptr ? reference : reference->parent();
                TZorDBTVNode* next = SiguienteFueraDeRama(branch);
                if (next != nullptr) {
                    if (dataSet.BookmarkValid(next->Data()->Bookmark)) dataSet.GotoBookmark(next->Data()->Bookmark);
                    SetDicProp(dataSet, "InsercionManual", Variant(true));
                } else if (reference != nullptr) {
                    QTreeWidgetItem* parentNode = reference->parent();
                    auto* last = static_cast<TZorDBTVNode*>(
                        parentNode != nullptr ? parentNode->child(parentNode->childCount() - 1)
                                              : topLevelItem(topLevelItemCount() - 1));
                    if (dataSet.BookmarkValid(last->Data()->Bookmark)) dataSet.GotoBookmark(last->Data()->Bookmark);
                }
            }
        } else {
            data->Clave = key;
            if (reference != nullptr) data->Padre = comoHijo ? reference->Data()->Clave : reference->Data()->Padre;
            if (RefFieldName.empty() && !data->Padre.IsNull())
                data->Clave = Variant(VarToStr(data->Padre) + NodeSeparator + VarToStr(key));
            Variant clave = data->Clave;
            GrabarRegistroNodo(clave, data->Padre, label, data->Bookmark);
            data->Clave = clave;
            EntrarEnTabla(data);
            data->Texto = GetNodeText();
        }
        node = NuevoNodo(data);
    } catch (...) {
        if (!sueltos_.empty() && sueltos_.back().get() == data) sueltos_.pop_back();
        throw;
    }
    QTreeWidgetItem* under = reference;
    if (!comoHijo && reference != nullptr) under = reference->parent();
    if (under != nullptr)
        under->addChild(node);
    else
        addTopLevelItem(node);
    if (!key.IsNull()) RecordarNodo(node);
    SeleccionarNodo(node);
    setFocus();
    if (key.IsNull()) editItem(node, 0);
    return true;
}

namespace {

// The parent, the label and the default values into the record being
// written.
void EscribirCampos(DataSet& dataSet, const std::string& refField, const std::string& labelField,
                    const TIBFBDefaultValues& defaults, const Variant& parent, const std::string& label) {
    if (Field* field = refField.empty() ? nullptr : dataSet.FindField(refField)) field->SetValue(parent);
    if (Field* field = dataSet.FindField(labelField)) field->SetText(label);
    for (int i = 0; i < defaults.Count(); ++i) {
        const TIBFBDefaultValue& item = defaults.GetItem(i);
        if (Field* field = dataSet.FindField(item.FieldName())) field->SetValue(item.FieldValue());
    }
}

}  // namespace

void TZorDBTreeView::GrabarRegistroNodo(Variant& key, const Variant& parent, const std::string& label,
                                        Bookmark& bookmark) {
    DataSet& dataSet = *Data();
    PostDataSet();
    dataSet.Insert();
    try {
        Field& keyField = dataSet.FieldByName(KeyFieldName);
        if (key.IsNull())
            key = keyField.Value();
        else
            keyField.SetValue(key);
        EscribirCampos(dataSet, RefFieldName, LabelFieldName, defaultValues_, parent, label);
        dataSet.Post();
    } catch (...) {
        if (IsEditing(dataSet)) dataSet.Cancel();
        throw;
    }
    // A table's quick insert does not give the row back: read again, the
    // new record is found by its key and can be edited. (Reopening makes
    // the fields anew.)
    if (dynamic_cast<FbDataSet*>(&dataSet) != nullptr) ReopenDataSet(dataSet, true);
    // The second pass writes what the insert may have left out (a table
    // inserts its key and fixed columns only, the rest by the edits that
    // follow); a failure takes the new record away again.
    try {
        dataSet.Edit();
        EscribirCampos(dataSet, RefFieldName, LabelFieldName, defaultValues_, parent, label);
        dataSet.Post();
        dataSet.Refresh();
        key = dataSet.FieldByName(KeyFieldName).Value();
        bookmark = dataSet.GetBookmark();
    } catch (...) {
        try {
            if (IsEditing(dataSet)) dataSet.Cancel();
            dataSet.Delete();
        } catch (const std::exception& error) {
            Trace(tlError, std::string("TZorDBTreeView.GrabarRegistroNodo: ") + error.what());
        }
        throw;
    }
}

void TZorDBTreeView::AsignarClaveNodo(const std::string& text) {
    auto* node = static_cast<TZorDBTVNode*>(currentItem());
    if (node == nullptr) return;
    TZorDBTVNodeData& data = *node->Data();
    const std::string id = SplitIdAndLabel(text).first;
    if (QTreeWidgetItem* parentNode = node->parent())
        data.Padre = static_cast<TZorDBTVNode*>(parentNode)->Data()->Clave;
    if (id.empty()) return;
    if (!RefFieldName.empty() || data.Padre.IsNull())
        data.Clave = Variant(id);
    else
        data.Clave = Variant(VarToStr(data.Padre) + NodeSeparator + id);
}

void TZorDBTreeView::FinEdicionNodo(TZorDBTVNode* node, bool cancelled) {
    if (cancelled || node == nullptr || ocupado_ || !Preparado()) return;
    Ocupado busy(*this);
    try {
        TZorDBTVNodeData& data = *node->Data();
        const std::string text = node->text(0).toStdString();
        DataSet& dataSet = *Data();
        if (data.Clave.IsNull()) {
            setCurrentItem(node, 0, QItemSelectionModel::NoUpdate);
            AsignarClaveNodo(text);
            Variant clave = data.Clave;
            GrabarRegistroNodo(clave, data.Padre, SplitIdAndLabel(text).second, data.Bookmark);
            data.Clave = clave;
            EntrarEnTabla(&data);
            RecordarNodo(node);
            if (EsClaveIncremental()) {
                BuildTree();
                return;
            }
        } else if (!text.empty()) {
            const std::string label = JoinIdAndLabel ? SplitIdAndLabel(text).second : text;
            const bool started = !IsEditing(dataSet);
            if (started) dataSet.Edit();
            dataSet.FieldByName(LabelFieldName).SetText(label);
            if (started) dataSet.Post();
        }
        data.Texto = GetNodeText();
        node->setText(0, QString::fromStdString(data.Texto));
    } catch (...) {
        BuildTree();
        throw;
    }
}

bool TZorDBTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (readOnly_) return false;
    const bool opened = QTreeWidget::edit(index, trigger, event);
    if (opened) editado_ = static_cast<TZorDBTVNode*>(itemFromIndex(index));
    return opened;
}

// The delegate closes its editor with RevertModelCache when the user
// cancelled (Esc); a confirmed text was committed into the node before.
void TZorDBTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    TZorDBTVNode* node = editado_;
    editado_ = nullptr;
    QTreeWidget::closeEditor(editor, hint);
    widgets::Guarded([&] { FinEdicionNodo(node, hint == QAbstractItemDelegate::RevertModelCache); });
}

}  // namespace zor::tree

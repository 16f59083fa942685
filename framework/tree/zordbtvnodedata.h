#pragma once
// What the database tree view keeps for one key: the record's key and
// parent key, the node text, where the record is in the dataset and the
// values the colour rules test. One per key: two records of one key share
// it (the later record's text and bookmark win), as the tree always did.

#include <QTreeWidgetItem>

#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/data/dataset.h"

namespace zor::tree {

class TZorDBTVNode;

struct TZorDBTVNodeData {
    Variant Clave = Variant::Null();
    Variant Padre = Variant::Null();
    std::string Texto;
    zor::Bookmark Bookmark;
    // The children's entries, only while the tree is being built.
    std::vector<TZorDBTVNodeData*> Hijos;
    // The first node of this key in display order; null while it has none.
    TZorDBTVNode* Nodo = nullptr;
    // False for an entry made only because a child named it as parent.
    bool Existe = true;
    bool Agregado = false;
    Variant ValorAzul;
    Variant ValorRojo;
};

// A node of the tree and the data of its key (owned by the tree).
class TZorDBTVNode : public QTreeWidgetItem {
public:
    explicit TZorDBTVNode(TZorDBTVNodeData* data) : data_(data) {}
    TZorDBTVNodeData* Data() const { return data_; }

private:
    TZorDBTVNodeData* data_;
};

}  // namespace zor::tree

// The data-aware tree view, offscreen, over a memory dataset of 50,000
// records four levels deep (8 roots, 8 children each, 8 below each of those,
// then 96 leaves each: 49,736 records):
// - BuildTree by hierarchical codes and by a parent field, beside the same
//   number of items put into a bare QTreeWidget in the same shape;
// - 1,000 scroll steps of the dataset, each selecting the record's node
//   through the key map, beside the scan of the nodes in display order that
//   finding a node by key used to be (the same 1,000 keys looked up).

#include <benchmark/benchmark.h>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/guisupport/offscreenbench.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"

using namespace zor;
using namespace zor::tree;

namespace {

struct Node {
    std::string code;    // 01|02|03|04
    std::string parent;  // empty for a root
};

const std::vector<Node>& Shape() {
    static const std::vector<Node> nodes = [] {
        std::vector<Node> made;
        const auto add = [&made](const std::string& parent, int index) {
            const std::string code = (parent.empty() ? "" : parent + "|") + std::to_string(index);
            made.push_back({code, parent});
            return code;
        };
        for (int a = 0; a < 8; ++a) {
            const std::string first = add("", a);
            for (int b = 0; b < 8; ++b) {
                const std::string second = add(first, b);
                for (int c = 0; c < 8; ++c) {
                    const std::string third = add(second, c);
                    for (int d = 0; d < 96; ++d) add(third, d);
                }
            }
        }
        return made;
    }();
    return nodes;
}

// Codes: CODIGO is the path. Parent field: ID is the path, PADRE its parent.
void Fill(MemoryData& data) {
    data.GetFieldDefs().Add("CODIGO", FieldType::String, 20);
    data.GetFieldDefs().Add("PADRE", FieldType::String, 20);
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    data.Open();
    for (const Node& node : Shape()) {
        data.Append();
        data.Fields(0).SetAsString(node.code);
        if (!node.parent.empty()) data.Fields(1).SetAsString(node.parent);
        data.Fields(2).SetAsString("Elemento " + node.code);
        data.Post();
    }
    data.First();
}

struct Bound {
    MemoryData data;
    DataSource source;
    TZorDBTreeView tree;
    explicit Bound(bool codes) {
        Fill(data);
        source.SetDataSet(&data);
        tree.KeyFieldName = "CODIGO";
        tree.RefFieldName = codes ? "" : "PADRE";
        tree.LabelFieldName = "NOMBRE";
        tree.JoinIdAndLabel = true;
        tree.SetDataSource(&source);
    }
};

void BM_BuildTree(benchmark::State& state) {
    Bound bound(state.range(0) == 0);
    for (auto _ : state) bound.tree.BuildTree();
    state.SetLabel(state.range(0) == 0 ? "codes" : "parent field");
    state.counters["nodes"] = static_cast<double>(Shape().size());
}
BENCHMARK(BM_BuildTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the same items, texts and shape into a bare tree widget.
void BM_BareTreeWidget(benchmark::State& state) {
    QTreeWidget tree;
    for (auto _ : state) {
        tree.clear();
        std::vector<QTreeWidgetItem*> levels(4, nullptr);
        QList<QTreeWidgetItem*> roots;
        for (const Node& node : Shape()) {
            const int depth = static_cast<int>(std::count(node.code.begin(), node.code.end(), '|'));
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::fromStdString("Elemento " + node.code));
            if (depth == 0)
                roots.append(item);
            else
                levels[static_cast<std::size_t>(depth - 1)]->addChild(item);
            levels[static_cast<std::size_t>(depth)] = item;
        }
        tree.insertTopLevelItems(0, roots);
        tree.expandAll();
    }
}
BENCHMARK(BM_BareTreeWidget)->Unit(benchmark::kMillisecond);

// 1,000 records, spread over the dataset, each made current in turn.
void BM_ScrollSteps(benchmark::State& state) {
    Bound bound(true);
    const int step = static_cast<int>(Shape().size()) / 1000;
    for (auto _ : state) {
        bound.data.First();
        for (int i = 0; i < 1000; ++i) bound.data.MoveBy(step);
    }
    benchmark::DoNotOptimize(bound.tree.currentItem());
}
BENCHMARK(BM_ScrollSteps)->Unit(benchmark::kMillisecond);

// The same 1,000 keys found through the map, and by scanning the nodes.
void BM_FindNodeByKey(benchmark::State& state) {
    Bound bound(true);
    const bool scan = state.range(0) == 1;
    std::vector<Variant> keys;
    for (std::size_t i = 0; i < Shape().size(); i += Shape().size() / 1000) keys.emplace_back(Shape()[i].code);
    for (auto _ : state) {
        for (const Variant& key : keys) {
            QTreeWidgetItem* found = nullptr;
            if (!scan) {
                found = bound.tree.FindNodeByKey(key);
            } else {
                for (QTreeWidgetItemIterator it(&bound.tree); *it != nullptr; ++it) {
                    if (static_cast<TZorDBTVNode*>(*it)->Data()->Clave == key) {
                        found = *it;
                        break;
                    }
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetLabel(scan ? "scan in display order" : "key map");
}
BENCHMARK(BM_FindNodeByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }

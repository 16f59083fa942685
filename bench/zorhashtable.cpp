// THashTable against std::unordered_multimap on the tree view's workload:
// add every node under its code, then find each code once.
#include "foundation/zorhashtable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Makes codes that don't repeat: 7919 shares no factor with 100000, so the remainders differ for
// any count up to 100000. For i = 13 the product is 102947 and the code COD2947, so the codes also
// come in scattered order.
std::vector<std::string> Codes(int count)
{
    std::vector<std::string> codes;
    codes.reserve(count);
    for (int i = 0; i < count; ++i)
        codes.push_back("COD" + std::to_string(i * 7919 % 100000));
    return codes;
}

// Building and destroying the table fall inside the timed loop along with the adds and finds; only
// making the codes stays outside. Every entry points at the same node, since only the keys matter
// here.
void BM_THashTable(benchmark::State& state)
{
    const auto codes = Codes(static_cast<int>(state.range(0)));
    int node = 0;
    for (auto _ : state) {
        zor::THashTable<int> map;
        for (const auto& code : codes)
            map.Add(code, &node);
        for (const auto& code : codes)
            benchmark::DoNotOptimize(map.Find(code));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMultimap(benchmark::State& state)
{
    const auto codes = Codes(static_cast<int>(state.range(0)));
    int node = 0;
    for (auto _ : state) {
        std::unordered_multimap<std::string, int*> map;
        for (const auto& code : codes)
            map.emplace(code, &node);
        for (const auto& code : codes)
            benchmark::DoNotOptimize(map.find(code));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_THashTable)->Arg(100)->Arg(10000);
BENCHMARK(BM_UnorderedMultimap)->Arg(100)->Arg(10000);

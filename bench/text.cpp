// The parameter-text splitter and the sorted string list, each beside a
// reference in the same run: a bare split loop, std::map.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/zortokens.h"
#include "platform/core/stringlist.h"

namespace {

// About 1 MB of name=value tokens, one in four values quoted with the
// delimiter inside; names repeat every 1000 tokens.
std::string ParameterText() {
    std::string text;
    for (int index = 0; text.size() < (1u << 20); ++index) {
        if (!text.empty()) text += ';';
        text += "NOMBRE" + std::to_string(index % 1000) + "=";
        if (index % 4 == 0)
            text += "\"valor; con \"\"comillas\"\" " + std::to_string(index) + "\"";
        else
            text += "valor " + std::to_string(index);
    }
    return text;
}

const std::string& Text() {
    static const std::string text = ParameterText();
    return text;
}

void StringToListWith(benchmark::State& state, bool allowDuplicates) {
    const std::string& text = Text();
    for (auto _ : state) {
        zor::StringList list;
        zor::StringToList(text, list,
                          {.ClearFirst = true, .AllowDuplicates = allowDuplicates, .Delimiters = ";",
                           .QuoteChars = "\"'", .NameValueDelim = '=', .Trim = false});
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_StringToList1MB_Duplicates(benchmark::State& state) { StringToListWith(state, true); }
void BM_StringToList1MB_ValuesReplaced(benchmark::State& state) { StringToListWith(state, false); }

// Reference: a split at every ";" into a vector, no quotes, no names.
void BM_Reference_SplitLoop1MB(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
            parts.emplace_back(text, start, at - start);
        parts.emplace_back(text, start);
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr int kEntries = 100000;

// 100,000 distinct names: without duplicates each token looks its name up
// in the list built so far.
std::string DistinctNamesText() {
    std::string text;
    for (int index = 0; index < kEntries; ++index) {
        if (!text.empty()) text += ';';
        text += "CAMPO_" + std::to_string(index) + "=valor " + std::to_string(index);
    }
    return text;
}

void StringToListDistinct(benchmark::State& state, bool allowDuplicates) {
    static const std::string text = DistinctNamesText();
    for (auto _ : state) {
        zor::StringList list;
        zor::StringToList(text, list,
                          {.ClearFirst = true, .AllowDuplicates = allowDuplicates, .Delimiters = ";",
                           .QuoteChars = "\"'", .NameValueDelim = '=', .Trim = false});
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_StringToList100kDistinctNames(benchmark::State& state) { StringToListDistinct(state, false); }
// Reference: the same text with duplicates allowed, where no name is looked up.
void BM_Reference_StringToList100kAppended(benchmark::State& state) {
    StringToListDistinct(state, true);
}

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int index = 0; index < kEntries; ++index) keys.push_back("CAMPO_" + std::to_string(index * 7919 % 1000003));
    return keys;
}

const std::vector<std::string>& SharedKeys() {
    static const std::vector<std::string> keys = Keys();
    return keys;
}

zor::StringList SortedList() {
    zor::StringList list;
    list.SetSorted(true);
    for (const std::string& key : SharedKeys()) list.Add(key);
    return list;
}

std::map<std::string, int> Map() {
    std::map<std::string, int> map;
    for (const std::string& key : SharedKeys()) map.emplace(key, 0);
    return map;
}

void BM_SortedListFind100k(benchmark::State& state) {
    const zor::StringList list = SortedList();
    const std::vector<std::string>& keys = SharedKeys();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.IndexOf(keys[next]));
        next = (next + 7) % keys.size();
    }
}

void BM_Reference_MapFind100k(benchmark::State& state) {
    const std::map<std::string, int> map = Map();
    const std::vector<std::string>& keys = SharedKeys();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[next]));
        next = (next + 7) % keys.size();
    }
}

// A key that sorts among the existing ones, not after them.
std::string NewKey(int next) { return "CAMPO_" + std::to_string(next * 7919 % 1000003) + "x"; }

// One insert into a list of 100k lines, taken out again so the size stays.
void BM_SortedListInsert100k(benchmark::State& state) {
    zor::StringList list = SortedList();
    int next = 0;
    for (auto _ : state) {
        const int index = list.Add(NewKey(next++ % kEntries));
        list.Delete(index);
    }
}

// The same with a payload per line (an owned object), kept beside the lines.
void BM_SortedListWithPayloadsInsert100k(benchmark::State& state) {
    zor::StringListT<std::unique_ptr<int>> list;
    list.SetSorted(true);
    for (const std::string& key : SharedKeys()) list.AddObject(key, std::make_unique<int>(0));
    int next = 0;
    for (auto _ : state) {
        const int index = list.AddObject(NewKey(next++ % kEntries), std::make_unique<int>(1));
        list.Delete(index);
    }
}

void BM_Reference_MapInsert100k(benchmark::State& state) {
    std::map<std::string, int> map = Map();
    int next = 0;
    for (auto _ : state) {
        const auto inserted = map.emplace(NewKey(next++ % kEntries), 0).first;
        map.erase(inserted);
    }
}

BENCHMARK(BM_StringToList1MB_Duplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringToList1MB_ValuesReplaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_SplitLoop1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringToList100kDistinctNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_StringToList100kAppended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedListFind100k);
BENCHMARK(BM_Reference_MapFind100k);
BENCHMARK(BM_SortedListInsert100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedListWithPayloadsInsert100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_MapInsert100k)->Unit(benchmark::kMicrosecond);

}  // namespace

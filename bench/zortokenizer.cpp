// TokenizeStr over a 50 KB SELECT, beside a bare loop that splits the same
// text at blanks and brackets: the ratio shows what the delimiter classes
// and the literal stepping cost, and that the time grows linearly.
#include "foundation/zortokenizer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string Select(std::size_t size)
{
    std::string text = "select ";
    for (int i = 0; text.size() < size; ++i) {
        const std::string n = std::to_string(i);
        text += "t.COL" + n + ", coalesce(x" + n + ", 'a, b ''" + n + "''') as C" + n +
                " /* col " + n + " */,\n";
    }
    text += "1 from TABLA t where t.ID = 1";
    return text;
}

const char kSpec[] = "\"0: = \t\n\r\";\"1)(),=\"";

void BM_TokenizeStr(benchmark::State& state)
{
    const std::string text = Select(static_cast<std::size_t>(state.range(0)));
    zor::TokenList tokens;
    std::string rest;
    for (auto _ : state) {
        zor::TokenizeStr(text, kSpec, {.keepLiterals = 6, .skipLiterals = 24}, tokens, rest);
        benchmark::DoNotOptimize(tokens.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_BareSplit(benchmark::State& state)
{
    const std::string text = Select(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> tokens;
    for (auto _ : state) {
        tokens.clear();
        std::string token;
        for (char c : text) {
            if (c == ' ' || c == '\n' || c == '(' || c == ')' || c == ',') {
                if (!token.empty())
                    tokens.push_back(std::move(token));
                token.clear();
            } else {
                token += c;
            }
        }
        benchmark::DoNotOptimize(tokens.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_TokenizeStr)->Arg(5 * 1024)->Arg(50 * 1024);
BENCHMARK(BM_BareSplit)->Arg(5 * 1024)->Arg(50 * 1024);

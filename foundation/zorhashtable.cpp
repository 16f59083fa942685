#include "foundation/zorhashtable.h"

#include <random>
#include <utility>

namespace zor {

namespace {

// The Pascal runtime's Random(range): a Mersenne twister draw scaled into
// [0, range) by the high half of a 64-bit product. A private generator, so
// that nothing else that draws random numbers disturbs the permutation.
std::array<std::uint8_t, 256> BuildPermutation()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    std::mt19937 generator(255);
    for (int i = 1; i < 256; ++i) {
        std::uint32_t j = 0;
        while (j == 0)
            j = static_cast<std::uint32_t>((std::uint64_t{generator()} * 255) >> 32);
        std::swap(table[i], table[j]);
    }
    return table;
}

// T2. The original lower-cased each byte by the Windows code page's rules;
// our keys are UTF-8, whose bytes above 127 are pieces of a character and
// have no case of their own, so only A-Z fold.
std::array<std::uint8_t, 256> BuildCaseFolded(const std::array<std::uint8_t, 256>& permutation)
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int lower = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        table[c] = permutation[lower];
    }
    return table;
}

const std::array<std::uint8_t, 256>& CaseFoldedPermutation()
{
    static const std::array<std::uint8_t, 256> table = BuildCaseFolded(HashPermutation());
    return table;
}

}  // namespace

const std::array<std::uint8_t, 256>& HashPermutation()
{
    static const std::array<std::uint8_t, 256> table = BuildPermutation();
    return table;
}

int StringHashPrimary(std::string_view key)
{
    const auto& permutation = HashPermutation();
    unsigned h = 0;
    for (unsigned char c : key) {
        const unsigned b = permutation[c];
        h = (((b ^ h) & 15) << 12) ^ (h >> 4);
        h = ((((b >> 4) ^ h) & 15) << 12) ^ (h >> 4);
    }
    if (h == 0)
        h = static_cast<unsigned>(key.size() % 8) + 1;
    return static_cast<int>(h);
}

int StringHashSecondary(std::string_view key)
{
    if (key.empty())
        return 1;
    const auto& folded = CaseFoldedPermutation();
    std::size_t h = key.size();
    h = ((h + folded[static_cast<unsigned char>(key.back())]) % 16) + 1;
    h = ((h + folded[static_cast<unsigned char>(key.front())]) % 16) + 1;
    return static_cast<int>(h);
}

}  // namespace zor

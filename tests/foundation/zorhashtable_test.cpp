/*
 * Checks two string hashes, the 256-entry permutation and THashTable, mostly against values
 * reached without the table itself: constants from a separate implementation, or an order sorted
 * here from the hashes. The hash tests come first because the later ones lean on them: the walk
 * test sorts by the same two hashes, and the null-data test relies on which of two keys hashes
 * lower. The rest covers lookup, the two ways to walk (First/Next and range-for) and who frees the
 * stored objects.
 */
#include "foundation/zorhashtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace zor::test {
namespace {

// T1 as computed by a separate implementation of the reference Mersenne
// twister (init_genrand(255), genrand_int32) with the Pascal runtime's draw
// (x * 255) >> 32, zeros redrawn.
const int kExpectedPermutation[256] = {
    0,   34,  146, 56,  119, 82,  210, 8,   248, 198, 116, 104, 84,  73,  13,  68,
    232, 97,  23,  50,  29,  190, 141, 5,   112, 204, 237, 203, 52,  127, 21,  178,
    156, 22,  118, 75,  148, 60,  253, 147, 24,  255, 142, 245, 42,  9,   172, 139,
    234, 186, 46,  33,  81,  211, 150, 149, 35,  4,   62,  91,  214, 174, 66,  183,
    157, 227, 30,  155, 95,  225, 59,  242, 110, 88,  162, 216, 76,  189, 100, 49,
    241, 168, 163, 53,  182, 188, 236, 94,  98,  144, 212, 252, 122, 177, 136, 70,
    64,  99,  96,  175, 129, 48,  230, 131, 63,  36,  123, 200, 40,  107, 173, 243,
    167, 132, 143, 221, 120, 124, 224, 171, 187, 2,   197, 202, 93,  87,  154, 229,
    85,  44,  246, 74,  32,  3,   235, 80,  7,   126, 220, 106, 55,  201, 57,  133,
    27,  176, 135, 250, 238, 219, 215, 192, 194, 228, 199, 47,  179, 184, 218, 65,
    67,  207, 166, 114, 231, 125, 11,  185, 209, 90,  105, 111, 152, 217, 89,  130,
    140, 15,  128, 134, 14,  193, 18,  159, 26,  10,  196, 153, 222, 69,  25,  161,
    77,  38,  12,  1,   180, 20,  137, 117, 72,  86,  92,  103, 226, 51,  170, 240,
    249, 145, 165, 109, 223, 39,  61,  58,  113, 213, 41,  239, 79,  19,  16,  254,
    115, 83,  54,  31,  195, 251, 102, 6,   181, 71,  101, 138, 164, 121, 160, 28,
    37,  78,  108, 205, 208, 206, 191, 158, 151, 43,  244, 247, 45,  233, 169, 17,
};

// EXPECT rather than ASSERT, so one run lists all the entries that differ.
TEST(HashTable, PermutationMatchesThePascalRuntimeSeededWith255)
{
    const auto& permutation = HashPermutation();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(permutation[i], kExpectedPermutation[i]) << "entry " << i;
}

// Expected hashes of one key; what labels a failure, since the key itself may be empty or not
// ASCII.
struct HashCase {
    const char* what;
    std::string key;
    int primary;
    int secondary;
};

// Values from the same separate implementation.
const HashCase kHashCases[] = {
    {"empty key", "", 1, 1},
    {"one capital", "A", 58112, 9},
    {"its lower case: other H1, same H2", "a", 25344, 9},
    {"upper-case code", "EMPRESA", 4651, 12},
    {"lower-case code", "empresa", 50233, 12},
    {"code with underscore", "COD_LOTE", 42814, 9},
    {"UTF-8 bytes", "\xc3\xb1" "and\xc3\xba", 10147, 14},
};

// The one-letter rows can be followed by hand through the permutation: entry 65 ("A") is 227 and
// 227 * 256 = 58112, entry 97 ("a") is 99 and 99 * 256 = 25344.
TEST(HashTable, PrimaryAndSecondaryHashes)
{
    for (const HashCase& c : kHashCases) {
        EXPECT_EQ(StringHashPrimary(c.key), c.primary) << c.what;
        EXPECT_EQ(StringHashSecondary(c.key), c.secondary) << c.what;
    }
}

TEST(HashTable, FindIsCaseSensitiveAndKeepsDuplicates)
{
    // The values differ, but the checks compare addresses: Find has to return the very pointer
    // that was added.
    int lower = 1, upper = 2, first = 3, second = 4;
    THashTable<int> map;
    map.Add("codigo", &lower);
    map.Add("CODIGO", &upper);
    map.Add("dup", &first);
    map.Add("dup", &second);

    EXPECT_EQ(map.Find("codigo"), &lower);
    EXPECT_EQ(map.Find("CODIGO"), &upper);
    EXPECT_EQ(map.Find("Codigo"), nullptr);
    EXPECT_EQ(map.Find("dup"), &first);
    EXPECT_EQ(map.Find("du"), nullptr);
    // Entries are counted, not distinct keys: three keys, one of them added twice, give 4.
    EXPECT_EQ(map.Count(), 4u);

    std::vector<int*> walked;
    // The loop stops at the first null, which works here because no entry was added with null
    // data.
    for (int* data = map.First(); data; data = map.Next())
        walked.push_back(data);
    EXPECT_EQ(walked.size(), 4u);
    // Duplicates walk in the order they were added.
    auto firstAt = std::find(walked.begin(), walked.end(), &first);
    auto secondAt = std::find(walked.begin(), walked.end(), &second);
    EXPECT_LT(firstAt, secondAt);
}

TEST(HashTable, EmptyMapWalksNothing)
{
    THashTable<int> map;
    EXPECT_EQ(map.First(), nullptr);
    // Next is called although First found nothing; it has to answer null again.
    EXPECT_EQ(map.Next(), nullptr);
    // The empty string is an ordinary key with hashes of its own (1, 1), so it is looked up like
    // the others and simply not found.
    EXPECT_EQ(map.Find(""), nullptr);
    EXPECT_EQ(map.begin(), map.end());
}

// Builds the expected order without the table, by sorting (H1, H2, index added), and compares both
// walks with it.
TEST(HashTable, WalkOrderIsPrimaryThenSecondaryThenAdding)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(1, 6);
    // The alphabet holds 26 + 26 + 10 + 2 = 64 characters, so 0 to 63 reaches them all and never
    // the terminating zero.
    std::uniform_int_distribution<int> letter(0, 63);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.";

    constexpr int kKeys = 10000;
    std::vector<std::string> keys;
    // Sized before the loop because the map keeps pointers into it; growing it later would leave
    // them dangling.
    std::vector<int> values(kKeys);
    THashTable<int> map;
    for (int i = 0; i < kKeys; ++i) {
        std::string key;
        for (int n = length(random); n > 0; --n)
            key += alphabet[letter(random)];
        keys.push_back(key);
        values[i] = i;
        map.Add(key, &values[i]);
    }

    std::vector<std::tuple<int, int, int>> expected;
    for (int i = 0; i < kKeys; ++i)
        expected.emplace_back(StringHashPrimary(keys[i]), StringHashSecondary(keys[i]), i);
    // Tuples compare field by field, so the index in third place decides between equal hashes and
    // puts duplicate keys in the order they were added.
    std::sort(expected.begin(), expected.end());

    std::vector<int> walked;
    for (int* data = map.First(); data; data = map.Next())
        walked.push_back(*data);
    std::vector<int> ranged;
    for (const auto& entry : map)
        ranged.push_back(*entry.data);

    // Has to hold before the loop below indexes walked by position.
    ASSERT_EQ(walked.size(), expected.size());
    for (int i = 0; i < kKeys; ++i)
        ASSERT_EQ(walked[i], std::get<2>(expected[i])) << "walk position " << i;
    EXPECT_EQ(ranged, walked);

    // Every key finds the first entry added under it.
    for (int i = 0; i < kKeys; ++i) {
        // The stored value is the key's own index. For the first entry of a key, found <= i
        // together with equal keys leaves found == i; later duplicates then have to give that same
        // index.
        const int found = *map.Find(keys[i]);
        EXPECT_EQ(keys[found], keys[i]);
        EXPECT_LE(found, i);
    }
}

TEST(HashTable, NullDataEndsTheWalkButNotTheRange)
{
    int value = 1;
    THashTable<int> map;
    map.Add("a", &value);
    map.Add("b", static_cast<int*>(nullptr));
    // "b" walks before "a": H1("b") = 24576 < H1("a") = 25344.
    ASSERT_LT(StringHashPrimary("b"), StringHashPrimary("a"));
    // First returns the data of "b", which is null, and a caller cannot tell that from an empty
    // map.
    EXPECT_EQ(map.First(), nullptr);
    int entries = 0;
    // The iterator compares positions and not data, so it passes the null entry and reaches both.
    for (const auto& entry : map) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

// Adds one to an outside counter when destroyed, so the count can still be read after the object
// is gone.
struct Counted {
    explicit Counted(int& destroyed) : destroyed_(destroyed) {}
    ~Counted() { ++destroyed_; }
    int& destroyed_;
};

TEST(HashTable, OwnedObjectsAreFreedOnClearAndDestruction)
{
    int destroyed = 0;
    // Declared after the counter, and so destroyed before it: its own destructor still has a live
    // int to increment, after the last check.
    Counted borrowed(destroyed);
    {
        THashTable<Counted> map;
        map.Add("own1", std::make_unique<Counted>(destroyed));
        map.Add("own1", std::make_unique<Counted>(destroyed));
        map.Add("borrowed", &borrowed);
        // Frees the two objects handed over as unique_ptr, though they share a key, and leaves the
        // one added by plain pointer alone: 2, not 3.
        map.Clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(map.Count(), 0u);
        EXPECT_EQ(map.First(), nullptr);
        EXPECT_EQ(map.Find("own1"), nullptr);

        // The map stays usable after Clear; this second owned object is freed by the map's
        // destructor at the end of the block, taking the count from 2 to 3.
        map.Add("own2", std::make_unique<Counted>(destroyed));
        map.Add("borrowed", &borrowed);
        EXPECT_NE(map.Find("own2"), nullptr);
    }
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace zor::test

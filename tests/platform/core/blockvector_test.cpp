// The block sequence behind the string list, against std::vector doing the
// same inserts and erases: enough elements that blocks split, empty and go,
// at the front, the back, block edges and random places.

#include "platform/core/blockvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zor::test {
namespace {

// The sizes are compared first because the later checks walk both containers to the model's
// length. Elements are then read by index, by iterator and by iterator distance, which must all
// agree. A failed ASSERT only leaves this helper, so the calling test goes on, and the step text
// tells which stage broke.
template <typename T>
void ExpectSame(const BlockVector<T>& blocks, const std::vector<T>& model, const std::string& step) {
    ASSERT_EQ(blocks.size(), model.size()) << step;
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(blocks[i], model[i]) << step << " at " << i;
    ASSERT_TRUE(std::equal(blocks.begin(), blocks.end(), model.begin(), model.end())) << step;
    ASSERT_EQ(static_cast<std::size_t>(blocks.end() - blocks.begin()), model.size()) << step;
}

TEST(BlockVector, AgreesWithAVectorThroughInsertsAndErases) {
    constexpr std::size_t kMany = 5 * BlockVector<int>::kMaxBlock;
    // A fixed seed gives the same positions on every run, so a failure can be repeated.
    std::mt19937 random(7);
    BlockVector<int> blocks;
    std::vector<int> model;
    int next = 0;
    // Each value is inserted once only, so an element that lands in the wrong place cannot pass
    // for its neighbour.
    auto insertAt = [&](std::size_t at) {
        blocks.insert(at, next);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next);
        ++next;
    };
    auto eraseAt = [&](std::size_t at) {
        blocks.erase(at);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (std::size_t i = 0; i < kMany; ++i) insertAt(model.size());  // appended: full blocks
    ExpectSame(blocks, model, "appended");
    // The modulus is size plus one because inserting at the end is valid; the erases use the plain
    // size, since their index must name an existing element.
    for (std::size_t i = 0; i < kMany; ++i) insertAt(random() % (model.size() + 1));  // splits
    ExpectSame(blocks, model, "inserted in the middle");
    for (std::size_t i = 0; i < 2 * BlockVector<int>::kMaxBlock; ++i) insertAt(0);
    ExpectSame(blocks, model, "inserted at the front");
    while (model.size() > kMany / 2) eraseAt(random() % model.size());
    ExpectSame(blocks, model, "erased at random");
    // More erases than one block can hold, so they must run past the first block into the next.
    for (std::size_t i = 0; i < BlockVector<int>::kMaxBlock + 3; ++i) eraseAt(0);  // a block empties
    ExpectSame(blocks, model, "erased at the front");
    while (!model.empty()) eraseAt(model.size() - 1);
    ExpectSame(blocks, model, "erased to nothing");
    // Inserting must still work once the last element has gone.
    insertAt(0);
    ExpectSame(blocks, model, "one again");
}

TEST(BlockVector, IteratorsStepAndJumpAcrossBlocks) {
    BlockVector<int> blocks;
    // Each value equals its index, so a dereferenced iterator tells its own position.
    const int count = static_cast<int>(3 * BlockVector<int>::kMaxBlock + 5);
    for (int i = 0; i < count; ++i) blocks.push_back(i);
    auto it = blocks.end();
    for (int i = count - 1; i >= 0; --i) ASSERT_EQ(*--it, i);
    EXPECT_EQ(it, blocks.begin());
    const int block = static_cast<int>(BlockVector<int>::kMaxBlock);
    EXPECT_EQ(*(blocks.begin() + block), block);
    EXPECT_EQ(blocks.begin()[2 * block + 1], 2 * block + 1);
    // Forward to 2 * block + 1, then back by block, leaves block + 1.
    EXPECT_EQ(*(blocks.begin() + (2 * block + 1) - block), block + 1);
    EXPECT_EQ((blocks.begin() + count), blocks.end());
    EXPECT_EQ(*(blocks.end() - 1), count - 1);
    EXPECT_LT(blocks.begin() + (block - 1), blocks.begin() + block);
    EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));
    EXPECT_EQ(*std::lower_bound(blocks.begin(), blocks.end(), count - 3), count - 3);
}

TEST(BlockVector, MovesOnlyValuesAndTakesThemAllOut) {
    BlockVector<std::unique_ptr<int>> blocks;
    std::vector<int> model;
    for (int i = 0; i < 3000; ++i) {
        // Inserting at i / 2 keeps hitting the middle: 0, 1, 2, 3 go to places 0, 0, 1, 1 and give
        // 1, 3, 2, 0. A unique_ptr cannot be copied, so the insert has to move elements.
        blocks.insert(static_cast<std::size_t>(i / 2), std::make_unique<int>(i));
        model.insert(model.begin() + i / 2, i);
    }
    std::vector<std::unique_ptr<int>> all = blocks.TakeAll();
    EXPECT_TRUE(blocks.empty());
    ASSERT_EQ(all.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(*all[i], model[i]) << i;
    blocks.Assign(std::move(all));
    ASSERT_EQ(blocks.size(), model.size());
    EXPECT_EQ(*blocks[2999], model[2999]);
    EXPECT_EQ(*blocks[1500], model[1500]);
}

TEST(BlockVector, AMovedFromSequenceIsEmpty) {
    BlockVector<int> source;
    for (int i = 0; i < 700; ++i) source.push_back(i);
    BlockVector<int> target(std::move(source));
    EXPECT_EQ(target.size(), 700u);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the state is the point
    EXPECT_EQ(source.begin(), source.end());
    // The emptied source must stay usable; its new element is read at the end, after the target
    // has been moved on as well.
    source.push_back(1);
    BlockVector<int> assigned;
    assigned = std::move(target);
    EXPECT_EQ(assigned[699], 699);
    EXPECT_TRUE(target.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source[0], 1);
}

}  // namespace
}  // namespace zor::test

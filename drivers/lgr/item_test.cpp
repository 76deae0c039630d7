#include "drivers/lgr/item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace lgr {
namespace {

std::vector<std::uint8_t> KeyOf(int n, std::size_t length) {
  std::vector<std::uint8_t> key(length);
  for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<std::uint8_t>(n * 31 + i);
  return key;
}

void ExpectKeyCopy(const LgrItem& copy, const std::vector<std::uint8_t>& key) {
  EXPECT_TRUE(std::equal(copy.key().begin(), copy.key().end(), key.begin(), key.end()));
  EXPECT_TRUE(copy.data().empty());
  EXPECT_EQ(copy.left, nullptr);
  EXPECT_EQ(copy.right, nullptr);
  EXPECT_EQ(copy.parent, nullptr);
  EXPECT_EQ(copy.child_page, 0);
  EXPECT_EQ(copy.subtree_count, 0u);
}

// An arena's copies hold their keys and nothing else: empty keys, short
// ones, and keys larger than a block (where the block is small). They are freed in a shuffled
// order, some while the arena makes more (so blocks fill, are left and go while others are still in
// use) and the rest after the arena is gone; the address sanitiser reports a copy used after its
// block went and a block never freed.
TEST(ItemArenaTest, CopiesKeepTheirKeysWhateverOrderTheyAreFreedIn) {
  std::mt19937 rng(7);
  for (const std::size_t block : {std::size_t{256}, std::size_t{4096}, std::size_t{64 * 1024}}) {
    SCOPED_TRACE("block " + std::to_string(block));
    std::vector<std::pair<LgrItemPtr, std::vector<std::uint8_t>>> live;
    {
      LgrItemArena arena(block);
      for (int i = 0; i < 400; ++i) {
        const std::size_t length =
            i % 50 == 7 ? std::min<std::size_t>(block * 2, 7000) : static_cast<std::size_t>(i % 41);
        std::vector<std::uint8_t> key = KeyOf(i, length);
        LgrItemPtr source = LgrMakeItem(key, KeyOf(-i, 9));
        source->child_page = 77;
        source->subtree_count = 3;
        live.emplace_back(arena.CopyKey(*source), std::move(key));
        ExpectKeyCopy(*live.back().first, live.back().second);
        if (i % 3 == 0) {
          std::swap(live[rng() % live.size()], live.back());
          ExpectKeyCopy(*live.back().first, live.back().second);
          live.pop_back();
        }
      }
      for (const auto& [copy, key] : live) ExpectKeyCopy(*copy, key);
    }
    std::shuffle(live.begin(), live.end(), rng);
    for (auto& [copy, key] : live) {
      ExpectKeyCopy(*copy, key);
      copy.reset();
    }
  }
}

}  // namespace
}  // namespace lgr

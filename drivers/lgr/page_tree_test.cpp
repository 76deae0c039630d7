/*
 * Tests the in-page tree against a std::map under random inserts, removals and neighbour searches,
 * and after every step uses Verify to check each subtree count, parent link and child order. Fixed
 * cases then check the shape BuildBalanced gives, which neighbour replaces a removed root, and
 * that a second record with an equal key is refused.
 */
#include "drivers/lgr/page_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

// Checks counts, parent links and order; returns the subtree's count.
std::uint32_t Verify(const LgrItem* node, const LgrItem* nil, const LgrItem* parent) {
  // The nil item counts 0, so a leaf's count is 0 + 0 + 1.
  if (node == nil) return 0;
  EXPECT_EQ(node->parent, parent);
  const std::uint32_t l = Verify(node->left, nil, node);
  const std::uint32_t r = Verify(node->right, nil, node);
  if (node->left != nil) {
    EXPECT_LT(LgrItemOrder(node->left->key(), node->key()), 0);
  }
  if (node->right != nil) {
    EXPECT_GT(LgrItemOrder(node->right->key(), node->key()), 0);
  }
  EXPECT_EQ(node->subtree_count, l + r + 1);
  return l + r + 1;
}

// Keys come from 400 numbers over thousands of steps, so inserts often meet an equal key and
// removals often miss; op 0 inserts, op 1 removes through Remove or Unlink, op 2 checks
// FindGreater and FindLess.
TEST(PageTreeTest, MatchesStdMapUnderRandomOperations) {
  const unsigned seed = testing::ModelSeed();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  LgrItem nil;
  LgrInitNilItem(&nil);
  LgrPageTree tree(&nil);
  std::map<std::string, int> model;
  const int steps = testing::ModelIterations(3000);
  for (int step = 0; step < steps; ++step) {
    const std::string key = std::to_string(rng() % 400);
    const int op = static_cast<int>(rng() % 3);
    if (op == 0) {
      LgrItemPtr item = testing::Item(key);
      const bool inserted = tree.Insert(item.get());
      EXPECT_EQ(inserted, model.count(key) == 0);
      if (inserted) {
        // The tree now owns the record, so the LgrItemPtr lets go of it; a refused record is freed
        // when `item` leaves scope.
        item.release();
        model[key] = 1;
      }
    } else if (op == 1) {
      // FindLessOrEqual may return a smaller key, so presence means the returned key equals the
      // sought one.
      LgrItem* found = tree.FindLessOrEqual(testing::Bytes(key));
      const bool present = found && testing::KeyOf(found) == key;
      EXPECT_EQ(present, model.count(key) == 1);
      if (present) {
        if (rng() % 2) {
          ASSERT_TRUE(tree.Remove(found));
        } else {
          ASSERT_TRUE(tree.Unlink(found));
        }
        // Remove and Unlink hand the record back without freeing it, so the test frees it.
        LgrFreeItem(found);
        model.erase(key);
      }
    } else {
      auto k = testing::Bytes(key);
      auto ge = model.lower_bound(key);
      auto gt = model.upper_bound(key);
      EXPECT_EQ(testing::KeyOf(tree.FindGreater(k)), gt == model.end() ? "<none>" : gt->first);
      EXPECT_EQ(testing::KeyOf(tree.FindLess(k)),
                ge == model.begin() ? "<none>" : std::prev(ge)->first);
    }
    ASSERT_EQ(Verify(tree.root(), &nil, nullptr), model.size());
    ASSERT_EQ(tree.count(), model.size());
    // EXPECT failures do not end the loop; the run stops after the first failing step.
    if (HasFailure()) return;
  }
  // In-order walks both ways agree with the model.
  std::vector<std::string> forward;
  // Next climbs parent links, so this walk also checks them.
  for (LgrItem* n = tree.First(); n; n = tree.Next(n)) forward.push_back(testing::KeyOf(n));
  std::vector<std::string> expected;
  for (const auto& [k, v] : model) expected.push_back(k);
  EXPECT_EQ(forward, expected);
  std::vector<std::string> backward;
  for (LgrItem* n = tree.Last(); n; n = tree.Previous(n)) backward.push_back(testing::KeyOf(n));
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, expected);
}

TEST(PageTreeTest, BuildsPerfectlyBalancedTreeFromSortedRecords) {
  LgrItem nil;
  LgrInitNilItem(&nil);
  LgrPageTree tree(&nil);
  std::vector<LgrItem*> sorted;
  for (char c = 'a'; c <= 'g'; ++c) sorted.push_back(testing::Item(std::string(1, c)).release());
  tree.BuildBalanced(sorted);
  // Seven records: mid = 7 / 2 = 3 picks "d"; the left three a, b, c give mid 1, so "b".
  EXPECT_EQ(testing::KeyOf(tree.root()), "d");  // first 3 left, then the root
  EXPECT_EQ(testing::KeyOf(tree.root()->left), "b");
  EXPECT_EQ(Verify(tree.root(), &nil, nullptr), 7u);
}

TEST(PageTreeTest, RemoveTakesNeighbourFromHeavierSide) {
  LgrItem nil;
  LgrInitNilItem(&nil);
  LgrPageTree tree(&nil);
  std::vector<LgrItem*> sorted;
  for (char c = 'a'; c <= 'e'; ++c) sorted.push_back(testing::Item(std::string(1, c)).release());
  // Counts 2 and 2: l <= r, so the leftmost record of the right side, "d", replaces "c".
  tree.BuildBalanced(sorted);  // root c, left {a b}, right {d e}: equal, successor wins
  LgrItem* root = tree.root();
  ASSERT_TRUE(tree.Remove(root));
  LgrFreeItem(root);
  EXPECT_EQ(testing::KeyOf(tree.root()), "d");
  EXPECT_EQ(Verify(tree.root(), &nil, nullptr), 4u);
}

TEST(PageTreeTest, RefusesEqualKeys) {
  LgrItem nil;
  LgrInitNilItem(&nil);
  LgrPageTree tree(&nil);
  ASSERT_TRUE(tree.Insert(testing::Item("k").release()));
  LgrItemPtr twin = testing::Item("k", "other data");
  // The refused twin stays owned by `twin` and is freed with it.
  EXPECT_FALSE(tree.Insert(twin.get()));
}

}  // namespace
}  // namespace lgr

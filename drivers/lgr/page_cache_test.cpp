// The byte budget of clean leaf pages, index pages kept, dirty pages that
// are never trimmed, and the growing hash.

#include "drivers/lgr/page_cache.h"

#include <gtest/gtest.h>

#include <random>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

// A file of about 130 leaves; returns every page address.
std::vector<std::int32_t> ManyPages(testing::MemoryDisk& disk) {
  auto file = disk.Open();
  std::mt19937 rng(7);
  for (int i = 0; i < 1100; ++i) {
    std::string data(1000, ' ');
    for (char& ch : data) ch = static_cast<char>('a' + rng() % 26);
    char key[16];
    std::snprintf(key, sizeof key, "k%05d", i);
    EXPECT_EQ(LgrInsertItem(*file, testing::Item(key, data)), 0);
  }
  EXPECT_EQ(LgrWriteOutForTest(*file), 0);
  std::vector<std::int32_t> pages;
  for (int c = 1; c <= kMaxClass; ++c) {
    for (std::uint32_t a = file->header.block_start[c]; a < file->header.block_end[c]; a += c) {
      pages.push_back(static_cast<std::int32_t>(a));
    }
  }
  return pages;
}

LgrPageObject* Fetch(LgrBTreeFile& file, std::int32_t address) {
  LgrPageObject* page = nullptr;
  EXPECT_EQ(LgrGetPage(file, address, &page), 0);
  return page;
}

// The leaf pages among `pages`, each fetched once (index pages are kept
// apart and never trimmed).
std::vector<std::int32_t> Leaves(LgrBTreeFile& file, const std::vector<std::int32_t>& pages) {
  std::vector<std::int32_t> leaves;
  for (std::int32_t a : pages) {
    if (Fetch(file, a)->level == 0) leaves.push_back(a);
  }
  LgrDropAllPages(file);
  return leaves;
}

// The budget that holds exactly the first `n` of `leaves`.
std::uint64_t BudgetOf(LgrBTreeFile& file, const std::vector<std::int32_t>& leaves, int n) {
  std::uint64_t bytes = 0;
  for (int i = 0; i < n; ++i) bytes += Fetch(file, leaves[i])->accounted_size;
  LgrDropAllPages(file);
  return bytes;
}

// A file of about 130 leaves under a few index pages, opened afresh with
// nothing cached; `leaves` are its leaf pages.
class PageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages_ = ManyPages(disk_);
    file_ = disk_.Open();
    ASSERT_EQ(file_->BeginAccess(), 0);
    leaves_ = Leaves(*file_, pages_);
  }

  // Makes the budget hold exactly the first `n` leaves.
  void BudgetOfLeaves(int n) { file_->cache.clean_budget = BudgetOf(*file_, leaves_, n); }

  testing::MemoryDisk disk_;
  std::vector<std::int32_t> pages_;
  std::unique_ptr<LgrBTreeFile> file_;
  std::vector<std::int32_t> leaves_;
};

TEST_F(PageCacheTest, LeavesWithinTheBudgetAreNeverTrimmed) {
  ASSERT_GT(pages_.size(), 110u);
  ASSERT_GT(leaves_.size(), 100u);
  BudgetOfLeaves(19);
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 19; ++i) Fetch(*file_, leaves_[(i * 7 + round) % 19]);
  }
  EXPECT_EQ(file_->cache.clean_count, 19u);
  EXPECT_LE(file_->cache.clean_bytes, file_->cache.clean_budget);
  for (int i = 0; i < 19; ++i) EXPECT_NE(LgrFindCachedPage(*file_, leaves_[i]), nullptr);
}

TEST_F(PageCacheTest, OverTheBudgetTheLeastRecentlyUsedLeafGoesFirst) {
  BudgetOfLeaves(50);
  for (int i = 0; i < 50; ++i) Fetch(*file_, leaves_[i]);
  ASSERT_EQ(file_->cache.clean_count, 50u);
  Fetch(*file_, leaves_[0]);   // used again: now the most recent
  Fetch(*file_, leaves_[50]);  // over the budget now
  LgrTrimCache(*file_);
  EXPECT_LE(file_->cache.clean_bytes, file_->cache.clean_budget);
  EXPECT_NE(LgrFindCachedPage(*file_, leaves_[0]), nullptr);
  EXPECT_NE(LgrFindCachedPage(*file_, leaves_[50]), nullptr);
  EXPECT_EQ(LgrFindCachedPage(*file_, leaves_[1]), nullptr);  // the least recently used
  // The least recently used go first, and only until the rest fits.
  int dropped = 1;
  while (LgrFindCachedPage(*file_, leaves_[dropped + 1]) == nullptr) ++dropped;
  for (int i = dropped + 1; i < 50; ++i) EXPECT_NE(LgrFindCachedPage(*file_, leaves_[i]), nullptr);
  const std::uint64_t kept = file_->cache.clean_bytes;
  EXPECT_GT(kept + Fetch(*file_, leaves_[dropped])->accounted_size, file_->cache.clean_budget);
}

TEST_F(PageCacheTest, IndexPagesAreKeptWhateverTheBudget) {
  file_->cache.clean_budget = 0;
  std::vector<std::int32_t> index_pages;
  for (std::int32_t a : pages_) {
    if (Fetch(*file_, a)->level > 0) index_pages.push_back(a);
  }
  ASSERT_FALSE(index_pages.empty());
  EXPECT_EQ(file_->cache.index_count, index_pages.size());
  for (std::int32_t a : index_pages) EXPECT_NE(LgrFindCachedPage(*file_, a), nullptr);
  EXPECT_LE(file_->cache.clean_count, 1u);  // only the leaf fetched last
}

TEST_F(PageCacheTest, DirtyPagesAreNeverTrimmed) {
  BudgetOfLeaves(20);
  for (int i = 0; i < 30; ++i) LgrMarkPageDirty(Fetch(*file_, leaves_[i]));
  for (std::size_t i = 30; i < leaves_.size(); ++i) Fetch(*file_, leaves_[i]);
  EXPECT_EQ(file_->DirtyCount(), 30u);
  for (int i = 0; i < 30; ++i) {
    LgrPageObject* p = LgrFindCachedPage(*file_, leaves_[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->dirty);
  }
  EXPECT_LE(file_->cache.clean_count, 21u);
}

TEST_F(PageCacheTest, TheHashFindsEveryPageOfALargeCache) {
  for (std::int32_t a : pages_) Fetch(*file_, a);
  EXPECT_GE(file_->cache.hash.size(), pages_.size());
  for (std::int32_t a : pages_) {
    LgrPageObject* p = LgrFindCachedPage(*file_, a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->address, a);
  }
  for (std::size_t i = 0; i < pages_.size(); i += 2)
    LgrDropPage(LgrFindCachedPage(*file_, pages_[i]));
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    EXPECT_EQ(LgrFindCachedPage(*file_, pages_[i]) != nullptr, i % 2 == 1) << i;
  }
}

// Page objects are pooled: a page made right after another was dropped
// takes its memory, and must start as a page never seen before. A fetched
// page left marked as checked would skip the check of its keys against its
// parent entry; one left dirty or in a list would be written or trimmed.
TEST_F(PageCacheTest, APageMadeWhereAnotherWasDroppedStartsAfresh) {
  for (int round = 0; round < 2; ++round) {
    LgrPageObject* old = Fetch(*file_, leaves_[0]);
    old->checked = true;
    old->used_again = true;
    old->serialised = true;
    old->image_at = 99;
    old->image_size = 99;
    LgrMarkPageDirty(old);
    const void* memory = old;
    LgrDropPage(old);
    LgrPageObject* fresh =
        round == 0 ? Fetch(*file_, leaves_[1]) : LgrNewPage(*file_, static_cast<std::uint8_t>(1));
    EXPECT_EQ(static_cast<const void*>(fresh), memory);
    EXPECT_EQ(fresh->dirty, round == 1);
    EXPECT_EQ(fresh->checked, round == 1);  // a new page is made within its bounds
    EXPECT_FALSE(fresh->used_again);
    EXPECT_FALSE(fresh->serialised);
    EXPECT_EQ(fresh->image_at, 0u);
    EXPECT_EQ(fresh->image_size, 0u);
    EXPECT_EQ(fresh->cursors, nullptr);
    EXPECT_EQ(fresh->pins, 0);
    EXPECT_EQ(fresh->tree.empty(), round == 1);
    EXPECT_EQ(fresh->level, round == 0 ? 0 : 1);
    EXPECT_EQ(file_->cache.dirty_count, round == 1 ? 1u : 0u);
    EXPECT_EQ(file_->cache.clean_count, round == 0 ? 1u : 0u);
    LgrDropAllPages(*file_);
  }
}

}  // namespace
}  // namespace lgr

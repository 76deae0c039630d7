// The trim rule of the clean list, and dirty pages that are never trimmed.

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

// Makes every clean page look loaded long ago and used just now, so that
// the age rule keeps them all.
void Settle(LgrBTreeFile& file) {
  if (LgrPageObject* head = file.cache.clean_head) {
    LgrPageObject* p = head;
    do {
      p->load_time = 0;
      p->last_use = file.cache.clock;
      p = p->next;
    } while (p != head);
  }
  file.cache.clock += 1000000;
  for (LgrPageObject* p = file.cache.clean_head; p && p->last_use < file.cache.clock;) {
    p->last_use = file.cache.clock;
    p = p->next;
  }
}

TEST(PageCacheTest, NineteenCleanPagesAreNeverTrimmed) {
  testing::MemoryDisk disk;
  const auto pages = ManyPages(disk);
  ASSERT_GT(pages.size(), 110u);
  auto file = disk.Open();
  ASSERT_EQ(file->BeginAccess(), 0);
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 19; ++i) Fetch(*file, pages[(i * 7 + round) % 19]);
  }
  EXPECT_EQ(file->cache.clean_count, 19u);
  for (int i = 0; i < 19; ++i) EXPECT_NE(LgrFindCachedPage(*file, pages[i]), nullptr);
}

TEST(PageCacheTest, AtOneHundredTheLeastRecentlyUsedGoesBeforeEveryFetch) {
  testing::MemoryDisk disk;
  const auto pages = ManyPages(disk);
  auto file = disk.Open();
  ASSERT_EQ(file->BeginAccess(), 0);
  for (int i = 0; i < 100; ++i) {
    Settle(*file);
    Fetch(*file, pages[i]);
  }
  ASSERT_EQ(file->cache.clean_count, 100u);
  Settle(*file);
  const std::int32_t lru = file->cache.clean_head->address;
  Fetch(*file, pages[100]);  // a new page: the LRU makes room
  EXPECT_EQ(file->cache.clean_count, 100u);
  EXPECT_EQ(LgrFindCachedPage(*file, lru), nullptr);
  const std::int32_t next_lru = file->cache.clean_head->address;
  Fetch(*file, pages[50]);  // a cached page: still one goes first
  EXPECT_EQ(file->cache.clean_count, 99u);
  EXPECT_EQ(LgrFindCachedPage(*file, next_lru), nullptr);
}

TEST(PageCacheTest, DirtyPagesAreNeverTrimmed) {
  testing::MemoryDisk disk;
  const auto pages = ManyPages(disk);
  auto file = disk.Open();
  ASSERT_EQ(file->BeginAccess(), 0);
  for (int i = 0; i < 30; ++i) LgrMarkPageDirty(Fetch(*file, pages[i]));
  for (std::size_t i = 30; i < pages.size(); ++i) Fetch(*file, pages[i]);
  EXPECT_EQ(file->DirtyCount(), 30u);
  for (int i = 0; i < 30; ++i) {
    LgrPageObject* p = LgrFindCachedPage(*file, pages[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->dirty);
  }
  EXPECT_LE(file->cache.clean_count, kTrimCeiling);
}

}  // namespace
}  // namespace lgr

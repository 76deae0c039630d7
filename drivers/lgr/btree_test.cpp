// Edge cases of the tree: the root and its sentinel, the split rule, delete
// fix-ups, cursors through splits and backward deletes, and the faults that
// are built soundly (records above the limit, numbers at their limit, a page
// made by a split that empties before it was ever placed).

#include "drivers/lgr/btree.h"

#include <gtest/gtest.h>

#include "drivers/lgr/cursor.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::Bytes;
using testing::Item;
using testing::KeyOf;

// Three zero-padded digits keep the string order equal to the numeric order for 0..999. The buffer
// fits "r", three digits and the terminator.
std::string Key3(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "r%03d", n);
  return buf;
}

// If reaching the root fails, that is recorded as a test failure and null is returned.
LgrPageObject* Root(LgrBTreeFile& file) {
  LgrPageObject* root = nullptr;
  EXPECT_EQ(LgrGetRoot(file, &root), 0);
  return root;
}

// The streamed message is evaluated only when the expectation fails, so `front()` is called only
// on a list that is not empty.
void ExpectClean(testing::MemoryDisk& disk) {
  const auto problems = disk.Check();
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A search on a new file builds the root in memory. The change count goes to 1 and the root's
// address is negative until the root is placed. Writing out places it at address 0 and raises the
// count to 2.
TEST(BTreeTest, FirstSearchOfNewFileMakesRootWithSentinel) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  LgrItem* r = nullptr;
  ASSERT_EQ(LgrFindLastBelow(*file, Bytes("zzz"), &r), 0);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(file->header.change_count, 1u);
  EXPECT_LT(static_cast<std::int32_t>(file->header.root_page), 0);
  ASSERT_EQ(LgrNextItem(*file, {}, &r), 0);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(LgrInsertItem(*file, Item("a", "1")), 0);
  ASSERT_EQ(LgrNextItem(*file, {}, &r), 0);
  EXPECT_EQ(KeyOf(r), "a");
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  EXPECT_EQ(file->header.change_count, 2u);
  EXPECT_EQ(file->header.root_page, 0u);
  ExpectClean(disk);
}

// In read mode, nothing is built for an empty file. Search, walk and cursor all answer none,
// nothing becomes dirty, and the bytes stay empty.
TEST(BTreeTest, ReadAccessOnEmptyFileAnswersNoneAndWritesNothing) {
  testing::MemoryDisk disk;
  disk.SetContents("");
  auto file = disk.Open(/*read_mode=*/true);
  LgrItem* r = nullptr;
  ASSERT_EQ(LgrFindExact(*file, Bytes("a"), &r), 0);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(LgrNextItem(*file, {}, &r), 0);
  EXPECT_EQ(r, nullptr);
  LgrCursor c(file.get());
  ASSERT_EQ(LgrSetCursor(&c, Item("a"), false), 0);
  ASSERT_EQ(LgrCursorCurrent(&c, &r), 0);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(file->DirtyCount(), 0u);
  EXPECT_FALSE(file->dirty);
  EXPECT_EQ(disk.Contents(), "");
}

TEST(BTreeTest, TwentyOneSmallRecordsSplitAPageAndTwentyDoNot) {
  // With the sentinel, 20 records of 215 bytes account 4198 > 4096 bytes.
  testing::MemoryDisk disk;
  auto file = disk.Open();
  // These 19 inserts plus the sentinel make the 20 records that stay in one leaf; the 20th insert
  // makes 21 and forces the split.
  for (int i = 1; i <= 19; ++i)
    ASSERT_EQ(LgrInsertItem(*file, Item(Key3(i), std::string(211, 'x'))), 0);
  LgrPageObject* root = Root(*file);
  EXPECT_EQ(root->tree.count(), 20u);
  EXPECT_GT(root->accounted_size, kSplitCountAccount);
  EXPECT_EQ(root->level, 0);
  const std::int32_t root_address = root->address;
  ASSERT_EQ(LgrInsertItem(*file, Item(Key3(20), std::string(211, 'x'))), 0);
  root = Root(*file);
  EXPECT_EQ(root->level, 1);
  EXPECT_EQ(root->address, root_address);  // the root keeps its address
  EXPECT_EQ(root->tree.count(), 2u);
  // Three dirty pages after the split: the root, now an index page of two entries, and its two
  // leaves.
  EXPECT_EQ(file->DirtyCount(), 3u);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
  // A placed root splits again in place.
  for (int i = 21; i <= 80; ++i)
    ASSERT_EQ(LgrInsertItem(*file, Item(Key3(i), std::string(211, 'x'))), 0);
  // The root already placed at 0 stays at 0 through further splits.
  EXPECT_EQ(Root(*file)->address, 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

// A root over several leaves of r001.. records; returns the root's entries.
std::vector<std::string> BuildTwoLevels(LgrBTreeFile& file, int records) {
  // Called with `records` = 0, this inserts nothing and only reads the current root's entries. The
  // tests below use it that way after changes.
  for (int i = 1; i <= records; ++i) {
    EXPECT_EQ(LgrInsertItem(file, Item(Key3(i), std::string(211, 'x'))), 0);
  }
  std::vector<LgrItem*> entries;
  // Each root entry is the first key of one child leaf, and entry 0 is the empty key.
  Root(file)->tree.InOrder(&entries);
  std::vector<std::string> keys;
  for (LgrItem* e : entries) keys.push_back(KeyOf(e));
  return keys;
}

TEST(BTreeTest, DeleteFixUpsRenewAndRemoveParentEntries) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  auto entries = BuildTwoLevels(*file, 50);
  ASSERT_GE(entries.size(), 3u);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  // Deleting the first record of a non-leftmost leaf renews its entry.
  const std::string first = entries[1];
  ASSERT_EQ(LgrDeleteKey(*file, Bytes(first)), 0);
  LgrItem* next = nullptr;
  ASSERT_EQ(LgrNextItem(*file, Bytes(first), &next), 0);
  const std::string renewed = KeyOf(next);
  auto now = BuildTwoLevels(*file, 0);
  EXPECT_EQ(now[1], renewed);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
  // Emptying that leaf frees its slot and removes its entry.
  const std::string end = now.size() > 2 ? now[2] : "~";
  // Each step deletes `k` and moves to the next key. It stops at the next leaf's first key or when
  // nothing follows.
  for (std::string k = renewed; k < end;) {
    ASSERT_EQ(LgrDeleteKey(*file, Bytes(k)), 0);
    ASSERT_EQ(LgrNextItem(*file, Bytes(k), &next), 0);
    if (next == nullptr) break;
    k = KeyOf(next);
  }
  now = BuildTwoLevels(*file, 0);
  EXPECT_EQ(now.size(), entries.size() - 1);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

// Thirty inserts of 211-byte records overflow the first leaf. After each insert the cursor must
// stand on the record just added, even when the split moved that record to another page.
TEST(BTreeTest, AscendingInsertsThroughCursorFollowTheSplit) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  LgrCursor c(file.get());
  ASSERT_EQ(LgrSetCursor(&c, Item(Key3(0), "x"), true), 0);
  LgrItem* current = nullptr;
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  LgrPageObject* first_page = c.page;
  bool moved = false;
  for (int i = 1; i <= 30; ++i) {
    ASSERT_EQ(LgrInsertAtCursor(&c, Item(Key3(i), std::string(211, 'y'))), 0);
    ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
    ASSERT_EQ(KeyOf(current), Key3(i));
    moved = moved || c.page != first_page;
  }
  EXPECT_TRUE(moved);  // after the split the cursor sits in the new page
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

// Starting at the highest key, each delete leaves the cursor on the previous record. The loop ends
// when the cursor has no current record, which must happen after exactly 60 deletes.
TEST(BTreeTest, BackwardDeletesAtCursorEndParkedOnTheEmptyKey) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  BuildTwoLevels(*file, 60);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  LgrCursor c(file.get());
  ASSERT_EQ(LgrSetCursor(&c, Item(Key3(60)), false), 0);
  LgrItem* current = nullptr;
  int deleted = 0;
  for (;;) {
    ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
    if (current == nullptr) break;
    ASSERT_EQ(KeyOf(current), Key3(60 - deleted));
    ASSERT_EQ(LgrDeleteAtCursor(&c), 0);
    ++deleted;
  }
  EXPECT_EQ(deleted, 60);
  // Only the sentinel is left, and it is not a record the cursor reports.
  EXPECT_EQ(Root(*file)->tree.count(), 1u);  // the sentinel alone
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

// Deleting the cursor's record from outside parks the cursor: it keeps the key in `saved` and
// reports none. When that key is inserted again, it becomes current again.
TEST(BTreeTest, ParkedCursorWhoseKeyIsGoneReportsNoneAndKeepsKey) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  BuildTwoLevels(*file, 30);
  LgrCursor c(file.get());
  ASSERT_EQ(LgrSetCursor(&c, Item(Key3(7)), false), 0);
  LgrItem* current = nullptr;
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  ASSERT_EQ(LgrDeleteKey(*file, Bytes(Key3(7))), 0);  // parks the cursor
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  EXPECT_EQ(current, nullptr);
  ASSERT_NE(c.saved, nullptr);
  ASSERT_EQ(LgrInsertItem(*file, Item(Key3(7), "back")), 0);
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  EXPECT_EQ(KeyOf(current), Key3(7));
}

TEST(BTreeTest, InsertAtCursorOutsideTheCursorsPageGoesThroughTheRoot) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  auto entries = BuildTwoLevels(*file, 50);
  ASSERT_GE(entries.size(), 2u);
  // Attached to the leftmost leaf, asked to insert a key of a later leaf.
  LgrCursor c(file.get());
  ASSERT_EQ(LgrSetCursor(&c, Item(Key3(1)), false), 0);
  LgrItem* current = nullptr;
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  // The root's last entry plus "a" sorts after the last leaf's first key, so it belongs in the
  // last leaf, which is not the cursor's page.
  const std::string later = entries.back() + "a";
  ASSERT_EQ(LgrInsertAtCursor(&c, Item(later, "z")), 0);
  ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
  EXPECT_EQ(KeyOf(current), later);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
  LgrItem* found = nullptr;
  ASSERT_EQ(LgrFindExact(*file, Bytes(later), &found), 0);
  EXPECT_NE(found, nullptr);
}

TEST(BTreeTest, RecordAboveTheLimitIsRefusedBeforeAnyChange) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  ASSERT_EQ(LgrInsertItem(*file, Item("a", "1")), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  struct Case {
    std::size_t key, data;
    int result;
  } cases[] = {
      {9, kMaxRecordLength - 9 + 1, kErrRecordTooLarge},
      {kMaxKeyLength + 1, 0, kErrRecordTooLarge},
      {9, kMaxRecordLength - 9, 0},
      {kMaxKeyLength, 0, 0},
  };
  // Each case gets a key of a distinct letter, because inserting a key already present would not
  // be a size test.
  char tag = 'b';
  for (const Case& c : cases) {
    std::string key(c.key, tag++);
    LgrItemPtr item = LgrMakeItem(Bytes(key), Bytes(std::string(c.data, 'd')));
    const std::uint32_t dirty_before = file->DirtyCount();
    EXPECT_EQ(LgrInsertItem(*file, std::move(item)), c.result);
    // A refused record must leave the dirty count unchanged, and the cursor path must refuse it
    // with the same result.
    if (c.result != 0) {
      EXPECT_EQ(file->DirtyCount(), dirty_before);
      LgrCursor cur(file.get());
      ASSERT_EQ(LgrSetCursor(&cur, Item("a"), false), 0);
      EXPECT_EQ(LgrInsertAtCursor(&cur, LgrMakeItem(Bytes(key), Bytes(std::string(c.data, 'd')))),
                c.result);
    }
  }
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

// The unique-key insert in one descent: the same file bytes as inserts
// through LgrInsertItem, through splits; a key already present changes
// nothing, even when its record would be too large (the presence is
// answered first, as a search before the insert answered it); an absent
// record above the limit is refused before any change.
TEST(BTreeTest, InsertIfAbsentMakesTheFileInsertItemMakesAndLeavesPresentKeysAlone) {
  testing::MemoryDisk plain_disk;
  testing::MemoryDisk unique_disk;
  auto plain = plain_disk.Open();
  auto unique = unique_disk.Open();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 90; ++i) {
      // 37 and 90 have no common factor, so i*37 mod 90 visits each of 0..89 once (i = 1, 2, 3
      // gives 37, 74, 21).
      const int n = (i * 37) % 90;  // all of 0..89, out of order
      if (round == 0) {
        ASSERT_EQ(LgrInsertItem(*plain, Item(Key3(n), std::string(211, 'x'))), 0);
      }
      bool present = true;
      ASSERT_EQ(LgrInsertIfAbsent(*unique, Item(Key3(n), std::string(211, 'x')), &present), 0);
      EXPECT_EQ(present, round == 1);
      // Both files are written out at the same point so that, with the same inserts, their final
      // bytes can be compared directly.
      if (i == 45 && round == 0) {
        ASSERT_EQ(LgrWriteOutForTest(*plain), 0);
        ASSERT_EQ(LgrWriteOutForTest(*unique), 0);
      }
    }
    // In the second round every key is already present, so nothing may become dirty.
    if (round == 1) {
      EXPECT_EQ(unique->DirtyCount(), 0u);
    }
    ASSERT_EQ(LgrWriteOutForTest(*plain), 0);
    ASSERT_EQ(LgrWriteOutForTest(*unique), 0);
  }
  EXPECT_EQ(unique_disk.Contents(), plain_disk.Contents());
  ExpectClean(unique_disk);

  bool present = false;
  // Key r005 is present, so the answer is "present" with result 0 even though this record is over
  // the limit.
  ASSERT_EQ(LgrInsertIfAbsent(
                *unique, LgrMakeItem(Bytes(Key3(5)), Bytes(std::string(kMaxRecordLength, 'd'))),
                &present),
            0);
  EXPECT_TRUE(present);
  // An absent key with an oversized record is refused, and `present` comes back false.
  ASSERT_EQ(
      LgrInsertIfAbsent(
          *unique, LgrMakeItem(Bytes("zz"), Bytes(std::string(kMaxRecordLength, 'd'))), &present),
      kErrRecordTooLarge);
  EXPECT_FALSE(present);
  EXPECT_EQ(unique->DirtyCount(), 0u);
}

TEST(BTreeTest, NumbersStopWithDiskFullBeforeTheLeadingByteReachesFE) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  std::uint8_t n[4];
  ASSERT_EQ(LgrNextNumber(*file, n), 0);
  EXPECT_EQ(GetBigU32(n), 1u);
  const std::uint8_t last[4] = {0xFD, 0xFF, 0xFF, 0xFF};
  LgrSetLastNumber(*file, last);
  // The dirty flag is cleared after setting the number, so the check below shows the refused call
  // did not set it.
  file->dirty = false;
  EXPECT_EQ(LgrNextNumber(*file, n), kErrNoMoreNumbers);
  EXPECT_EQ(file->header.LastNumber(), 0xFDFFFFFFu);
  EXPECT_FALSE(file->dirty);
}

TEST(BTreeTest, SplitPageThatEmptiesBeforePlacementIsDroppedWithoutFreeingASlot) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  BuildTwoLevels(*file, 30);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  const LgrFileHeader placed = file->header;
  // New records at the end split the last leaf into a page with a
  // temporary address; then all of them go again.
  for (int i = 100; i < 130; ++i)
    ASSERT_EQ(LgrInsertItem(*file, Item(Key3(i), std::string(211, 'n'))), 0);
  auto temporary_pages = [&] {
    int n = 0;
    // Pages with a negative address were made by splits and have not been placed yet.
    for (LgrPageObject* p : LgrDirtyPages(*file)) n += p->address < 0;
    return n;
  };
  const int before = temporary_pages();
  ASSERT_GE(before, 2);
  for (int i = 129; i >= 100; --i) ASSERT_EQ(LgrDeleteKey(*file, Bytes(Key3(i))), 0);
  EXPECT_LT(temporary_pages(), before);  // emptied ones were dropped
  // Every emptied page is gone, and the block tables match the placed state exactly, so no slot
  // was allocated or freed.
  for (LgrPageObject* p : LgrDirtyPages(*file)) EXPECT_FALSE(p->tree.empty());
  EXPECT_EQ(file->header.block_start, placed.block_start);
  EXPECT_EQ(file->header.block_end, placed.block_end);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
}

TEST(BTreeTest, DuplicateInsertIsReportedAsInternalError) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  ASSERT_EQ(LgrInsertItem(*file, Item("a")), 0);
  // A duplicate key must reach the test as `testing::InternalError` carrying number 706, never as
  // a return value.
  try {
    (void)LgrInsertItem(*file, Item("a"));
    FAIL() << "no internal error";
  } catch (const testing::InternalError& e) {
    EXPECT_EQ(e.number, 706);
  }
}

TEST(BTreeDeathTest, DefaultInternalErrorReportEndsTheProgram) {
  // The default report prints the number in this form and ends the process, which `EXPECT_DEATH`
  // checks in a child process.
  EXPECT_DEATH(LgrDefaultInternalError(706), "Internal error : lgrbt line 706");
}

class FailingHook : public LgrAccessHook {
 public:
  // Every access this hook guards fails with 5.
  int BeginAccess(LgrBTreeFile&) override { return 5; }
};

TEST(BTreeTest, FailingAccessHookFailsTheOperation) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  ASSERT_EQ(LgrInsertItem(*file, Item("a")), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  file->set_access_hook(std::make_unique<FailingHook>());
  LgrItem* r = nullptr;
  EXPECT_EQ(LgrFindExact(*file, Bytes("a"), &r), 5);
  EXPECT_EQ(LgrInsertItem(*file, Item("b")), 5);
  std::uint8_t n[4];
  EXPECT_EQ(LgrNextNumber(*file, n), 5);
  LgrCursor c(file.get());
  // Attaching the cursor succeeds, while reading through it goes through the hook and fails. No
  // failed operation leaves a page dirty.
  ASSERT_EQ(LgrSetCursor(&c, Item("a"), false), 0);
  EXPECT_EQ(LgrCursorCurrent(&c, &r), 5);
  EXPECT_EQ(file->DirtyCount(), 0u);
}

}  // namespace
}  // namespace lgr

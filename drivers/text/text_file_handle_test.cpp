/*
 * Checks the mode-word mapping case by case, and the error numbers Open and Create give for a
 * missing file, a missing folder and a deny-all holder. Also checks that Create empties a file and
 * leaves it closed. The last test drives Byte0Lock over two handles on one file. It shows that one
 * holder's locks nest and that the other handle is refused with 32 until every lock is released.
 */
#include "drivers/text/text_file_handle.h"

#include <gtest/gtest.h>

#include "drivers/text/byte0_lock.h"
#include "os/test_temp_folder.h"

namespace text {
namespace {

TEST(TextFileHandleTest, ModeWordGivesAccessAndShare) {
  struct Case {
    std::uint32_t mode;
    os::Access access;
    os::Share share;
  };
  // 0x03 has both low bits set and maps to read/write because bit 1 is tested first. 0x42 shows
  // that 0x40 denies nothing.
  const Case cases[] = {
      {0x00, os::Access::kRead, os::Share::kDenyNone},
      {0x01, os::Access::kWrite, os::Share::kDenyNone},
      {0x02, os::Access::kReadWrite, os::Share::kDenyNone},
      {0x03, os::Access::kReadWrite, os::Share::kDenyNone},
      {0x10, os::Access::kRead, os::Share::kDenyAll},
      {0x22, os::Access::kReadWrite, os::Share::kDenyAll},
      {0x30, os::Access::kRead, os::Share::kDenyAll},
      {0x42, os::Access::kReadWrite, os::Share::kDenyNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccessOfMode(c.mode), c.access) << c.mode;
    EXPECT_EQ(ShareOfMode(c.mode), c.share) << c.mode;
  }
}

TEST(TextFileHandleTest, OpenReportsMissingFileFolderAndSharing) {
  os::TestTempFolder folder;
  TextFileHandle handle;
  EXPECT_EQ(handle.Open(folder / "none.txt", 0x42), 2);
  EXPECT_EQ(handle.Open(folder / "no/none.txt", 0x42), 3);
  EXPECT_FALSE(handle.is_open());

  os::WriteWholeFile(folder / "a.txt", "abc");
  TextFileHandle first;
  ASSERT_EQ(first.Open(folder / "a.txt", 0x12), 0);
  // first holds a deny-all open (0x12), so the second open and Create both meet a sharing
  // violation and report it as 5.
  EXPECT_EQ(handle.Open(folder / "a.txt", 0x42), 5);
  EXPECT_EQ(handle.Create(folder / "a.txt"), 5);
  std::uint64_t size = 0;
  EXPECT_EQ(first.Size(&size), 0);
  EXPECT_EQ(size, 3u);
}

TEST(TextFileHandleTest, CreateEmptiesAndClosesAgain) {
  os::TestTempFolder folder;
  os::WriteWholeFile(folder / "a.txt", "abc");
  TextFileHandle handle;
  ASSERT_EQ(handle.Create(folder / "a.txt"), 0);
  EXPECT_FALSE(handle.is_open());
  EXPECT_EQ(os::ReadWholeFile(folder / "a.txt"), "");
}

TEST(Byte0LockTest, NestsAndBlocksOtherOpens) {
  os::TestTempFolder folder;
  os::WriteWholeFile(folder / "a.txt", "abc");
  TextFileHandle a, b;
  ASSERT_EQ(a.Open(folder / "a.txt", 0x42), 0);
  ASSERT_EQ(b.Open(folder / "a.txt", 0x42), 0);
  Byte0Lock lock_a, lock_b;

  ASSERT_EQ(lock_a.Lock(a), 0);
  ASSERT_EQ(lock_a.Lock(a), 0);
  EXPECT_EQ(lock_a.count(), 2);
  EXPECT_EQ(lock_b.Lock(b), 32);
  EXPECT_EQ(lock_b.count(), 0);

  ASSERT_EQ(lock_a.Unlock(a), 0);
  EXPECT_EQ(lock_b.Lock(b), 32);  // still held once
  ASSERT_EQ(lock_a.Unlock(a), 0);
  EXPECT_EQ(lock_a.Unlock(a), 0);  // nothing left to unlock
  EXPECT_EQ(lock_b.Lock(b), 0);
  // Once b holds byte 0, a's lock is refused in turn.
  EXPECT_EQ(lock_a.Lock(a), 32);
}

}  // namespace
}  // namespace text

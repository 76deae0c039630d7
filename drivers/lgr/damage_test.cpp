// Damaged and foreign files: one row per check that a read makes. Each must
// give 36 "Invalid Data File" (no abort, no hang, no out-of-bounds access
// under the sanitizers), and the operation's changes are discarded.

#include <gtest/gtest.h>

#include <functional>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::Bytes;
using testing::Item;
using File = std::vector<std::uint8_t>;

// The view borrows the owned records; the account is computed from the same records, and the image
// must come out as one 256-byte slot before the address is filled in.
std::vector<std::uint8_t> PageImage(std::uint8_t level, std::uint32_t address,
                                    std::vector<LgrItemPtr> records) {
  std::vector<const LgrItem*> view;
  for (const auto& r : records) view.push_back(r.get());
  std::vector<std::uint8_t> image;
  EXPECT_EQ(LgrSerialisePage(level, view, LgrAccountOf(level, view), &image), 0);
  EXPECT_EQ(image.size(), 256u);
  LgrFillPageImage(address, view, &image);
  return image;
}

// Block 1 = [0, 3): a root index page at 0 over the leaves at 1 ("", a, b)
// and 2 (m, n; n's data of 600 'q' makes that page pack into one unit).
File Base() {
  LgrFileHeader h;
  h.SetSignature();
  h.change_count = 2;
  h.root_page = 0;
  // Every class but 1 gets the empty range [3, 3), so block 1 alone holds the three pages.
  for (int i = 1; i <= kMaxClass; ++i) h.block_start[i] = h.block_end[i] = 3;
  h.block_start[1] = 0;
  // The journal is empty and starts just past the pages: 512 + 3 * 256 = 1280.
  h.journal_start = h.journal_end = 512 + 3 * 256;
  File f(512);
  LgrEncodeHeader(h, f.data());
  std::vector<LgrItemPtr> root;
  root.push_back(Item(""));
  root.push_back(Item("m"));
  root[0]->child_page = 1;
  root[1]->child_page = 2;
  std::vector<LgrItemPtr> leaf1;
  leaf1.push_back(Item(""));
  leaf1.push_back(Item("a", "xyz"));
  leaf1.push_back(Item("b", "xyz"));
  std::vector<LgrItemPtr> leaf2;
  leaf2.push_back(Item("m", "xyz"));
  leaf2.push_back(Item("n", std::string(600, 'q')));
  for (auto* page : {&root, &leaf1, &leaf2}) {
    // Addresses follow the append order: size 512 gives 0 (root), 768 gives 1, 1024 gives 2.
    const auto address = static_cast<std::uint32_t>((f.size() - 512) / 256);
    const auto image = PageImage(page == &root ? 1 : 0, address, std::move(*page));
    f.insert(f.end(), image.begin(), image.end());
  }
  return f;
}

// A 512-byte header is followed by 256-byte slots, so address 2 starts at byte 1024.
std::uint8_t* PageAt(File& f, int address) { return f.data() + 512 + 256 * address; }

// Reads everything, then changes something; the first error.
int Exercise(testing::MemoryDisk& disk, LgrBTreeFile& file) {
  // The scan starts from the empty key and follows NextItemAfter until null. By the root's bounds,
  // "c" goes to the leaf at 1 and "z" to the leaf at 2.
  LgrItem* r = nullptr;
  if (int err = LgrNextItem(file, {}, &r)) return err;
  while (r != nullptr) {
    if (int err = LgrNextItemAfter(file, r, &r)) return err;
  }
  if (int err = LgrFindExact(file, Bytes("n"), &r)) return err;
  if (int err = LgrInsertItem(file, Item("c"))) return err;
  if (int err = LgrInsertItem(file, Item("z"))) return err;
  if (int err = LgrWriteOutForTest(file)) return err;
  // -1 tells a disk-check failure apart from driver error codes.
  return disk.Check().empty() ? 0 : -1;
}

// A baseline: the undamaged image passes Check and the whole Exercise, so the failures below come
// from each case's damage.
TEST(DamageTest, SoundBaseFileWorks) {
  testing::MemoryDisk disk;
  const File f = Base();
  disk.SetContents(std::string(f.begin(), f.end()));
  EXPECT_TRUE(disk.Check().empty());
  auto file = disk.Open();
  EXPECT_EQ(Exercise(disk, *file), 0);
}

TEST(DamageTest, EveryCheckGivesInvalidDataFile) {
  const std::vector<std::pair<const char*, std::function<void(File&)>>> cases = {
      {"header shorter than 512 bytes", [](File& f) { f.resize(300); }},
      {"signature", [](File& f) { f[14] = 'x'; }},
      {"block 1 not at 0", [](File& f) { PutU32(f.data() + 32 + 4, 1); }},
      {"entry 0 used", [](File& f) { PutU32(f.data() + 272, 1); }},
      {"block not a multiple of its class",
       [](File& f) {
         for (int i = 2; i <= kMaxClass; ++i) PutU32(f.data() + 272 + 4 * i, 4);
         for (int i = 3; i <= kMaxClass; ++i) PutU32(f.data() + 32 + 4 * i, 4);
       }},
      {"blocks overlap", [](File& f) { PutU32(f.data() + 272 + 4, 4); }},
      {"root off every block", [](File& f) { PutU32(f.data() + 28, 7); }},
      {"stored size rounds to another class", [](File& f) { PutU16(PageAt(f, 1) + 4, 300); }},
      {"full size below stored size",
       [](File& f) { PutU16(PageAt(f, 1) + 6, GetU16(PageAt(f, 1) + 4) - 1); }},
      {"account differs from the records",
       [](File& f) { PutU16(PageAt(f, 1) + 8, GetU16(PageAt(f, 1) + 8) + 1); }},
      {"record count 0", [](File& f) { PutU16(PageAt(f, 1) + 10, 0); }},
      {"record count beyond the stream", [](File& f) { PutU16(PageAt(f, 1) + 10, 4); }},
      {"record count of a huge index page", [](File& f) { PutU16(PageAt(f, 0) + 10, 60000); }},
      {"stream ends before FullSize",
       [](File& f) {
         PutU16(PageAt(f, 1) + 6, GetU16(PageAt(f, 1) + 6) + 1);
         PutU16(PageAt(f, 1) + 4, GetU16(PageAt(f, 1) + 4) + 1);
         PutU16(PageAt(f, 1) + 8, GetU16(PageAt(f, 1) + 8) + 1);
       }},
      {"key length above length", [](File& f) { PutU16(PageAt(f, 1) + 13 + 3, 9); }},
      {"shared prefix above the previous length", [](File& f) { PageAt(f, 1)[13 + 5] |= 0x3F; }},
      {"first record without lengths", [](File& f) { PageAt(f, 1)[13] = 0x00; }},
      {"packed count too large",
       [](File& f) {
         for (int i = 0; i < 4; ++i) PageAt(f, 2)[13 + i] = 0xFF;
         PageAt(f, 2)[17] = 0x7F;
       }},
      {"packed count that never ends",
       [](File& f) {
         const std::uint16_t stored = GetU16(PageAt(f, 2) + 4);
         // The stored size is read before the loop overwrites the page, so the fill stops at the
         // old stream end.
         for (int i = 13; i < stored; ++i) PageAt(f, 2)[i] = 0xFF;
       }},
      {"child pointer off a slot start", [](File& f) { PutU32(PageAt(f, 0) + 13 + 4, 9); }},
      {"child pointer to the root's own level", [](File& f) { PageAt(f, 0)[12] = 2; }},
      {"keys not increasing", [](File& f) { PageAt(f, 1)[13 + 5 + 10] = '0'; }},
      {"keys below the parent's bound", [](File& f) { PageAt(f, 2)[13 + 5] = 'l'; }},
      {"slot runs past the end of the file", [](File& f) { f.resize(512 + 2 * 256 + 100); }},
  };
  // Each case starts from a fresh Base image, so damage never accumulates, and SCOPED_TRACE names
  // the failing case.
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    File f = Base();
    damage(f);
    testing::MemoryDisk disk;
    disk.SetContents(std::string(f.begin(), f.end()));
    // The disk checker must flag the same image the driver rejects.
    EXPECT_FALSE(disk.Check().empty());
    auto file = disk.Open();
    EXPECT_EQ(Exercise(disk, *file), di::ErrInvalidDataFile);
    // No dirty pages and a clear dirty flag show that the operation's changes were discarded.
    EXPECT_EQ(file->DirtyCount(), 0u);
    EXPECT_FALSE(file->dirty);
  }
}

// Inserting "c" touches only the sound leaf at 1 and succeeds; "z" reaches the damaged leaf and
// fails. The discard also drops "c", and the disk bytes stay unchanged.
TEST(DamageTest, FailedOperationDiscardsEarlierChangesToo) {
  File f = Base();
  PageAt(f, 2)[13 + 5] = 'l';  // the second leaf is out of its bounds
  testing::MemoryDisk disk;
  disk.SetContents(std::string(f.begin(), f.end()));
  auto file = disk.Open();
  ASSERT_EQ(LgrInsertItem(*file, Item("c")), 0);
  EXPECT_GT(file->DirtyCount(), 0u);
  EXPECT_EQ(LgrInsertItem(*file, Item("z")), di::ErrInvalidDataFile);
  EXPECT_EQ(file->DirtyCount(), 0u);
  LgrItem* r = nullptr;
  ASSERT_EQ(LgrFindExact(*file, Bytes("c"), &r), 0);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(disk.Contents(), std::string(f.begin(), f.end()));
}

}  // namespace
}  // namespace lgr

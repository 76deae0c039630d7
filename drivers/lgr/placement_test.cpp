// Placement: a page that keeps its class keeps its address, a grown page
// moves to its new class, class-1 pages go to the end of block 1, empty
// blocks are compacted onto their neighbour, and a page shifted during
// placement whose image serialises to another class (written by a writer
// that packed differently) is placed again instead of overwriting its
// neighbour.

#include "drivers/lgr/placement.h"

#include <gtest/gtest.h>

#include <random>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/record_stream.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::Item;

// An image with its record stream stored unpacked, as another writer may
// have left it, padded to `units`.
std::vector<std::uint8_t> UnpackedLeaf(std::uint32_t address, std::vector<LgrItemPtr> records) {
  std::vector<const LgrItem*> view;
  for (const auto& r : records) view.push_back(r.get());
  std::vector<std::uint8_t> stream;
  LgrEncodeRecordStream(view, &stream);
  const std::size_t full = kPageHeaderBytes + stream.size();
  std::vector<std::uint8_t> image(full);
  PutU32(image.data(), static_cast<std::uint32_t>(PageHomeOffset(address)));
  PutU16(image.data() + 4, static_cast<std::uint16_t>(full));
  PutU16(image.data() + 6, static_cast<std::uint16_t>(full));
  PutU16(image.data() + 8, static_cast<std::uint16_t>(LgrAccountOf(0, view)));
  PutU16(image.data() + 10, static_cast<std::uint16_t>(view.size()));
  image[12] = 0;
  std::copy(stream.begin(), stream.end(), image.begin() + kPageHeaderBytes);
  image.resize((full + 255) / 256 * 256, kPadByte);
  return image;
}

// Block 1 = [0, 2): the root at 0 over leaf A at 1 ("", "a") and leaf B at
// 2 ("b" with 600 blanks), which sits in block 3 = [2, 5) unpacked although
// this engine packs it into one unit.
std::string ForeignFile() {
  LgrFileHeader h;
  h.SetSignature();
  h.change_count = 2;
  for (int i = 2; i <= kMaxClass; ++i) h.block_start[i] = h.block_end[i] = i == 2 ? 2 : 5;
  h.block_end[1] = 2;
  h.block_start[3] = 2;
  h.journal_start = h.journal_end = 512 + 5 * 256;
  std::vector<std::uint8_t> f(512);
  LgrEncodeHeader(h, f.data());
  std::vector<LgrItemPtr> root;
  root.push_back(Item(""));
  root.push_back(Item("b"));
  root[0]->child_page = 1;
  root[1]->child_page = 2;
  std::vector<const LgrItem*> view{root[0].get(), root[1].get()};
  std::vector<std::uint8_t> image;
  EXPECT_EQ(LgrSerialisePage(1, view, LgrAccountOf(1, view), &image), 0);
  LgrFillPageImage(0, view, &image);
  f.insert(f.end(), image.begin(), image.end());
  std::vector<LgrItemPtr> a;
  a.push_back(Item(""));
  a.push_back(Item("a", "xyz"));
  image = UnpackedLeaf(1, std::move(a));
  f.insert(f.end(), image.begin(), image.end());
  std::vector<LgrItemPtr> b;
  b.push_back(Item("b", std::string(600, ' ')));
  image = UnpackedLeaf(2, std::move(b));
  EXPECT_EQ(image.size(), 768u);
  f.insert(f.end(), image.begin(), image.end());
  return std::string(f.begin(), f.end());
}

std::int32_t AddressOf(LgrBTreeFile& file, const std::string& key) {
  LgrPageObject* leaf = nullptr;
  EXPECT_EQ(LgrDescend(file, testing::Bytes(key), 0, &leaf), 0);
  return leaf->address;
}

TEST(PlacementTest, ShiftedForeignPageIsPlacedIntoItsOwnClass) {
  testing::MemoryDisk disk;
  disk.SetContents(ForeignFile());
  ASSERT_TRUE(disk.Check().empty()) << disk.Check().front();
  auto file = disk.Open();

  // Same class after the change: the page keeps its slot.
  ASSERT_EQ(LgrDeleteKey(*file, testing::Bytes("a")), 0);
  ASSERT_EQ(LgrInsertItem(*file, Item("a", "XYZ")), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  EXPECT_EQ(AddressOf(*file, "a"), 1);
  ASSERT_TRUE(disk.Check().empty()) << disk.Check().front();

  // Leaf A grows to class 2; block 3 (holding B) is shifted to make room,
  // and B, which this engine writes in one unit, must leave block 3.
  std::mt19937 rng(3);
  std::string noise(300, ' ');
  for (char& ch : noise) ch = static_cast<char>('a' + rng() % 26);
  ASSERT_EQ(LgrInsertItem(*file, Item("a2", noise)), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  const auto problems = disk.Check();
  ASSERT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(LgrBlockClassOf(file->header, static_cast<std::uint32_t>(AddressOf(*file, "a"))), 2);
  const auto b = static_cast<std::uint32_t>(AddressOf(*file, "b"));
  EXPECT_EQ(LgrBlockClassOf(file->header, b), 1);
  EXPECT_EQ(b + 1, file->header.block_end[1]);  // class 1 goes to the end of block 1
  EXPECT_EQ(file->header.block_start[1], 0u);
  // Compaction leaves every empty block on the end of the one below.
  for (int i = 2; i <= kMaxClass; ++i) {
    if (file->header.block_start[i] == file->header.block_end[i]) {
      EXPECT_EQ(file->header.block_start[i], file->header.block_end[i - 1]) << "block " << i;
    }
  }
}

TEST(PlacementTest, GrownPageLeavesItsSlotToTheBlocksLastPage) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  std::mt19937 rng(11);
  auto noise = [&](std::size_t n) {
    std::string s(n, ' ');
    for (char& ch : s) ch = static_cast<char>('a' + rng() % 26);
    return s;
  };
  for (int i = 0; i < 120; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "r%03d", i);
    ASSERT_EQ(LgrInsertItem(*file, Item(key, noise(200))), 0);
  }
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  // Find a block with at least two leaves and grow its first one.
  int cls = 0;
  for (int c = 2; c <= kMaxClass && cls == 0; ++c) {
    if (file->header.block_end[c] - file->header.block_start[c] >= 2u * c) cls = c;
  }
  ASSERT_NE(cls, 0);
  const std::uint32_t first = file->header.block_start[cls];
  const std::uint32_t last = file->header.block_end[cls] - cls;
  LgrPageObject* grown = nullptr;
  ASSERT_EQ(LgrGetPage(*file, static_cast<std::int32_t>(first), &grown), 0);
  const std::string grown_key = testing::KeyOf(grown->tree.First());
  LgrPageObject* tail = nullptr;
  ASSERT_EQ(LgrGetPage(*file, static_cast<std::int32_t>(last), &tail), 0);
  const std::string tail_key = testing::KeyOf(tail->tree.First());
  ASSERT_EQ(LgrInsertItem(*file, Item(grown_key + "+", noise(300))), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  const auto problems = disk.Check();
  ASSERT_TRUE(problems.empty()) << problems.front();
  EXPECT_GT(LgrBlockClassOf(file->header, static_cast<std::uint32_t>(AddressOf(*file, grown_key))),
            cls);
  EXPECT_EQ(AddressOf(*file, tail_key), static_cast<std::int32_t>(first));
}

// The write-out's buffers: storage given back serves the next taker on the
// thread (the largest first); a large buffer that served little is let go.
TEST(ScratchTest, ReturnedStorageServesTheNextWriteOutUnlessLargeAndLittleUsed) {
  const auto drain = [] {
    for (;;) {
      std::vector<std::uint8_t> spare;
      LgrTakeScratch(&spare);
      if (spare.capacity() == 0) return;
    }
  };
  struct Case {
    std::size_t room;
    std::size_t used;
    bool kept;
  };
  for (const Case& c : {Case{1u << 20, 1, true}, Case{32u << 20, 1, true},
                        Case{128u << 20, 80u << 20, true}, Case{128u << 20, 1u << 20, false}}) {
    drain();
    std::vector<std::uint8_t> first;
    LgrReserveScratch(&first, c.room);
    EXPECT_GE(first.capacity(), c.room);
    first.resize(c.used);
    const std::uint8_t* storage = first.data();
    LgrReturnScratch(&first, c.used);
    EXPECT_EQ(first.capacity(), 0u);
    std::vector<std::uint8_t> next;
    LgrTakeScratch(&next);
    EXPECT_EQ(next.capacity() != 0 && next.data() == storage, c.kept) << c.room << " " << c.used;
    EXPECT_TRUE(next.empty());
  }
  drain();
}

}  // namespace
}  // namespace lgr

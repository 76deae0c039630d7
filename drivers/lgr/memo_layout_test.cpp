// How a binary memo lies in its chunks on disk: the length word and up to
// 256 bytes in the first chunk, 256 in each later one; and files written
// with the length word and the bytes cut as one stream still read back.
// Text memos read back whole whatever their length against the chunk size,
// with the next record's chunks right behind them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/memo_ops.h"
#include "drivers/lgr/record_keys.h"

namespace lgr::testing {
namespace {

constexpr std::intptr_t kData = 2;      // the small table's binary memo, 1-based
constexpr std::uint8_t kDataIndex = 1;  // the same, as stored

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

class MemoLayoutTest : public DispatchFixture {
 public:
  // The data sizes of the binary memo's chunks of record `r`, in order.
  std::vector<std::size_t> ChunkSizes(di::FileInstance& file, std::uint32_t r) {
    LgrTableDesc& t = State(file);
    LgrKey prefix = LgrMemoKey(t.table_number, r, kDataIndex, 0);
    prefix.resize(10);
    std::vector<std::size_t> sizes;
    LgrKey at = prefix;
    for (;;) {
      LgrItem* next = nullptr;
      EXPECT_EQ(0, LgrNextItem(*t.btree_file, at, &next));
      if (next == nullptr || next->key_length < 10 ||
          !std::equal(prefix.begin(), prefix.end(), next->bytes())) {
        break;
      }
      at.assign(next->key().begin(), next->key().end());
      sizes.push_back(next->data().size());
    }
    return sizes;
  }

  // Replaces record r's binary memo chunks with the earlier layout: the
  // length word and the bytes as one stream cut every 256 bytes.
  void RewriteInEarlierLayout(di::FileInstance& file, std::uint32_t r, const std::string& bytes) {
    LgrTableDesc& t = State(file);
    LgrBTreeFile& tree = *t.btree_file;
    const std::size_t stored = ChunkSizes(file, r).size();
    ASSERT_EQ(0, LgrBeginWriteAccess(tree));
    for (std::uint16_t chunk = 0; chunk < stored; ++chunk) {
      ASSERT_EQ(0, LgrDeleteKey(tree, LgrMemoKey(t.table_number, r, kDataIndex, chunk)));
    }
    std::vector<std::uint8_t> stream(4 + bytes.size());
    PutU32(stream.data(), static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), stream.begin() + 4);
    std::uint16_t chunk = 0;
    for (std::size_t at = 0; at < stream.size(); at += kMemoChunkBytes, ++chunk) {
      const std::size_t n = std::min<std::size_t>(kMemoChunkBytes, stream.size() - at);
      ASSERT_EQ(0, LgrInsertItem(tree, LgrMakeItem(LgrMemoKey(t.table_number, r, kDataIndex, chunk),
                                                   std::span(stream.data() + at, n))));
    }
    ASSERT_EQ(0, LgrCommit(tree));
    ASSERT_EQ(0, LgrEndWriteAccess(tree));
  }
};

TEST_F(MemoLayoutTest, ChunkSizesOnDiskAndBothLayoutsReadBack) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> chunks;  // data bytes per chunk, length word included
  };
  const std::vector<Case> cases = {
      {0, {}},         {1, {5}},          {252, {256}},           {256, {260}},
      {257, {260, 1}}, {512, {260, 256}}, {700, {260, 256, 188}},
  };
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& file = Instance(decl, "memo.lgr");
  Create(file);
  Open(file);
  di::FileInstance& reader = Instance(decl, "memo.lgr");
  Open(reader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = Bytes(c.size);
    Ok(file, di::OpBlobSetProperty, {kData}, {std::to_string(di::PropBlobSize), "0"});
    if (c.size > 0) {
      Ok(file, di::OpBlobSetSlice, {kData, 0, static_cast<std::intptr_t>(c.size) - 1}, {bytes});
    }
    SetSmall(file, "m" + std::to_string(c.size), static_cast<std::int32_t>(c.size));
    Ok(file, di::OpAdd);
    const auto r = static_cast<std::uint32_t>(Ok(file, di::OpPointer).value);
    EXPECT_EQ(c.chunks, ChunkSizes(file, r));

    Ok(reader, di::OpGet, {static_cast<std::intptr_t>(r)});
    EXPECT_EQ(static_cast<std::intptr_t>(c.size), Ok(reader, di::OpBlobSize, {kData}).value);
    if (c.size == 0) continue;
    const std::intptr_t last = static_cast<std::intptr_t>(c.size) - 1;
    EXPECT_EQ(bytes, Ok(reader, di::OpBlobGetSlice, {kData, 0, last}).text);

    RewriteInEarlierLayout(file, r, bytes);
    Ok(reader, di::OpGet, {static_cast<std::intptr_t>(r)});
    EXPECT_EQ(static_cast<std::intptr_t>(c.size), Ok(reader, di::OpBlobSize, {kData}).value);
    EXPECT_EQ(bytes, Ok(reader, di::OpBlobGetSlice, {kData, 0, last}).text);
  }
}

TEST_F(MemoLayoutTest, TextMemosReadBackWholeBesideTheirNeighbours) {
  // Lengths about the chunk size: a last chunk short, full, or alone.
  const std::vector<std::size_t> sizes = {0, 1, 255, 256, 257, 511, 512, 513, 700, 768, 1000};
  di::FileDeclaration& decl = DeclareLocations();
  di::FileInstance& file = Instance(decl, "text_memo.lgr");
  Create(file);
  Open(file);
  std::vector<std::intptr_t> records;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SetString(file, 0, 255, "http://r" + std::to_string(10 + i));
    SetMemo(file, 0, Bytes(sizes[i]));
    Ok(file, di::OpAdd);
    records.push_back(Ok(file, di::OpPointer).value);
  }
  di::FileInstance& reader = Instance(decl, "text_memo.lgr");
  Open(reader);
  // By number, each record alone; then in key order, each after its
  // neighbour.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    Ok(reader, di::OpGet, {records[i]});
    EXPECT_EQ(Bytes(sizes[i]), Memo(reader, 0));
  }
  DoKey(reader, 0, di::OpSetKey);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    Ok(reader, di::OpNext);
    EXPECT_EQ(Bytes(sizes[i]), Memo(reader, 0));
  }
}

}  // namespace
}  // namespace lgr::testing

/*
 * Tests the recording layer against a plain model of a file. Replaying the first k logged
 * operations onto a copy of the original must match what the model gives. Torn writes must split
 * at multiples of the grain. An emptying must be logged as a cut.
 */
#include "os/recording_file_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/test_temp_folder.h"

namespace os {
namespace {

using Op = RecordingFileLayer::Operation;

// The bytes after the first k operations, from a plain model of the file.
std::string Model(std::string bytes, const std::vector<Op>& ops, std::size_t k) {
  for (std::size_t i = 0; i < k; ++i) {
    const Op& op = ops[i];
    if (op.kind == Op::kWrite) {
      // A write past the end grows the string first, filling with zero bytes as a file hole reads.
      // After the cut to 12, "far" at 30 makes 33 bytes, 18 of them zeros.
      if (bytes.size() < op.offset + op.bytes.size()) bytes.resize(op.offset + op.bytes.size());
      bytes.replace(op.offset, op.bytes.size(), op.bytes);
    } else if (op.kind == Op::kSetEnd) {
      // A cut sets exactly the given size, whether that shrinks or grows the string.
      bytes.resize(op.offset);
    }
  }
  return bytes;
}

TEST(RecordingFileLayerTest, ReplaysTheFirstKOperationsByteForByte) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder / "db.dat";
  const std::string original = "0123456789abcdefghij";
  WriteWholeFile(path, original);

  RecordingFileLayer layer;
  {
    std::unique_ptr<File> f;
    // Opening through the layer is what saves the original, before the first write.
    ASSERT_EQ(0, layer.Open(path, Access::kReadWrite, Share::kDenyWrite, &f));
    ASSERT_EQ(0, f->WriteAt(2, "AB", 2));
    ASSERT_EQ(0, f->Flush());
    ASSERT_EQ(0, f->WriteAt(18, "XYZW", 4));  // grows the file
    ASSERT_EQ(0, f->SetEnd(12));
    ASSERT_EQ(0, f->WriteAt(30, "far", 3));  // leaves a hole
    ASSERT_EQ(0, f->Flush());
    ASSERT_EQ(0, f->WriteAt(0, "!", 1));
  }
  EXPECT_EQ(original, layer.Original(path));
  const std::vector<Op> ops = layer.Operations(path);
  // The seven are four writes, two flush barriers and one cut.
  ASSERT_EQ(7u, ops.size());
  EXPECT_EQ(Op::kFlush, ops[1].kind);
  EXPECT_EQ(Op::kSetEnd, ops[3].kind);
  EXPECT_EQ(12u, ops[3].offset);

  // k runs from 0, the untouched original, up to all seven. Each k gets its own fresh copy, so no
  // replay starts from another's result.
  for (std::size_t k = 0; k <= ops.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string copy = folder / ("copy" + std::to_string(k));
    WriteWholeFile(copy, layer.Original(path));
    std::unique_ptr<File> onto;
    ASSERT_EQ(0, FileLayer::Default()->Open(copy, Access::kReadWrite, Share::kDenyAll, &onto));
    ASSERT_EQ(0, layer.Replay(path, k, onto.get()));
    onto.reset();
    EXPECT_EQ(Model(original, ops, k), ReadWholeFile(copy));
  }
  // All of them give the file as it is now.
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(folder / ("copy" + std::to_string(ops.size()))));
}

TEST(RecordingFileLayerTest, TornWritesArePrefixesAndSuffixesAtTheGrain) {
  const Op write{Op::kWrite, 100, "abcdefghij"};
  struct Case {
    std::size_t grain;
    std::vector<Op> torn;
  };
  const Case cases[] = {
      {4,
       {{Op::kWrite, 100, "abcd"},
        {Op::kWrite, 100, "abcdefgh"},
        {Op::kWrite, 104, "efghij"},
        {Op::kWrite, 108, "ij"}}},
      {5, {{Op::kWrite, 100, "abcde"}, {Op::kWrite, 105, "fghij"}}},
      {10, {}},
      {64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grain);
    const std::vector<Op> torn = RecordingFileLayer::TornWrites(write, c.grain);
    ASSERT_EQ(c.torn.size(), torn.size());
    for (std::size_t i = 0; i < torn.size(); ++i) {
      EXPECT_EQ(c.torn[i].offset, torn[i].offset) << i;
      EXPECT_EQ(c.torn[i].bytes, torn[i].bytes) << i;
    }
  }
  // A cut is not a write, so it has nothing to tear.
  EXPECT_TRUE(RecordingFileLayer::TornWrites({Op::kSetEnd, 8, ""}, 4).empty());
}

TEST(RecordingFileLayerTest, CreateOrEmptyRecordsTheCut) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder / "e.dat";
  WriteWholeFile(path, "old contents");
  RecordingFileLayer layer;
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer.CreateOrEmpty(path, Share::kDenyAll, &f));
  ASSERT_EQ(0, f->WriteAt(0, "new", 3));
  auto ops = layer.Operations(path);
  // The cut to 0 comes first, then the write.
  ASSERT_EQ(2u, ops.size());
  EXPECT_EQ(Op::kSetEnd, ops[0].kind);
  EXPECT_EQ(0u, ops[0].offset);
  // The old bytes were saved before the emptying, so the original still holds them.
  EXPECT_EQ("old contents", layer.Original(path));
  EXPECT_TRUE(layer.Operations(folder / "other").empty());
  layer.Clear();
  EXPECT_TRUE(layer.Operations(path).empty());
}

}  // namespace
}  // namespace os

// What the memory layer adds to the share and lock tables it shares with
// the real layer (share_mode_test.cpp, byte_lock_test.cpp).
#include "os/memory_file_layer.h"

#include <gtest/gtest.h>

#include "os/error_numbers.h"

namespace os {
namespace {

// Checks what the in-memory layer keeps: bytes written through an open outlive its close and show
// in GetContents, contents set directly open and read like a file's, and Replace gives the target
// the source's bytes while an earlier open keeps the old ones.
TEST(MemoryFileLayerTest, KeepsBytesAcrossOpens) {
  MemoryFileLayer layer;
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer.CreateOrOpen("a", Access::kReadWrite, Share::kDenyNone, &f));
  ASSERT_EQ(0, f->WriteAt(3, "xyz", 3));
  f.reset();
  std::string bytes;
  ASSERT_TRUE(layer.GetContents("a", &bytes));
  // Writing at offset 3 of an empty file fills offsets 0 to 2 with zeros, so six bytes result.
  EXPECT_EQ(std::string("\0\0\0xyz", 6), bytes);
  layer.SetContents("b", "given");
  ASSERT_EQ(0, layer.Open("b", Access::kRead, Share::kDenyNone, &f));
  char buf[10];
  std::size_t got = 0;
  // Ten bytes asked from offset 1 of the five-byte "given" yield four, with success.
  ASSERT_EQ(0, f->ReadAt(1, buf, sizeof buf, &got));
  EXPECT_EQ("iven", std::string(buf, got));
  EXPECT_EQ(kErrAccessDenied, f->WriteAt(0, "x", 1));
  EXPECT_NE(f->Id(), FileId{});
}

TEST(MemoryFileLayerTest, ReplaceLeavesAnOpenOfTheOldTargetItsBytes) {
  MemoryFileLayer layer;
  layer.SetContents("ini", "old");
  layer.SetContents("ini.tmp", "new");
  std::unique_ptr<File> reader;
  ASSERT_EQ(0, layer.Open("ini", Access::kRead, Share::kDenyNone, &reader));
  ASSERT_EQ(0, layer.Replace("ini.tmp", "ini"));
  std::string bytes;
  ASSERT_TRUE(layer.GetContents("ini", &bytes));
  EXPECT_EQ("new", bytes);
  EXPECT_FALSE(layer.Exists("ini.tmp"));
  char buf[3];
  std::size_t got = 0;
  ASSERT_EQ(0, reader->ReadAt(0, buf, 3, &got));
  EXPECT_EQ("old", std::string(buf, got));
}

}  // namespace
}  // namespace os

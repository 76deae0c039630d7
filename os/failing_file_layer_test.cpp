/*
 * Exercises FailingFileLayer over the real layer in a temporary folder, and once over
 * MemoryFileLayer. The fixture creates f.dat through the failing layer, so file_ is a wrapped File
 * whose reads, writes, cuts and flushes are counted. Each test adds rules, drives calls, and
 * checks both the returned numbers and what actually reached the file.
 */
#include "os/failing_file_layer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "os/memory_file_layer.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

using Call = FailingFileLayer::Call;

class FailingFileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    path_ = folder_ / "f.dat";
    // CreateOrEmpty is counted under its own call, so the write, flush and cut counts all start at
    // 0.
    ASSERT_EQ(0, layer_.CreateOrEmpty(path_, Share::kDenyNone, &file_));
  }
  TestTempFolder folder_;
  FailingFileLayer layer_;
  std::string path_;
  std::unique_ptr<File> file_;
};

TEST_F(FailingFileLayerTest, TheKthWriteFailsAndDoesNothing) {
  // at = 0 + 3, the third write.
  layer_.FailNth(Call::kWrite, 3, kErrAccessDenied);
  EXPECT_EQ(0, file_->WriteAt(0, "a", 1));
  EXPECT_EQ(0, file_->WriteAt(1, "b", 1));
  EXPECT_EQ(kErrAccessDenied, file_->WriteAt(2, "c", 1));
  // The rule has fired, so later writes pass. Offset 2 is never written, so the file reads back
  // with a zero byte there.
  EXPECT_EQ(0, file_->WriteAt(3, "d", 1));
  // Four writes are counted, the failed one included.
  EXPECT_EQ(4, layer_.CallCount(Call::kWrite));
  file_.reset();
  EXPECT_EQ(std::string("ab\0d", 4), ReadWholeFile(path_));
}

TEST_F(FailingFileLayerTest, AFullDiskInjectedThroughErrnoIs112) {
  // ENOSPC maps to 112; only the second flush fails.
  layer_.FailNthErrno(Call::kFlush, 2, ENOSPC);
  EXPECT_EQ(0, file_->Flush());
  EXPECT_EQ(kErrDiskFull, file_->Flush());
  EXPECT_EQ(0, file_->Flush());
}

TEST_F(FailingFileLayerTest, FailFromFailsEveryLaterCallUntilCleared) {
  layer_.FailFrom(Call::kSetEnd, 2, kErrGeneric);
  EXPECT_EQ(0, file_->SetEnd(10));
  EXPECT_EQ(kErrGeneric, file_->SetEnd(20));
  EXPECT_EQ(kErrGeneric, file_->SetEnd(30));
  layer_.Clear();
  EXPECT_EQ(0, file_->SetEnd(40));
  std::uint64_t size = 0;
  ASSERT_EQ(0, file_->Size(&size));
  // The size of 40 shows that the failed cuts to 20 and 30 changed nothing below.
  EXPECT_EQ(40u, size);
}

TEST_F(FailingFileLayerTest, AShortWriteStoresItsFirstBytesOnly) {
  // The next write keeps 3 of its 6 bytes and then returns the default 112.
  layer_.ShortWriteNth(1, 3);
  EXPECT_EQ(kErrDiskFull, file_->WriteAt(0, "abcdef", 6));
  file_.reset();
  EXPECT_EQ("abc", ReadWholeFile(path_));
}

TEST_F(FailingFileLayerTest, LayerCallsFailToo) {
  struct Case {
    Call call;
    OsError error;
  };
  const Case cases[] = {
      {Call::kOpen, kErrTooManyOpenFiles}, {Call::kCreateOrOpen, kErrAccessDenied},
      {Call::kRemove, kErrGeneric},        {Call::kRename, kErrDiskFull},
      {Call::kCopy, kErrDiskFull},         {Call::kReplace, kErrGeneric}};
  // Closed first, so no open from SetUp is held while the layer calls run.
  file_.reset();
  for (const Case& c : cases) {
    // k = 1 counts from that call's own counter, so each case fails the very next call of its
    // kind.
    layer_.FailNth(c.call, 1, c.error);
    std::unique_ptr<File> f;
    OsError e = 0;
    switch (c.call) {
      case Call::kOpen:
        e = layer_.Open(path_, Access::kRead, Share::kDenyNone, &f);
        break;
      case Call::kCreateOrOpen:
        e = layer_.CreateOrOpen(path_, Access::kRead, Share::kDenyNone, &f);
        break;
      case Call::kRemove:
        e = layer_.Remove(path_);
        break;
      case Call::kRename:
        e = layer_.Rename(path_, folder_ / "r");
        break;
      case Call::kCopy:
        e = layer_.Copy(path_, folder_ / "c");
        break;
      case Call::kReplace:
        e = layer_.Replace(path_, folder_ / "p");
        break;
      default:
        break;
    }
    EXPECT_EQ(c.error, e);
    // The failure comes before the target is reached, so no File is handed out.
    EXPECT_EQ(nullptr, f);
  }
  // Nothing reached the disk.
  EXPECT_TRUE(layer_.Exists(path_));
  // Exists is not overridden, so it is neither counted nor failed; the failed rename and copy left
  // no target behind.
  EXPECT_FALSE(layer_.Exists(folder_ / "r"));
  EXPECT_FALSE(layer_.Exists(folder_ / "c"));
}

TEST(FailingFileLayerOverMemoryTest, WrapsAnyLayer) {
  MemoryFileLayer memory;
  FailingFileLayer layer(&memory);
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer.CreateOrEmpty("m", Share::kDenyNone, &f));
  layer.FailNth(Call::kRead, 1, kErrGeneric);
  char c;
  std::size_t got = 0;
  EXPECT_EQ(kErrGeneric, f->ReadAt(0, &c, 1, &got));
  // The rule hit only the first read; the second goes through to the memory file.
  EXPECT_EQ(0, f->ReadAt(0, &c, 1, &got));
}

}  // namespace
}  // namespace os

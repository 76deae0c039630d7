// Share modes between two opens of one process, on the real layer and on
// the memory layer, against the Windows table written out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/each_layer_for_test.h"
#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/share_mode_table_for_test.h"

namespace os {
namespace {

// Runs once for each layer that EachLayer() yields, so both layers must give the same answers.
// Every test starts from a four-byte file holding "data".
class ShareModeTest : public EachLayerTest {
 protected:
  void SetUp() override {
    EachLayerTest::SetUp();
    // A fatal failure in the base SetUp leaves layer_ and folder_ unusable, so the file is not
    // made.
    if (HasFatalFailure()) return;
    path_ = folder_ / "shared.dat";
    // f goes out of scope when SetUp returns, which closes the creating open, so no test starts
    // with an open it did not make.
    std::unique_ptr<File> f;
    ASSERT_EQ(0, layer_->CreateOrEmpty(path_, Share::kDenyNone, &f));
    ASSERT_EQ(0, f->WriteAt(0, "data", 4));
  }

  std::string path_;
};

// Tries all 81 pairs of the nine modes. a and b are declared inside the loop, so both close before
// the next pair. Example: first R/W (read, deny write), second W/N; row R/W, column 3 of the table
// is 'X', so kErrSharingViolation is expected because the existing share denies the new write.
TEST_P(ShareModeTest, SecondOpenFollowsTheWindowsRule) {
  for (int first = 0; first < kShareModeCount; ++first) {
    for (int second = 0; second < kShareModeCount; ++second) {
      SCOPED_TRACE(ShareModeName(first) + " then " + ShareModeName(second));
      std::unique_ptr<File> a, b;
      ASSERT_EQ(0, layer_->Open(path_, kShareModes[first].access, kShareModes[first].share, &a));
      OsError e = layer_->Open(path_, kShareModes[second].access, kShareModes[second].share, &b);
      EXPECT_EQ(ExpectSecondOpenConflicts(first, second) ? kErrSharingViolation : 0, e);
      // A refused open must leave its out pointer null, and a granted one must fill it.
      EXPECT_EQ(e == 0, b != nullptr);
    }
  }
}

// A deny-all open refuses even a plain reader; once it is closed, the same request must succeed,
// so the share goes away with the open.
TEST_P(ShareModeTest, ClosingTheBlockerLetsTheNextOpenIn) {
  std::unique_ptr<File> a, b;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyAll, &a));
  EXPECT_EQ(kErrSharingViolation, layer_->Open(path_, Access::kRead, Share::kDenyNone, &b));
  a.reset();
  EXPECT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &b));
}

TEST_P(ShareModeTest, ThirdOpenMeetsEveryEarlierOpen) {
  std::unique_ptr<File> reader1, reader2, writer;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyWrite, &reader1));
  // An R/N open joins an R/W one, since neither denies reading. A writer would still be refused
  // here, because reader1 denies write.
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &reader2));
  reader1.reset();
  // reader2 denies nothing, so a writer may come now.
  EXPECT_EQ(0, layer_->Open(path_, Access::kWrite, Share::kDenyNone, &writer));
}

TEST_P(ShareModeTest, CreateOrEmptyNeverEmptiesAFileSomeoneHolds) {
  std::unique_ptr<File> holder, creator;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &holder));
  // The existing open denies nothing, yet emptying is refused; the size check then shows the four
  // bytes survived the refusal.
  EXPECT_EQ(kErrSharingViolation, layer_->CreateOrEmpty(path_, Share::kDenyNone, &creator));
  std::uint64_t size = 0;
  ASSERT_EQ(0, holder->Size(&size));
  EXPECT_EQ(4u, size);
  holder.reset();
  // With no other open left, the file is cut to zero bytes even though the new open asks for
  // kDenyWrite.
  ASSERT_EQ(0, layer_->CreateOrEmpty(path_, Share::kDenyWrite, &creator));
  ASSERT_EQ(0, creator->Size(&size));
  EXPECT_EQ(0u, size);
  // After the cut the open keeps only the share it asked for.
  std::unique_ptr<File> reader;
  EXPECT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &reader));
}

// On an existing file CreateOrOpen keeps the four bytes. a holds RW/W, so a new W/N is refused
// because a denies write.
TEST_P(ShareModeTest, CreateOrOpenKeepsTheBytesAndHonoursShares) {
  std::unique_ptr<File> a, b;
  ASSERT_EQ(0, layer_->CreateOrOpen(path_, Access::kReadWrite, Share::kDenyWrite, &a));
  std::uint64_t size = 0;
  ASSERT_EQ(0, a->Size(&size));
  EXPECT_EQ(4u, size);
  EXPECT_EQ(kErrSharingViolation,
            layer_->CreateOrOpen(path_, Access::kWrite, Share::kDenyNone, &b));
}

// Even a reader that denies nothing blocks remove, rename and copy, and none of them may leave a
// target behind. After the close, the three run in an order that ends with the moved file removed.
TEST_P(ShareModeTest, RemoveRenameAndCopyOfAnOpenFileAreSharingViolations) {
  std::unique_ptr<File> a;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &a));
  EXPECT_EQ(kErrSharingViolation, layer_->Remove(path_));
  EXPECT_EQ(kErrSharingViolation, layer_->Rename(path_, folder_ / "moved.dat"));
  EXPECT_EQ(kErrSharingViolation, layer_->Copy(path_, folder_ / "copy.dat"));
  EXPECT_TRUE(layer_->Exists(path_));
  EXPECT_FALSE(layer_->Exists(folder_ / "moved.dat"));
  EXPECT_FALSE(layer_->Exists(folder_ / "copy.dat"));
  a.reset();
  EXPECT_EQ(0, layer_->Copy(path_, folder_ / "copy.dat"));
  EXPECT_EQ(0, layer_->Rename(path_, folder_ / "moved.dat"));
  EXPECT_EQ(0, layer_->Remove(folder_ / "moved.dat"));
  EXPECT_FALSE(layer_->Exists(folder_ / "moved.dat"));
}

TEST_P(ShareModeTest, RenameAndCopyNeverReplaceATarget) {
  const std::string target = folder_ / "target.dat";
  {
    // The block closes t, so no open holds the target when Rename and Copy run.
    std::unique_ptr<File> t;
    ASSERT_EQ(0, layer_->CreateOrEmpty(target, Share::kDenyNone, &t));
    ASSERT_EQ(0, t->WriteAt(0, "keep", 4));
  }
  EXPECT_EQ(kErrAlreadyExists, layer_->Rename(path_, target));
  EXPECT_EQ(kErrAlreadyExists, layer_->Copy(path_, target));
  EXPECT_TRUE(layer_->Exists(path_));
  std::unique_ptr<File> t;
  ASSERT_EQ(0, layer_->Open(target, Access::kRead, Share::kDenyNone, &t));
  // buf holds more than four bytes, so got must come back as exactly 4 for the compare to pass.
  // Any overwrite by Rename or Copy would show "data" instead of "keep".
  char buf[8] = {};
  std::size_t got = 0;
  ASSERT_EQ(0, t->ReadAt(0, buf, sizeof buf, &got));
  EXPECT_EQ("keep", std::string(buf, got));
}

TEST_P(ShareModeTest, MissingFilesGiveTwo) {
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrFileNotFound,
            layer_->Open(folder_ / "none.dat", Access::kRead, Share::kDenyNone, &f));
  // A failed Open leaves the out pointer null.
  EXPECT_EQ(nullptr, f);
  EXPECT_EQ(kErrFileNotFound, layer_->Remove(folder_ / "none.dat"));
  EXPECT_EQ(kErrFileNotFound, layer_->Rename(folder_ / "none.dat", folder_ / "x.dat"));
  EXPECT_EQ(kErrFileNotFound, layer_->Copy(folder_ / "none.dat", folder_ / "x.dat"));
}

// Names each instance with EachLayerName.
INSTANTIATE_TEST_SUITE_P(Layers, ShareModeTest, EachLayer(), EachLayerName);

}  // namespace
}  // namespace os

// A file this process may only read gets a read-only descriptor, which can
// hold only shared OFD locks. Its byte locks and share must still exclude
// others. Run in a child process without write permission (as the user
// "nobody" when the test runs as root, for root may write anything).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "os/child_checks_for_test.h"
#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/reserved_offsets.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

constexpr std::uint64_t kHeld = kLgrLockAreaStart + 10;
constexpr std::uint64_t kFree = kLgrLockAreaStart + 20;

// The checks of the child; a bit per failed check.
int ChildChecks(const std::string& path) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 255;
  FileLayer* layer = FileLayer::Default();
  int failed = 0;
  std::unique_ptr<File> a, b, c;
  if (layer->Open(path, Access::kReadWrite, Share::kDenyNone, &a) != kErrAccessDenied) failed |= 1;
  if (layer->Open(path, Access::kRead, Share::kDenyNone, &a) != 0) return failed | 2;
  if (layer->Open(path, Access::kRead, Share::kDenyNone, &b) != 0) return failed | 4;
  if (a->Lock(kHeld, 1) != LockResult::kConflict) failed |= 8;  // the parent's lock
  if (a->Lock(kFree, 1) != LockResult::kLocked) failed |= 16;
  if (b->Lock(kFree, 1) != LockResult::kConflict) failed |= 32;  // the other open's
  // The parent writes, so a share that denies writing cannot be had.
  if (layer->Open(path, Access::kRead, Share::kDenyWrite, &c) != kErrSharingViolation) failed |= 64;
  a.reset();
  if (b->Lock(kFree, 1) != LockResult::kLocked) failed |= 128;
  return failed;
}

TEST(ReadOnlyDescriptorSlow, LocksAndSharesStillExclude) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_EQ(0, ::chmod(folder.path().c_str(), 0755));
  const std::string path = folder / "ro.dat";
  WriteWholeFile(path, "read only");
  // Opened for writing before the write permission goes.
  std::unique_ptr<File> mine;
  ASSERT_EQ(0, FileLayer::Default()->Open(path, Access::kReadWrite, Share::kDenyNone, &mine));
  ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
  ASSERT_EQ(LockResult::kLocked, mine->Lock(kHeld, 1));

  EXPECT_EQ(0, FailedChildChecks([&] { return ChildChecks(path); })) << "bits of the failed checks";
  // The child's locks ended with it.
  EXPECT_EQ(LockResult::kLocked, mine->Lock(kFree, 1));
}

}  // namespace
}  // namespace os

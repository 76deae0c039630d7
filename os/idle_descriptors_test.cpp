// The descriptors closed opens leave idle on the real layer: the next open
// of the path takes one over only while the path still names its file and
// grants the open, and an idle descriptor holds nothing another open could
// meet. Between processes: station_test.cpp.
#include "os/idle_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os/child_checks_for_test.h"
#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/reserved_offsets.h"
#include "os/share_mode_table_for_test.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

// The descriptors of this process open on the file `path` names now, or
// on a removed file that it named.
int DescriptorsOn(const std::string& path) {
  int count = 0;
  for (int fd = 0; fd < 4096; ++fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string name(target, static_cast<std::size_t>(n));
    if (name == path || name == path + " (deleted)") ++count;
  }
  return count;
}

// Whether a lock request on `path`'s file at byte `at` waits in the
// kernel: the waiter stands in /proc/locks as a line with "->" naming the
// file's inode and the byte.
bool LockWaiterAt(const std::string& path, std::uint64_t at) {
  struct stat st = {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " " + std::to_string(at) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

std::string ReadAll(File& f) {
  std::string bytes(64, '\0');
  std::size_t got = 0;
  EXPECT_EQ(0, f.ReadAt(0, bytes.data(), bytes.size(), &got));
  bytes.resize(got);
  return bytes;
}

class IdleDescriptorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    path_ = folder_ / "idle.dat";
    WriteWholeFile(path_, "first");
  }
  FileLayer* layer() { return FileLayer::Default(); }
  OsError Open(Access access, Share share, std::unique_ptr<File>* f) {
    return layer()->Open(path_, access, share, f);
  }

  TestTempFolder folder_;
  std::string path_;
};

TEST_F(IdleDescriptorsTest, AClosedOpensDescriptorServesTheNextOpenOfThePath) {
  std::unique_ptr<File> f;
  ASSERT_EQ(0, Open(Access::kReadWrite, Share::kDenyAll, &f));
  const FileId id = f->Id();
  f.reset();
  EXPECT_EQ(1, DescriptorsOn(path_));  // idle
  // Bytes written meanwhile by another open are there; the new open has
  // the access it asks for, not the closed one's.
  WriteWholeFile(path_, "second");
  ASSERT_EQ(0, Open(Access::kRead, Share::kDenyNone, &f));
  EXPECT_EQ(1, DescriptorsOn(path_));
  EXPECT_EQ(id, f->Id());
  EXPECT_EQ("second", ReadAll(*f));
  EXPECT_EQ(kErrAccessDenied, f->WriteAt(0, "x", 1));
  // A second open meanwhile opens anew, under the share rule as ever.
  std::unique_ptr<File> g;
  EXPECT_EQ(kErrSharingViolation, Open(Access::kReadWrite, Share::kDenyAll, &g));
  ASSERT_EQ(0, Open(Access::kReadWrite, Share::kDenyNone, &g));
  EXPECT_EQ(2, DescriptorsOn(path_));
}

// An idle descriptor holds no share or lock: every open may come that
// could come with the file closed, and the file may go.
TEST_F(IdleDescriptorsTest, AnIdleDescriptorHoldsNothing) {
  std::unique_ptr<File> f, g;
  ASSERT_EQ(0, Open(Access::kReadWrite, Share::kDenyAll, &f));
  ASSERT_EQ(LockResult::kLocked, f->Lock(1000, 10));
  f.reset();
  ASSERT_EQ(1, DescriptorsOn(path_));
  // Opened under another name, so that the idle one is not taken.
  const std::string link = folder_ / "link.dat";
  ASSERT_EQ(0, ::link(path_.c_str(), link.c_str()));
  ASSERT_EQ(0, layer()->Open(link, Access::kReadWrite, Share::kDenyAll, &g));
  EXPECT_EQ(LockResult::kLocked, g->Lock(1000, 10));
  g.reset();
  ASSERT_EQ(0, layer()->Remove(link));
  ASSERT_EQ(0, layer()->Remove(path_));
  EXPECT_EQ(0, DescriptorsOn(path_));  // dropped with the file
}

// The share of an open through an idle descriptor is taken beside the gate
// rather than under it alone: the rule holds as for any open, whichever
// open came first.
TEST_F(IdleDescriptorsTest, AnOpenThroughAnIdleDescriptorFollowsTheShareRule) {
  // The second open goes through a descriptor kept under the file's other
  // name, which the first open does not take.
  const std::string link = folder_ / "link.dat";
  ASSERT_EQ(0, ::link(path_.c_str(), link.c_str()));
  for (int first = 0; first < kShareModeCount; ++first) {
    for (int second = 0; second < kShareModeCount; ++second) {
      SCOPED_TRACE(ShareModeName(first) + " then " + ShareModeName(second));
      std::unique_ptr<File> a, b;
      ASSERT_EQ(0, layer()->Open(link, Access::kReadWrite, Share::kDenyNone, &b));
      b.reset();  // idle under the link's name
      ASSERT_EQ(0, Open(kShareModes[first].access, kShareModes[first].share, &a));
      const OsError e =
          layer()->Open(link, kShareModes[second].access, kShareModes[second].share, &b);
      EXPECT_EQ(ExpectSecondOpenConflicts(first, second) ? kErrSharingViolation : 0, e);
      EXPECT_EQ(e == 0, b != nullptr);
      // And the other way round: the open made through the idle
      // descriptor holds its share against the next.
      a.reset();
      if (b == nullptr) continue;
      const OsError again = Open(kShareModes[first].access, kShareModes[first].share, &a);
      EXPECT_EQ(ExpectSecondOpenConflicts(second, first) ? kErrSharingViolation : 0, again);
    }
  }
}

// While another open holds the gate alone (an open or a remove deciding),
// an open through an idle descriptor takes nothing: what the gate's holder
// checks is what stays.
TEST_F(IdleDescriptorsTest, AnOpenThroughAnIdleDescriptorWaitsWhileTheGateIsHeld) {
  std::unique_ptr<File> f;
  ASSERT_EQ(0, Open(Access::kReadWrite, Share::kDenyNone, &f));
  f.reset();  // idle
  const int holder = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_LE(0, holder);
  auto set = [&](short type, std::uint64_t at, std::uint64_t n) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(at);
    fl.l_len = static_cast<off_t>(n);
    return ::fcntl(holder, F_OFD_SETLK, &fl);
  };
  auto share_bytes_held = [&] {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kShareReaderByte);
    fl.l_len = 4;
    EXPECT_EQ(0, ::fcntl(holder, F_OFD_GETLK, &fl));
    return fl.l_type != F_UNLCK;
  };
  ASSERT_EQ(0, set(F_WRLCK, kShareGateByte, 1));
  std::atomic<bool> opened{false};
  std::thread opener([&] {
    EXPECT_EQ(0, Open(Access::kReadWrite, Share::kDenyNone, &f));
    opened = true;
  });
  // The open waits for the gate in the kernel, seen in /proc/locks; until
  // then it has taken nothing.
  bool waits = false;
  for (int i = 0; i < 10000 && !(waits = LockWaiterAt(path_, kShareGateByte)) && !opened; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(waits) << "the open did not wait for the gate";
  EXPECT_FALSE(share_bytes_held());
  EXPECT_FALSE(opened);
  ASSERT_EQ(0, set(F_UNLCK, kShareGateByte, 1));
  opener.join();
  EXPECT_TRUE(share_bytes_held());
  ::close(holder);
}

// What happens to the path while its file is closed. In every case the
// next open sees the path as it is now, never the idle descriptor's file.
TEST_F(IdleDescriptorsTest, AnIdleDescriptorNeverServesAPathThatNamesAnotherFileNow) {
  const std::string other = folder_ / "other.dat";
  struct Case {
    const char* what;
    std::function<void()> change;
    OsError open;       // the next open's result
    const char* bytes;  // what it reads
  };
  const std::vector<Case> cases = {
      {"removed", [&] { ASSERT_EQ(0, ::unlink(path_.c_str())); }, kErrFileNotFound, ""},
      {"renamed away", [&] { ASSERT_EQ(0, ::rename(path_.c_str(), other.c_str())); },
       kErrFileNotFound, ""},
      {"renamed over",
       [&] {
         WriteWholeFile(other, "other");
         ASSERT_EQ(0, ::rename(other.c_str(), path_.c_str()));
       },
       0, "other"},
      {"removed and made again",
       [&] {
         ASSERT_EQ(0, ::unlink(path_.c_str()));
         WriteWholeFile(path_, "again");
       },
       0, "again"},
      {"replaced through the layer",
       [&] {
         WriteWholeFile(other, "replacement");
         ASSERT_EQ(0, layer()->Replace(other, path_));
       },
       0, "replacement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(other.c_str());
    WriteWholeFile(path_, "first");
    std::unique_ptr<File> f;
    ASSERT_EQ(0, Open(Access::kReadWrite, Share::kDenyNone, &f));
    const FileId id = f->Id();
    f.reset();
    c.change();
    EXPECT_EQ(c.open, Open(Access::kReadWrite, Share::kDenyNone, &f));
    if (f == nullptr) continue;
    EXPECT_NE(id, f->Id());
    EXPECT_EQ(c.bytes, ReadAll(*f));
    EXPECT_EQ(1, DescriptorsOn(path_));  // the idle one has gone
  }
}

// The checks of the child, without write permission for the file once it
// has changed its mode (as the user "nobody" when the test runs as root,
// for root may write anything); a bit per failed check.
int ChildChecks(const std::string& path) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 255;
  FileLayer* layer = FileLayer::Default();
  std::unique_ptr<File> f;
  int failed = 0;
  {
    std::FILE* made = std::fopen(path.c_str(), "w");
    if (made == nullptr) return 254;
    std::fclose(made);
  }
  if (layer->Open(path, Access::kReadWrite, Share::kDenyNone, &f) != 0) return 253;
  f.reset();  // idle now
  if (::chmod(path.c_str(), 0444) != 0) return 252;
  if (layer->Open(path, Access::kReadWrite, Share::kDenyNone, &f) != kErrAccessDenied) failed |= 1;
  if (layer->Open(path, Access::kRead, Share::kDenyNone, &f) != 0) return failed | 2;
  if (f->WriteAt(0, "x", 1) != kErrAccessDenied) failed |= 4;
  f.reset();
  if (::chmod(path.c_str(), 0644) != 0) return 251;
  if (layer->Open(path, Access::kReadWrite, Share::kDenyNone, &f) != 0) failed |= 8;
  return failed;
}

TEST(IdleDescriptorsSlow, APermissionTakenAwayIsSeenByTheNextOpen) {
  TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_EQ(0, ::chmod(folder.path().c_str(), 0777));  // the child makes its file
  const std::string path = folder / "mode.dat";
  EXPECT_EQ(0, FailedChildChecks([&] { return ChildChecks(path); })) << "bits of the failed checks";
}

}  // namespace
}  // namespace os

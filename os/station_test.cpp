// Two processes: this test and a second station (station/station_main.cpp)
// that it drives over a pipe. Share modes and byte locks must hold between
// them exactly as between two opens of one process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/reserved_offsets.h"
#include "os/share_mode_table_for_test.h"
#include "os/station_process_for_test.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

// The second station: started on construction, ended on destruction.
class Station : public StationProcess {
 public:
  // Starts the station program at OS_STATION_PATH; running() tells whether the start worked.
  Station() : StationProcess(OS_STATION_PATH) {}

  // "open"s the file; the station's id of the open, or -(error number).
  int Open(const std::string& path, const char* access, const char* share) {
    // The path goes last, because the station takes the rest of the line as the path, so a path
    // with spaces arrives whole.
    return IdOrError(Ask(std::string("open ") + access + " " + share + " " + path));
  }

 private:
  // "ok 7" gives 7 and "err 32" gives -32. Any other answer ("bad", or kNoAnswer from a dead
  // station) gives -9999, which is neither a valid id nor -kErrSharingViolation.
  static int IdOrError(const std::string& answer) {
    if (answer.rfind("ok ", 0) == 0) return std::stoi(answer.substr(3));
    if (answer.rfind("err ", 0) == 0) return -std::stoi(answer.substr(4));
    return -9999;
  }
};

// These words are the ones the station's own parser accepts.
const char* AccessWord(Access a) {
  return a == Access::kRead ? "R" : a == Access::kWrite ? "W" : "RW";
}
const char* ShareWord(Share s) {
  return s == Share::kDenyNone ? "N" : s == Share::kDenyWrite ? "W" : "A";
}

// Each test gets a new temp folder and a new station. station_ is declared after folder_, so it is
// destroyed first: it is sent quit and waited for before the folder goes.
class TwoStationsSlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path means the temp folder could not be made.
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(station_.running());
    path_ = folder_ / "shared.dat";
    WriteWholeFile(path_, "data");
  }
  FileLayer* layer() { return FileLayer::Default(); }

  TestTempFolder folder_;
  Station station_;
  std::string path_;
};

TEST_F(TwoStationsSlow, ShareModesFollowTheWindowsRuleBetweenProcesses) {
  for (int first = 0; first < kShareModeCount; ++first) {
    for (int second = 0; second < kShareModeCount; ++second) {
      SCOPED_TRACE(ShareModeName(first) + " then " + ShareModeName(second));
      const bool conflict = ExpectSecondOpenConflicts(first, second);
      // The station opens first, this process second ...
      int id = station_.Open(path_, AccessWord(kShareModes[first].access),
                             ShareWord(kShareModes[first].share));
      // Each open gets a new id from the station, counting up from 1, so a positive value always
      // means the open succeeded.
      ASSERT_GT(id, 0);
      std::unique_ptr<File> mine;
      EXPECT_EQ(conflict ? kErrSharingViolation : 0,
                layer()->Open(path_, kShareModes[second].access, kShareModes[second].share, &mine));
      // This process closes its open before the station closes its own, so the reversed half
      // starts with no opens at all.
      mine.reset();
      EXPECT_EQ("ok 0", station_.Ask("close " + std::to_string(id)));
      // ... and the other way round.
      ASSERT_EQ(0,
                layer()->Open(path_, kShareModes[first].access, kShareModes[first].share, &mine));
      int theirs = station_.Open(path_, AccessWord(kShareModes[second].access),
                                 ShareWord(kShareModes[second].share));
      // A refusal must come back as exactly -32. A granted open is closed so that it does not
      // carry into the next pair.
      EXPECT_EQ(conflict, theirs == -kErrSharingViolation) << theirs;
      if (theirs > 0) station_.Ask("close " + std::to_string(theirs));
    }
  }
}

TEST_F(TwoStationsSlow, ByteLocksConflictAndSurviveTheCloseOfAnotherOpen) {
  // 0x8000'0000 + 0x1'0000'0000 + 1025 = 0x1'8000'0401, which is one byte past kLgrLockAreaEnd
  // (0x1'8000'0400) and below kShareAreaStart. The 4-byte range therefore stays clear of the
  // reserved bytes.
  const std::uint64_t at = kLgrLockAreaStart + 1025 + 0x1'0000'0000ULL;
  int first = station_.Open(path_, "RW", "N");
  int second = station_.Open(path_, "R", "N");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  const std::string range = " " + std::to_string(at) + " 4";
  EXPECT_EQ("locked", station_.Ask("lock " + std::to_string(first) + range));
  // The same open cannot lock the range again, and another open of the same process is refused
  // too, so a lock belongs to one open.
  EXPECT_EQ("conflict", station_.Ask("lock " + std::to_string(first) + range));
  EXPECT_EQ("conflict", station_.Ask("lock " + std::to_string(second) + range));

  std::unique_ptr<File> mine;
  ASSERT_EQ(0, layer()->Open(path_, Access::kReadWrite, Share::kDenyNone, &mine));
  // at + 3 is the last locked byte, and at + 4 is the first free one.
  EXPECT_EQ(LockResult::kConflict, mine->Lock(at + 3, 1));
  EXPECT_EQ(LockHolder::kOtherProcess, mine->QueryLock(at, 4).kind);
  ASSERT_EQ(LockResult::kLocked, mine->Lock(at + 4, 1));
  EXPECT_EQ("conflict",
            station_.Ask("lock " + std::to_string(second) + " " + std::to_string(at + 4) + " 1"));

  // Closing the station's other open leaves the first open's lock in place.
  EXPECT_EQ("ok 0", station_.Ask("close " + std::to_string(second)));
  // Closing the station's other open leaves the first open's lock in place. After one unlock, a
  // second unlock of the same range is answered "err 158".
  EXPECT_EQ(LockResult::kConflict, mine->Lock(at, 1));
  EXPECT_EQ("ok 0", station_.Ask("unlock " + std::to_string(first) + range));
  EXPECT_EQ("err 158", station_.Ask("unlock " + std::to_string(first) + range));
  EXPECT_EQ(LockResult::kLocked, mine->Lock(at, 1));
}

TEST_F(TwoStationsSlow, ALockEndsWithTheStation) {
  // The other station locks 1023 bytes from kLgrLockAreaStart, so at + 1022 is their last byte.
  // Leaving the block destroys that station, which sends quit and waits for it, after which the
  // byte is free.
  const std::uint64_t at = kLgrLockAreaStart;
  {
    Station other;
    ASSERT_TRUE(other.running());
    int id = other.Open(path_, "RW", "N");
    ASSERT_GT(id, 0);
    EXPECT_EQ("locked",
              other.Ask("lock " + std::to_string(id) + " " + std::to_string(at) + " 1023"));
    std::unique_ptr<File> mine;
    ASSERT_EQ(0, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
    EXPECT_EQ(LockResult::kConflict, mine->Lock(at + 1022, 1));
  }
  std::unique_ptr<File> mine;
  ASSERT_EQ(0, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
  EXPECT_EQ(LockResult::kLocked, mine->Lock(at + 1022, 1));
}

TEST_F(TwoStationsSlow, RemoveRenameCopyAndEmptyingWaitForTheOtherStation) {
  // The station holds a read open that denies nothing, and each of the four operations below must
  // still be refused with the contents untouched.
  int id = station_.Open(path_, "R", "N");
  ASSERT_GT(id, 0);
  EXPECT_EQ(kErrSharingViolation, layer()->Remove(path_));
  EXPECT_EQ(kErrSharingViolation, layer()->Rename(path_, folder_ / "moved.dat"));
  EXPECT_EQ(kErrSharingViolation, layer()->Copy(path_, folder_ / "copy.dat"));
  std::unique_ptr<File> mine;
  EXPECT_EQ(kErrSharingViolation, layer()->CreateOrEmpty(path_, Share::kDenyNone, &mine));
  EXPECT_EQ("data", ReadWholeFile(path_));
  EXPECT_EQ("ok 0", station_.Ask("close " + std::to_string(id)));

  // Roles swap: this process holds the open, and the station's remove and create-or-empty get 32
  // (kErrSharingViolation).
  ASSERT_EQ(0, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
  EXPECT_EQ("err 32", station_.Ask("remove " + path_));
  EXPECT_EQ("err 32", station_.Ask("create N " + path_));
  mine.reset();
  EXPECT_EQ("ok 0", station_.Ask("remove " + path_));
  EXPECT_FALSE(layer()->Exists(path_));
}

// A closed open's idle descriptor holds nothing the other station could
// meet, and the open that takes it over still meets the station's share.
TEST_F(TwoStationsSlow, AnIdleDescriptorNeitherBlocksNorPassesTheOtherStation) {
  std::unique_ptr<File> mine;
  ASSERT_EQ(0, layer()->Open(path_, Access::kReadWrite, Share::kDenyAll, &mine));
  mine.reset();  // idle now
  // The station's RW/A succeeds only if the closed open left nothing behind.
  const int id = station_.Open(path_, "RW", "A");
  ASSERT_GT(id, 0);
  // The station's deny-all must still refuse this process's new open.
  EXPECT_EQ(kErrSharingViolation, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
  EXPECT_EQ("ok 0", station_.Ask("close " + std::to_string(id)));
  ASSERT_EQ(0, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
  EXPECT_EQ("err 32", station_.Ask("create N " + path_));
  mine.reset();
  EXPECT_EQ("ok 0", station_.Ask("remove " + path_));
  // The file is gone after the station's remove, so opening it fails.
  EXPECT_NE(0, layer()->Open(path_, Access::kRead, Share::kDenyNone, &mine));
}

}  // namespace
}  // namespace os

// Stations that start on a missing file at the same moment: each runs
// OPEN, and after 2 CREATE and OPEN again. The station that is not the
// creator waits for it (through the wait hook) instead of failing, and a
// CREATE that follows an OPEN which found no table takes the table another
// station made meanwhile instead of replacing it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "os/file_layer.h"

namespace lgr::testing {
namespace {

// A wait hook that runs `on_wait` at the given wait (counted from 1) and
// moves the fake clock on every wait.
class ScriptedWait : public di::WaitHook {
 public:
  ScriptedWait(di::FakeClock* clock, int at, std::function<void()> on_wait)
      : clock_(clock), at_(at), on_wait_(std::move(on_wait)) {}
  void WaitBetweenAttempts() override {
    if (++waits_ == at_) on_wait_();
    clock_->WaitBetweenAttempts();
  }
  int waits() const { return waits_; }

 private:
  di::FakeClock* clock_;
  int at_;
  std::function<void()> on_wait_;
  int waits_ = 0;
};

class TableStartTest : public DispatchFixture {
 public:
  void SetUp() override {
    DispatchFixture::SetUp();
    decl_ = &DeclareSmall();
  }
  std::string Path() const { return folder_ / "start.LGR"; }
  // Holds the disk file alone, as a station does while it creates it.
  std::unique_ptr<os::File> HoldAlone() {
    std::unique_ptr<os::File> held;
    EXPECT_EQ(0, os::FileLayer::Default()->CreateOrOpen(Path(), os::Access::kReadWrite,
                                                        os::Share::kDenyAll, &held));
    return held;
  }
  std::intptr_t Records(di::FileInstance& file) { return Ok(file, di::OpRecords).value; }

  di::FileDeclaration* decl_ = nullptr;
};

// The other station holds the file alone for a while: OPEN and CREATE
// wait and go on once it lets go; held past the bound, they give 5.
TEST_F(TableStartTest, OpenAndCreateWaitForAStationThatHoldsTheFileAlone) {
  struct Case {
    const char* name;
    bool create;     // the statement waited on is a CREATE after 2 at OPEN
    int release_at;  // the wait at which the holder lets go; 0: never
    std::int32_t expected;
  };
  const Case cases[] = {
      {"open", false, 3, 0},
      {"create", true, 3, 0},
      {"open held too long", false, 0, di::ErrAccessDenied},
      {"create held too long", true, 0, di::ErrAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path());
    di::FileInstance& file = Instance(*decl_, "start");
    if (c.create) Fails(file, di::OpOpen, di::ErrFileNotFound, {0x42});
    std::unique_ptr<os::File> held = HoldAlone();
    ScriptedWait wait(&clock_, c.release_at, [&] { held.reset(); });
    di::ScopedClock scope(&clock_, &wait);
    if (c.create) {
      EXPECT_EQ(Do(file, di::OpCreate).error, c.expected);
      if (c.expected == 0) Open(file);
    } else {
      EXPECT_EQ(Do(file, di::OpOpen, {0x42}).error,
                c.expected == 0 ? di::ErrFileNotFound : c.expected);
    }
    EXPECT_GE(wait.waits(), c.release_at == 0 ? 2 : c.release_at);
    if (c.expected == 0 && c.create) Close(file);
  }
}

// Both stations found no table; the other one created it and wrote a
// record, and is still using the file or has closed it. The late CREATE
// keeps that table and its record.
TEST_F(TableStartTest, ALateCreateTakesTheTableAnotherStationMade) {
  for (const bool other_still_open : {true, false}) {
    SCOPED_TRACE(other_still_open ? "other open" : "other closed");
    std::filesystem::remove(Path());
    di::FileInstance& late = Instance(*decl_, "start");
    di::FileInstance& first = Instance(*decl_, "start", &engine2_);
    Fails(late, di::OpOpen, di::ErrFileNotFound, {0x42});
    Fails(first, di::OpOpen, di::ErrFileNotFound, {0x42});
    Create(first);
    Open(first);
    AddSmall(first, "ann", 1);
    if (!other_still_open) Close(first);

    Create(late);
    Open(late);
    EXPECT_EQ(Records(late), 1);
    Ok(late, di::OpSet);
    EXPECT_EQ(ReadNames(late), std::vector<std::string>{"ann"});
    Close(late);
    if (other_still_open) {
      EXPECT_EQ(Records(first), 1);
      Close(first);
    }
  }
}

// Without an OPEN that found nothing just before, CREATE still replaces
// the table with an empty one.
TEST_F(TableStartTest, ACreateOnItsOwnStillReplacesTheTable) {
  di::FileInstance& file = Instance(*decl_, "start");
  Create(file);
  Open(file);
  AddSmall(file, "ann", 1);
  Close(file);
  Create(file);
  Open(file);
  EXPECT_EQ(Records(file), 0);
  Close(file);
}

}  // namespace
}  // namespace lgr::testing

/*
 * Tests that each thread keeps its own instance of a threaded file, so that open state, record
 * buffer and error state on one thread do not leak to another. The remaining tests use an
 * interposer on the dispatch path to count the OPENs and CLOSEs sent for Locations. They check
 * that instances still open are closed when a runtime thread ends normally, when it is unwound by
 * a halt, and when a plain std::thread exits. OpenWith is the shared setup step that opens the
 * file and optionally adds records.
 */
#include "platform/records/thread_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/records/records_fixture_for_test.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"

namespace records {
namespace {

using testing::Field;
using testing::Locations;
using testing::SetField;

// Opens Locations on the calling thread and adds `names` as locations;
// the record pointers of the records added.
std::vector<std::intptr_t> OpenWith(std::initializer_list<const char*> names) {
  std::vector<std::intptr_t> pointers;
  FileOpen(Locations(), 0x42);
  EXPECT_EQ(di::ErrorCode(), 0);
  for (const char* name : names) {
    ClearRecord(Locations());
    SetField(Locations(), "Location", name);
    FileAdd(Locations());
    EXPECT_EQ(di::ErrorCode(), 0);
    // Read right after each ADD, so each pointer names the record just added; an empty list opens
    // the file and returns no pointers.
    pointers.push_back(FileGetPointer(Locations()));
  }
  return pointers;
}

class ThreadFilesTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Each test starts with the Locations file created, so OPEN can succeed on any thread.
    CreateLocations();
  }
};

// Two threads use the same declared LGR file: each has its own instance,
// so opening, reading, failing and closing on one leave the other as it was.
TEST_F(ThreadFilesTest, EachThreadHasItsOwnInstance) {
  // The defaults are the opposite of what the checks expect, so a B that never ran its body fails
  // them.
  struct Seen {
    bool open_before = true;
    int unopened_get = 0;
    std::string read;
    int missing_get = 0;
    bool error_file_is_own = false;
    int close = -1;
  } b;
  std::atomic<bool> b_done{false};
  std::string main_read;
  bool main_open_after = false;
  int main_error_after = -1;
  {
    runtime::testing_support::VirtualRuntime v;
    v.rt->StartMain("Main", [&] {
      const std::vector<std::intptr_t> p = OpenWith({"first", "second"});
      ASSERT_EQ(p.size(), 2u);
      FileGet(Locations(), p[0]);
      ASSERT_EQ(di::ErrorCode(), 0);
      runtime::Start(
          "B",
          [&] {
            // For makes B's instance on first use, so it starts closed even though Main opened the
            // file.
            b.open_before = ThisThreadFiles().For(Locations()).is_open();
            FileGet(Locations(), p[1]);
            b.unopened_get = di::ErrorCode();
            FileOpen(Locations(), 0x42);
            FileGet(Locations(), p[1]);
            b.read = testing::Field(Locations(), "Location");
            // A pointer 1000 past the last record added names no record, which gives
            // ErrRecordNotFound.
            FileGet(Locations(), p[1] + 1000);
            b.missing_get = di::ErrorCode();
            b.error_file_is_own = di::ErrorFile() == &ThisThreadFiles().For(Locations()).block();
            FileClose(Locations());
            b.close = di::ErrorCode();
            b_done = true;
            runtime::Wake(1);
          },
          25000);
      while (!b_done) runtime::Wait("for B");
      // Read after B's failing GET and its CLOSE; it is still 0 because the error state is per
      // thread and Main's last GET succeeded.
      main_error_after = di::ErrorCode();
      main_open_after = ThisThreadFiles().For(Locations()).is_open();
      main_read = Field(Locations(), "Location");
      FileClose(Locations());
    });
    v.rt->WaitUntilAllEnded();
  }
  EXPECT_FALSE(b.open_before);  // opened on Main, not on B
  EXPECT_EQ(b.unopened_get, di::ErrFileNotOpen);
  EXPECT_EQ(b.read, "second");
  EXPECT_EQ(b.missing_get, di::ErrRecordNotFound);
  EXPECT_TRUE(b.error_file_is_own);
  EXPECT_EQ(b.close, 0);
  EXPECT_EQ(main_error_after, 0);  // B's errors stayed on B
  EXPECT_TRUE(main_open_after);    // B's CLOSE left Main's open
  EXPECT_EQ(main_read, "first");   // and B's read left Main's buffer alone
}

TEST_F(ThreadFilesTest, AnEndingThreadClosesItsOpenInstances) {
  ScopedInterposer interposer;
  {
    runtime::testing_support::VirtualRuntime v;
    v.rt->StartMain("Main", [&] {
      OpenWith({});
      runtime::Start(
          "B", [] { OpenWith({}); }, 25000);
    });
    v.rt->WaitUntilAllEnded();
  }
  // Main and B each open their own instance once and neither closes it, so both CLOSEs come from
  // the thread-end cleanup.
  EXPECT_EQ(interposer->Count(di::OpOpen, &Locations()), 2);
  EXPECT_EQ(interposer->Count(di::OpClose, &Locations()), 2);
}

TEST_F(ThreadFilesTest, AThreadUnwoundByAHaltClosesItsOpenInstances) {
  ScopedInterposer interposer;
  int exit_code = 0;
  {
    runtime::testing_support::VirtualRuntime v;
    v.rt->StartMain("Main", [&] {
      OpenWith({});
      runtime::Start(
          "B",
          [] {
            OpenWith({});
            runtime::Halt();
          },
          25000);
      // Main never ends by itself; the halt from B ends the run, and the test still expects one
      // CLOSE per thread's instance.
      for (;;) runtime::Wait("for the halt");
    });
    v.rt->WaitUntilAllEnded();
    exit_code = v.rt->exit_code();
  }
  EXPECT_EQ(exit_code, runtime::kHaltExitCode);
  EXPECT_EQ(interposer->Count(di::OpClose, &Locations()), 2);
}

// A thread the runtime did not start keeps its instances until it exits.
TEST_F(ThreadFilesTest, APlainThreadClosesItsInstancesAtExit) {
  ScopedInterposer interposer;
  // The runtime did not start this thread, so its instance lives in a thread_local and is closed
  // when the thread exits, before join returns.
  std::thread([] { OpenWith({}); }).join();
  EXPECT_EQ(interposer->Count(di::OpClose, &Locations()), 1);
}

}  // namespace
}  // namespace records

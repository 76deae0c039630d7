#include "platform/records/thread_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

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

// Opens Locations on the calling thread and adds `names` as locations.
void OpenWith(std::initializer_list<const char*> names) {
  FileOpen(Locations(), 0x42);
  for (const char* name : names) {
    ClearRecord(Locations());
    SetField(Locations(), "Location", name);
    FileAdd(Locations());
  }
}

class ThreadFilesTest : public testing::RecordsTest {};

TEST_F(ThreadFilesTest, EachThreadHasItsOwnInstance) {
  runtime::testing_support::VirtualRuntime v;
  std::atomic<bool> b_done{false};
  bool b_saw_open = true;
  std::string b_read, main_read;
  bool main_open_after = false;
  int b_close_error = -1;
  v.rt->StartMain("Main", [&] {
    OpenWith({"first", "second"});
    FileGet(Locations(), 1);
    runtime::Start(
        "B",
        [&] {
          b_saw_open = ThisThreadFiles().For(Locations()).is_open();
          FileOpen(Locations(), 0x42);
          FileGet(Locations(), 2);
          b_read = Field(Locations(), "Location");
          FileClose(Locations());
          b_close_error = di::ErrorCode();
          b_done = true;
          runtime::Wake(1);
        },
        25000);
    while (!b_done) runtime::Wait("for B");
    main_open_after = ThisThreadFiles().For(Locations()).is_open();
    main_read = Field(Locations(), "Location");
    FileClose(Locations());
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_FALSE(b_saw_open);  // opened on Main, not on B
  EXPECT_EQ(b_read, "second");
  EXPECT_EQ(b_close_error, 0);
  EXPECT_TRUE(main_open_after);   // B's CLOSE left Main's open
  EXPECT_EQ(main_read, "first");  // and B's read left Main's buffer alone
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
  std::thread([] { OpenWith({}); }).join();
  EXPECT_EQ(interposer->Count(di::OpClose, &Locations()), 1);
}

}  // namespace
}  // namespace records

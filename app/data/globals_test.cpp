// The per-thread globals: a started thread begins with its own, zeroed.

#include "app/data/globals.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"

namespace sitlog {
namespace {

TEST(GlobalsTest, AStartedThreadBeginsWithItsOwnZeroedGlobals) {
  runtime::testing_support::VirtualRuntime v;
  std::atomic<bool> done{false};
  // seen starts at -1 and "unset", so zeros read on Other's thread show that its globals were
  // freshly zeroed and not left untouched.
  ThreadGlobals seen;
  seen.CallRequest = -1;
  seen.SavedCategory = "unset";
  std::int32_t main_request_after = 0;
  std::string main_category_after;
  v.rt->StartMain("Main", [&] {
    CallRequest() = kRequestChange;
    CallResponse() = kResponseCompleted;
    SavedCategory() = "News";
    // Main sets counter i to i + 1, so every counter is nonzero. Zeros seen in Other therefore
    // prove it has its own array.
    for (std::size_t i = 0; i < kGlobalFileCount; ++i) {
      UseCount(static_cast<FileId>(i)) = static_cast<std::int32_t>(i) + 1;
    }
    runtime::Start(
        "Other",
        [&] {
          // Copies Other's globals before it changes any of them, capturing its start values.
          seen = ThisThreadGlobals();
          CallRequest() = kRequestDelete;  // its own, not Main's
          SavedCategory() = "Tools";
          done = true;
          runtime::Wake(1);
        },
        25000);
    while (!done) runtime::Wait("for Other");
    // Read after Other wrote kRequestDelete and "Tools" to its own globals, so Main still having
    // kRequestChange and "News" shows no sharing.
    main_request_after = CallRequest();
    main_category_after = SavedCategory().str();
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(seen.CallRequest, 0);
  EXPECT_EQ(seen.CallResponse, 0);
  // A blank Text<30> reads as 30 spaces through view().
  EXPECT_EQ(seen.SavedCategory.view(), std::string(30, ' '));
  for (std::int32_t count : seen.use_counts) EXPECT_EQ(count, 0);
  EXPECT_EQ(main_request_after, kRequestChange);
  EXPECT_EQ(main_category_after, "News");
}

TEST(GlobalsTest, ResetGivesTheStartValues) {
  Globals().ProgramVersion = "1.4";
  Globals().WorkFileName = "bookmark.htm";
  Globals().ExportSiteInfo = 1;
  Globals().TextPos = 9;
  CallRequest() = 3;
  CallResponse() = 1;
  SavedCategory() = "News";
  ResetGlobals();
  // The reset version is four blanks, not empty, because view() keeps the Text's full width.
  EXPECT_EQ(Globals().ProgramVersion.view(), "    ");
  EXPECT_EQ(Globals().WorkFileName, "");
  EXPECT_EQ(Globals().ExportSiteInfo, 0);
  EXPECT_EQ(Globals().TextPos, 0);
  EXPECT_EQ(Globals().ExportType.view(), std::string(15, ' '));
  EXPECT_EQ(CallRequest(), 0);
  EXPECT_EQ(CallResponse(), 0);
  // str() drops trailing blanks, so a blank category compares equal to an empty string.
  EXPECT_EQ(SavedCategory().str(), "");
}

}  // namespace
}  // namespace sitlog

// The import's input as the user sees it while SITLOG runs: read-only
// while the import reads it, let go once the import ends, so that a
// program file imported by mistake still runs, then and after.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/import/import_run_for_test.h"
#include "app/standard/progress_process.h"
#include "os/open_descriptors_for_test.h"

namespace sitlog {
namespace {

using testing::ImportRun;

TEST(ImportInputTest, AnImportedProgramFileIsReadOnlyWhileReadAndRunsThenAndAfter) {
  ImportRun run;
  const std::string program = run.env / "tool";
  ASSERT_TRUE(os::CopyAProgram(program));
  // A hundred bytes a timer event: the import is still reading after one.
  run.Start(program, "HTML Document", "Make Best Guess", "", 100);
  ASSERT_EQ(run.d().Settle(), "");
  ASSERT_EQ(run.d().Advance(1), "");
  ASSERT_TRUE(run.d().Window("ProgressWindow").exists());
  EXPECT_EQ(os::AccessOfDescriptorsOn(program), std::vector<int>{O_RDONLY});
  EXPECT_EQ(os::RunProgram(program), 0);
  run.d().Window("ProgressWindow").Click(kProgressCancel);
  ASSERT_EQ(run.d().Settle(), "");
  EXPECT_EQ(run.response, 2);
  EXPECT_TRUE(os::AccessOfDescriptorsOn(program).empty());
  EXPECT_EQ(os::RunProgram(program), 0);
}

}  // namespace
}  // namespace sitlog

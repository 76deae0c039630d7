// The import's input as the user sees it while SITLOG runs: let go once
// the import ends, so that a program file imported by mistake still runs
// (that a read open is read-only while it lasts: os/read_open_test.cpp).

#include <gtest/gtest.h>

#include <string>

#include "app/import/import_run_for_test.h"
#include "os/open_descriptors_for_test.h"

namespace sitlog {
namespace {

using testing::ImportRun;

TEST(ImportInputTest, AnImportedProgramFileIsLetGoAndStillRuns) {
  ImportRun run;
  const std::string program = run.env / "tool";
  ASSERT_TRUE(os::CopyAProgram(program));
  run.Start(program);
  run.RunToEnd();
  EXPECT_NE(run.response, -1);
  EXPECT_TRUE(os::AccessOfDescriptorsOn(program).empty());
  EXPECT_EQ(os::RunProgram(program), 0);
}

}  // namespace
}  // namespace sitlog

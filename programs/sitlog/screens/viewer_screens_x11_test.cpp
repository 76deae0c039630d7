// The Read Me viewer, started in an empty folder, so that it shows the
// program's own readme from the texts folder beside the program.

#include <gtest/gtest.h>

#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(TextViewerScreenshotX11, ReadMeWithAFoundLineAndTheFindWindow) {
  testing::TestEnvironment env;
  ExpectPicture(TakeScreenshot("readme-viewer"), QSize(681, 395), "readme-viewer");
}

}  // namespace
}  // namespace sitlog::screens

// The screenshot program on a real X server: each route writes
// build/screenshots/<route>.png, which must show something and have the
// expected size. Suites of other areas may live in
// screens/<area>_screens_x11_test.cpp.

#include <gtest/gtest.h>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(FrameScreenshotX11, TheFrameOverTheSampleData) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  ExpectPicture(TakeScreenshot("frame"), QSize(679, 370), "frame");
}

TEST(ExportMainScreenshotX11, SelectedCategoryAndHistory) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  ExpectPicture(TakeScreenshot("export"), QSize(466, 326), "export");
}

TEST(SplashAboutScreenshotX11, SplashAndAboutInAnEmptyFolder) {
  testing::TestEnvironment env;
  ExpectPicture(TakeScreenshot("splash"), QSize(679, 370), "splash");
  ExpectPicture(TakeScreenshot("about"), QSize(424, 154), "about");
}

TEST(ImportSITLOGScreenshotX11, MergeWindowWithATypedPath) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  ExpectPicture(TakeScreenshot("merge"), QSize(555, 143), "merge");
}

}  // namespace
}  // namespace sitlog::screens

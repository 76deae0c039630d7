// The Import window's screenshot: "Selected Category" chosen, the
// category prompt and list shown, the list of earlier imports filled.

#include <gtest/gtest.h>

#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(ImportMainScreenshotX11, SelectedCategoryWithTheHistoryFilled) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  settings::Write(settings::kImport, settings::kCategory, "News");
  // With the location browse open behind it the window is 2 pixels lower.
  ExpectPicture(TakeScreenshot("import"), QSize(652, 318), "import");
}

}  // namespace
}  // namespace sitlog::screens

// The report preview on a real X server: "Print by Location" over the
// sample data grown to six pages.

#include <gtest/gtest.h>

#include <string>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

// Copies the sample database, adds one location with a non-ASCII title, then appends numbered News
// pages until there are 80 locations; if the sample plus that one already reach 80, no pages are
// added.
testing::SampleData SixPages() {
  testing::SampleData d = testing::SampleDatabase();
  d.locations.push_back(
      {"https://www.zurich.ch/", "Z\xC3\xBCrich city guide", "Software", 10, "https:", ""});
  for (int i = 1; d.locations.size() < 80; ++i) {
    d.locations.push_back({"https://www.example.net/page/" + std::to_string(i),
                           "Example page " + std::to_string(i), "News", i % 11, "https:", ""});
  }
  return d;
}

TEST(ReportPreviewScreenshotX11, PreviewWindows) {
  const char* const routes[] = {"preview-grid", "preview-zoom", "preview-zoom-menu", "preview-jump",
                                "preview-display"};
  // Each route gets a fresh environment seeded anew, so none sees files left by the one before;
  // only that a picture was written and has more than 8 sampled colours is checked, not its size.
  for (const char* route : routes) {
    SCOPED_TRACE(route);
    testing::TestEnvironment env;
    testing::Seed(SixPages());
    const QImage picture = TakeScreenshot(route);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(DistinctColours(picture), 8) << route << ": blank";
  }
}

}  // namespace
}  // namespace sitlog::screens

// The category browse and the locations of one category on a real X
// server, over the sample data.

#include <gtest/gtest.h>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(BrowseCategoriesScreenshotX11, TheCategoriesAndTheLocationsOfNews) {
  for (const char* route : {"browse-categories", "locations-of-category"}) {
    SCOPED_TRACE(route);
    testing::TestEnvironment env;
    testing::Seed(testing::SampleDatabase());
    const QSize size =
        std::string(route) == "browse-categories" ? QSize(546, 265) : QSize(515, 298);
    ExpectPicture(TakeScreenshot(route), size, route);
  }
}

}  // namespace
}  // namespace sitlog::screens

// The location form on a real X server.

#include <gtest/gtest.h>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

// The browse with the sample data and "Changing Location" over it, on
// its General tab.
TEST(UpdateSitlogScreenshotX11, TheFormOverTheBrowse) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const QImage picture = TakeScreenshot("location-form");
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(DistinctColours(picture), 8);
}

}  // namespace
}  // namespace sitlog::screens

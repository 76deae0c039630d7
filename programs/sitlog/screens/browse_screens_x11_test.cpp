// The location browse and the category picker on a real X server.

#include <gtest/gtest.h>

#include <string>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(BrowseSitlogScreenshotX11, TheBrowseAndThePickerOverTheSampleData) {
  for (const char* route : {"browse-locations", "select-category"}) {
    SCOPED_TRACE(route);
    testing::TestEnvironment env;
    testing::Seed(testing::SampleDatabase());
    // The browse window alone; the picker over it in the frame.
    const QSize size = std::string(route) == "browse-locations" ? QSize(641, 274) : QSize(679, 370);
    ExpectPicture(TakeScreenshot(route), size, route);
  }
}

}  // namespace
}  // namespace sitlog::screens

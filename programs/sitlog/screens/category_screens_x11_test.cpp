// The category browse, the locations of one category and the two category
// forms on a real X server, over the sample data.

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

TEST(UpdateCategoriesScreenshotX11, TheFormOnItsHtmlTabAndTheHtmlForm) {
  for (const char* route : {"category-form", "category-html-form"}) {
    SCOPED_TRACE(route);
    testing::TestEnvironment env;
    testing::Seed(testing::SampleDatabase());
    testing::SeedSnippets(
        {{"News", "Before Category", "<hr>"},
         {"News", "After Category", "<p><a href=\"#top\">Back to the top</a></p>"}});
    const QSize size = std::string(route) == "category-form" ? QSize(335, 282) : QSize(529, 239);
    ExpectPicture(TakeScreenshot(route), size, route);
  }
}

}  // namespace
}  // namespace sitlog::screens

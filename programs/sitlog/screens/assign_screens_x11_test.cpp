// The category assignment of an import that asks for each location, over
// a generated bookmark file and the sample categories: the first dialog,
// and the category form that "&Insert" opens over it.

#include <gtest/gtest.h>

#include <fstream>

#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

TEST(AskCategoryScreenshotX11, FirstQuestionAndInsert) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::string path = env / "bookmarks.html";
  std::ofstream(path, std::ios::binary) << testing::MakeBookmarkFile(2, 7, 12).text;
  settings::Write(settings::kImport, settings::kName, path);
  settings::Write(settings::kImport, settings::kType, "HTML Document");
  ExpectPicture(TakeScreenshot("ask-category"), QSize(543, 314), "ask-category");
  ExpectPicture(TakeScreenshot("category-form-import"), QSize(327, 254), "category-form-import");
}

}  // namespace
}  // namespace sitlog::screens

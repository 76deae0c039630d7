// Generated browser exports in the three layouts, each also with the other
// line end, imported through ImportFile into real LGR files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/export/export_file.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "app/import/import_file.h"
#include "app/import/import_run_for_test.h"
#include "os/chartable.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

using testing::BookmarkFile;
using testing::BookmarkLineEnd;
using testing::ImportRun;

// One run's input: the layout number and line end handed to MakeBookmarkFile.
struct Corpus {
  int layout;
  BookmarkLineEnd line_end;
};

class ImportCorpus : public ::testing::TestWithParam<Corpus> {};

TEST_P(ImportCorpus, EveryItemStoredOnceUnderItsFolder) {
  const BookmarkFile file =
      testing::MakeBookmarkFile(GetParam().layout, 7, 300, GetParam().line_end);
  ImportRun run;
  const std::string path = run.env / "bookmarks.html";
  testing::WriteInput(path, file.text);
  // The location over 255 bytes is passed over, and the end of each run
  // says so.
  ASSERT_EQ(file.too_long, 1);
  // TooLongLocationsText(1) is the singular message. Both the first and the second import must
  // tell it exactly once, since the long location is passed over again.
  const std::vector<std::string> told = {TooLongLocationsText(1)};
  run.AnswerEveryRun("passed over", windows::button::Ok);

  run.Start(path);
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(run.MessageTexts(), told);
  const std::vector<testing::BookmarkItem> stored = run.Stored();
  // Compared with the fixture's expected rows, which leave out the duplicates and the too-long
  // location.
  EXPECT_EQ(testing::Rows(stored), testing::Rows(file.stored));
  // The two duplicates and the long one.
  EXPECT_EQ(file.items - static_cast<int>(file.stored.size()), 3);

  const std::vector<std::string> categories = run.Categories();
  for (const std::string& c : categories) EXPECT_FALSE(c.empty());
  for (const testing::BookmarkItem& item : file.stored) {
    bool found = false;
    for (const std::string& c : categories)
      found |= os::CompareBlankPaddedNoCase(c, item.category) == 0;
    EXPECT_TRUE(found) << item.category;
  }

  // Again: everything is stored already.
  run.Start(path);
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  EXPECT_EQ(run.MessageTexts(), told);
  EXPECT_EQ(run.Stored().size(), stored.size());
  EXPECT_EQ(run.Categories(), categories);
}

// Six runs: each layout with BookmarkLineEnd::kLayout and with one other line end.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportCorpus,
    ::testing::Values(Corpus{1, BookmarkLineEnd::kLayout}, Corpus{1, BookmarkLineEnd::kLf},
                      Corpus{2, BookmarkLineEnd::kLayout}, Corpus{2, BookmarkLineEnd::kCrLf},
                      Corpus{3, BookmarkLineEnd::kLayout}, Corpus{3, BookmarkLineEnd::kLf}));

// Imports a small layout-1 file, then exports all categories as an HTML table. The title holding
// an ampersand must come out escaped exactly once, as the import stored it decoded.
TEST(ImportCorpusExport, ATitlesAmpersandIsWrittenOnceEscaped) {
  const BookmarkFile file = testing::MakeBookmarkFile(1, 3, 20);
  ImportRun run;
  const std::string path = run.env / "bookmarks.html";
  testing::WriteInput(path, file.text);
  run.d().AnswerMessage("passed over", windows::button::Ok);
  run.Start(path);
  run.RunToEnd();
  ASSERT_EQ(run.response, 1);

  // StartMain sets the export globals and then runs ExportFile as a procedure; CallProcedure's
  // result becomes the run's response.
  run.StartMain([&run] {
    Globals().ExportName = "SITLEXP.HTM";
    Globals().ExportType = "HTML - Table";
    Globals().ExportCategories = "All";
    run.response = CallProcedure(0, ExportFile);
  });
  run.RunToEnd();
  EXPECT_EQ(run.response, 1);
  std::ifstream in(run.env / "SITLEXP.HTM", std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find(">Tom &amp; Jerry</a>"), std::string::npos);
  EXPECT_EQ(page.find("&amp;amp;"), std::string::npos);
}

}  // namespace
}  // namespace sitlog

// Page 1 of three reports as display lists, against golden files, from a
// two-record fixture.

#include "app/reports/report_layouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/reports/report_table.h"
#include "platform/report/print_target.h"
#include "platform/report/report.h"

namespace sitlog {
namespace {

// The golden file is read from under SITELOFT_SOURCE_DIR, or from the current directory when that
// variable is unset; a file that cannot be opened reads as empty text, so the comparison fails.
std::string Golden(const std::string& name) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/app/reports/golden/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Page 1 of `layout` printing `rows`.
report::Page FirstPage(const report::ReportLayout& layout,
                       const std::vector<report::Values>& rows) {
  // A recording printer takes the job for this one report, and the target is set back to null
  // afterward; the function returns page 1 of the first recorded job.
  auto printer = std::make_shared<report::RecordingPrintTarget>();
  report::SetPrintTarget(printer);
  report::Report r(layout);
  // Both Open and Close must return empty problem text, or the expectation fails.
  EXPECT_EQ(r.Open(report::Report::Mode::kPrintStraight), "");
  for (const report::Values& v : rows) r.Print(v);
  EXPECT_EQ(r.Close(), "");
  report::SetPrintTarget(nullptr);
  return printer->jobs().at(0).pages.at(0);
}

const std::vector<report::Values>& Locations() {
  // The rows are built once, on first use, and returned by reference. The second row has a
  // 140-byte location, an empty description and rating 0.
  static const auto* rows = new std::vector<report::Values>{
      {{"URL:Location", "https://www.zurich.ch/"},
       {"URL:Description", "Z\xC3\xBCrich city guide"},
       {"URL:Category", "Travel"},
       {"URL:Rating", "10"},
       {"URL:Keyword", "https:"}},
      {{"URL:Location", "https://example.org/" + std::string(120, 'a')},
       {"URL:Description", ""},
       {"URL:Category", "Software"},
       {"URL:Rating", "0"},
       {"URL:Keyword", "https:"}},
  };
  return *rows;
}

// Returns the first item whose text matches exactly, or null when no item matches.
const report::DisplayItem* Find(const report::Page& page, const std::string& text) {
  for (const report::DisplayItem& i : page.items) {
    if (i.text == text) return &i;
  }
  return nullptr;
}

// For each report, page 1 must match its golden file byte for byte. The footer's "Page 1" must sit
// at 6250, 9030, which is the band origin 1000, 9000 plus the item offset 5250, 30.
TEST(ReportLayoutsTest, FirstPagesMatchTheirGoldenFiles) {
  struct Case {
    ProcedureId id;
    const char* golden;
    std::vector<report::Values> rows;
  };
  const Case cases[] = {
      {ProcedureId::kPrintByLocation, "by_location.txt", Locations()},
      {ProcedureId::kPrintByDescription, "by_description.txt", Locations()},
      {ProcedureId::kPrintCategories,
       "categories.txt",
       {{{"CAT:Category", "_Before All"}, {"CAT:Description", "Opens every exported page."}},
        {{"CAT:Category", ""},
         {"CAT:Description",
          "A category without a name, whose description runs on for "
          "longer than one line of its box holds, and on, and on."}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const report::Page page = FirstPage(ReportOf(c.id).layout, c.rows);
    EXPECT_EQ(report::WritePage(page), Golden(c.golden));
    const report::DisplayItem* footer = Find(page, "Page 1");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->box.x, 6250);
    EXPECT_EQ(footer->box.y, 9030);
  }
  const report::Page by_location =
      FirstPage(ReportOf(ProcedureId::kPrintByLocation).layout, Locations());
  const report::DisplayItem* caption = Find(by_location, "Location");
  ASSERT_TRUE(caption);
  // The caption's place is the header band origin 1000, 1000 plus its own offset 50, 310.
  EXPECT_EQ(caption->box.x, 1050);
  EXPECT_EQ(caption->box.y, 1310);
  // The first record starts at the detail area's 1720. Its location is at 1720 + 52 = 1772, its
  // description at 1720 + 219 = 1939, and its rating at 1720 + 42 = 1762.
  EXPECT_EQ(Find(by_location, "https://www.zurich.ch/")->box.y, 1772);
  EXPECT_EQ(Find(by_location, "Z\xC3\xBCrich city guide")->box.y, 1939);
  EXPECT_EQ(Find(by_location, "10")->box.y, 1762);
  // The location is cut at 100 bytes by its picture; the box clips the rest.
  EXPECT_EQ(Find(by_location, "https://example.org/" + std::string(80, 'a'))->box.width, 4396);
  // The first record's underline lies at 1720 + 458 = 2178, and the second record's at 2230 + 458,
  // so exactly one line should be found at 2178.
  int lines_at_2178 = 0;
  for (const report::DisplayItem& i : by_location.items) {
    lines_at_2178 += i.kind == report::DisplayItem::Kind::kLine && i.box.y == 2178;
  }
  EXPECT_EQ(lines_at_2178, 1);
}

}  // namespace
}  // namespace sitlog

/*
 * Gives the browse-list tests their seed data, the orders they expect, and a fixture that opens
 * one browse and counts its reads. Locations and CategoryList are what SeedAll writes.
 * DescriptionOrder works out the order the description key should list them in. Column and
 * SelectedCell read back what the headless window shows. BrowseListTest shares probe_ and stub_
 * with the browse it starts, and its interposer counts driver operations per file. A test calls
 * SeedAll before Open so the first page has records, and resets the interposer before the step it
 * measures.
 */
#pragma once
// The browse-list engine's tests over real LGR files: about 25 sample
// locations and five categories, the order K_Description lists them in,
// and a fixture that opens one test browse with read counts on SITLOG.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/browse/browse_fixture_for_test.h"
#include "app/browse/thumb_steps.h"
#include "app/data/test_environment_for_test.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "os/chartable.h"
#include "platform/records/dispatch.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog::browse_list_test {

using testing::BrowseProbe;
using testing::StubUpdate;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace key = windows::key;
namespace f = browse_sitlog_field;

// Tab indices passed to SelectTab on the sheet. Open selects no tab for kTabDescription, so the
// browse must already open on that tab.
inline constexpr int kTabDescription = 1;
inline constexpr int kTabCategory = 3;
inline constexpr int kTabRating = 4;
inline constexpr int kTabKeyword = 5;

// About 25 locations: blank descriptions, one beginning with "É", the
// category "News" written three ways, ratings 0 to 9.
inline std::vector<testing::SampleLocation> Locations() {
  // Indexed in step with categories, ratings and keywords, 25 entries each. Index 0, Alpha,
  // becomes site100, and the two blanks are at 21 and 22. Index 20 sorts last in description
  // order, which is why the delete case in Paging seeds it again.
  const char* descriptions[] = {"Alpha",
                                "Bravo",
                                "Charlie",
                                "Delta",
                                "Echo",
                                "Foxtrot",
                                "Golf",
                                "Hotel",
                                "India",
                                "Juliet",
                                "Kilo",
                                "Lima",
                                "Mike",
                                "Nancy",
                                "Oscar",
                                "Papa",
                                "Quebec",
                                "Romeo",
                                "Sierra",
                                "Tango",
                                "\xC3\x89"
                                "cho",
                                "",
                                "",
                                "Uniform",
                                "Victor"};
  // Entries 1 to 3 give Bravo, Charlie and Delta the three spellings of News, and entry 17 gives
  // Romeo the category that sorts first.
  const char* categories[] = {"Tools", "News",  "news",  "NEWS",        "Tools", "Arts", "Arts",
                              "Tools", "Arts",  "Tools", "Arts",        "Tools", "Arts", "Tools",
                              "Arts",  "Tools", "Arts",  "_Before All", "Tools", "Arts", "Tools",
                              "Arts",  "Tools", "Arts",  "Tools"};
  const int ratings[] = {5, 7, 3, 9, 1, 0, 2, 4, 6, 8, 7, 3, 5, 7, 2, 9, 1, 6, 4, 8, 5, 3, 6, 0, 2};
  // Keywords cycle with i % 4, so each keyword order has several equal keys.
  const char* keywords[] = {"http:", "mailto:", "ftp:", "?"};
  std::vector<testing::SampleLocation> out;
  for (int i = 0; i < 25; ++i) {
    testing::SampleLocation l;
    // Location i becomes "site" plus 100 + i: Alpha is site100, the text the two-browse test
    // filters its dumps by.
    l.location = "http://site" + std::to_string(100 + i) + ".example/";
    l.description = descriptions[i];
    l.category = categories[i];
    l.rating = ratings[i];
    l.keyword = keywords[i % 4];
    l.site_info = "info " + std::to_string(i);
    out.push_back(l);
  }
  return out;
}

// Zeta is the last category and has no seeded location, so a list held to it or past it is empty.
inline std::vector<testing::SampleCategory> CategoryList() {
  return {{"_Before All", "page start"},
          {"Arts", "arts"},
          {"News", "news"},
          {"Tools", "tools"},
          {"Zeta", "last"}};
}

// The descriptions in description order, as K_Description lists them
// (blank ones have no entry).
inline std::vector<std::string> DescriptionOrder() {
  std::vector<std::string> out;
  for (const auto& l : Locations()) {
    if (!l.description.empty()) out.push_back(l.description);
  }
  // Both sides are folded to lower case before the blank-padded compare, so the expected order
  // ignores case the way the key is expected to.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return os::CompareBlankPadded(os::Lower(a), os::Lower(b)) < 0;
  });
  return out;
}

inline std::vector<std::string> Column(const DriverWindow& w, std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& row : w.Cells(f::kList)) out.push_back(row.at(column));
  return out;
}

// The selected row's cell of `column`, "<none>" when no row is selected.
inline std::string SelectedCell(const DriverWindow& w, std::size_t column = 0) {
  const int n = w.Control(f::kList).selected;
  const auto cells = w.Cells(f::kList);
  if (n < 1 || n > static_cast<int>(cells.size())) return "<none>";
  return cells[static_cast<std::size_t>(n - 1)].at(column);
}

class BrowseListTest : public ::testing::Test {
 protected:
  void SeedAll() {
    testing::SeedCategories(CategoryList());
    testing::SeedLocations(Locations());
  }
  // Starts one test browse on the tab given and settles.
  DriverWindow Open(HeadlessDriver& d, int tab = kTabDescription) {
    d.StartMain("Main", [this] { testing::TestBrowse("Browse", probe_, stub_.Procedure()); });
    EXPECT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("Browse");
    if (tab != kTabDescription) {
      w.SelectTab(f::kSheet, tab);
      EXPECT_EQ(d.Settle(), "");
    }
    return w;
  }
  int Nexts() { return interposer_->Count(di::OpNext, sitlog()); }
  int Previouses() { return interposer_->Count(di::OpPrevious, sitlog()); }
  // The interposer counts by FileDecl address, so SITLOG() is converted to that base before
  // becoming the untyped key Nexts and Previouses pass.
  static const void* sitlog() { return static_cast<const records::FileDecl*>(&SITLOG()); }

  testing::TestEnvironment env_;
  records::ScopedInterposer interposer_;
  BrowseProbe probe_;
  StubUpdate stub_;
};

}  // namespace sitlog::browse_list_test

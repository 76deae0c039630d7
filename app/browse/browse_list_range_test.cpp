// A browse list held to one category: what it lists, how it reloads, and
// where its end leaves the category.

#include <gtest/gtest.h>

#include "app/browse/browse_list_fixture_for_test.h"

namespace sitlog::browse_list_test {
namespace {

// ---------------------------------------------------------------------------
// The category range

class BrowseRangeTest : public BrowseListTest {
 protected:
  DriverWindow OpenOn(HeadlessDriver& d, std::string category, std::function<void()> choose = {}) {
    testing::TestBrowseOptions options;
    options.update = stub_.Procedure();
    options.before = [category] { CAT().Category = category; };
    options.choose_category = std::move(choose);
    d.StartMain("Main", [this, options] { testing::TestBrowse("Browse", probe_, options); });
    EXPECT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("Browse");
    w.SelectTab(f::kSheet, kTabCategory);
    EXPECT_EQ(d.Settle(), "");
    return w;
  }
};

TEST_F(BrowseRangeTest, ACategoryListsEveryCapitalisationInDescriptionOrder) {
  SeedAll();
  HeadlessDriver d;
  DriverWindow w = OpenOn(d, "News");
  EXPECT_EQ(Column(w), (std::vector<std::string>{"Bravo", "Charlie", "Delta"}));
  EXPECT_EQ(Column(w, 2), (std::vector<std::string>{"News", "news", "NEWS"}));
  EXPECT_EQ(probe_.range_value, "News");

  // Insert primes the range field.
  stub_.cancel = true;
  w.Click(f::kInsert);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(stub_.calls.size(), 1u);
  EXPECT_EQ(stub_.calls[0].category, "News");
}

TEST_F(BrowseRangeTest, ANewCategoryReloadsFromTheRangesBeginning) {
  SeedAll();
  HeadlessDriver d;
  DriverWindow w = OpenOn(d, "News", [] { CAT().Category = "Arts"; });
  w.ClickRow(f::kList, 3);
  ASSERT_EQ(d.Settle(), "");
  w.Click(f::kSelectCategory);
  ASSERT_EQ(d.Settle(), "");
  // Arts in K_Category order: the blank description first.
  EXPECT_EQ(Column(w), (std::vector<std::string>{"", "Foxtrot", "Golf"}));
  EXPECT_EQ(w.Control(f::kList).selected, 1);
  EXPECT_EQ(probe_.range_value, "Arts");
}

// Reading past the range's end puts the range value back in CAT:Category,
// so a form that read another category does not switch the list.
TEST_F(BrowseRangeTest, ReachingTheRangesEndSetsTheCategoryBack) {
  SeedAll();
  HeadlessDriver d;
  DriverWindow w = OpenOn(d, "News");
  w.ClickRow(f::kList, 3);  // Delta, the range's last
  ASSERT_EQ(d.Settle(), "");
  stub_.edit = [] { CAT().Category = "Tools"; };  // as a form's category lookup would
  w.Click(f::kChange);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(probe_.category, "News");
  EXPECT_EQ(Column(w), (std::vector<std::string>{"Bravo", "Charlie", "Delta"}));
  EXPECT_EQ(SelectedCell(w), "Delta");
}

// A refresh reads the category's records, never the file up to them or
// past them, wherever the category sorts.
TEST_F(BrowseRangeTest, ARefreshReadsOnlyAroundTheRange) {
  SeedAll();
  std::vector<testing::SampleLocation> more;
  for (const char* category : {"Aaa", "Zzz"}) {
    for (int i = 0; i < 3; ++i) {
      testing::SampleLocation l;
      l.location = std::string("http://") + category + std::to_string(i) + ".example/";
      l.description = std::string("d") + std::to_string(i);
      l.category = category;
      more.push_back(l);
    }
  }
  testing::SeedLocations(more);
  for (const char* category : {"Aaa", "News", "Zzz"}) {
    SCOPED_TRACE(category);
    HeadlessDriver d;
    probe_ = {};
    DriverWindow w = OpenOn(d, category);
    ASSERT_EQ(Column(w).size(), 3u);
    interposer_->Reset();
    w.Resize(340, 120);  // Sized: a forced refresh of the page as shown
    ASSERT_EQ(d.Settle(), "");
    EXPECT_LE(Nexts() + Previouses(), 3 + 4);
    EXPECT_EQ(Column(w).size(), 3u);
    // A read past the range's last location stops at the next one.
    interposer_->Reset();
    w.Key(f::kList, key::PgDn);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(Nexts(), 2);  // the edge row again, then the first one outside
    EXPECT_EQ(w.Control(f::kList).selected, 3);
  }
}

TEST_F(BrowseRangeTest, TwoListsInOneWindowRefreshTogether) {
  SeedAll();
  BrowseProbe categories, locations;
  HeadlessDriver d;
  d.StartMain("Main", [&] { testing::TestTwoLists(categories, locations); });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow w = d.Window("Two Lists");
  std::vector<std::string> first;
  for (const auto& row : w.Cells(2)) first.push_back(row.at(0));
  EXPECT_EQ(first, std::vector<std::string>{"Romeo"});  // "_Before All"

  w.ClickRow(1, 2);  // Arts
  ASSERT_EQ(d.Settle(), "");
  std::vector<std::string> arts;
  for (const auto& row : w.Cells(2)) arts.push_back(row.at(0));
  EXPECT_EQ(arts, (std::vector<std::string>{"", "Foxtrot", "Golf"}));
  EXPECT_EQ(w.Control(1).thumb, categories.thumb);
  EXPECT_EQ(w.Control(2).thumb, locations.thumb);
  EXPECT_EQ(w.Control(2).thumb, 0);  // the first of its range
  w.Key(1, key::PgDn);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_GT(w.Control(1).thumb, 0);
  EXPECT_EQ(w.Control(1).thumb, categories.thumb);
}

}  // namespace
}  // namespace sitlog::browse_list_test

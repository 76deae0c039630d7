// The category browse and the locations of one category with the real
// procedure table, started from the frame as the program starts them, over
// real LGR files. The two forms behind them are stubs that record what
// they were handed and write as told.

#include "app/browse/browse_categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/browse/browse_fixture_for_test.h"
#include "app/browse/list_settings.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/built_procedures.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/records/thread_files.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace key = windows::key;
namespace f = browse_categories_field;
namespace u = browse_url_by_category_field;

constexpr const char* kBrowseCaption = "Browse Categories";
constexpr const char* kLocationsCaption = "Browse Location by Category";

// What the stub category form was handed, and where it ran.
struct CategoryCall {
  std::int32_t request = 0;
  std::string category, memo;
  int thread = 0;
  std::int64_t stack = 0;
  const void* instance = nullptr;  // the thread's Categories instance
};

// The category form's stand-in: records the call, lets `edit` change the
// buffer, then ADDs, PUTs or DELETEs as the request says (unless told to
// cancel) and answers 1 when that worked.
struct StubCategoryForm {
  bool cancel = false;
  std::function<void()> edit;
  std::vector<CategoryCall> calls;  // read by the test after settling

  std::function<void()> Procedure() {
    return [this] {
      const std::int32_t request = CallRequest();
      CallRequest() = 0;
      const runtime::ThreadContext* ctx = runtime::CurrentThread();
      calls.push_back({request, CAT().Category.str(), MemoText(Categories()),
                       ctx ? ctx->number() : 0, ctx ? ctx->recorded_stack() : 0,
                       &records::ThisThreadFiles().For(Categories())});
      if (cancel) {
        CallResponse() = kResponseCancelled;
        return;
      }
      if (edit) edit();
      switch (request) {
        case kRequestInsert:
          records::FileAdd(Categories());
          break;
        case kRequestChange:
          records::FilePut(Categories());
          break;
        case kRequestDelete:
          records::FileDelete(Categories());
          break;
        default:
          break;
      }
      CallResponse() = di::ErrorCode() == 0 ? kResponseCompleted : kResponseCancelled;
    };
  }
};

std::vector<std::string> Column(const DriverWindow& w, int list, std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& row : w.Cells(list)) out.push_back(row.at(column));
  return out;
}

std::string SelectedCell(const DriverWindow& w, int list, std::size_t column = 0) {
  const int n = w.Control(list).selected;
  const auto cells = w.Cells(list);
  if (n < 1 || n > static_cast<int>(cells.size())) return "<none>";
  return cells[static_cast<std::size_t>(n - 1)].at(column);
}

// Every category cell is "News" in one of its spellings.
bool AllNews(const std::vector<std::string>& categories) {
  for (const std::string& c : categories) {
    if (c != "News" && c != "news" && c != "NEWS") return false;
  }
  return !categories.empty();
}

testing::SampleData FourCategories() {
  testing::SampleData d;
  d.categories = {{"_Before All", "Opens the page."},
                  {"alpha", "First letters."},
                  {"News", "Newspapers."},
                  {"nova", "Stars."}};
  return d;
}

class BrowseCategoriesTest : public ::testing::Test {
 protected:
  ~BrowseCategoriesTest() override { InstallProcedures({}); }

  // Main over the built procedures with the stub forms, then Browse >
  // Categories.
  void Start(const testing::SampleData& data) {
    d_.WithBaton([&] { testing::Seed(data); });
    ProcedureTable table = BuiltProcedures();
    table[ProcedureId::kBrowseSITLOG] = {};  // only the window under test
    table.update_sitlog = locations_.Procedure();
    table.update_categories = categories_.Procedure();
    InstallProcedures(std::move(table));
    d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    Settle();
    frame_ = d_.Window("Siteloft");
    frame_.Menu(kBrowseCategoriesItem);
    Settle();
    browse_ = d_.Window(kBrowseCaption);
    ASSERT_TRUE(browse_.exists());
  }
  void Settle() { ASSERT_EQ(d_.Settle(), ""); }
  // Opens another category browse; answers every one open.
  std::vector<DriverWindow> SecondBrowse() {
    frame_.Menu(kBrowseCategoriesItem);
    EXPECT_EQ(d_.Settle(), "");
    std::vector<DriverWindow> browses;
    for (const auto& w : d_.Windows()) {
      if (w.caption == kBrowseCaption) browses.emplace_back(&d_, w.id);
    }
    return browses;
  }
  // Selects the category `name` by typing its first letter, then opens
  // its locations.
  DriverWindow OpenLocations(const std::string& letter) {
    if (!letter.empty()) browse_.Key(f::kList, letter[0], letter);
    browse_.Click(f::kLocations);
    EXPECT_EQ(d_.Settle(), "");
    return d_.Window(kLocationsCaption);
  }
  std::string Dump(const GlobalFile& file) {
    std::string out;
    d_.WithBaton([&] { out = testing::DumpFile(file); });
    return out;
  }
  int Messages(const std::string& part) const {
    int n = 0;
    for (const auto& e : d_.Log()) n += e.request.text.find(part) != std::string::npos;
    return n;
  }

  testing::TestEnvironment env_;
  StubCategoryForm categories_;  // the stubs outlive the driver
  testing::StubUpdate locations_;
  records::ScopedInterposer interposer_;
  HeadlessDriver d_;
  DriverWindow frame_{nullptr, 0};
  DriverWindow browse_{nullptr, 0};
};

// Each choice of Browse > Categories is a thread of its own with a
// 50000-byte stack and its own category file instance.
TEST_F(BrowseCategoriesTest, EachChoiceStartsABrowseOnItsOwnThread) {
  Start(FourCategories());
  std::vector<DriverWindow> browses = SecondBrowse();
  ASSERT_EQ(browses.size(), 2u);
  categories_.cancel = true;
  for (DriverWindow& b : browses) {
    b.Key(f::kList, key::Insert);
    Settle();
  }
  ASSERT_EQ(categories_.calls.size(), 2u);
  EXPECT_NE(categories_.calls[0].thread, categories_.calls[1].thread);
  EXPECT_NE(categories_.calls[0].instance, categories_.calls[1].instance);
  for (const CategoryCall& c : categories_.calls) EXPECT_EQ(c.stack, 50000);
  EXPECT_EQ(browses[0].View().caption, kBrowseCaption);
  EXPECT_EQ(browses[0].Control(f::kIntro).text, "Add, Edit, or Remove URL Categories here.");
}

// The tip lines read top to bottom in their order; line 8 is control 4,
// inside the group.
TEST_F(BrowseCategoriesTest, TheTipLinesReadInOrderInsideTheirGroup) {
  Start(FourCategories());
  std::vector<int> order = {f::kFirstTip,     f::kFirstTip + 1, f::kFirstTip + 2, f::kFirstTip + 3,
                            f::kFirstTip + 4, f::kFirstTip + 5, f::kFirstTip + 6, f::kLastTip};
  const auto group = browse_.Control(f::kTipGroup).geometry;
  int last_y = -1;
  for (int field : order) {
    const windows::ControlView c = browse_.Control(field);
    EXPECT_EQ(c.parent, f::kTipGroup) << field;
    EXPECT_GT(c.geometry.y, last_y) << field;
    EXPECT_GE(c.geometry.y, group.y) << field;
    EXPECT_LE(c.geometry.y + c.geometry.height, group.y + group.height) << field;
    last_y = c.geometry.y;
  }
  EXPECT_EQ(browse_.Control(f::kFirstTip + 5).text, "\"_Before All\", you can position HTML code");
  EXPECT_EQ(browse_.Control(f::kLastTip).text, "backgrounds, sounds, frames, etc.)");
}

// With no categories only Insert does anything; "Locations for this
// Category" lists the locations without a category.
TEST_F(BrowseCategoriesTest, AnEmptyCategoryFile) {
  testing::SampleData d;
  d.locations = testing::SampleDatabase().locations;
  Start(d);
  EXPECT_TRUE(browse_.Cells(f::kList).empty());
  EXPECT_TRUE(browse_.Control(f::kChange).disabled);
  EXPECT_TRUE(browse_.Control(f::kDelete).disabled);
  EXPECT_FALSE(browse_.Control(f::kInsert).disabled);
  d_.AnswerPopup(0);
  browse_.RightClickRow(f::kList, 0);
  Settle();
  ASSERT_FALSE(d_.Log().empty());
  EXPECT_EQ(d_.Log().back().request.text, "&Insert|~&Change|~&Delete");

  categories_.cancel = true;
  browse_.Key(f::kList, key::Delete);
  browse_.Key(f::kList, key::CtrlEnter);
  Settle();
  EXPECT_TRUE(categories_.calls.empty());
  browse_.Key(f::kList, key::Insert);
  Settle();
  ASSERT_EQ(categories_.calls.size(), 1u);
  EXPECT_EQ(categories_.calls[0].request, kRequestInsert);
  EXPECT_EQ(categories_.calls[0].category, "");
  EXPECT_EQ(categories_.calls[0].memo, "");

  DriverWindow locations = OpenLocations("");
  ASSERT_TRUE(locations.exists());
  EXPECT_TRUE(browse_.View().blocked);
  EXPECT_EQ(Column(locations, u::kList, 1), std::vector<std::string>{"Example Domain"});
}

// A typed character selects the first category at or after it, ignoring
// case; past the last one the last page shows with its last row.
TEST_F(BrowseCategoriesTest, TheLocatorFindsTheFirstCategoryAtOrAfterTheKey) {
  testing::SampleData d = FourCategories();
  for (char c = 'p'; c <= 'y'; ++c) d.categories.push_back({std::string(1, c) + "-side", ""});
  d.locations = {
      {"https://a.example/", "apple", "News", 0, "", ""},
      {"https://b.example/", "Mango", "News", 0, "", ""},
      {"https://c.example/", "melon", "news", 0, "", ""},
      {"https://d.example/", "zebra", "News", 0, "", ""},
      {"https://e.example/", "Moon", "nova", 0, "", ""},
  };
  Start(d);
  const struct {
    std::string typed;
    std::string selected;
  } cases[] = {{"n", "News"}, {"N", "News"}, {"_", "_Before All"}, {"b", "News"}, {"z", "y-side"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    browse_.Key(f::kList, c.typed[0], c.typed);
    Settle();
    EXPECT_EQ(SelectedCell(browse_, f::kList), c.selected);
  }
  // "z": the last page, its last row selected.
  const int rows = static_cast<int>(browse_.Cells(f::kList).size());
  EXPECT_EQ(browse_.Control(f::kList).selected, rows);
  EXPECT_EQ(browse_.Control(f::kList).thumb, 100);
  browse_.Key(f::kList, '_', "_");
  Settle();
  EXPECT_EQ(browse_.Control(f::kList).thumb, 0);

  DriverWindow locations = OpenLocations("N");
  ASSERT_TRUE(locations.exists());
  EXPECT_EQ(Column(locations, u::kList, 1),
            (std::vector<std::string>{"apple", "Mango", "melon", "zebra"}));
  locations.Key(u::kList, 'm', "m");
  Settle();
  EXPECT_EQ(SelectedCell(locations, u::kList, 1), "Mango");
  locations.Key(u::kList, 'n', "n");
  Settle();
  EXPECT_EQ(SelectedCell(locations, u::kList, 1), "zebra");
}

// The browse actions hand the form the right record and show its outcome.
TEST_F(BrowseCategoriesTest, InsertChangeAndDeleteGoThroughTheForm) {
  Start(FourCategories());
  // A double-click and Ctrl+Enter: request 2 on that row.
  categories_.cancel = true;
  browse_.ClickRow(f::kList, 2);  // a double-click's first click
  browse_.DoubleClickRow(f::kList, 2);
  Settle();
  browse_.ClickRow(f::kList, 3);
  browse_.Key(f::kList, key::CtrlEnter);
  Settle();
  ASSERT_EQ(categories_.calls.size(), 2u);
  EXPECT_EQ(categories_.calls[0].request, kRequestChange);
  EXPECT_EQ(categories_.calls[0].category, "alpha");
  EXPECT_EQ(categories_.calls[0].memo, "First letters.");
  EXPECT_EQ(categories_.calls[1].request, kRequestChange);
  EXPECT_EQ(categories_.calls[1].category, "News");
  // Cancel leaves the list as it was.
  EXPECT_EQ(Column(browse_, f::kList),
            (std::vector<std::string>{"_Before All", "alpha", "News", "nova"}));
  EXPECT_EQ(SelectedCell(browse_, f::kList), "News");

  // Insert answered 1: the new category is selected.
  categories_.cancel = false;
  categories_.edit = [] {
    CAT().Category = "Mail";
    SetMemoText(Categories(), "Mail services.");
  };
  browse_.Click(f::kInsert);
  Settle();
  EXPECT_EQ(categories_.calls.back().request, kRequestInsert);
  EXPECT_EQ(categories_.calls.back().category, "");
  EXPECT_EQ(SelectedCell(browse_, f::kList), "Mail");
  EXPECT_EQ(SelectedCell(browse_, f::kList, 1), "Mail services.");

  // Delete answered 1: the row goes, the one that followed is selected.
  categories_.edit = {};
  browse_.Key(f::kList, key::Delete);
  Settle();
  EXPECT_EQ(categories_.calls.back().request, kRequestDelete);
  EXPECT_EQ(categories_.calls.back().category, "Mail");
  EXPECT_EQ(Column(browse_, f::kList),
            (std::vector<std::string>{"_Before All", "alpha", "News", "nova"}));
  EXPECT_EQ(SelectedCell(browse_, f::kList), "News");
  EXPECT_FALSE(browse_.View().blocked);
}

// Categories added elsewhere show when the window regains the focus.
TEST_F(BrowseCategoriesTest, ACategoryAddedByAnotherThreadShowsAfterGainFocus) {
  Start(FourCategories());
  std::vector<DriverWindow> browses = SecondBrowse();
  ASSERT_EQ(browses.size(), 2u);
  categories_.edit = [] { CAT().Category = "Mail"; };
  browses[1].Click(f::kInsert);
  Settle();
  EXPECT_EQ(Column(browses[0], f::kList).size(), 4u);
  browses[0].Activate();
  Settle();
  EXPECT_EQ(Column(browses[0], f::kList),
            (std::vector<std::string>{"_Before All", "alpha", "Mail", "News", "nova"}));
}

// Locations filed under any case of the name are listed together, in
// description order; an empty category disables Change and Delete and
// Insert primes its name; the window answers 2 whatever was done.
TEST_F(BrowseCategoriesTest, TheLocationsOfOneCategory) {
  Start(testing::SampleDatabase());
  DriverWindow locations = OpenLocations("N");
  ASSERT_TRUE(locations.exists());
  EXPECT_EQ(Column(locations, u::kList, 1),
            (std::vector<std::string>{"Associated Press", "BBC News", "LWN.net", "Reuters"}));
  EXPECT_EQ(Column(locations, u::kList, 2),
            (std::vector<std::string>{"News", "NEWS", "News", "news"}));
  locations.ClickRow(u::kList, 2);
  Settle();
  locations.Click(u::kChange);  // the stub writes it back unchanged: answer 1
  Settle();
  ASSERT_EQ(locations_.calls.size(), 1u);
  EXPECT_EQ(locations_.calls[0].request, kRequestChange);
  EXPECT_EQ(locations_.calls[0].description, "BBC News");
  EXPECT_EQ(SelectedCell(locations, u::kList, 1), "BBC News");
  locations.Click(u::kClose);
  Settle();
  EXPECT_FALSE(d_.Window(kLocationsCaption).exists());
  EXPECT_EQ(SelectedCell(browse_, f::kList), "News");

  // "_After All" has no locations.
  locations = OpenLocations("_");
  ASSERT_TRUE(locations.exists());
  EXPECT_TRUE(locations.Cells(u::kList).empty());
  EXPECT_TRUE(locations.Control(u::kChange).disabled);
  EXPECT_TRUE(locations.Control(u::kDelete).disabled);
  locations_.cancel = true;
  locations.Click(u::kInsert);
  Settle();
  ASSERT_EQ(locations_.calls.size(), 2u);
  EXPECT_EQ(locations_.calls[1].request, kRequestInsert);
  EXPECT_EQ(locations_.calls[1].category, "_After All");
  EXPECT_EQ(locations_.calls[1].location, "");
  locations.CloseBox();
  Settle();
  // The category form's stub sees what the browse's own answer left.
  categories_.cancel = true;
  browse_.Click(f::kChange);
  Settle();
  ASSERT_EQ(categories_.calls.size(), 1u);
  EXPECT_EQ(categories_.calls[0].category, "_After All");
}

// The location form reads category records into CAT: (its category list,
// the location's category) and leaves the category file there. A location
// moved to another category leaves the list, which keeps listing its own
// category, also when no read reached the end of its range; back in the
// category browse the chosen category is still the one selected and in
// the buffer.
TEST_F(BrowseCategoriesTest, AMovedLocationLeavesTheListOfItsOldCategory) {
  testing::SampleData d = testing::SampleDatabase();
  for (int i = 10; i < 30; ++i) {
    d.locations.push_back({"https://n" + std::to_string(i) + ".example/",
                           "Paper " + std::to_string(i), "News", 0, "", ""});
  }
  Start(d);
  DriverWindow locations = OpenLocations("N");
  ASSERT_TRUE(locations.exists());
  // A change that keeps the location where it is, the form having read
  // "Software" last: the page is full, so no read reaches the range's end.
  locations_.edit = [] {
    CAT().Category = "Software";
    records::FileGetByKey(CAT_K_Category());
    ASSERT_EQ(di::ErrorCode(), 0);
  };
  locations.ClickRow(u::kList, 1);
  Settle();
  locations.Click(u::kChange);
  Settle();
  EXPECT_EQ(SelectedCell(locations, u::kList, 1), "Associated Press");
  EXPECT_TRUE(AllNews(Column(locations, u::kList, 2)));
  locations.Click(u::kClose);
  Settle();
  // Moved to "Mail".
  locations = OpenLocations("N");
  ASSERT_TRUE(locations.exists());
  locations.ClickRow(u::kList, 3);  // LWN.net
  Settle();
  locations_.edit = [] {
    URL().Category = "Mail";
    CAT().Category = "Mail";
    records::FileGetByKey(CAT_K_Category());
    ASSERT_EQ(di::ErrorCode(), 0);
  };
  locations.Click(u::kChange);
  Settle();
  for (const bool refreshed : {false, true}) {
    SCOPED_TRACE(refreshed);
    if (refreshed) {
      locations.Activate();  // a forced refresh keeps the category too
      Settle();
    }
    const std::vector<std::string> listed = Column(locations, u::kList, 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "LWN.net"), 0);
    EXPECT_TRUE(AllNews(Column(locations, u::kList, 2)));
  }
  locations_.edit = {};
  locations.Click(u::kClose);
  Settle();
  EXPECT_EQ(SelectedCell(browse_, f::kList), "News");
  categories_.cancel = true;
  browse_.Click(f::kChange);
  Settle();
  ASSERT_EQ(categories_.calls.size(), 1u);
  EXPECT_EQ(categories_.calls[0].category, "News");
  EXPECT_EQ(categories_.calls[0].memo, "Newspapers and agencies.");
}

// A failing read shows warning `kRecordRetrievalError` (35) naming the list's file and closes that
// window; every file it opened is closed again.
TEST_F(BrowseCategoriesTest, AReadErrorClosesTheWindowAndReleasesItsFiles) {
  testing::SampleData d = testing::SampleDatabase();
  for (char c = 'a'; c <= 'z'; ++c) {
    d.categories.push_back({std::string("x-") + c, ""});
    d.locations.push_back(
        {std::string("https://") + c + ".example/", std::string("Item ") + c, "Mail", 0, "", ""});
  }
  Start(d);
  const struct {
    bool locations;
    const char* label;
  } cases[] = {{true, "from the SITLOG file"}, {false, "from the Categories file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DriverWindow target = browse_;
    int list = f::kList;
    if (c.locations) {
      target = OpenLocations("M");
      ASSERT_TRUE(target.exists());
      list = u::kList;
    }
    interposer_->Reset();
    const records::FileDecl* file = c.locations
                                        ? static_cast<const records::FileDecl*>(&SITLOG())
                                        : static_cast<const records::FileDecl*>(&Categories());
    interposer_->FailNth(di::OpNext, file, 1, 5);
    d_.AnswerMessage("Record Retrieval Error", windows::button::Ok);
    target.Key(list, key::PgDn);
    Settle();
    EXPECT_EQ(Messages(c.label), 1);
    EXPECT_FALSE(d_.Window(c.locations ? kLocationsCaption : kBrowseCaption).exists());
    if (c.locations) {
      // Back in the category browse: the locations' file is closed, the
      // categories stay open for the browse.
      EXPECT_EQ(interposer_->Count(di::OpClose, &SITLOG()), 1);
      EXPECT_EQ(interposer_->Count(di::OpClose, &Categories()), 0);
    } else {
      EXPECT_EQ(interposer_->Count(di::OpClose, &Categories()), 1);
    }
  }
}

// Each window keeps its place under its own name.
TEST_F(BrowseCategoriesTest, ClosingSavesEachWindowsPosition) {
  Start(testing::SampleDatabase());
  DriverWindow locations = OpenLocations("N");
  locations.Move(30, 40);
  Settle();
  locations.Click(u::kClose);
  Settle();
  browse_.Move(20, 10);
  browse_.Click(f::kClose);
  Settle();
  d_.WithBaton([] {
    EXPECT_NE(settings::Read("BrowseCategories", "XPosit", ""), "");
    EXPECT_NE(settings::Read("BrowseURL:K_Category", "XPosit", ""), "");
  });
}

}  // namespace
}  // namespace sitlog

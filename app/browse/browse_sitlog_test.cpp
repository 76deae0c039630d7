// The location browse and the category picker with the real procedure
// table, started by Main as the program starts them, over the sample
// database in real LGR files.

#include "app/browse/browse_sitlog.h"

#include <gtest/gtest.h>

#include <memory>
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
#include "drivers/lgr/lgr_engine.h"
#include "platform/records/dispatch.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace key = windows::key;
namespace f = browse_sitlog_field;
namespace pf = select_categories_field;

constexpr int kTabCategory = 3;

std::vector<std::string> Column(const DriverWindow& w, std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& row : w.Cells(f::kList)) out.push_back(row.at(column));
  return out;
}

std::string SelectedCell(const DriverWindow& w, std::size_t column = 0) {
  const int n = w.Control(f::kList).selected;
  const auto cells = w.Cells(f::kList);
  if (n < 1 || n > static_cast<int>(cells.size())) return "<none>";
  return cells[static_cast<std::size_t>(n - 1)].at(column);
}

class BrowseSitlogTest : public ::testing::Test {
 protected:
  ~BrowseSitlogTest() override { InstallProcedures({}); }

  // Main over the built procedures, the stub as the location form.
  void Start(bool seed = true) {
    if (seed) d_.WithBaton([] { testing::Seed(testing::SampleDatabase()); });
    ProcedureTable table = BuiltProcedures();
    table.update_sitlog = stub_.Procedure();
    InstallProcedures(std::move(table));
    d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d_.Settle(), "");
    frame_ = d_.Window("Siteloft");
    browse_ = d_.Window("Browse Locations");
    ASSERT_TRUE(browse_.exists());
  }
  void Settle() { ASSERT_EQ(d_.Settle(), ""); }
  std::string Dump() {
    std::string out;
    d_.WithBaton([&] { out = testing::DumpFile(SITLOG()); });
    return out;
  }
  int Messages(const std::string& text) const {
    int n = 0;
    for (const auto& e : d_.Log()) n += e.request.text == text;
    return n;
  }

  testing::TestEnvironment env_;
  testing::StubUpdate stub_;  // outlives the driver
  records::ScopedInterposer interposer_;
  HeadlessDriver d_;
  DriverWindow frame_{nullptr, 0};
  DriverWindow browse_{nullptr, 0};
};

std::vector<std::string> FirstRows(const DriverWindow& w, std::size_t n) {
  std::vector<std::string> rows = Column(w);
  if (rows.size() > n) rows.resize(n);
  return rows;
}

// The frame opens one browse on the Description tab; each tab lists its
// order around the same location, "Select Category" only on the Category
// tab, the Keyword tab's thumb only at 0, 50 or 100.
TEST_F(BrowseSitlogTest, TheFiveTabs) {
  Start();
  int browses = 0;
  for (const auto& w : d_.Windows()) browses += w.caption == "Browse Locations";
  EXPECT_EQ(browses, 1);
  EXPECT_EQ(browse_.Control(f::kSheet).selected, 1);
  EXPECT_EQ(browse_.Cells(f::kList).size(), 9u);  // one page of nine rows
  const struct {
    int tab;
    std::vector<std::string> first;  // descriptions of the first rows
    std::string selected;
    int thumb;  // -1: only 0, 50 or 100
  } tabs[] = {
      // "ASSO", the first step, is below "Associated Press": the second.
      {1, {"Associated Press", "BBC News", "Debian"}, "Associated Press", 2},
      {2, {"Associated Press", "Example Domain", "Debian Mailing Lists"}, "Associated Press", -2},
      {3, {"Example Domain"}, "Example Domain", -2},  // blank CAT:Category: no category
      {4, {"GNU Project", "Associated Press", ""}, "Associated Press", -2},  // 6, 5, 4
      {5, {"Associated Press", "BBC News", "Debian"}, "Associated Press", -1},
  };
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    browse_.SelectTab(f::kSheet, 1);
    Settle();
    browse_.Key(f::kList, 'A', "a");  // Associated Press
    Settle();
    browse_.SelectTab(f::kSheet, t.tab);
    Settle();
    EXPECT_EQ(FirstRows(browse_, t.first.size()), t.first);
    EXPECT_EQ(SelectedCell(browse_), t.selected);
    const int thumb = browse_.Control(f::kList).thumb;
    if (t.thumb >= 0) {
      EXPECT_EQ(thumb, t.thumb);
    } else if (t.thumb == -1) {
      EXPECT_TRUE(thumb == 0 || thumb == 50 || thumb == 100) << thumb;
    }
    EXPECT_EQ(browse_.Control(f::kSelectCategory).hidden, t.tab != kTabCategory);
    EXPECT_EQ(browse_.Control(f::kSelectCategory).shown, t.tab == kTabCategory);
  }
  // The Rating tab: highest first; "7" selects the first rated 7 or lower.
  browse_.SelectTab(f::kSheet, 4);
  Settle();
  browse_.Key(f::kList, '7', "7");
  Settle();
  EXPECT_EQ(SelectedCell(browse_), "Qt");
  // The Keyword tab locates by its first character.
  browse_.SelectTab(f::kSheet, 5);
  Settle();
  for (int i = 0; i < 3; ++i) browse_.Key(f::kList, key::Down);
  browse_.Key(f::kList, 'M', "m");
  Settle();
  EXPECT_EQ(SelectedCell(browse_, 4), "mailto:");
  const int thumb = browse_.Control(f::kList).thumb;
  EXPECT_TRUE(thumb == 0 || thumb == 50 || thumb == 100) << thumb;
}

// The Category tab and the picker: the picker opens on the buffer's
// category (or the next, or the last page); Select and Close both switch
// the list to the highlighted category, a double-click selects.
TEST_F(BrowseSitlogTest, TheCategoryTabAndThePicker) {
  Start();
  browse_.SelectTab(f::kSheet, kTabCategory);
  Settle();
  EXPECT_EQ(Column(browse_), std::vector<std::string>{"Example Domain"});

  browse_.Click(f::kSelectCategory);
  Settle();
  DriverWindow picker = d_.Window("Select Category");
  ASSERT_TRUE(picker.exists());
  EXPECT_TRUE(browse_.View().blocked);
  EXPECT_FALSE(picker.Control(pf::kSelect).hidden);
  EXPECT_EQ(picker.Prop(pf::kSelect, windows::Prop::kDefault), 1);
  // A blank category: the first category at or after it.
  EXPECT_EQ(picker.Cells(pf::kList).at(0).at(0), "_After All");
  EXPECT_EQ(picker.Control(pf::kList).selected, 1);
  picker.Key(pf::kList, 'N', "n");
  Settle();
  picker.Click(pf::kSelect);
  Settle();
  EXPECT_FALSE(d_.Window("Select Category").exists());
  EXPECT_EQ(Column(browse_),
            (std::vector<std::string>{"Associated Press", "BBC News", "LWN.net", "Reuters"}));
  EXPECT_EQ(Column(browse_, 2), (std::vector<std::string>{"News", "NEWS", "News", "news"}));

  // Close on another category switches to it as well.
  browse_.Click(f::kSelectCategory);
  Settle();
  picker = d_.Window("Select Category");
  EXPECT_EQ(picker.Cells(pf::kList)
                .at(static_cast<std::size_t>(picker.Control(pf::kList).selected - 1))
                .at(0),
            "News");  // opens on the listed category
  picker.Key(pf::kList, 'M', "m");
  Settle();
  picker.Click(pf::kClose);
  Settle();
  EXPECT_EQ(Column(browse_),
            (std::vector<std::string>{"Debian Mailing Lists", "Example Info Desk"}));

  // A double-click selects.
  browse_.Click(f::kSelectCategory);
  Settle();
  picker = d_.Window("Select Category");
  picker.Key(pf::kList, 'S', "s");
  Settle();
  const int row = picker.Control(pf::kList).selected;
  picker.DoubleClickRow(pf::kList, row);
  Settle();
  EXPECT_FALSE(d_.Window("Select Category").exists());
  std::vector<std::string> software = Column(browse_);
  EXPECT_EQ(software.size(), 5u);
  EXPECT_EQ(software.front(), "");  // the mirror without a name sorts first
}

TEST_F(BrowseSitlogTest, WithNoCategoriesThePickerSelectsNothing) {
  d_.WithBaton([] { testing::SeedLocations(testing::SampleDatabase().locations); });
  Start(false);
  browse_.SelectTab(f::kSheet, kTabCategory);
  Settle();
  browse_.Click(f::kSelectCategory);
  Settle();
  DriverWindow picker = d_.Window("Select Category");
  ASSERT_TRUE(picker.exists());
  EXPECT_TRUE(picker.Cells(pf::kList).empty());
  d_.AnswerPopup(0);
  picker.RightClickRow(pf::kList, 0);
  Settle();
  ASSERT_FALSE(d_.Log().empty());
  EXPECT_EQ(d_.Log().back().request.text, "~&Select");
  picker.Click(pf::kSelect);
  Settle();
  EXPECT_FALSE(d_.Window("Select Category").exists());
  // The buffer was cleared: the list shows the location without a category.
  EXPECT_EQ(Column(browse_), std::vector<std::string>{"Example Domain"});
}

// What the location form is handed: on the Category tab a new location's
// category is the listed one; Change and Delete get the selected record,
// memo included.
TEST_F(BrowseSitlogTest, TheFormIsHandedTheRightRecord) {
  Start();
  EXPECT_EQ(browse_.Prop(f::kInsert, windows::Prop::kDisable), 0);
  stub_.cancel = true;
  browse_.ClickRow(f::kList, 3);  // Debian
  Settle();
  browse_.Click(f::kChange);
  Settle();
  browse_.Key(f::kList, key::Delete);
  Settle();
  ASSERT_EQ(stub_.calls.size(), 2u);
  EXPECT_EQ(stub_.calls[0].request, kRequestChange);
  EXPECT_EQ(stub_.calls[0].location, "https://www.debian.org/");
  EXPECT_EQ(stub_.calls[0].memo, "The universal OS.");
  EXPECT_EQ(stub_.calls[1].request, kRequestDelete);
  EXPECT_EQ(stub_.calls[1].description, "Debian");

  browse_.SelectTab(f::kSheet, kTabCategory);
  Settle();
  browse_.Click(f::kSelectCategory);
  Settle();
  DriverWindow picker = d_.Window("Select Category");
  picker.Key(pf::kList, 'M', "m");
  Settle();
  picker.Click(pf::kSelect);
  Settle();
  browse_.Click(f::kInsert);
  Settle();
  ASSERT_EQ(stub_.calls.size(), 3u);
  EXPECT_EQ(stub_.calls[2].request, kRequestInsert);
  EXPECT_EQ(stub_.calls[2].category, "Mail");
  EXPECT_EQ(stub_.calls[2].location, "");
}

TEST_F(BrowseSitlogTest, TheClipboardGetsTheTrimmedLocation) {
  Start();
  browse_.ClickRow(f::kList, 2);  // BBC News
  Settle();
  browse_.Click(f::kClipboard);
  Settle();
  EXPECT_EQ(d_.clipboard(), "https://www.bbc.co.uk/news");
  // An empty list copies an empty text.
  browse_.SelectTab(f::kSheet, kTabCategory);
  Settle();
  browse_.Click(f::kSelectCategory);
  Settle();
  DriverWindow picker = d_.Window("Select Category");
  picker.Key(pf::kList, '_', "_");  // "_After All": no locations
  Settle();
  picker.Click(pf::kSelect);
  Settle();
  EXPECT_TRUE(browse_.Cells(f::kList).empty());
  browse_.Click(f::kClipboard);
  Settle();
  EXPECT_EQ(d_.clipboard(), "");
}

// Two browses on two threads: each keeps its own selection; what one
// changes the other shows when it gains the focus.
TEST_F(BrowseSitlogTest, TwoBrowsesSeeEachOthersChangesOnGainFocus) {
  Start();
  frame_.Menu(kBrowseLocationsItem);
  Settle();
  std::vector<DriverWindow> browses;
  for (const auto& w : d_.Windows()) {
    if (w.caption == "Browse Locations") browses.emplace_back(&d_, w.id);
  }
  ASSERT_EQ(browses.size(), 2u);
  DriverWindow& one = browses[0];
  DriverWindow& two = browses[1];
  one.ClickRow(f::kList, 2);
  two.ClickRow(f::kList, 4);
  Settle();
  EXPECT_EQ(SelectedCell(one), "BBC News");
  EXPECT_EQ(SelectedCell(two), "Debian Mailing Lists");

  stub_.edit = [] { URL().Description = "Zebra"; };
  two.Click(f::kChange);
  Settle();
  EXPECT_EQ(SelectedCell(two), "Zebra");
  const std::vector<std::string> before = Column(one);
  EXPECT_EQ(std::count(before.begin(), before.end(), "Zebra"), 0);
  one.Activate();
  Settle();
  const std::vector<std::string> after = Column(one);
  EXPECT_EQ(std::count(after.begin(), after.end(), "Debian Mailing Lists"), 0);
  EXPECT_EQ(SelectedCell(one), "BBC News");

  stub_.edit = {};
  two.Activate();
  Settle();
  two.ClickRow(f::kList, 1);
  Settle();
  two.Click(f::kDelete);  // Associated Press
  Settle();
  one.Activate();
  Settle();
  const std::vector<std::string> gone = Column(one);
  EXPECT_EQ(std::count(gone.begin(), gone.end(), "Associated Press"), 0);
}

// Another station deletes the location a browse shows: Change and Delete
// on its row call no form, say so once and show the current state;
// nothing else changes.
TEST_F(BrowseSitlogTest, ALocationDeletedByAnotherStation) {
  Start();
  for (const int button : {f::kChange, f::kDelete}) {
    SCOPED_TRACE(button);
    browse_.ClickRow(f::kList, 1);
    Settle();
    const std::string gone = SelectedCell(browse_, 1);
    d_.WithBaton([&] {
      lgr::LgrEngine station;
      lgr::LgrScopedEngine on_station(station);
      std::unique_ptr<records::FileInstance> other = SITLOG().NewInstance();
      records::FileOpen(*other, 0x42);
      ASSERT_EQ(di::ErrorCode(), 0);
      records::ClearRecord(*other);
      LocationRecord& r = RecordOver<LocationRecord>(other->record());
      r.Location = gone;
      records::FileGetByKey({*other, 0});
      ASSERT_EQ(di::ErrorCode(), 0);
      records::FileDelete(*other);
      ASSERT_EQ(di::ErrorCode(), 0);
      records::FileClose(*other);
    });
    const std::string before = Dump();
    const std::size_t calls = stub_.calls.size();
    d_.AnswerMessage("changed by another station", windows::button::Ok);
    browse_.Click(button);
    Settle();
    EXPECT_EQ(stub_.calls.size(), calls);
    EXPECT_EQ(Messages("This record was changed by another station."),
              button == f::kChange ? 1 : 2);
    EXPECT_EQ(Dump(), before);
    const std::vector<std::string> locations = Column(browse_, 1);
    EXPECT_EQ(std::count(locations.begin(), locations.end(), gone), 0);
  }
}

// A read error closes the browse it happened in; the other goes on.
TEST_F(BrowseSitlogTest, AReadErrorClosesOnlyItsBrowse) {
  Start();
  frame_.Menu(kBrowseLocationsItem);
  Settle();
  DriverWindow second = d_.Window("Browse Locations");
  interposer_->Reset();
  interposer_->FailNth(di::OpNext, static_cast<const records::FileDecl*>(&SITLOG()), 2, 5);
  d_.AnswerMessage("Record Retrieval Error", windows::button::Ok);
  second.Key(f::kList, key::PgDn);
  Settle();
  ASSERT_EQ(d_.Log().size(), 1u);
  EXPECT_NE(d_.Log()[0].request.text.find("from the SITLOG file"), std::string::npos);
  int browses = 0;
  for (const auto& w : d_.Windows()) browses += w.caption == "Browse Locations";
  EXPECT_EQ(browses, 1);
  browse_.Key(f::kList, key::PgDn);
  Settle();
  EXPECT_FALSE(browse_.Cells(f::kList).empty());
}

// Closing keeps the window's place, the list's format and the scaling;
// the picker keeps its own section.
TEST_F(BrowseSitlogTest, ClosingWritesTheSections) {
  Start();
  const std::string designed = browse_.PropText(f::kList, windows::Prop::kFormat);
  browse_.Click(f::kClose);
  Settle();
  d_.WithBaton([&] {
    EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kBrowseListFormat, "?"), designed);
    EXPECT_NE(settings::Read("BrowseSITLOG", "XPosit", ""), "");
    EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kWindowScaled, ""), "714364299590");
    EXPECT_NE(settings::Read("BrowseSITLOG", "Ctrl13Size", ""), "");
  });

  frame_.Menu(kBrowseLocationsItem);
  Settle();
  DriverWindow browse = d_.Window("Browse Locations");
  browse.ColumnWidth(f::kList, 1, 150);
  browse.SelectTab(f::kSheet, kTabCategory);
  Settle();
  browse.Click(f::kSelectCategory);
  Settle();
  d_.Window("Select Category").Click(pf::kClose);
  Settle();
  const std::string resized = browse.PropText(f::kList, windows::Prop::kFormat);
  EXPECT_NE(resized, designed);
  browse.CloseBox();
  Settle();
  d_.WithBaton([&] {
    EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kBrowseListFormat, "?"), resized);
    EXPECT_NE(settings::Read("SelectCategories", "XPosit", ""), "");
  });
}

}  // namespace
}  // namespace sitlog

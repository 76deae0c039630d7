// The history of export and import names on real LGR files: how it stays
// short, what it passes over, and the drop lists filled from it and from
// the categories.

#include "app/rules/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "app/data/views.h"
#include "app/standard/file_open_check.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/runtime/clock.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

using windows::headless::HeadlessDriver;

// The headless clock's start: 1 January 2000, noon.
constexpr std::int32_t kDay = 72687;
// Times count hundredths of a second plus one: Names uses 3240001 + i * 6000, one minute a step,
// so out1 is at 3246001.
constexpr std::int32_t kNoon = 4320001;

// Every history record in key order (type, newest first) as
// "Type Name Date Time".
std::vector<std::string> HistoryRecords() {
  std::vector<std::string> out;
  // The walk ends at the first error code, end of file included, and gives every record in key
  // order.
  records::FileSetKey(HIS_KeyType());
  for (;;) {
    records::FileNext(HistoryFile());
    if (di::ErrorCode() != 0) break;
    out.push_back(HIS().Type.str() + " " + HIS().FieldContents.str() + " " +
                  std::to_string(HIS().Date.get()) + " " + std::to_string(HIS().Time.get()));
  }
  return out;
}

// `n` records of `type` named "<prefix>1".. at day kDay, one minute apart
// from 09:00 on.
std::vector<testing::SampleHistory> Names(const std::string& type, const std::string& prefix,
                                          int n) {
  std::vector<testing::SampleHistory> out;
  for (int i = 1; i <= n; ++i) {
    out.push_back({type, prefix + std::to_string(i), kDay, 3240001 + i * 6000});
  }
  return out;
}

std::vector<testing::SampleHistory> Concat(std::vector<testing::SampleHistory> a,
                                           const std::vector<testing::SampleHistory>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case seeds, runs on the procedure thread, then compares the file with the seed as changed
// by added and removed.
struct UpkeepCase {
  std::string name;
  std::vector<testing::SampleHistory> seeded;
  std::function<void()> run;         // on the procedure thread, HistoryFile open
  std::vector<std::string> added;    // records expected beyond the seeded ones
  std::vector<std::string> removed;  // seeded records expected gone
  std::vector<std::string> messages;
};

std::string Line(const std::string& type, const std::string& name, std::int32_t date,
                 std::int32_t time) {
  return type + " " + name + " " + std::to_string(date) + " " + std::to_string(time);
}

TEST(HistoryTest, ANewNameGivesUpTheOldestOfItsTypeOnceTenAreHeld) {
  // 260 characters, longer than HIS:FieldContents holds, so nothing is added.
  const std::string long_name = "/data/" + std::string(250, 'x') + ".htm";
  // Ten imports and no export leave no export to give up, so the file grows to eleven; with six
  // exports, the oldest, out1, goes.
  const UpkeepCase cases[] = {
      {"ten records without an export, then an export, gives eleven",
       Names("Import", "in", 10),
       [] { AddToHistory(kExportHistory, "list.htm"); },
       {Line("Export", "list.htm", kDay, kNoon)},
       {},
       {}},
      {"six exports and four imports, then an export, gives up the oldest export",
       Concat(Names("Export", "out", 6), Names("Import", "in", 4)),
       [] { AddToHistory(kExportHistory, "list.htm"); },
       {Line("Export", "list.htm", kDay, kNoon)},
       {Line("Export", "out1", kDay, 3246001)},
       {}},
      {"the same name twice at two times gives two records",
       {},
       [] {
         AddToHistory(kExportHistory, "list.htm");
         // One hundredth later, so the second record differs in time and both are kept, the newer
         // first.
         static_cast<runtime::VirtualClock&>(runtime::CurrentClock()).Advance(1);
         AddToHistory(kExportHistory, "list.htm");
       },
       {Line("Export", "list.htm", kDay, kNoon + 1), Line("Export", "list.htm", kDay, kNoon)},
       {},
       {}},
      {"the same name at the same hundredth passes 40 over silently",
       {},
       [] {
         AddToHistory(kImportHistory, "bookmark.htm");
         AddToHistory(kImportHistory, "bookmark.htm");
         // The duplicate leaves ErrCreatesDuplicateKey set after the call returns, yet no message
         // is logged.
         EXPECT_EQ(di::ErrorCode(), di::ErrCreatesDuplicateKey);
       },
       {Line("Import", "bookmark.htm", kDay, kNoon)},
       {},
       {}},
      {"a name longer than the field holds is not recorded",
       Names("Export", "out", 3),
       [long_name] { AddToHistory(kExportHistory, long_name); },
       {},
       {},
       {}},
      {"a failed ADD stops with the error text, and Ignore goes on",
       {},
       [] {
         // The interposer fails only the first ADD on HistoryFile; the message is answered Ignore,
         // so the second name is added.
         records::ScopedInterposer interposer;
         interposer->FailNth(di::OpAdd, &HistoryFile(), 1, di::ErrAccessDenied);
         AddToHistory(kExportHistory, "list.htm");
         AddToHistory(kExportHistory, "again.htm");
       },
       {Line("Export", "again.htm", kDay, kNoon)},
       {},
       {"Error adding to file history: Access Denied"}},
  };
  for (const UpkeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh environment and driver per case, so no records or answers carry over.
    testing::TestEnvironment env;
    std::vector<std::string> before, after;
    HeadlessDriver d;
    // Registered for every case; a case that shows no box logs nothing, which its empty messages
    // expect.
    d.AnswerMessage("Error adding", windows::button::Ignore);
    d.StartMain("Main", [&] {
      testing::SeedHistory(c.seeded);
      CheckFileOpen(HistoryFile());
      before = HistoryRecords();
      c.run();
      // Read inside the procedure while HistoryFile is still open; the file is closed before the
      // thread ends.
      after = HistoryRecords();
      records::FileClose(HistoryFile());
    });
    ASSERT_EQ(d.Settle(), "");
    std::vector<std::string> expected;
    // Expected is the records read before the run, minus removed, plus added; both sides are
    // sorted, so key order is not checked here.
    for (const std::string& r : before) {
      if (std::find(c.removed.begin(), c.removed.end(), r) == c.removed.end())
        expected.push_back(r);
    }
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
    std::vector<std::string> messages;
    for (const auto& e : d.Log()) messages.push_back(e.request.text);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(HistoryTest, AbortAtAFailedAddEndsTheProgram) {
  testing::TestEnvironment env;
  HeadlessDriver d;
  d.AnswerMessage("Error adding", windows::button::Abort);
  bool went_on = false;
  d.StartMain("Main", [&] {
    CheckFileOpen(HistoryFile());
    records::ScopedInterposer interposer;
    interposer->FailNth(di::OpAdd, &HistoryFile(), 1, di::ErrAccessDenied);
    AddToHistory(kExportHistory, "list.htm");
    went_on = true;
  });
  ASSERT_EQ(d.Settle(), "");
  // Abort ends the program inside AddToHistory: the line after it never runs and the exit code is
  // 1.
  EXPECT_FALSE(went_on);
  EXPECT_EQ(d.exit_code(), 1);
}

// A window with the two drop lists, filled as the export window fills them.
struct Filled {
  // Rows as the tables hold them, the selected index of each control, and each bound field's value
  // after the fill.
  std::vector<std::vector<std::string>> history, categories;
  std::int64_t history_selected = -1, category_selected = -1;
  std::string history_value, category_value;
};

Filled FillBoth(HeadlessDriver& d, const std::string& held_name, const std::string& held_category,
                std::string_view type = kExportHistory) {
  Filled out;
  d.StartMain("Main", [&] {
    // The procedure opens both files; each drop combo is bound to its record field by SetUse and
    // to its table by SetFrom, as the fill functions expect.
    Procedure p("FillTest", {&Categories(), &HistoryFile()});
    p.OpenFiles();
    windows::WindowModel& w = p.DeclareWindow({
        .label = "FILLTEST",
        .caption = "Fill",
        .rect = {{}, {}, 200, 100},
        .controls =
            {{.field = 3, .kind = windows::ControlKind::kDropCombo, .rect = {4, 4, 100, 10}},
             {.field = 15, .kind = windows::ControlKind::kDropCombo, .rect = {4, 20, 100, 10}}},
    });
    windows::TableSource history, categories;
    w.SetUse(3, windows::Use::Text(HIS().FieldContents));
    w.SetFrom(3, &history);
    w.SetUse(15, windows::Use::Text(CAT().Category));
    w.SetFrom(15, &categories);
    p.OpenWindow();
    HIS().FieldContents = held_name;
    CAT().Category = held_category;
    FillCategoryList(p.AddView(ExportCategoryView()), w, 15, categories);
    FillHistoryList(p.AddView(ExportHistoryView()), type, w, 3, history);
    out.history = history.rows;
    out.categories = categories.rows;
    // Selected indexes count from 1, with 0 for no row selected.
    out.history_selected = w.Get(3, windows::Prop::kSelected);
    out.category_selected = w.Get(15, windows::Prop::kSelected);
    // Read back after the fill to see what it left in the record buffer.
    out.history_value = HIS().FieldContents.str();
    out.category_value = CAT().Category.str();
  });
  EXPECT_EQ(d.Settle(), "");
  return out;
}

TEST(HistoryTest, ListsAreSortedDistinctAndSelectTheHeldValue) {
  struct Case {
    std::string name;
    std::string held_name, held_category;
    std::int64_t history_selected;
    std::string history_value;
    std::int64_t category_selected;
  };
  // A blank name takes the first history row, which becomes the value; a blank category selects
  // none and stays blank; values not in a list stay as they were and select 0.
  const Case cases[] = {
      {"held values are selected", "/home/ann/links/news.htm", "News", 1,
       "/home/ann/links/news.htm", 2},
      {"a blank name takes the first entry; a blank category selects none", "", "", 1,
       "/home/ann/links/news.htm", 0},
      {"values not listed stay and select nothing", "other.htm", "Sports", 0, "other.htm", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    testing::SampleData data = testing::SampleDatabase();
    // A name the seed already holds, so the list must still show it once.
    data.history.push_back({"Export", "sitlexp.htm", 82534, 100});  // a name again, later
    testing::Seed(data);
    HeadlessDriver d;
    const Filled f = FillBoth(d, c.held_name, c.held_category);
    EXPECT_EQ(f.history, (std::vector<std::vector<std::string>>{{"/home/ann/links/news.htm"},
                                                                {"sitlexp.htm"}}));
    EXPECT_EQ(f.categories,
              (std::vector<std::vector<std::string>>{
                  {"Mail"}, {"News"}, {"Software"}, {"_After All"}, {"_Before All"}}));
    EXPECT_EQ(f.history_selected, c.history_selected);
    EXPECT_EQ(f.history_value, c.history_value);
    EXPECT_EQ(f.category_selected, c.category_selected);
    EXPECT_EQ(f.category_value, c.held_category);
  }
}

TEST(HistoryTest, ImportNamesAreListedApartAndAReadErrorClosesTheWindow) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  {
    HeadlessDriver d;
    // The Import list holds only the import name, kept apart from the exports.
    const Filled f = FillBoth(d, "", "", kImportHistory);
    EXPECT_EQ(f.history, (std::vector<std::vector<std::string>>{{"/home/ann/bookmarks.html"}}));
  }
  records::ScopedInterposer interposer;
  // The second NEXT on HistoryFile fails: the first export name is listed, the warning naming
  // History is the only box, and the walk stops.
  interposer->FailNth(di::OpNext, &HistoryFile(), 2, di::ErrAccessDenied);
  HeadlessDriver d;
  d.AnswerMessage("Record Retrieval Error", windows::button::Ok);
  const Filled f = FillBoth(d, "", "");
  EXPECT_EQ(f.history, (std::vector<std::vector<std::string>>{{"sitlexp.htm"}}));
  ASSERT_EQ(d.Log().size(), 1u);
  EXPECT_NE(d.Log()[0].request.text.find("History"), std::string::npos) << d.Log()[0].request.text;
}

}  // namespace
}  // namespace sitlog

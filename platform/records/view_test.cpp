#include "platform/records/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/lgr_engine.h"
#include "os/chartable.h"
#include "os/test_temp_folder.h"
#include "platform/records/bind.h"
#include "platform/records/dispatch.h"
#include "platform/records/records_fixture_for_test.h"

namespace records {
namespace {

using testing::AsciiFile;
using testing::CategoryKey;
using testing::Field;
using testing::LocationKey;
using testing::Locations;
using testing::Memo;
using testing::SetField;
using testing::SetMemo;

constexpr const char* kRange = "UPPER(URL:Category) = UPPER(BRW1::Sort2:Reset:CAT:Category)";

class ViewTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Locations of several categories, in mixed capitals (Latin-1 letters
    // among them) and out of order.
    OpenLocations({{"l1", "Delta", "news", "m1"},
                   {"l2", "Alpha", "Sport", "m2"},
                   {"l3", "Charlie", "NEWS", "m3"},
                   {"l4", "Bravo", "News", "m4"},
                   {"l5", "Echo", "Weather", "m5"},
                   {"l6", "Alpha", "nEwS", "m6"},
                   {"l7", "Kilo", "économie", "m7"},
                   {"l8", "Juliet", "ÉCONOMIE", "m8"},
                   {"l9", "Lima", "Économie", "m9"}});
    scope_.BindFile(Locations());
    scope_.BindMemo("URL:SiteInfo", Locations(), 0);
    scope_.Bind("BRW1::Sort2:Reset:CAT:Category", range_);
  }

  // The category-bounded list's ReopenView: key order, range filter, OPEN.
  void ReopenByCategory(View& view, std::string_view category) {
    view.Close();
    range_ = category;
    SetField(Locations(), "Category", category);
    FileSetKey(CategoryKey());
    ASSERT_EQ(di::ErrorCode(), 0);
    view.SetProperty(di::PropFilter, kRange);
    ASSERT_EQ(di::ErrorCode(), 0);
    view.Open(0x22);
    ASSERT_EQ(di::ErrorCode(), 0);
  }

  // Reads NEXT (or PREVIOUS) through the view until an error; the
  // descriptions read, and the error that ended it in *end.
  static std::vector<std::string> ReadAll(View& view, bool forward = true, int* end = nullptr) {
    std::vector<std::string> got;
    for (int guard = 0; guard < 100; ++guard) {
      forward ? view.Next() : view.Previous();
      if (di::ErrorCode() != 0) break;
      got.push_back(Field(Locations(), "Description"));
    }
    if (end) *end = di::ErrorCode();
    return got;
  }

  static bool FreshSet() {
    return ThisThreadFiles().For(Locations()).block().State->status_bits & di::StFreshSet;
  }

  BindScope scope_;
  runtime::Text<30> range_;
  ViewDecl list_decl_{&Locations(), {1, 2, 3}, false};
  ViewDecl memo_decl_{&Locations(), {1, 2, 3}, true};
};

// Whatever capitals the range value has, the key-order view lists exactly
// the category's records, in key order, forwards and backwards (PREVIOUS
// right after SET(key) reads the last passing record).
TEST_F(ViewTest, KeyOrderRangeListsTheCategoryWhateverItsCapitals) {
  const std::vector<std::string> news{"Alpha", "Bravo", "Charlie", "Delta"};
  const std::vector<std::string> economy{"Juliet", "Kilo", "Lima"};
  const struct {
    const char* category;
    const std::vector<std::string>& listed;
  } cases[] = {{"News", news},        {"news", news},        {"NEWS", news},       {"nEwS", news},
               {"économie", economy}, {"ÉCONOMIE", economy}, {"Économie", economy}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    View view(list_decl_);
    ReopenByCategory(view, c.category);
    EXPECT_EQ(view.order_key(), 1);
    int end = 0;
    EXPECT_EQ(ReadAll(view, true, &end), c.listed);
    EXPECT_EQ(end, di::ErrRecordNotAvailable);

    ReopenByCategory(view, c.category);
    EXPECT_EQ(ReadAll(view, false, &end),
              std::vector<std::string>(c.listed.rbegin(), c.listed.rend()));
    EXPECT_EQ(end, di::ErrRecordNotAvailable);
  }
}

// A filter replaced by a blank text lets every record through, and set
// again it filters again; a blank text is never refused, even where the
// filter was (a name not bound).
TEST_F(ViewTest, ABlankFilterPassesEveryRecordWhateverCameBefore) {
  const std::vector<std::string> all{"Alpha", "Alpha",  "Bravo", "Charlie", "Delta",
                                     "Echo",  "Juliet", "Kilo",  "Lima"};
  const std::vector<std::string> news{"Alpha", "Bravo", "Charlie", "Delta"};
  const struct {
    const char* filter;
    const std::vector<std::string>& listed;
  } steps[] = {{kRange, news},
               {"", all},
               {kRange, news},
               {" \t ", all},
               {"UPPER(URL:Category) = UPPER(NOT:Bound)", {}},
               {"  ", all}};
  View view(list_decl_);
  range_ = "News";
  for (const auto& step : steps) {
    SCOPED_TRACE(step.filter);
    view.Close();
    FileSetKey(LocationKey());
    view.SetFilter(step.filter);
    view.Open(0x22);
    std::vector<std::string> got = ReadAll(view);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, step.listed);
  }
}

// The view takes the order the file has at OPEN: the key after SET(key) or
// SET(key, key), record order after SET(file).
TEST_F(ViewTest, OpenTakesTheFilesOrder) {
  View view(list_decl_);
  SetField(Locations(), "Category", "Sport");
  SetField(Locations(), "Description", "");
  FileSetKeyValue(CategoryKey());
  ASSERT_EQ(di::ErrorCode(), 0);
  view.Open(0x22);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(view.order_key(), 1);
  view.Next();
  EXPECT_EQ(Field(Locations(), "Description"), "Alpha");
  EXPECT_EQ(Field(Locations(), "Category"), "Sport");

  FileSetKey(LocationKey());
  view.Open(0x22);
  EXPECT_EQ(view.order_key(), 0);

  FileSet(Locations());
  view.Open(0x22);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(view.order_key(), -1);
  view.Next();
  EXPECT_EQ(Field(Locations(), "Location"), "l1");  // first added

  // In record order POSITION, RESET and REGET use the file forms.
  view.Next();
  const Position second = view.GetPosition();
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(second, FileGetPosition(Locations()));
  view.Next();
  view.Reset(second);
  view.Next();
  EXPECT_EQ(Field(Locations(), "Location"), "l2");
  SetMemo(Locations(), "");
  view.Reget(second);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Memo(Locations()), "m2");
}

// FillRows: RESET(view, the edge row's position), NEXT reads that row again,
// the next NEXT continues after it. Positions are bytes: the key's value,
// then the record number big-endian, NULs included; they are never cut at a
// NUL nor trimmed.
TEST_F(ViewTest, ResetToASavedRowContinuesAfterIt) {
  View view(list_decl_);
  ReopenByCategory(view, "NEWS");
  view.Next();
  view.Next();
  ASSERT_EQ(Field(Locations(), "Description"), "Bravo");
  const Position saved = view.GetPosition();
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_NE(saved.find('\0'), std::string::npos);
  EXPECT_EQ(di::StringStackDepth(), 0u);
  view.Next();  // elsewhere in the list
  view.Next();

  view.Reset(saved);
  ASSERT_EQ(di::ErrorCode(), 0);
  ASSERT_TRUE(FreshSet());
  view.Next();
  EXPECT_EQ(Field(Locations(), "Description"), "Bravo");
  EXPECT_FALSE(FreshSet());
  EXPECT_EQ(ReadAll(view), (std::vector<std::string>{"Charlie", "Delta"}));

  // The same position through the statements, and REGET of it.
  view.Reset(saved);
  view.Previous();
  EXPECT_EQ(Field(Locations(), "Description"), "Bravo");
  EXPECT_EQ(FileGetKeyPosition(CategoryKey()), saved);
  FileNext(Locations());
  FileRegetKey(CategoryKey(), saved);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Field(Locations(), "Description"), "Bravo");
}

TEST_F(ViewTest, WithoutTheMemoReadsLeaveTheMemoBufferButRegetReadsIt) {
  View view(list_decl_);
  ReopenByCategory(view, "Sport");
  SetMemo(Locations(), "untouched");
  view.Next();
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Field(Locations(), "Description"), "Alpha");
  EXPECT_EQ(Memo(Locations()), "untouched");

  const Position position = view.GetPosition();
  view.Reget(position);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Memo(Locations()), "m2");

  View with_memo(memo_decl_);
  ReopenByCategory(with_memo, "Weather");
  with_memo.Next();
  EXPECT_EQ(Memo(Locations()), "m5");
}

TEST_F(ViewTest, CloseLeavesTheFileOpenAndClosingTheFileFirstIsHarmless) {
  View view(list_decl_);
  ReopenByCategory(view, "News");
  view.Close();
  EXPECT_EQ(di::ErrorCode(), 0);
  EXPECT_TRUE(ThisThreadFiles().For(Locations()).is_open());
  FileNext(Locations());  // the file's own sequence is still there
  EXPECT_EQ(di::ErrorCode(), 0);

  ReopenByCategory(view, "News");
  FileClose(Locations());
  view.Close();
  EXPECT_EQ(di::ErrorCode(), 0);
  view.Next();  // a closed view reads nothing
  EXPECT_EQ(di::ErrorCode(), di::ErrFileNotOpen);
}

// A REGET of a record another station deleted fails with the driver's 35;
// nothing turns it into a read of another record.
TEST_F(ViewTest, FailedRegetPassesTheDriverErrorThrough) {
  View view(list_decl_);
  ReopenByCategory(view, "News");
  view.Next();
  view.Next();
  const Position row = view.GetPosition();
  ASSERT_EQ(Field(Locations(), "Description"), "Bravo");
  {
    // Another station (an engine of its own) deletes the row.
    lgr::LgrEngine station;
    lgr::LgrScopedEngine on_station(station);
    std::unique_ptr<FileInstance> other = Locations().NewInstance();
    FileOpen(*other, 0x42);
    ASSERT_EQ(di::ErrorCode(), 0);
    FileRegetKey({*other, 1}, row);
    ASSERT_EQ(Field(*other, "Description"), "Bravo");
    FileDelete(*other);
    ASSERT_EQ(di::ErrorCode(), 0);
    FileClose(*other);
  }
  SetField(Locations(), "Description", "as it was");
  view.Reget(row);
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotFound);
  EXPECT_EQ(Field(Locations(), "Description"), "as it was");
}

// A read that gives its position gives what POSITION gives right after it,
// in key order under the range and in record order, either way, while
// another instance of this process (as another thread's) and another
// station change the file between the reads; and the file's own reads
// later write nothing into the view's text.
TEST_F(ViewTest, AReadGivesThePositionPositionWouldGive) {
  const auto change_elsewhere = [](int step) {
    std::unique_ptr<FileInstance> other = Locations().NewInstance();
    auto change = [&] {
      FileOpen(*other, 0x42);
      ASSERT_EQ(di::ErrorCode(), 0);
      ClearRecord(*other);
      SetField(*other, "Location", "x" + std::to_string(step));
      SetField(*other, "Description", step % 2 == 0 ? "Bravo" : "Zulu");
      SetField(*other, "Category", step % 2 == 0 ? "NEWS" : "news");
      FileAdd(*other);
      ASSERT_EQ(di::ErrorCode(), 0);
      FileClose(*other);
    };
    if (step % 2 == 0) {
      change();
    } else {
      lgr::LgrEngine station;
      lgr::LgrScopedEngine on_station(station);
      change();
    }
  };
  const struct {
    const char* name;
    bool key_order;
    bool forward;
  } cases[] = {{"key order, NEXT", true, true},
               {"key order, PREVIOUS", true, false},
               {"record order, NEXT", false, true},
               {"record order, PREVIOUS", false, false}};
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View view(list_decl_);
    if (c.key_order) {
      ReopenByCategory(view, "News");
    } else {
      FileSet(Locations());
      view.Open(0x22);
      ASSERT_EQ(di::ErrorCode(), 0);
    }
    Position with_read = "left over";
    int read = 0;
    for (; read < 40; ++read) {
      c.forward ? view.Next(with_read) : view.Previous(with_read);
      if (di::ErrorCode() != 0) break;
      const std::string description = Field(Locations(), "Description");
      EXPECT_EQ(with_read, view.GetPosition()) << description;
      if (read % 2 == 1) change_elsewhere(step++);
    }
    EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
    EXPECT_EQ(with_read, "");
    EXPECT_GT(read, 3);

    // Statements on the file itself leave the view's text alone.
    view.Close();
    FileSet(Locations());
    view.Open(0x22);
    view.Next(with_read);
    const Position kept = with_read;
    FileNext(Locations());
    ASSERT_EQ(di::ErrorCode(), 0);
    EXPECT_EQ(with_read, kept);
  }
}

// A key range stops a read at the first record outside it, where the filter
// alone would read on to the end of the file: each edge is reached by
// SET(key, key) with the rest of the key lowest or highest, and the read
// that meets an outside record ends with 33 and leaves the buffers as
// they were.
TEST_F(ViewTest, AKeyRangeStopsTheReadAtItsEdge) {
  const std::vector<std::string> news{"Alpha", "Bravo", "Charlie", "Delta"};
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    View view(list_decl_);
    range_ = "News";
    SetField(Locations(), "Category", "News");
    FileInstance& f = ThisThreadFiles().For(Locations());
    const di::LayoutEntry& d = testing::Entry(f, "Description");
    auto set_at_edge = [&] {
      std::fill_n(f.record() + d.offset, d.element_size, forward ? '\0' : '\xFF');
      FileSetKeyValue(CategoryKey());
    };
    set_at_edge();
    ASSERT_EQ(di::ErrorCode(), 0);
    view.SetKeyRange(
        [] { return os::CompareBlankPaddedNoCase(Field(Locations(), "Category"), "News") == 0; });
    view.SetFilter(kRange);
    view.Open(0x22);
    ASSERT_EQ(di::ErrorCode(), 0);
    ScopedInterposer interposer;
    SetMemo(Locations(), "kept");
    int end = 0;
    const std::vector<std::string> got = ReadAll(view, forward, &end);
    EXPECT_EQ(got, forward ? news : std::vector<std::string>(news.rbegin(), news.rend()));
    EXPECT_EQ(end, di::ErrRecordNotAvailable);
    EXPECT_EQ(Field(Locations(), "Description"), forward ? "Delta" : "Alpha");
    EXPECT_EQ(Memo(Locations()), "kept");
    // Four records and the one outside, never the rest of the file.
    const int code = forward ? di::OpNext : di::OpPrevious;
    EXPECT_EQ(interposer->Count(code, &Locations()), 5);

    // Without the range the same reads walk on to the end of the file
    // (forward: Sport and Weather come after News; nothing comes before).
    view.SetKeyRange({});
    set_at_edge();
    view.Open(0x22);
    interposer->Reset();
    EXPECT_EQ(ReadAll(view, forward, &end).size(), news.size());
    if (forward) {
      EXPECT_GT(interposer->Count(code, &Locations()), 5);
    }
  }
}

TEST_F(ViewTest, OpenNeedsTheFileOpen) {
  FileClose(Locations());
  View view(list_decl_);
  view.Open(0x22);
  EXPECT_EQ(di::ErrorCode(), di::ErrFileNotOpen);
  EXPECT_FALSE(view.is_open());
}

TEST_F(ViewTest, NextCountsMatchTheReadsMade) {
  View view(list_decl_);
  ReopenByCategory(view, "Weather");
  ScopedInterposer interposer;
  int end = 0;
  EXPECT_EQ(ReadAll(view, true, &end), (std::vector<std::string>{"Echo"}));
  EXPECT_EQ(end, di::ErrRecordNotAvailable);
  // From the start of the key order: all nine records read, then the end;
  // each read without the memo is announced.
  EXPECT_EQ(interposer->Count(di::OpNext, &Locations()), 10);
  EXPECT_EQ(interposer->Count(di::OpNoMemo, &Locations()), 10);
}

class TextViewTest : public testing::RecordsTest {
 protected:
  os::TestTempFolder folder_;
};

TEST_F(TextViewTest, RecordOrderViewReadsEveryLine) {
  const std::string path = folder_ / "import.txt";
  os::WriteWholeFile(path, "first line\r\nsecond\r\n\r\nlast, no end of line");
  testing::WorkFileName() = path;
  FileOpen(AsciiFile(), 0x22);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(FileGetName(AsciiFile()), path);
  FileSet(AsciiFile());
  View view({&AsciiFile(), {1}, false});
  view.SetFilter("");
  view.Open(0x22);
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(view.order_key(), -1);
  std::vector<std::string> lines;
  for (int guard = 0; guard < 10; ++guard) {
    view.Next();
    if (di::ErrorCode() != 0) break;
    lines.push_back(Field(AsciiFile(), "Line"));
  }
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
  EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second", "", "last, no end of line"}));

  // A driver that does not write the position with the read: the view asks.
  FileSet(AsciiFile());
  view.Open(0x22);
  for (int n = 0; n < 4; ++n) {
    Position with_read;
    view.Next(with_read);
    ASSERT_EQ(di::ErrorCode(), 0);
    EXPECT_FALSE(with_read.empty());
    EXPECT_EQ(with_read, view.GetPosition());
  }

  // POSITION and RESET in record order use the file forms.
  FileSet(AsciiFile());
  view.Open(0x22);
  view.Next();
  view.Next();
  const Position second = view.GetPosition();
  ASSERT_EQ(di::ErrorCode(), 0);
  view.Next();
  view.Reset(second);
  view.Next();
  EXPECT_EQ(Field(AsciiFile(), "Line"), "second");
  view.Close();
}

}  // namespace
}  // namespace records

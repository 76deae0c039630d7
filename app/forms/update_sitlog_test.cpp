// The location form end to end: started from the location browse that
// Main opens, with text typed into the form and OK clicked, over real LGR
// files; boxes answered by script.

#include "app/forms/update_sitlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/built_procedures.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace b = browse_sitlog_field;
namespace f = update_sitlog_field;
namespace pf = select_categories_field;
namespace button = windows::button;

// The captions the form sets for an insert and for a change. The tests find the open form by
// caption, so a window with one of them exists only while the form is open.
constexpr char kAdding[] = "Adding Location";
constexpr char kChanging[] = "Changing Location";

// Sample data for every test. The drop list offers only Links and News, so the two underscore
// categories can be held by a location but are never offered. The Reuters row keeps its category
// as lower-case "news" to test the key's case. The last row has a blank location text but a memo.
testing::SampleData FormData() {
  testing::SampleData d;
  d.categories = {
      {"_Before All", "Opens the page.", 0},
      {"_after all", "Closes the page.", 0},
      {"Links", "Useful links.", 0},
      {"News", "Newspapers.", 0},
  };
  d.locations = {
      {"https://apnews.com/", "Associated Press", "News", 5, "https", "Wire service."},
      {"https://www.reuters.com/", "Reuters", "news", 4, "https", ""},
      {"https://lwn.net/", "LWN.net", "Links", 2, "https", ""},
      {"https://example.org/top", "Page top", "_Before All", 0, "https", ""},
      {"", "A location still to fill in", "Links", 0, "", "Blank."},
  };
  return d;
}

// A dump's block of the record holding `line`, or "" when none does.
std::string Block(const std::string& dump, const std::string& line) {
  // Splits the dump at each line that starts with "@", which heads a record. For "@1\n  A\n@2\n
  // B\n", find gives 6, end becomes 7 and the first block is "@1\n  A\n". A later "@" never ends
  // up inside a block.
  std::size_t at = 0;
  while (at < dump.size()) {
    std::size_t end = dump.find("\n@", at);
    end = end == std::string::npos ? dump.size() : end + 1;
    const std::string block = dump.substr(at, end - at);
    if (block.find(line) != std::string::npos) return block;
    at = end;
  }
  return "";
}

// The dump less the first block holding `line`. The dump comes back unchanged when no block holds
// it, so a delete's expected dump is built from the dump taken before.
std::string Without(const std::string& dump, const std::string& line) {
  const std::string block = Block(dump, line);
  std::string out = dump;
  if (!block.empty()) out.erase(out.find(block), block.size());
  return out;
}

std::string LocationLine(const std::string& location) {
  return "  URL:LOCATION = " + location + "\n";
}

// Main with the built procedures over the data, its browse, and helpers
// to drive the form.
class Rig {
 public:
  // Seeds the files inside the driver's baton, then runs Main on its own thread with fresh
  // globals. That thread closes any threads still open when Main returns. Only after a settle do
  // the frame and the first browse exist to be looked up.
  explicit Rig(const testing::SampleData& data = FormData()) {
    d_.WithBaton([&] { testing::Seed(data); });
    InstallProcedures(BuiltProcedures());
    d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    Settle();
    frame_ = d_.Window("Siteloft");
    browse_ = d_.Window("Browse Locations");
    EXPECT_TRUE(browse_.exists());
  }
  // Uninstalls the procedures, so the next Rig starts from its own set.
  ~Rig() { InstallProcedures({}); }

  // Settles; with `box_may_wait` a message box left open on purpose is
  // not a failure.
  void Settle() {
    // The driver returns why it could not settle, or "" when it settled. The rfind at 0 is a
    // prefix test, so only a wait on an unanswered message box is excused.
    const std::string why = d_.Settle();
    if (!(box_may_wait && why.rfind("unanswered MESSAGE", 0) == 0)) {
      EXPECT_EQ(why, "");
    }
  }
  // Set by tests that leave a box open on purpose and answer it later through the backend.
  bool box_may_wait = false;
  std::string Dump() {
    std::string out;
    // Read inside the baton, like the seeding. Equal dumps mean the stored records and memos did
    // not change.
    d_.WithBaton([&] { out = testing::DumpFile(SITLOG()); });
    return out;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    // One entry per box in the order shown, as "caption: text". The log keeps growing over the
    // Rig's life, so tests index by count.
    for (const auto& e : d_.Log()) out.push_back(e.request.caption + ": " + e.request.text);
    return out;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const auto& e : d_.Log()) out.push_back(e.request.caption);
    return out;
  }

  // Selects the row whose description is `description` in `browse`.
  void Select(DriverWindow& browse, const std::string& description) {
    // Matches column 0, the description. The first equal row wins, and ClickRow counts rows from
    // 1. A missing row is a non-fatal failure.
    const auto cells = browse.Cells(b::kList);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].at(0) == description) {
        browse.ClickRow(b::kList, static_cast<int>(i) + 1);
        Settle();
        return;
      }
    }
    ADD_FAILURE() << "no row " << description;
  }
  std::string SelectedCell(DriverWindow& browse, std::size_t column = 0) {
    const int n = browse.Control(b::kList).selected;
    const auto cells = browse.Cells(b::kList);
    if (n < 1 || n > static_cast<int>(cells.size())) return "<none>";
    return cells[static_cast<std::size_t>(n - 1)].at(column);
  }
  std::vector<std::string> Descriptions(DriverWindow& browse) {
    std::vector<std::string> out;
    for (const auto& row : browse.Cells(b::kList)) out.push_back(row.at(0));
    return out;
  }

  // The click opens the form, and the settle lets it appear before it is looked up by caption. A
  // missing form only fails an EXPECT, so the caller goes on with a window whose exists() is
  // false.
  DriverWindow Open(DriverWindow& browse, int button_field, const char* caption) {
    browse.Click(button_field);
    Settle();
    DriverWindow form = d_.Window(caption);
    EXPECT_TRUE(form.exists()) << caption;
    return form;
  }
  // The row of the drop list showing `category`, 0 when none.
  static int CategoryRow(const DriverWindow& form, const std::string& category) {
    // Counts from 1, as Choose and the selected property do. It returns 0 for a category the list
    // does not show.
    const auto rows = form.Cells(f::kCategory);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].at(0) == category) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  // Clicking OK runs the form's pass over every control. The settle lets the boxes and the close
  // that follow finish.
  void Ok(DriverWindow& form) {
    form.Click(f::kOk);
    Settle();
  }

  HeadlessDriver& d() { return d_; }
  DriverWindow& frame() { return frame_; }
  DriverWindow& browse() { return browse_; }
  records::ScopedInterposer& interposer() { return interposer_; }

 private:
  // Members are built in declaration order, so the environment and the interposer exist before the
  // driver starts Main, and the driver is destroyed before them.
  testing::TestEnvironment env_;
  records::ScopedInterposer interposer_;
  HeadlessDriver d_;
  DriverWindow frame_{nullptr, 0};
  DriverWindow browse_{nullptr, 0};
};

// Makes the nth call of `code` on the SITLOG file fail with `error`. Other calls and files are
// untouched.
void FailNext(std::int32_t code, int nth, std::int32_t error) {
  records::Interposer().FailNth(code, static_cast<const records::FileDecl*>(&SITLOG()), nth, error);
}

// ---------------------------------------------------------------------------
// Adding

// A blank keyword of a new location takes its scheme, cut to the field's
// bytes at a character; the browse then selects the new location.
TEST(UpdateSitlogTest, AddingFillsABlankKeywordFromTheScheme) {
  // The keyword field holds 10 bytes. So "averylongscheme" keeps "averylongs", and "abcdefghié"
  // keeps 9 bytes rather than half of the two-byte é. An empty scheme leaves the keyword blank.
  const struct {
    std::string location;
    std::string keyword;
  } cases[] = {
      {"http://example.com/", "http"},
      {"ftp://ftp.example.com/pub/", "ftp"},
      {"mailto:x@y", "mailto:"},
      {"news:comp.x", "?"},
      {"averylongscheme://x", "averylongs"},
      {"abcdefghi\xC3\xA9://x", "abcdefghi"},  // the 10th byte is inside the é
      {"://nothing-before", ""},
  };
  Rig r;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    // Each case gets its own description, so SelectedCell can prove the browse moved to the new
    // row.
    const std::string description = "Case " + std::to_string(++n);
    DriverWindow form = r.Open(r.browse(), b::kInsert, kAdding);
    form.Type(f::kLocation, c.location);
    form.Type(f::kDescription, description);
    form.Choose(f::kCategory, Rig::CategoryRow(form, "Links"));
    r.Ok(form);
    // The form closes only when the ADD succeeded.
    EXPECT_FALSE(r.d().Window(kAdding).exists());
    const std::string block = Block(r.Dump(), LocationLine(c.location));
    EXPECT_NE(block.find("  URL:KEYWORD = " + c.keyword + "\n"), std::string::npos) << block;
    EXPECT_EQ(r.SelectedCell(r.browse(), 0), description);
  }
  // No box at all across the seven adds, so no case was refused.
  EXPECT_TRUE(r.Boxes().empty());

  // A typed keyword is kept.
  DriverWindow form = r.Open(r.browse(), b::kInsert, kAdding);
  // The keyword is typed first, so when the location is accepted the keyword is no longer blank
  // and the rule leaves it alone.
  form.Type(f::kKeyword, "mine");
  form.Type(f::kLocation, "http://mine.example/");
  form.Choose(f::kCategory, Rig::CategoryRow(form, "News"));
  r.Ok(form);
  EXPECT_NE(Block(r.Dump(), LocationLine("http://mine.example/")).find("URL:KEYWORD = mine\n"),
            std::string::npos);

  // A change never fills the keyword.
  r.Select(r.browse(), "A location still to fill in");
  form = r.Open(r.browse(), b::kChange, kChanging);
  form.Type(f::kLocation, "http://filled.example/");
  r.Ok(form);
  EXPECT_NE(Block(r.Dump(), LocationLine("http://filled.example/")).find("URL:KEYWORD = \n"),
            std::string::npos);
}

TEST(UpdateSitlogTest, AddingADuplicateOrFailingLocationKeepsTheForm) {
  Rig r;
  const std::string before = r.Dump();
  DriverWindow form = r.Open(r.browse(), b::kInsert, kAdding);
  EXPECT_EQ(form.View().caption, kAdding);
  form.Type(f::kLocation, "HTTPS://APNEWS.COM/");
  form.Choose(f::kCategory, Rig::CategoryRow(form, "News"));
  // The scripted answer is queued before the click, so the box is answered when it appears.
  r.d().AnswerMessage("Duplicate Key Error", button::Ok);
  r.Ok(form);
  ASSERT_EQ(r.Boxes().size(), 1u);
  EXPECT_EQ(r.Boxes()[0],
            "Duplicate Key Error: Adding this record creates a duplicate entry for the "
            "key:Site Location");
  EXPECT_TRUE(form.exists());
  EXPECT_EQ(form.View().focus, f::kLocation);
  EXPECT_EQ(r.Dump(), before);

  // ADD answers 40 with no other record holding the location: said so.
  form.Type(f::kLocation, "https://new.example/");
  // The first ADD reports 40, but the duplicate check finds no holder, so the insert error box
  // shows instead. Its text carries the ADD's error because the form kept it before the check.
  FailNext(di::OpAdd, 1, di::ErrCreatesDuplicateKey);
  r.d().AnswerMessage("Record Insert Error", button::Ok);
  r.Ok(form);
  ASSERT_EQ(r.Boxes().size(), 2u);
  EXPECT_EQ(r.Boxes()[1],
            "Record Insert Error: An error was experienced during the update of record.  "
            "Error: Creates Duplicate Key (40).");
  EXPECT_TRUE(r.d().Window(kAdding).exists());
  EXPECT_EQ(form.View().focus, f::kLocation);
  EXPECT_EQ(r.Dump(), before);

  // OK once more stores it.
  r.Ok(form);
  EXPECT_FALSE(r.d().Window(kAdding).exists());
  EXPECT_NE(Block(r.Dump(), LocationLine("https://new.example/")), "");
}

// OK refuses a location without its text, on adding and on changing, and
// keeps the form on the location entry, also from the other tab; a blank
// description alone is stored.
TEST(UpdateSitlogTest, ABlankLocationIsRefusedAndABlankDescriptionIsNot) {
  testing::SampleData data = FormData();
  Rig r(data);
  const std::string before = r.Dump();
  const std::string refused =
      "Information Required: You must enter a location, such as "
      "http://www.example.com/.";
  DriverWindow form = r.Open(r.browse(), b::kInsert, kAdding);
  form.Choose(f::kCategory, Rig::CategoryRow(form, "Links"));
  // Only blanks, which clip to an empty location.
  form.Type(f::kLocation, "   ");
  // OK is pressed from the Site Info tab, so the refusal must bring back the General tab with the
  // focus on the entry.
  form.SelectTab(f::kSheet, 2);
  r.Settle();
  r.d().AnswerMessage("Information Required", button::Ok);
  r.Ok(form);
  EXPECT_EQ(r.Boxes(), std::vector<std::string>{refused});
  EXPECT_TRUE(r.d().Window(kAdding).exists());
  EXPECT_EQ(form.View().focus, f::kLocation);
  EXPECT_EQ(form.Control(f::kSheet).selected, 1);  // the General tab, where the entry is
  // The refusal ends the location's handling before the keyword rule, and there is no scheme to
  // take anyway.
  EXPECT_EQ(form.Shown(f::kKeyword), "");          // nothing taken from no location
  EXPECT_EQ(r.Dump(), before);

  // With its text the location is stored, its description left blank.
  form.Type(f::kLocation, "http://found.example/");
  r.Ok(form);
  EXPECT_FALSE(r.d().Window(kAdding).exists());
  const std::string block = Block(r.Dump(), LocationLine("http://found.example/"));
  EXPECT_NE(block.find("URL:DESCRIPTION = \n"), std::string::npos) << block;
  // The keyword is filled from the scheme once the location has text.
  EXPECT_NE(block.find("URL:KEYWORD = http\n"), std::string::npos) << block;

  // A stored location whose text is blank cannot be saved blank again.
  const std::string now = r.Dump();
  // A stored record whose location is blank is refused on change too, and the typed description is
  // not stored. Cancel closes the form without writing.
  r.Select(r.browse(), "A location still to fill in");
  form = r.Open(r.browse(), b::kChange, kChanging);
  form.Type(f::kDescription, "Still blank");
  r.d().AnswerMessage("Information Required", button::Ok);
  r.Ok(form);
  EXPECT_EQ(r.Boxes(), (std::vector<std::string>{refused, refused}));
  EXPECT_EQ(form.View().focus, f::kLocation);
  EXPECT_EQ(r.Dump(), now);
  form.Click(f::kCancel);
  r.Settle();
}

// ---------------------------------------------------------------------------
// The category

TEST(UpdateSitlogTest, TheCategoryListAndCheck) {
  Rig r;
  // "news" passes against "News" and keeps its capitals.
  r.Select(r.browse(), "Reuters");
  DriverWindow form = r.Open(r.browse(), b::kChange, kChanging);
  std::vector<std::string> offered;
  for (const auto& row : form.Cells(f::kCategory)) offered.push_back(row.at(0));
  EXPECT_EQ(offered, (std::vector<std::string>{"Links", "News"}));
  EXPECT_EQ(form.Control(f::kCategory).selected, 0);  // "news" is no row
  form.Type(f::kDescription, "Reuters Agency");
  r.Ok(form);
  EXPECT_NE(Block(r.Dump(), "= Reuters Agency\n").find("URL:CATEGORY = news\n"), std::string::npos);

  // A location in a pseudo-category can still be changed.
  r.Select(r.browse(), "Page top");
  // "_Before All" is no row of the list but is a stored category, so the lookup passes and no box
  // shows.
  form = r.Open(r.browse(), b::kChange, kChanging);
  form.Type(f::kDescription, "Top of the page");
  r.Ok(form);
  EXPECT_FALSE(r.d().Window(kChanging).exists());
  EXPECT_NE(Block(r.Dump(), "= Top of the page\n").find("URL:CATEGORY = _Before All\n"),
            std::string::npos);
  EXPECT_TRUE(r.Boxes().empty());

  // On the Category tab Insert starts with the listed category.
  r.browse().SelectTab(b::kSheet, kBrowseSITLOGCategorySort);
  r.Settle();
  r.browse().Click(b::kSelectCategory);
  r.Settle();
  DriverWindow picker = r.d().Window("Select Category");
  picker.Key(pf::kList, 'N', "n");
  r.Settle();
  picker.Click(pf::kSelect);
  r.Settle();
  form = r.Open(r.browse(), b::kInsert, kAdding);
  EXPECT_EQ(form.Control(f::kCategory).selected, Rig::CategoryRow(form, "News"));
  form.Click(f::kCancel);
  r.Settle();
}

// With no categories the list is empty and the form blanks the category. The blank has no stored
// category, so OK shows the field contents box and focuses the list on the General tab.
TEST(UpdateSitlogTest, WithNoCategoriesOkSaysTheCategoryMustExist) {
  testing::SampleData data = FormData();
  data.categories.clear();
  Rig r(data);
  const std::string before = r.Dump();
  r.Select(r.browse(), "LWN.net");
  DriverWindow form = r.Open(r.browse(), b::kChange, kChanging);
  EXPECT_TRUE(form.Cells(f::kCategory).empty());
  EXPECT_EQ(form.Shown(f::kCategory), "");
  // OK from the Site Info tab: the focus goes to the list on its own tab.
  form.SelectTab(f::kSheet, 2);
  r.Settle();
  r.d().AnswerMessage("Field Contents Error", button::Ok);
  r.Ok(form);
  EXPECT_EQ(form.Control(f::kSheet).selected, 1);
  ASSERT_EQ(r.Boxes().size(), 1u);
  EXPECT_EQ(r.Boxes()[0],
            "Field Contents Error: The value for URL:Category must be found in the Categories "
            "file.");
  EXPECT_TRUE(r.d().Window(kChanging).exists());
  EXPECT_EQ(form.View().focus, f::kCategory);
  // The refused change leaves the file as it was.
  EXPECT_EQ(r.Dump(), before);
}

// ---------------------------------------------------------------------------
// Changing

TEST(UpdateSitlogTest, ChangingStoresEveryFieldAndTheMemo) {
  Rig r;
  r.Select(r.browse(), "Reuters");
  DriverWindow form = r.Open(r.browse(), b::kChange, kChanging);
  EXPECT_EQ(form.View().caption, kChanging);
  form.Type(f::kLocation, "https://reuters.com/");
  form.Type(f::kDescription, "Reuters Agency");
  form.Choose(f::kCategory, Rig::CategoryRow(form, "Links"));
  form.Type(f::kRating, "7");
  form.Type(f::kKeyword, "wire");
  form.SelectTab(f::kSheet, 2);
  r.Settle();
  form.Type(f::kSiteInfo, "An agency.");
  r.Ok(form);
  EXPECT_FALSE(r.d().Window(kChanging).exists());
  // The first line of the block, its "@" header, is cut off. Every field and the memo are then
  // checked in dump order.
  EXPECT_EQ(Block(r.Dump(), LocationLine("https://reuters.com/"))
                .substr(Block(r.Dump(), LocationLine("https://reuters.com/")).find('\n') + 1),
            "  URL:LOCATION = https://reuters.com/\n"
            "  URL:DESCRIPTION = Reuters Agency\n"
            "  URL:CATEGORY = Links\n"
            "  URL:RATING = 7\n"
            "  URL:KEYWORD = wire\n"
            "  memo = An agency.\n");
  // After the change the browse keeps the changed record selected.
  EXPECT_EQ(r.SelectedCell(r.browse()), "Reuters Agency");

  // Another location's text: warning `kUpdateOperationError` (15), then 16; Cancel keeps the form.
  r.Select(r.browse(), "LWN.net");
  form = r.Open(r.browse(), b::kChange, kChanging);
  // The upper-case text clashes with the stored AP record, so the change fails. Cancel on the
  // retry box redisplays the form rather than closing it.
  form.Type(f::kLocation, "HTTPS://APNEWS.COM/");
  r.d().AnswerMessage("Update Operation Error", button::Ok);
  r.d().AnswerMessage("Record Update Error", button::Cancel);
  r.Ok(form);
  EXPECT_EQ(r.Captions(),
            (std::vector<std::string>{"Update Operation Error", "Record Update Error"}));
  EXPECT_NE(r.Boxes()[0].find("(Creates Duplicate Key (40))"), std::string::npos);
  EXPECT_TRUE(r.d().Window(kChanging).exists());
  form.Click(f::kCancel);
  r.Settle();
  // Cancelling the form writes nothing, so LWN's old location is still stored.
  EXPECT_NE(Block(r.Dump(), LocationLine("https://lwn.net/")), "");
}

TEST(UpdateSitlogTest, AFailedCommitOffersToSaveAgain) {
  Rig r;
  const std::string before = r.Dump();
  r.Select(r.browse(), "LWN.net");
  DriverWindow form = r.Open(r.browse(), b::kChange, kChanging);
  form.Type(f::kDescription, "LWN");
  // Only the commit fails, after the update itself. The unchanged dump shows the whole change was
  // undone.
  FailNext(di::OpCommit, 1, di::ErrAccessDenied);
  r.d().AnswerMessage("Update Operation Error", button::Ok);
  // No closes the form without storing, and the browse keeps showing the old description.
  r.d().AnswerMessage("Record Update Error", button::No);
  r.Ok(form);
  ASSERT_EQ(r.Boxes().size(), 2u);
  EXPECT_NE(r.Boxes()[0].find("(Access Denied (5))"), std::string::npos) << r.Boxes()[0];
  EXPECT_EQ(r.Captions()[1], "Record Update Error");
  EXPECT_FALSE(r.d().Window(kChanging).exists());
  EXPECT_EQ(r.Dump(), before);
  const std::vector<std::string> rows = r.Descriptions(r.browse());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "LWN.net"), rows.end());
  EXPECT_EQ(std::find(rows.begin(), rows.end(), "LWN"), rows.end());
}

// Two browses on two threads change one location; the first saves. The
// second is told and answers warning `kRetryChange` (16).
TEST(UpdateSitlogTest, TwoBrowsesChangingOneLocation) {
  // No closes the second form and Cancel keeps it; both leave the first form's record stored. Yes
  // saves again and succeeds, storing the second form's description and the memo it opened with.
  const struct {
    int answer;
    bool form_stays;
    std::string stored;  // the description stored in the end
  } cases[] = {
      {button::No, false, "First"},
      {button::Cancel, true, "First"},
      {button::Yes, false, "Second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Rig r;
    // The menu opens a second Browse Locations window.
    r.frame().Menu(kBrowseLocationsItem);
    r.Settle();
    DriverWindow two = r.d().Window("Browse Locations");
    r.Select(r.browse(), "Associated Press");
    DriverWindow first = r.Open(r.browse(), b::kChange, kChanging);
    r.Select(two, "Associated Press");
    DriverWindow second = r.Open(two, b::kChange, kChanging);
    first.Type(f::kDescription, "First");
    first.SelectTab(f::kSheet, 2);
    r.Settle();
    first.Type(f::kSiteInfo, "First memo.");
    r.Ok(first);
    second.Type(f::kDescription, "Second");
    // The box is picked out here by part of its text.
    r.d().AnswerMessage("changed by another station", button::Ok);
    r.d().AnswerMessage("Record Update Error", c.answer);
    r.Ok(second);
    EXPECT_EQ(r.Boxes(),
              (std::vector<std::string>{
                  "Update Operation Error: This record was changed by another station.",
                  "Record Update Error: An error was experienced changing this record.  Do you "
                  "want to try to save again?"}));
    EXPECT_EQ(r.d().Window(kChanging).exists(), c.form_stays);
    const std::string block = Block(r.Dump(), LocationLine("https://apnews.com/"));
    EXPECT_NE(block.find("URL:DESCRIPTION = " + c.stored + "\n"), std::string::npos) << block;
    // The memo goes with the record that was stored.
    EXPECT_NE(block.find(c.stored == "First" ? "memo = First memo.\n" : "memo = Wire service.\n"),
              std::string::npos)
        << block;
    // Only the Cancel case leaves the form open, and it is closed so the next case starts clean.
    if (c.form_stays) {
      second.Click(f::kCancel);
      r.Settle();
    }
  }
}

// A change saved through the form in one browse shows in the other when
// it gains the focus.
TEST(UpdateSitlogTest, TheOtherBrowseShowsTheChangeOnGainFocus) {
  // The change is made in the second browse. The first does not show it until it is activated.
  Rig r;
  r.frame().Menu(kBrowseLocationsItem);
  r.Settle();
  DriverWindow two = r.d().Window("Browse Locations");
  r.Select(two, "LWN.net");
  DriverWindow form = r.Open(two, b::kChange, kChanging);
  form.Type(f::kDescription, "Linux Weekly News");
  r.Ok(form);
  std::vector<std::string> rows = r.Descriptions(r.browse());
  EXPECT_EQ(std::find(rows.begin(), rows.end(), "Linux Weekly News"), rows.end());
  r.browse().Activate();
  r.Settle();
  rows = r.Descriptions(r.browse());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Linux Weekly News"), rows.end());
}

// ---------------------------------------------------------------------------
// Deleting

TEST(UpdateSitlogTest, DeletingAsksFirstAndRemovesOnlyTheRecord) {
  Rig r;
  const std::string before = r.Dump();
  r.Select(r.browse(), "LWN.net");
  // Cancel on the confirmation returns before any delete, and the form never opens.
  r.d().AnswerMessage("Confirm Delete", button::Cancel);
  r.browse().Click(b::kDelete);
  r.Settle();
  EXPECT_EQ(r.Captions(), std::vector<std::string>{"Confirm Delete"});
  EXPECT_FALSE(r.d().Window(kChanging).exists());
  EXPECT_EQ(r.Dump(), before);

  r.d().AnswerMessage("Confirm Delete", button::Ok);
  r.browse().Click(b::kDelete);
  r.Settle();
  // Only LWN's block goes. The browse then selects the next row, "Page top".
  EXPECT_EQ(r.Dump(), Without(before, LocationLine("https://lwn.net/")));
  EXPECT_EQ(r.SelectedCell(r.browse()), "Page top");

  // A location with a blank text.
  const std::string now = r.Dump();
  // A blank location still deletes, since the delete does not check the text. Each of the three
  // deletes asked once.
  r.Select(r.browse(), "A location still to fill in");
  r.d().AnswerMessage("Confirm Delete", button::Ok);
  r.browse().Click(b::kDelete);
  r.Settle();
  EXPECT_EQ(r.Dump(), Without(now, "= A location still to fill in\n"));
  EXPECT_EQ(r.Captions().size(), 3u);
}

// The form never opens for a delete: the wait cursor shows on the browse
// while the record is deleted, and goes when the delete ends.
TEST(UpdateSitlogTest, DeletingShowsTheWaitCursorOnTheBrowse) {
  Rig r;
  r.Select(r.browse(), "Reuters");
  // The first delete fails. Its error box is left unanswered, so the wait cursor is still showing
  // on the browse.
  FailNext(di::OpDelete, 1, di::ErrAccessDenied);
  r.d().AnswerMessage("Confirm Delete", button::Ok);
  r.browse().Click(b::kDelete);
  r.box_may_wait = true;
  r.Settle();
  // The box left open: the one pending modal, the delete error.
  const std::vector<windows::headless::ModalLogEntry> waiting = r.d().backend().Pending();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].request.caption, "Delete Operation Error");
  EXPECT_EQ(r.browse().View().cursor, windows::Cursor::kWait);
  // The answer to the retry box is queued before the pending box is released, so the loop stops on
  // No and the cursor goes back to normal.
  r.d().AnswerMessage("deleting this record", button::No);
  r.box_may_wait = false;
  r.d().backend().Answer(waiting[0].id, windows::ModalAnswer{button::Ok, std::nullopt});
  r.Settle();
  EXPECT_EQ(r.browse().View().cursor, windows::Cursor::kNormal);
}

TEST(UpdateSitlogTest, ADeleteThatFailsOffersToTryAgain) {
  Rig r;
  const std::string before = r.Dump();
  r.Select(r.browse(), "Reuters");
  FailNext(di::OpDelete, 1, di::ErrAccessDenied);
  r.d().AnswerMessage("Confirm Delete", button::Ok);
  r.d().AnswerMessage("Delete Operation Error", button::Ok);
  // Yes tries again, and the second delete succeeds because only the first was made to fail.
  r.d().AnswerMessage("deleting this record", button::Yes);
  r.browse().Click(b::kDelete);
  r.Settle();
  EXPECT_EQ(r.Captions(), (std::vector<std::string>{"Confirm Delete", "Delete Operation Error",
                                                    "Record Update Error"}));
  EXPECT_EQ(r.Dump(), Without(before, LocationLine("https://www.reuters.com/")));
}

// Another thread deletes the record while the confirmation waits: the
// delete then fails each time it is tried, and only that one record is
// gone.
TEST(UpdateSitlogTest, ARecordDeletedElsewhereWhileTheConfirmationWaits) {
  Rig r;
  const std::string before = r.Dump();
  r.Select(r.browse(), "Reuters");
  // The confirmation is left waiting while a second browse deletes the same record.
  r.browse().Click(b::kDelete);
  r.box_may_wait = true;
  r.Settle();
  const std::vector<windows::headless::ModalLogEntry> waiting = r.d().backend().Pending();
  ASSERT_EQ(waiting.size(), 1u);

  r.frame().Menu(kBrowseLocationsItem);
  r.Settle();
  DriverWindow two = r.d().Window("Browse Locations");
  r.Select(two, "Reuters");
  r.d().AnswerMessage("Confirm Delete", button::Ok);
  two.Click(b::kDelete);
  r.Settle();
  EXPECT_EQ(r.Dump(), Without(before, LocationLine("https://www.reuters.com/")));

  // Each retry fails because the record is gone: Yes once, then No ends the loop.
  r.d().AnswerMessage("Delete Operation Error", button::Ok);
  r.d().AnswerMessage("deleting this record", button::Yes);
  r.d().AnswerMessage("Delete Operation Error", button::Ok);
  r.d().AnswerMessage("deleting this record", button::No);
  r.box_may_wait = false;
  r.d().backend().Answer(waiting[0].id, windows::ModalAnswer{button::Ok, std::nullopt});
  r.Settle();
  EXPECT_EQ(r.Captions(),
            (std::vector<std::string>{"Confirm Delete", "Confirm Delete", "Delete Operation Error",
                                      "Record Update Error", "Delete Operation Error",
                                      "Record Update Error"}));
  // The retries removed nothing more than the one delete had.
  EXPECT_EQ(r.Dump(), Without(before, LocationLine("https://www.reuters.com/")));
}

// ---------------------------------------------------------------------------
// Closing

TEST(UpdateSitlogTest, ClosingKeepsThePositionAndTheScaling) {
  Rig r;
  DriverWindow form = r.Open(r.browse(), b::kInsert, kAdding);
  form.Click(f::kCancel);
  r.Settle();
  EXPECT_FALSE(r.d().Window(kAdding).exists());
  r.d().WithBaton([] {
    // Closing the form writes its position and its scaling stamp under the procedure's name, along
    // with the Ctrl17Size entry.
    EXPECT_NE(settings::Read("UpdateSITLOG", settings::kXPosit, ""), "");
    EXPECT_EQ(settings::Read("UpdateSITLOG", settings::kWindowScaled, ""),
              kUpdateSITLOGLayoutStamp);
    EXPECT_NE(settings::Read("UpdateSITLOG", "Ctrl17Size", ""), "");
  });
}

}  // namespace
}  // namespace sitlog

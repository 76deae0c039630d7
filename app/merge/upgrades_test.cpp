// The three upgrades over real LGR files made from the old declarations,
// run in the progress window on the headless driver: what each copies,
// when the old file goes, and what a failure or a cancel leaves.

#include "app/merge/upgrades.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/merge/upgrade_mapping.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

using testing::OldCatHtmlRow;
using testing::OldLocationRow;
using windows::headless::HeadlessDriver;

// Every record of `file` in record order as "field|field|...|memo".
std::vector<std::string> Rows(const GlobalFile& file) {
  std::vector<std::string> out;
  // An open that fails, for example because the file does not exist, yields an empty list rather
  // than a test failure.
  records::FileOpen(file, 0x40);
  if (di::ErrorCode() != 0) return out;
  records::FileSet(file);
  for (;;) {
    // The first error from FileNext, normally the end of the file, ends the loop.
    records::FileNext(file);
    if (di::ErrorCode() != 0) break;
    std::string row;
    // Files are told apart by address to choose which global record buffer to format.
    if (&file == &SITLOG()) {
      row = URL().Location.str() + "|" + URL().Description.str() + "|" + URL().Category.str() +
            "|" + std::to_string(URL().Rating.get()) + "|" + URL().Keyword.str();
    } else if (&file == &Categories()) {
      row = CAT().Category.str() + "|" + std::to_string(CAT().Flag.get());
    } else {
      row = HTM().Category.str() + "|" + HTM().TypeOfHTML.str();
    }
    // The memo is always appended, so a category row such as "Mail|0|" ends in a bar followed by
    // an empty memo.
    out.push_back(row + "|" + MemoText(file));
  }
  records::FileClose(file);
  return out;
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

enum class Which { kLocations, kCategories, kCatHtml };

struct UpgradeCase {
  std::string name;
  Which which = Which::kLocations;
  std::function<void()> seed;  // old file and new file, on the baton
  // Budget in bytes per timer event; the default is large enough that no case here is cut short by
  // it.
  std::int64_t budget = 1 << 20;
  // A statement that fails: operation, file, nth, error (0: none).
  std::int32_t fail_op = 0;
  const GlobalFile* fail_file = nullptr;
  // Which occurrence of fail_op on fail_file fails; zero fail_op arms nothing.
  int fail_nth = 0;
  std::int32_t fail_error = 0;
  bool cancel_after_first_event = false;
  // Expected:
  std::int32_t response = 1;
  bool old_kept = false;
  std::vector<std::string> rows;      // the new file afterwards
  // Each entry may hold several parts separated by "|"; every part must appear in the matching
  // box's text, in order of display.
  std::vector<std::string> messages;  // each shown box, by a part of its text
};

const char* OldName(Which w) {
  switch (w) {
    case Which::kLocations:
      return "SITLOG.LGR";
    case Which::kCategories:
      return "CATEGORI.LGR";
    case Which::kCatHtml:
      return "CATHTML.LGR";
  }
  // Reached only for a value outside the enum.
  return "";
}

const GlobalFile& NewFile(Which w) {
  switch (w) {
    case Which::kLocations:
      return SITLOG();
    case Which::kCategories:
      return Categories();
    case Which::kCatHtml:
      return CatHTML();
  }
  return SITLOG();
}

void RunUpgradeCase(const UpgradeCase& c) {
  SCOPED_TRACE(c.name);
  testing::TestEnvironment env;
  // The interposer exists during seeding, but the failure is armed only after seeding, so the
  // seed's own statements never consume the nth count.
  records::ScopedInterposer interposer;
  {
    // Seeding runs on its own driver, which is destroyed before the driver under test starts, so
    // its log never reaches the messages check.
    HeadlessDriver maker;
    maker.StartMain("Main", c.seed);
    ASSERT_EQ(maker.Settle(), "");
  }
  if (c.fail_op != 0)
    interposer->FailNth(c.fail_op, static_cast<const records::FileDecl*>(c.fail_file), c.fail_nth,
                        c.fail_error);
  HeadlessDriver d;
  // Ignore lets the copy go on after a failed ADD, which the "answered Ignore" case relies on.
  d.AnswerMessage("Error upgrading", windows::button::Ignore);
  d.AnswerMessage("could not be upgraded", windows::button::Ok);
  d.AnswerMessage("Record Retrieval Error", windows::button::Ok);
  std::atomic<std::int32_t> response{-1};
  const std::int64_t budget = c.budget;
  const Which which = c.which;
  // The upgrade runs inside CallProcedure on Main, and its response is stored atomically for
  // reading from the test thread.
  d.StartMain("Main", [&response, budget, which] {
    response = CallProcedure(0, [budget, which] {
      switch (which) {
        case Which::kLocations:
          UpgradeSITLOGWithBudget(budget);
          break;
        case Which::kCategories:
          UpgradeCategoriesWithBudget(budget);
          break;
        case Which::kCatHtml:
          UpgradeCatHTMLWithBudget(budget);
          break;
      }
    });
  });
  ASSERT_EQ(d.Settle(), "");
  if (c.cancel_after_first_event) {
    // One timer event runs before the cancel, so the first batch is already stored.
    ASSERT_EQ(d.Advance(1), "");
    d.Window("ProgressWindow").Click(4);
  }
  // Events are advanced until the progress window closes, capped at 1000 so a stuck run fails
  // instead of hanging.
  for (int i = 0; i < 1000 && d.Window("ProgressWindow").exists(); ++i) ASSERT_EQ(d.Advance(1), "");
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(response, c.response);
  EXPECT_EQ(std::filesystem::exists(env / OldName(c.which)), c.old_kept);
  std::vector<std::string> rows;
  // Rows issues record statements, so it runs while holding the baton.
  d.WithBaton([&] { rows = Rows(NewFile(c.which)); });
  EXPECT_EQ(rows, c.rows);
  std::vector<std::string> shown;
  for (const auto& e : d.Log()) shown.push_back(e.request.text);
  ASSERT_EQ(shown.size(), c.messages.size()) << ::testing::PrintToString(shown);
  // Each expected message: parts separated by "|", each found in the text.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::string_view parts = c.messages[i];
    while (!parts.empty()) {
      // When no bar remains, find gives npos and min makes the part the whole rest. min on
      // remove_prefix keeps the last part from reading past the end.
      const std::size_t bar = std::min(parts.find('|'), parts.size());
      EXPECT_NE(shown[i].find(parts.substr(0, bar)), std::string::npos) << shown[i];
      parts.remove_prefix(std::min(bar + 1, parts.size()));
    }
  }
}

// Records get distinct URLs site100, site101, and so on, with rating i % 10, keyword "http:" and
// an empty memo. NumberedRows produces the same records in Rows' format.
std::vector<OldLocationRow> NumberedLocations(int n, int from = 0) {
  std::vector<OldLocationRow> out;
  for (int i = from; i < from + n; ++i) {
    out.push_back({"http://site" + std::to_string(100 + i) + ".example/", "Site", "Cat", i % 10,
                   "http:", ""});
  }
  return out;
}

std::vector<std::string> NumberedRows(int n, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < from + n; ++i) {
    out.push_back("http://site" + std::to_string(100 + i) + ".example/|Site|Cat|" +
                  std::to_string(i % 10) + "|http:|");
  }
  return out;
}

TEST(UpgradesTest, Table) {
  const std::string loc128 = "http://" + Repeat('l', 121);
  const std::string desc60 = Repeat('d', 60);
  const std::string info500 = Repeat('i', 500);
  const std::string html1000 = Repeat('h', 1000);
  // The Windows-1252 byte 0xFC becomes the two UTF-8 bytes C3 BC.
  const std::string zurich_1252 = "Z\xFCrich";
  const std::string zurich_utf8 = "Z\xC3\xBCrich";
  const std::string not_copied_1 = "1 record of |SITLOG.LGR could not be upgraded";
  // In the read-error case, the third NEXT on the old file fails. Two rows are copied, and two
  // boxes appear: the read warning, then 3 - 2 = 1 record not copied. The cancel case's budget
  // lets the first event copy two records before the cancel.
  std::vector<UpgradeCase> cases = {
      {.name = "long location texts copy whole",
       .seed =
           [&] {
             // The category is 15 characters, the old field's full width.
             testing::MakeOldLocations({{loc128, desc60, "Fifteen chars!!", 7, "http:", info500}});
           },
       .rows = {loc128 + "|" + desc60 + "|Fifteen chars!!|7|http:|" + info500},
       .messages = {}},
      {.name = "a 1000-byte snippet copies whole",
       .which = Which::kCatHtml,
       .seed =
           [&] {
             testing::MakeOldCatHtml({{"News", "Before Category", html1000}});
           },
       .rows = {"News|Before Category|" + html1000},
       .messages = {}},
      {.name = "categories get blank descriptions",
       .which = Which::kCategories,
       .seed =
           [] {
             testing::MakeOldCategories({"Mail", "News"});
           },
       .rows = {"Mail|0|", "News|0|"},
       .messages = {}},
      {.name = "Windows-1252 becomes UTF-8, UTF-8 stays",
       .seed =
           [&] {
             // The second record is already UTF-8 and must come through unchanged, not be
             // converted a second time.
             testing::MakeOldLocations(
                 {{"http://a.example/", zurich_1252, zurich_1252, 1, "http:", "In " + zurich_1252},
                  {"http://b.example/", zurich_utf8, "", 2, "", zurich_utf8}});
           },
       .rows = {"http://a.example/|" + zurich_utf8 + "|" + zurich_utf8 + "|1|http:|In " +
                    zurich_utf8,
                "http://b.example/|" + zurich_utf8 + "||2||" + zurich_utf8},
       .messages = {}},
      {.name = "cancel keeps the old file and what was copied",
       .seed = [] { testing::MakeOldLocations(NumberedLocations(6)); },
       .budget = 2 * 215,
       .cancel_after_first_event = true,
       .response = 2,
       .old_kept = true,
       .rows = NumberedRows(2),
       .messages = {}},
      {.name = "records the new file holds stay",
       .seed =
           [] {
             // A record already in the new file must survive the upgrade and come first in record
             // order.
             testing::SeedLocations(
                 {{"http://kept.example/", "Kept", "Mine", 3, "http:", "notes"}});
             testing::MakeOldLocations(NumberedLocations(2));
           },
       .rows = {"http://kept.example/|Kept|Mine|3|http:|notes", NumberedRows(2)[0],
                NumberedRows(2)[1]},
       .messages = {}},
      {.name = "a second run after a cancel copies the rest silently",
       .seed =
           [] {
             // The first three of the six old records are already stored, as a cancelled run would
             // leave them. They count as already stored, so the run completes with no box and the
             // old file is removed.
             std::vector<testing::SampleLocation> first;
             for (int i = 0; i < 3; ++i) {
               first.push_back({"http://site" + std::to_string(100 + i) + ".example/", "Site",
                                "Cat", i % 10, "http:", ""});
             }
             testing::SeedLocations(first);
             testing::MakeOldLocations(NumberedLocations(6));
           },
       .rows = NumberedRows(6),
       .messages = {}},
      {.name = "a read error keeps the old file",
       .seed = [] { testing::MakeOldLocations(NumberedLocations(3)); },
       .fail_op = di::OpNext,
       .fail_file = &OldSITLOG(),
       .fail_nth = 3,
       .fail_error = 5,
       .response = 2,
       .old_kept = true,
       .rows = NumberedRows(2),
       .messages = {"SITLOG", not_copied_1}},
      {.name = "a failed category ADD keeps the old file",
       .which = Which::kCategories,
       .seed =
           [] {
             // With the first ADD failing, only "News" reaches the new file, and one record of
             // CATEGORI.LGR is reported.
             testing::MakeOldCategories({"Mail", "News"});
           },
       .fail_op = di::OpAdd,
       .fail_file = &Categories(),
       .fail_nth = 1,
       .fail_error = 5,
       .response = 2,
       .old_kept = true,
       .rows = {"News|0|"},
       .messages = {"Error upgrading - can't add record to ",
                    "1 record of |CATEGORI.LGR could not be upgraded"}},
      {.name = "a location ADD answered Ignore keeps the old file",
       .seed = [] { testing::MakeOldLocations(NumberedLocations(3)); },
       .fail_op = di::OpAdd,
       .fail_file = &SITLOG(),
       .fail_nth = 2,
       .fail_error = 5,
       .response = 2,
       .old_kept = true,
       .rows = {NumberedRows(3)[0], NumberedRows(3)[2]},
       .messages = {"Error upgrading - can't add record to ", not_copied_1}},
      {.name = "an empty old file completes and stays on disk",
       .which = Which::kCatHtml,
       .seed = [] { testing::MakeOldCatHtml({}); },
       .response = 1,
       .old_kept = true,
       .rows = {},
       .messages = {}},
  };
  // Every case builds its own test environment in RunUpgradeCase, so no case sees another's files.
  for (const UpgradeCase& c : cases) RunUpgradeCase(c);
}

TEST(UpgradeMappingTest, TextsAreCutOnACharacterBoundary) {
  // 14 bytes of Windows-1252 "ü" become 28 bytes of UTF-8; a field of 15
  // takes 7 whole characters.
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += "\xC3\xBC";
  EXPECT_EQ(UpgradedText(Repeat('\xFC', 14), 15), seven);
  // Trailing blanks are dropped before conversion.
  EXPECT_EQ(UpgradedText("plain   ", 30), "plain");
}

}  // namespace
}  // namespace sitlog

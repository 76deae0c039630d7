// The accept-all pass (SELECT with no control) on a small form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/headless/test_driver.h"
#include "platform/windows/window_model.h"

namespace windows::headless {
namespace {

// Fields 3 and 5 lie on the first tab and the spin box 7 on the second. The disabled entry 8 and
// the check box 9 lie outside the sheet, and button 10 starts the pass.
WindowDecl Form() {
  WindowDecl d;
  d.label = "FORM$WINDOW";
  d.caption = "Form";
  d.rect = {{}, {}, 200, 100};
  d.controls = {
      {.field = 1, .kind = ControlKind::kSheet},
      {.field = 2, .kind = ControlKind::kTab, .text = "General", .parent = 1},
      {.field = 3, .kind = ControlKind::kEntry, .picture = "@s40", .parent = 2},
      {.field = 4, .kind = ControlKind::kPrompt, .text = "&Keyword:", .parent = 2},
      {.field = 5, .kind = ControlKind::kEntry, .picture = "@s10", .parent = 2},
      {.field = 6, .kind = ControlKind::kTab, .text = "More", .parent = 1},
      {.field = 7, .kind = ControlKind::kSpinBox, .picture = "@N2", .parent = 6},
      {.field = 8, .kind = ControlKind::kEntry, .picture = "@s10", .attrs = attr::Disabled},
      {.field = 9, .kind = ControlKind::kCheck, .text = "Keep"},
      {.field = 10, .kind = ControlKind::kButton, .text = "&OK"},
  };
  return d;
}

struct Case {
  const char* name;
  const char* rating_typed;  // nullptr: not touched
  int leave_on_keyword;      // the keyword handler ends the pass: 1 by
                             // setting PropAcceptAll off, 2 by SELECTing
  std::vector<std::string> events;
  const char* keyword;
  int rating;
};

TEST(AcceptAllTest, PassRunsHandlersInFieldOrder) {
  // No case expects field 8, which is disabled, or the prompt 4. "abc" in the numeric spin box is
  // rejected at 7, which ends the pass before 9 with rating still 5.
  const Case cases[] = {
      {"plain pass",
       nullptr,
       0,
       {"Accepted 3", "Accepted 5", "Accepted 7", "Accepted 9", "Completed 0"},
       "http",
       5},
      {"handler leaves the mode", nullptr, 1, {"Accepted 3", "Accepted 5"}, "http", 5},
      {"handler selects a control", nullptr, 2, {"Accepted 3", "Accepted 5"}, "http", 5},
      {"picture refusal", "abc", 0, {"Accepted 3", "Accepted 5", "Rejected 7"}, "http", 5},
      {"typed value taken",
       "42",
       0,
       {"Accepted 3", "Accepted 5", "Accepted 7", "Accepted 9", "Completed 0"},
       "http",
       42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::Text<40> location;
    runtime::Text<10> keyword;
    runtime::Text<10> unused;
    std::int32_t rating = 5;
    std::uint8_t keep = 0;
    std::vector<std::string> seen;
    bool accept_all_during_pass = true;
    HeadlessDriver d;
    d.StartMain("UpdateForm", [&] {
      WindowModel w(Form());
      w.SetUse(3, Use::Text(location));
      w.SetUse(5, Use::Text(keyword));
      w.SetUse(7, Use::Number(&rating));
      w.SetUse(8, Use::Text(unused));
      w.SetUse(9, Use::Number(&keep));
      w.Open();
      bool pass = false;
      // Events before the click on button 10 are not recorded. That click starts the pass with a
      // Select() naming no control.
      while (int e = w.Accept()) {
        if (e == event::Accepted && w.Field() == 10) {
          pass = true;
          w.Select();
          continue;
        }
        if (!pass) continue;
        seen.push_back(event::Name(e) + " " + std::to_string(w.Field()));
        if (e == event::Accepted) {
          // Checks that the mode reads on (1) while each handler of the pass runs.
          accept_all_during_pass = accept_all_during_pass && w.Get(0, Prop::kAcceptAll) == 1;
        }
        // The keyword rule: a value set by one handler survives the pass.
        if (e == event::Accepted && w.Field() == 3 && keyword.clip().empty()) {
          const std::string loc(location.clip());
          keyword = loc.substr(0, loc.find("://"));
        }
        if (e == event::Accepted && w.Field() == 5 && c.leave_on_keyword == 1) {
          // Turning the mode off in the handler of field 5 ends the pass, so 7 and 9 are never
          // accepted and no Completed comes.
          w.Set(0, Prop::kAcceptAll, 0);
        }
        // Selecting a control ends the pass in the same way as turning the mode off.
        if (e == event::Accepted && w.Field() == 5 && c.leave_on_keyword == 2) w.Select(3);
      }
    });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow win = d.Window("Form");
    // Typed without accepting, so location gets the text only when the pass accepts field 3.
    win.Type(3, "http://example.com/", /*accept=*/false);
    if (c.rating_typed) {
      win.SelectTab(1, 2);  // the spin box is on the second tab
      ASSERT_EQ(d.Settle(), "");
      win.Type(7, c.rating_typed, /*accept=*/false);
      // Returns to the first tab so that the spin box sits on a tab not shown when the pass runs.
      win.SelectTab(1, 1);  // controls on a tab not shown are accepted too
    }
    win.Click(10);
    ASSERT_EQ(d.Settle(), "");
    d.WithBaton([&] {
      EXPECT_EQ(seen, c.events);
      EXPECT_TRUE(accept_all_during_pass);
      EXPECT_EQ(location.clip(), "http://example.com/");
      EXPECT_EQ(keyword.clip(), c.keyword);
      EXPECT_EQ(rating, c.rating);
    });
    // The backend shows the keyword set by the handler. After every case the mode is off again.
    EXPECT_EQ(win.Shown(5), c.keyword);
    EXPECT_EQ(win.Prop(0, Prop::kAcceptAll), 0);
  }
}

}  // namespace
}  // namespace windows::headless

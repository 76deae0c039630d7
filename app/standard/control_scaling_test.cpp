// Control scaling over a 13-control fixture with the location browse's
// stamp: recording the designed layout, laying it out on resize, and
// entries that belong to another layout or are damaged.

#include "app/standard/control_scaling.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::ControlKind;
using windows::Geometry;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

// The layout stamp that SetUp compares with the stored "WindowScaled" entry; StoredLayouts swaps
// in another stamp to force a new recording.
constexpr char kStamp[] = "714364299590";
// Both the procedure's name and the settings section, since SetUp and Record read and write the
// section named by procedure.name().
constexpr char kSection[] = "BrowseSITLOG";

// 200 x 100: every whole unit is an exact number of thousandths.
windows::WindowDecl ScaledDecl() {
  using windows::ControlDecl;
  auto button = [](int field, int x, int y, int w, int h) {
    return ControlDecl{
        .field = field, .kind = ControlKind::kButton, .text = "B", .rect = {x, y, w, h}};
  };
  // Control 1 is exactly as wide as the window, so it records 999, not 1000. The tabs 9 to 13 have
  // no rect here, and their recorded entries are all zeros.
  return {
      .label = "SCALED$WINDOW",
      .caption = "Scaled",
      .rect = {10, 10, 200, 100},
      .resizable = true,
      .controls =
          {
              {.field = 1,
               .kind = ControlKind::kList,
               .rect = {0, 0, 200, 50},
               .format = "40L~A~@s10@"},
              {.field = 2, .kind = ControlKind::kSheet, .rect = {2, 2, 196, 96}},
              button(3, 7, 80, 67, 14),
              button(4, 101, 81, 41, 13),
              button(5, 143, 80, 41, 14),
              button(6, 3, 3, 9, 9),
              button(7, 150, 60, 47, 11),
              button(8, 189, 80, 11, 20),
              {.field = 9, .kind = ControlKind::kTab, .text = "One", .parent = 2},
              {.field = 10, .kind = ControlKind::kTab, .text = "Two", .parent = 2},
              {.field = 11, .kind = ControlKind::kTab, .text = "Three", .parent = 2},
              {.field = 12, .kind = ControlKind::kTab, .text = "Four", .parent = 2},
              {.field = 13, .kind = ControlKind::kTab, .text = "Five", .parent = 2},
          },
  };
}

// The window must be declared and opened before SetUp, which takes the position the opening
// restored and reads the window's width and height.
void ScaledProcedure() {
  Procedure p(kSection, {});
  ControlScaling scaling(kStamp, 13);
  windows::WindowModel& w = p.DeclareWindow(ScaledDecl());
  p.OpenWindow();
  scaling.SetUp(p);
  // Layout runs only on Sized events, after the standard handling; a zero from Accept ends the
  // procedure.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    if (e == windows::event::Sized) scaling.Layout(p);
  }
}

// Reads one control's place through the driver's view of the model, narrowing the model's 64-bit
// values to Geometry's ints.
Geometry ControlGeometry(const DriverWindow& w, int field) {
  Geometry g;
  w.Read([&](windows::WindowModel& m) {
    g = Geometry{static_cast<int>(m.Get(field, windows::Prop::kXPos)),
                 static_cast<int>(m.Get(field, windows::Prop::kYPos)),
                 static_cast<int>(m.Get(field, windows::Prop::kWidth)),
                 static_cast<int>(m.Get(field, windows::Prop::kHeight))};
  });
  return g;
}

std::map<std::string, std::string> ScalingEntries() {
  std::map<std::string, std::string> out;
  out["WindowScaled"] = settings::Read(kSection, settings::kWindowScaled, "<none>");
  for (int n = 1; n <= 13; ++n) {
    out[settings::ControlSizeKey(n)] =
        settings::Read(kSection, settings::ControlSizeKey(n), "<none>");
  }
  return out;
}

// What the first open of the designed layout records.
std::map<std::string, std::string> DesignedEntries() {
  // Each entry is worked with Thousandths. For control 3 at (7, 80, 67, 14) in 200 x 100: x =
  // (7*2000+200)/400 = 35, y = 800, width = 335 and height = 140, which gives "035800335140".
  std::map<std::string, std::string> e = {
      {"WindowScaled", kStamp},
      {"Ctrl1Size", "000000999500"},  // as wide as the window: 999,
                                      // not 1000
      {"Ctrl2Size", "010020980960"},
      {"Ctrl3Size", "035800335140"},
      {"Ctrl4Size", "505810205130"},
      {"Ctrl5Size", "715800205140"},
      {"Ctrl6Size", "015030045090"},
      {"Ctrl7Size", "750600235110"},
      {"Ctrl8Size", "945800055200"},
  };
  // Tabs record zeros, as their declared geometry is empty.
  for (int n = 9; n <= 13; ++n) e[settings::ControlSizeKey(n)] = "000000000000";
  return e;
}

// Each test gets a fresh settings environment and driver; w_ is a placeholder until Open finds the
// window.
class ControlScalingTest : public ::testing::Test {
 protected:
  // Runs the procedure until it waits for input; by then SetUp has recorded or applied a layout.
  void Open() {
    d_.StartMain("Main", ScaledProcedure);
    ASSERT_EQ(d_.Settle(), "");
    w_ = d_.Window("Scaled");
    ASSERT_TRUE(w_.exists());
  }
  testing::TestEnvironment env_;
  HeadlessDriver d_;
  DriverWindow w_{nullptr, 0};
};

// No stamp is stored yet, so SetUp records the designed layout and every control keeps its
// declared place.
TEST_F(ControlScalingTest, FirstOpenRecordsTheDesignedLayout) {
  Open();
  EXPECT_EQ(ScalingEntries(), DesignedEntries());
  EXPECT_EQ(ControlGeometry(w_, 3), (Geometry{7, 80, 67, 14}));
  EXPECT_EQ(ControlGeometry(w_, 1), (Geometry{0, 0, 200, 50}));
}

TEST_F(ControlScalingTest, ResizingScalesEveryControl) {
  Open();
  // Each value is the window size times thousandths, cut down to a whole unit. Control 3 x is
  // 400*35/1000 = 14, and its width is 400*335/1000 = 134.
  w_.Resize(400, 100);  // twice as wide: x and width double
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(ControlGeometry(w_, 3), (Geometry{14, 80, 134, 14}));
  EXPECT_EQ(ControlGeometry(w_, 4), (Geometry{202, 81, 82, 13}));
  EXPECT_EQ(ControlGeometry(w_, 8), (Geometry{378, 80, 22, 20}));
  EXPECT_EQ(ControlGeometry(w_, 1), (Geometry{0, 0, 399, 50}));  // 0.999 of 400, cut
  w_.Resize(400, 150);  // heights follow the window's height, truncated
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(ControlGeometry(w_, 3), (Geometry{14, 120, 134, 21}));
  EXPECT_EQ(ControlGeometry(w_, 4), (Geometry{202, 121, 82, 19}));  // 81.5 and 19.5 cut
  // The window's place is kept at every resize; the recorded layout stays.
  EXPECT_EQ(settings::Read(kSection, settings::kWidth, ""), "400");
  // The window's size is saved by the placing on each resize because the window is not maximized.
  EXPECT_EQ(settings::Read(kSection, settings::kHeight, ""), "150");
  // Layout only places controls; it never records fractions again.
  EXPECT_EQ(ScalingEntries(), DesignedEntries());
}

TEST_F(ControlScalingTest, ASizedWhileIconizedChangesNothing) {
  Open();
  w_.Resize(400, 150);
  ASSERT_EQ(d_.Settle(), "");
  const Geometry before = ControlGeometry(w_, 3);
  // A marker value: if the iconized Sized saved the window position, this would be overwritten.
  settings::Write(kSection, settings::kXPosit, "77");
  w_.Iconize();
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(ControlGeometry(w_, 3), before);
  EXPECT_EQ(settings::Read(kSection, settings::kXPosit, ""), "77");
}

struct StoredCase {
  std::string name;
  std::map<std::string, std::string> stored;
  Geometry control3;  // where control 3 is after open
  std::map<std::string, std::string> entries_after;
};

// Each case seeds the settings before the window opens, then checks where control 3 lands and what
// the section holds afterwards.
TEST(ControlScaling, StoredLayouts) {
  std::map<std::string, std::string> matching = DesignedEntries();
  // On the 200 x 100 window this puts control 3 at 200*100/1000 = 20, 100*200/1000 = 20,
  // 200*300/1000 = 60 and 100*400/1000 = 40.
  matching["Ctrl3Size"] = "100200300400";
  std::map<std::string, std::string> other_stamp = matching;
  other_stamp["WindowScaled"] = "714334612808";
  std::map<std::string, std::string> too_long = matching;
  // Thirteen digits fail ParseControlSize, so the whole stored layout is dropped and the designed
  // one is recorded again.
  too_long["Ctrl5Size"] = "1000000000000";
  std::map<std::string, std::string> not_digits = matching;
  not_digits["Ctrl13Size"] = "00000000000x";
  std::map<std::string, std::string> missing_entry = matching;
  missing_entry.erase("Ctrl6Size");  // default "000000000000"
  std::map<std::string, std::string> missing_after = matching;
  // With a matching stamp nothing is written back, so the erased entry stays unwritten and reads
  // as the default.
  missing_after["Ctrl6Size"] = "<none>";

  const StoredCase cases[] = {
      {"matching stamp: applied", matching, {20, 20, 60, 40}, matching},
      {"a missing entry reads as zeros", missing_entry, {20, 20, 60, 40}, missing_after},
      {"another stamp: recorded again", other_stamp, {7, 80, 67, 14}, DesignedEntries()},
      {"an entry of 13 digits: recorded again", too_long, {7, 80, 67, 14}, DesignedEntries()},
      {"an entry with a letter: recorded again", not_digits, {7, 80, 67, 14}, DesignedEntries()},
  };
  // A new environment per case keeps one case's writes from reaching the next.
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    for (const auto& [key, value] : c.stored) settings::Write(kSection, key, value);
    HeadlessDriver d;
    d.StartMain("Main", ScaledProcedure);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(ControlGeometry(d.Window("Scaled"), 3), c.control3);
    EXPECT_EQ(ScalingEntries(), c.entries_after);
  }
}

// The opening's layout keeps the window's place as the program writes it:
// entries written another way are written again, while the window is
// still open; entries already so written stay as they are.
TEST(ControlScaling, TheOpeningKeepsThePlaceInTheProgramsOwnWriting) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> stored;
  };
  // Each case stores the same place in a different spelling, or with a key left out. The
  // expectation is that the section ends up in the single form listed in kept.
  const Case cases[] = {
      {"as written", {{"XPosit", "10"}, {"YPosit", "10"}, {"Maximize", "No"}}},
      {"leading zeros", {{"XPosit", "0010"}, {"YPosit", "10"}, {"Maximize", "No"}}},
      {"lower case", {{"XPosit", "10"}, {"YPosit", "10"}, {"Maximize", "no"}}},
      {"no state", {{"XPosit", "10"}, {"YPosit", "10"}}},
      {"no height", {{"XPosit", "10"}, {"YPosit", "10"}, {"Maximize", "No"}, {"Height", ""}}},
  };
  const std::map<std::string, std::string> kept = {
      {"XPosit", "10"}, {"YPosit", "10"}, {"Width", "200"}, {"Height", "100"}, {"Maximize", "No"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    for (const auto& [key, value] : DesignedEntries()) settings::Write(kSection, key, value);
    settings::Write(kSection, settings::kWidth, "200");
    settings::Write(kSection, settings::kHeight, "100");
    for (const auto& [key, value] : c.stored) settings::Write(kSection, key, value);
    HeadlessDriver d;
    d.StartMain("Main", ScaledProcedure);
    ASSERT_EQ(d.Settle(), "");
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : kept) entries[key] = settings::Read(kSection, key, "<none>");
    EXPECT_EQ(entries, kept);
    EXPECT_EQ(ScalingEntries(), DesignedEntries());
  }
}

// The set-up takes the window's place as the opening has just read it, in
// the same look at the file; a set-up that comes after the window's first
// event reads the place again, which another program may have changed.
TEST(ControlScaling, ASetUpAfterAnEventReadsThePlaceAgain) {
  // Runs once with SetUp right after the opening and once after the first event, with the file
  // changed in between.
  for (const bool after_event : {false, true}) {
    SCOPED_TRACE(after_event ? "after an event" : "at the opening");
    testing::TestEnvironment env;
    for (const auto& [key, value] : DesignedEntries()) settings::Write(kSection, key, value);
    settings::WriteEach(kSection, {{"XPosit", "10"},
                                   {"YPosit", "10"},
                                   {"Width", "200"},
                                   {"Height", "100"},
                                   {"Maximize", "No"}});
    HeadlessDriver d;
    d.StartMain("Main", [after_event] {
      Procedure p(kSection, {});
      ControlScaling scaling(kStamp, 13);
      windows::WindowModel& w = p.DeclareWindow(ScaledDecl());
      p.OpenWindow();
      settings::Write(kSection, settings::kXPosit, "30");  // as another program would
      // After an event SetUp gets no restored position, so it reads the position keys from the
      // file, which now hold 30.
      if (after_event && w.Accept() != 0) p.TakeStandardEvent();
      scaling.SetUp(p);
      while (w.Accept() != 0) p.TakeStandardEvent();
    });
    ASSERT_EQ(d.Settle(), "");
    std::int64_t x = 0;
    d.Window("Scaled").Read([&](windows::WindowModel& m) { x = m.Get(0, windows::Prop::kXPos); });
    // At the opening the position already restored (10) is used; after an event the position read
    // again (30) is used.
    EXPECT_EQ(x, after_event ? 30 : 10);
  }
}

TEST(ControlScaling, EntryTexts) {
  struct Case {
    std::array<int, 4> thousandths;
    std::string text;
  };
  // Values are clamped before being written as digits: 1000 and 1500 become 999, and -5 becomes 0.
  for (const Case& c : {Case{{0, 0, 0, 0}, "000000000000"}, Case{{1, 20, 300, 999}, "001020300999"},
                        Case{{1000, -5, 12, 1500}, "999000012999"}}) {
    EXPECT_EQ(ControlSizeText(c.thousandths), c.text);
  }
  std::array<int, 4> t{};
  EXPECT_TRUE(ParseControlSize("001020300999", &t));
  EXPECT_EQ(t, (std::array<int, 4>{1, 20, 300, 999}));
  // These fail on length (0, 11 or 13 characters) or on a character that is not a digit (a space
  // or a minus sign).
  for (const char* bad : {"", "00102030099", "0010203009990", "00102030099 ", "-01020300999"}) {
    EXPECT_FALSE(ParseControlSize(bad, &t)) << bad;
  }
  // (200*2000+200)/400 = 1000, which is clamped to 999.
  EXPECT_EQ(Thousandths(200, 200), 999);
  EXPECT_EQ(Thousandths(1, 3), 333);
  EXPECT_EQ(Thousandths(2, 3), 667);
  // (1*2000+2000)/(2*2000) = 1: exactly half a thousandth rounds up.
  EXPECT_EQ(Thousandths(1, 2000), 1);  // half rounds up
  EXPECT_EQ(Thousandths(-4, 100), 0);
  EXPECT_EQ(Thousandths(5, 0), 0);
}

}  // namespace
}  // namespace sitlog

// Window-position memory and list-format memory, on fixture windows run by
// the procedure skeleton on the headless backend.

#include "app/standard/window_position.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/standard/procedure.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::Geometry;
using windows::WindowState;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace event = windows::event;

// The section name is not one of the procedures KeepsWindowSection accepts (the listing test
// expects false for "Fixture"), so each fixture procedure below must turn section keeping on
// itself.
constexpr char kSection[] = "Fixture";
// Matches FixtureDecl's rect. It is the expected geometry in every case where the stored entries
// are not applied and the window keeps its designed place.
const Geometry kDesigned{10, 20, 160, 60};

// With `resizable` false, ApplyWindowPosition skips the stored Width and Height and keeps the
// window's own size. So a stored 300 by 150 still opens as 160 by 60.
windows::WindowDecl FixtureDecl(bool resizable) {
  return {
      .label = "FIXTURE$WINDOW",
      .caption = "Fixture",
      .rect = {10, 20, 160, 60},
      .resizable = resizable,
      .controls = {{.field = 1,
                    .kind = windows::ControlKind::kButton,
                    .text = "OK",
                    .rect = {4, 4, 40, 14}}},
  };
}

// One fixture window under the skeleton, keeping the section "Fixture";
// with `save_twice` it also saves at CloseWindow, as the location browse
// does.
void FixtureProcedure(bool resizable, bool save_twice) {
  Procedure p(kSection, {});
  // Without this, "Fixture" would behave like the Splash procedure in
  // AProcedureWithoutSectionWritesNone: nothing restored at open, nothing written at close.
  p.set_keeps_window_section(true);
  windows::WindowModel& w = p.DeclareWindow(FixtureDecl(resizable));
  p.OpenWindow();
  // Runs until Accept returns 0, which ends the procedure. The second procedure in
  // SaveAtCloseAndReopen only opens after that.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // This runs after TakeStandardEvent has taken the CloseWindow event. The "saved twice" cases
    // check that the second save writes the same entries as the first.
    if (e == event::CloseWindow && save_twice) SaveWindowPosition(kSection, w);
  }
}

using Entries = std::map<std::string, std::string>;

// An empty map writes nothing, so the section stays absent; that is the "no section" case.
void WriteSection(const Entries& entries) {
  for (const auto& [key, value] : entries) settings::Write(kSection, key, value);
}

Entries ReadSection() {
  Entries out;
  for (std::string_view key : {settings::kXPosit, settings::kYPosit, settings::kWidth,
                               settings::kHeight, settings::kMaximize}) {
    const std::string v = settings::Read(kSection, key, "<none>");
    if (v != "<none>") out[std::string(key)] = v;
  }
  return out;
}

// `geometry` is where the window stands now. `restored` is the geometry a save writes, and the one
// a maximized window returns to.
struct Opened {
  Geometry geometry;
  Geometry restored;
  WindowState state = WindowState::kNormal;
};

Opened ReadWindow(const DriverWindow& w) {
  Opened o;
  // The model is read through the driver's Read callback rather than held directly. The values are
  // copied out before the callback returns.
  w.Read([&](windows::WindowModel& m) {
    o.geometry = Geometry{static_cast<int>(m.Get(0, windows::Prop::kXPos)),
                          static_cast<int>(m.Get(0, windows::Prop::kYPos)),
                          static_cast<int>(m.Get(0, windows::Prop::kWidth)),
                          static_cast<int>(m.Get(0, windows::Prop::kHeight))};
    o.restored = m.RestoredGeometry();
    o.state = m.state();
  });
  return o;
}

struct OpenCase {
  std::string name;
  bool resizable = true;
  Entries stored;
  // Compared with RestoredGeometry, not the current one, so maximized cases can be checked against
  // the stored place too.
  Geometry geometry;  // the restored geometry after open
  WindowState state = WindowState::kNormal;
};

// Two paths differ here. With XPosit missing, ApplyWindowPosition returns before the Maximize
// step, so "Yes" is ignored and the window stays normal. With Height 0, XPosit is a number, so
// only the geometry lambda gives up (0 is below the smallest side) and Maximize "Yes" still
// applies.
TEST(WindowPosition, RestoreAtOpen) {
  const Entries normal = {
      {"XPosit", "30"}, {"YPosit", "40"}, {"Width", "200"}, {"Height", "100"}, {"Maximize", "No"}};
  // Returns a copy of `e` with `key` set to `value`, or removed when `value` is nullopt; the
  // lambdas nest to change two keys.
  auto with = [&](Entries e, const std::string& key, std::optional<std::string> value) {
    if (value) {
      e[key] = *value;
    } else {
      e.erase(key);
    }
    return e;
  };
  // Out-of-bounds cases: a width of 5 is below the smallest side, 99999 exceeds
  // kLargestDesktopExtent (16000), and -999999 is below -16000. The 20-digit height is not a
  // usable number at all. Each falls back to kDesigned.
  const OpenCase cases[] = {
      {"no section", true, {}, kDesigned},
      {"stored normal", true, normal, {30, 40, 200, 100}},
      {"stored maximized",
       true,
       with(normal, "Maximize", "Yes"),
       {30, 40, 200, 100},
       WindowState::kMaximized},
      {"XPosit 0: at the left edge",
       true,
       with(with(normal, "XPosit", "0"), "Maximize", "Yes"),
       {0, 40, 200, 100},
       WindowState::kMaximized},
      {"XPosit and YPosit 0: in the corner",
       true,
       with(with(normal, "XPosit", "0"), "YPosit", "0"),
       {0, 0, 200, 100}},
      {"negative position within the desktop",
       true,
       with(with(normal, "XPosit", "-30"), "YPosit", "-5"),
       {-30, -5, 200, 100}},
      {"XPosit missing: designed, no maximize", true,
       with(with(normal, "XPosit", std::nullopt), "Maximize", "Yes"), kDesigned},
      {"XPosit empty: designed, no maximize", true,
       with(with(normal, "XPosit", ""), "Maximize", "Yes"), kDesigned},
      {"XPosit not a number", true, with(normal, "XPosit", "abc"), kDesigned},
      {"YPosit half a number: not moved", true, with(normal, "YPosit", "40px"), kDesigned},
      {"YPosit missing: not moved", true, with(normal, "YPosit", std::nullopt), kDesigned},
      {"Height 0: not moved, maximized", true, with(with(normal, "Height", "0"), "Maximize", "Yes"),
       kDesigned, WindowState::kMaximized},
      {"Width missing: not moved", true, with(normal, "Width", std::nullopt), kDesigned},
      {"not resizable: stored place, designed size",
       false,
       {{"XPosit", "30"}, {"YPosit", "40"}, {"Width", "300"}, {"Height", "150"}},
       {30, 40, 160, 60}},
      {"width below the smallest", true, with(normal, "Width", "5"), kDesigned},
      {"negative height", true, with(normal, "Height", "-50"), kDesigned},
      {"width beyond the desktop", true, with(normal, "Width", "99999"), kDesigned},
      {"height beyond any number", true, with(normal, "Height", "99999999999999999999"), kDesigned},
      {"position far off the desktop", true, with(normal, "XPosit", "-999999"), kDesigned},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh environment per case keeps one case's settings from leaking into the next.
    testing::TestEnvironment env;
    WriteSection(c.stored);
    HeadlessDriver d;
    // Each case opens the fixture once under a new driver. Settle must report no error before the
    // window is read.
    d.StartMain("Main", [&] { FixtureProcedure(c.resizable, false); });
    ASSERT_EQ(d.Settle(), "");
    const Opened o = ReadWindow(d.Window("Fixture"));
    EXPECT_EQ(o.restored, c.geometry);
    EXPECT_EQ(o.state, c.state);
  }
}

// `stored_after` is both the section expected after the first close and the geometry the second
// opening must take back.
struct CloseCase {
  std::string name;
  std::function<void(DriverWindow&, HeadlessDriver&)> act;
  bool save_twice = false;
  Entries stored_after;
  WindowState state_at_reopen = WindowState::kNormal;
};

// The main procedure runs two fixture procedures in turn. The first is acted on and closed, then
// the second opens and must show what that close wrote.
TEST(WindowPosition, SaveAtCloseAndReopen) {
  const Entries before = {
      {"XPosit", "30"}, {"YPosit", "40"}, {"Width", "200"}, {"Height", "100"}, {"Maximize", "No"}};
  // Pending moves and resizes of one window merge: each one settles.
  auto move_and_maximize = [](DriverWindow& w, HeadlessDriver& d) {
    w.Move(50, 60);
    ASSERT_EQ(d.Settle(), "");
    w.Resize(220, 110);
    ASSERT_EQ(d.Settle(), "");
    // Maximizing comes after the move and resize have settled. The save therefore writes the
    // restored geometry 50, 60, 220, 110 with Maximize "Yes", and the reopened window is maximized
    // over that geometry.
    w.Maximize();
  };
  const Entries maximized = {
      {"XPosit", "50"}, {"YPosit", "60"}, {"Width", "220"}, {"Height", "110"}, {"Maximize", "Yes"}};
  // While iconized there is no position to keep, so even two saves leave `before` untouched. The
  // reopened window then comes back normal at 30, 40, 200, 100.
  const CloseCase cases[] = {
      {"iconized: section unchanged", [](DriverWindow& w, HeadlessDriver&) { w.Iconize(); }, false,
       before},
      {"iconized, saved twice", [](DriverWindow& w, HeadlessDriver&) { w.Iconize(); }, true,
       before},
      {"maximized, saved once", move_and_maximize, false, maximized, WindowState::kMaximized},
      {"maximized, saved twice", move_and_maximize, true, maximized, WindowState::kMaximized},
      {"moved",
       [](DriverWindow& w, HeadlessDriver&) { w.Move(70, 80); },
       true,
       {{"XPosit", "70"},
        {"YPosit", "80"},
        {"Width", "200"},
        {"Height", "100"},
        {"Maximize", "No"}}},
      {"moved into the corner",
       [](DriverWindow& w, HeadlessDriver&) { w.Move(0, 0); },
       false,
       {{"XPosit", "0"}, {"YPosit", "0"}, {"Width", "200"}, {"Height", "100"}, {"Maximize", "No"}}},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    WriteSection(before);
    HeadlessDriver d;
    d.StartMain("Main", [&] {
      FixtureProcedure(true, c.save_twice);
      FixtureProcedure(true, false);
    });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow first = d.Window("Fixture");
    c.act(first, d);
    ASSERT_EQ(d.Settle(), "");
    first.CloseBox();
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(ReadSection(), c.stored_after);
    const Opened o = ReadWindow(d.Window("Fixture"));
    EXPECT_EQ(o.state, c.state_at_reopen);
    // The reopened window's restored geometry must equal exactly what the close wrote, number for
    // number.
    EXPECT_EQ(
        o.restored,
        (Geometry{std::stoi(c.stored_after.at("XPosit")), std::stoi(c.stored_after.at("YPosit")),
                  std::stoi(c.stored_after.at("Width")), std::stoi(c.stored_after.at("Height"))}));
  }
}

// The second list holds procedures that keep no section, and "Fixture", which is why the fixture
// sets keeping on explicitly.
TEST(WindowPosition, OnlyTheListedProceduresKeepASection) {
  for (const char* name :
       {"Main", "BrowseSITLOG", "UpdateSITLOG", "SelectCategories", "BrowseURL:K_Category",
        "BrowseCategories", "UpdateCategories", "UpdateCategoriesNoMDI", "UpdateCatHTML",
        "AskCategory", "ImportMain", "ImportSITLOG", "MonitorClipboard", "WhatsNew", "ReadMe",
        "ExportHelp", "ImportHelp", "About"}) {
    EXPECT_TRUE(KeepsWindowSection(name)) << name;
  }
  for (const char* name : {"ExportMain", "Splash", "ReportPreview", "PrintURL:K_Location",
                           "ExportFile", "ImportFile", "UpgradeSITLOG", "Fixture"}) {
    EXPECT_FALSE(KeepsWindowSection(name)) << name;
  }
}

TEST(WindowPosition, AProcedureWithoutSectionWritesNone) {
  testing::TestEnvironment env;
  HeadlessDriver d;
  d.StartMain("Main", [] {
    // No set_keeps_window_section here, and "Splash" is not listed. The move below must therefore
    // leave no XPosit in the settings file.
    Procedure p("Splash", {});
    windows::WindowModel& w = p.DeclareWindow(FixtureDecl(true));
    p.OpenWindow();
    while (w.Accept()) p.TakeStandardEvent();
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Fixture").Move(70, 80);
  d.Window("Fixture").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(settings::Read("Splash", settings::kXPosit, "<none>"), "<none>");
}

// A window declared without a position stands where the screen centres
// it: until the screen has said where that is there is no position to
// keep (x and y of 0 would bring it back in the corner); once it has, that
// place is kept.
TEST(WindowPosition, ACentredWindowKeepsThePlaceTheScreenGaveIt) {
  windows::WindowDecl decl = FixtureDecl(true);
  // Without x and y the window is centred by the screen, so it is not placed until the backend
  // reports where it stands.
  decl.rect.x.reset();
  decl.rect.y.reset();
  {
    testing::TestEnvironment env;
    HeadlessDriver d;
    d.WithBaton([&] {
      // A model that is never shown stays unplaced, so SaveWindowPosition returns before writing
      // anything.
      windows::WindowModel never_shown(decl);
      EXPECT_FALSE(never_shown.placed());
      SaveWindowPosition(kSection, never_shown);
    });
    EXPECT_EQ(ReadSection(), Entries{});
  }
  testing::TestEnvironment env;
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    Procedure p(kSection, {});
    p.set_keeps_window_section(true);
    windows::WindowModel& w = p.DeclareWindow(decl);
    p.OpenWindow();
    while (w.Accept()) p.TakeStandardEvent();
  });
  ASSERT_EQ(d.Settle(), "");
  const windows::WindowView shown = d.Window("Fixture").View();
  EXPECT_TRUE(shown.placed);
  // The centred place is half the spare screen in each direction: (screen width - 160) / 2 and
  // (screen height - 60) / 2.
  const Geometry centred{(windows::headless::kScreen.width - 160) / 2,
                         (windows::headless::kScreen.height - 60) / 2, 160, 60};
  EXPECT_EQ(shown.geometry, centred);
  d.Window("Fixture").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  // Once placed, the centred position is saved like any other.
  EXPECT_EQ(ReadSection(), (Entries{{"XPosit", std::to_string(centred.x)},
                                    {"YPosit", std::to_string(centred.y)},
                                    {"Width", "160"},
                                    {"Height", "60"},
                                    {"Maximize", "No"}}));
}

// List-format memory, on a list with the location browse's format.
constexpr char kDesignedFormat[] =
    "107L|M~Description~@S100@89L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
    "40L(2)|M~Keyword~L(1)@s10@";

void ListProcedure() {
  Procedure p("BrowseSITLOG", {});
  windows::WindowModel& w = p.DeclareWindow({
      .label = "LIST$WINDOW",
      .caption = "List",
      .rect = {10, 20, 300, 120},
      .controls = {{.field = 1,
                    .kind = windows::ControlKind::kList,
                    .rect = {4, 4, 290, 100},
                    .format = kDesignedFormat}},
  });
  p.OpenWindow();
  // Called after OpenWindow. Per the cases below, the stored format replaces the designed one at
  // open when it is well formed, and the list's format is written back under this key at close.
  p.RememberListFormat(1, std::string(settings::kBrowseListFormat));
  while (w.Accept()) p.TakeStandardEvent();
}

struct FormatCase {
  std::string name;
  std::optional<std::string> stored;
  std::string shown;  // the list's format after open
  std::function<void(DriverWindow&)> act;
  std::string written;
};

TEST(ListFormatMemory, ReadAtOpenWrittenAtClose) {
  // Differs from kDesignedFormat only in the first two column widths (107 to 100, 89 to 80).
  const std::string narrower =
      "100L|M~Description~@S100@80L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
      "40L(2)|M~Keyword~L(1)@s10@";
  // Differs from kDesignedFormat only in the second column's width (89 to 120), as ColumnWidth(1,
  // 2, 120) leaves it.
  const std::string resized =
      "107L|M~Description~@S100@120L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
      "40L(2)|M~Keyword~L(1)@s10@";
  auto nothing = [](DriverWindow&) {};
  // A malformed stored format is ignored at open, and the designed one is then written back in its
  // place at close.
  const FormatCase cases[] = {
      {"none stored: the designed one, written back byte for byte", std::nullopt, kDesignedFormat,
       nothing, kDesignedFormat},
      {"a stored one round-trips", narrower, narrower, nothing, narrower},
      {"a resized column is written back", std::nullopt, kDesignedFormat,
       [](DriverWindow& w) { w.ColumnWidth(1, 2, 120); }, resized},
      {"a malformed one leaves the designed one", "12X|~unclosed", kDesignedFormat, nothing,
       kDesignedFormat},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    // With nullopt the key is left absent, so the designed format shows.
    if (c.stored) settings::Write("BrowseSITLOG", settings::kBrowseListFormat, *c.stored);
    HeadlessDriver d;
    d.StartMain("Main", ListProcedure);
    ASSERT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("List");
    EXPECT_EQ(w.PropText(1, windows::Prop::kFormat), c.shown);
    c.act(w);
    ASSERT_EQ(d.Settle(), "");
    w.CloseBox();
    ASSERT_EQ(d.Settle(), "");
    // Read with an empty default, so a close that wrote nothing would fail against every expected
    // string.
    EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kBrowseListFormat, ""), c.written);
  }
}

// Openings one after another in one process: each shows what the last
// close wrote, a column resized and saved, then resized back.
TEST(ListFormatMemory, EachOpeningShowsWhatTheLastCloseWrote) {
  const std::string resized =
      "107L|M~Description~@S100@120L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
      "40L(2)|M~Keyword~L(1)@s10@";
  struct Opening {
    std::string shown;
    int width;  // the second column's width set before the close
    std::string written;
  };
  // The second opening sets the width back to 89, which yields kDesignedFormat byte for byte. The
  // third then repeats the first.
  const Opening openings[] = {
      {kDesignedFormat, 120, resized},
      {resized, 89, kDesignedFormat},
      {kDesignedFormat, 120, resized},
  };
  // One environment for all openings, so each new driver sees the settings the previous close
  // wrote.
  testing::TestEnvironment env;
  for (std::size_t i = 0; i < std::size(openings); ++i) {
    SCOPED_TRACE("opening " + std::to_string(i + 1));
    const Opening& o = openings[i];
    HeadlessDriver d;
    d.StartMain("Main", ListProcedure);
    ASSERT_EQ(d.Settle(), "");
    DriverWindow w = d.Window("List");
    EXPECT_EQ(w.PropText(1, windows::Prop::kFormat), o.shown);
    // Setting the same width that is shown is not tried; each opening changes the second column
    // before closing.
    w.ColumnWidth(1, 2, o.width);
    ASSERT_EQ(d.Settle(), "");
    w.CloseBox();
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kBrowseListFormat, ""), o.written);
  }
}

}  // namespace
}  // namespace sitlog

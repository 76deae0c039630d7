// The options model without a window: its load, its change test, its save
// and the rules that tie the dialog's controls together.

#include "launcher/setup/options_model.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "launcher/bar/command_line_hooks.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// An OptionsBar that keeps properties and scroller delay in plain fields and records the argument
// of every relayout call, so tests can read back what save pushed to the bar. Delay starts at 250
// and caption height at 25.
class FakeOptionsBar : public OptionsBar {
 public:
  BarProperties props;
  int delay = 250;
  int caption = 25;
  std::vector<int> relayouts;

  BarProperties properties() const override { return props; }
  void setProperties(const BarProperties& p) override { props = p; }
  int scrollerDelay() const override { return delay; }
  void setScrollerDelay(int ms) override { delay = ms; }
  int captionHeight() const override { return caption; }
  // Records the previous location; the save test expects exactly {1}, the location before the
  // change.
  void relayout(int previousLocation) override { relayouts.push_back(previousLocation); }
};

// Records fill and clear in call order; input enabling is ignored.
class RecordingCommandLine : public CommandLineHooks {
 public:
  QStringList calls;
  void fillHistory() override { calls << QStringLiteral("fill"); }
  void clearHistory() override { calls << QStringLiteral("clear"); }
  void setInputEnabled(bool) override {}
};

// Each test gets a fresh temporary folder holding a configuration file with StartupGroup=pegrail,
// a history capacity of 10 and a viewer parsed from a launch-entry string.
class OptionsModelTest : public ::testing::Test {
 protected:
  OptionsModelTest() {
    state_.settings.configFile = dir_.filePath(QStringLiteral("pegrl32.ini"));
    writeConfig("[Options]\nStartupGroup=pegrail\n");
    state_.commandHistory.setMaxLength(10);
    // From these fields the load test expects command "view", size 4 (Custom), rectangle
    // 10,20,300,400 and parameters -r.
    state_.fileViewer = parseLaunchEntry(QStringLiteral(",view,,CUSTOM,10,20,300,400,,,-r"));
    // A non-empty name here is what load shows as useViewer true; save with useViewer false
    // empties it.
    state_.fileViewer.name = QStringLiteral("YES");
  }
  void writeConfig(const QByteArray& text) {
    QFile f(state_.settings.configFile);
    // A failing ASSERT in a helper returns only from the helper, not from the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Reads back through the same config file, so tests see what save wrote to [Options].
  QString option(const char* key) const {
    return config_.readIniString(u"Options", QString::fromLatin1(key));
  }

  // Members are built in declaration order, so state_, config_ and bar_ exist before model_ takes
  // them.
  QTemporaryDir dir_;
  LauncherState state_;
  ConfigFile config_{state_.settings};
  FakeOptionsBar bar_;
  OptionsModel model_{state_, config_, bar_};
};

// An untouched load must compare equal to the live state; the values checked come from the
// fixture.
TEST_F(OptionsModelTest, UntouchedLoadComparesEqualAndShowsTheLiveState) {
  const OptionValues v = model_.load();
  EXPECT_FALSE(model_.changed(v));
  EXPECT_TRUE(v.startupGroup);  // "pegrail" in any case
  EXPECT_TRUE(v.useViewer);
  EXPECT_EQ(v.viewerCommand, "view");
  EXPECT_EQ(v.viewerSize, 4);
  EXPECT_EQ(v.viewerRect[2], "300");
  EXPECT_EQ(v.spins[ScrollerDelaySpin], 250);
  EXPECT_EQ(v.spins[HistoryEntriesSpin], 10);
}

TEST_F(OptionsModelTest, EachFieldChangedAloneCounts) {
  // Each case changes exactly one field, by flipping a flag or stepping a number; its name tags
  // any failure.
  const std::vector<std::pair<const char*, std::function<void(OptionValues&)>>> cases = {
      {"tool tips", [](OptionValues& v) { v.properties.toolTips = !v.properties.toolTips; }},
      {"hot key", [](OptionValues& v) { v.properties.useHotKey = !v.properties.useHotKey; }},
      {"status bars", [](OptionValues& v) { v.showStatusBars = !v.showStatusBars; }},
      {"bar exit", [](OptionValues& v) { v.confirmBarExit = !v.confirmBarExit; }},
      {"win exit", [](OptionValues& v) { v.confirmWinExit = !v.confirmWinExit; }},
      {"restart", [](OptionValues& v) { v.confirmBarRestart = !v.confirmBarRestart; }},
      {"verbose", [](OptionValues& v) { v.verbose = 1; }},
      {"clear history", [](OptionValues& v) { v.clearHistory = true; }},
      {"buttons displayed", [](OptionValues& v) { ++v.spins[ButtonsDisplayedSpin]; }},
      {"history entries", [](OptionValues& v) { ++v.spins[HistoryEntriesSpin]; }},
      {"delay", [](OptionValues& v) { v.spins[ScrollerDelaySpin] += 25; }},
      {"border", [](OptionValues& v) { ++v.spins[BorderSizeSpin]; }},
      {"image", [](OptionValues& v) { ++v.spins[ImageSizeSpin]; }},
      {"viewer command", [](OptionValues& v) { v.viewerCommand = "View"; }},
      {"viewer parameters", [](OptionValues& v) { v.viewerParameters = "-R"; }},
      {"viewer size", [](OptionValues& v) { v.viewerSize = 1; }},
      {"viewer x", [](OptionValues& v) { v.viewerRect[0] = "11"; }},
      {"viewer height", [](OptionValues& v) { v.viewerRect[3] = "399.4"; }},
      {"use viewer", [](OptionValues& v) { v.useViewer = false; }},
      {"start-up", [](OptionValues& v) { v.startupGroup = false; }},
      {"size type", [](OptionValues& v) { v.sizeType = CustomSize; }},
      {"location", [](OptionValues& v) { v.location = 6; }},
      {"alignment", [](OptionValues& v) { v.justification = 3; }},
      {"colour", [](OptionValues& v) { v.colours[SelectedColour] = 0xFF0000; }},
      {"separation", [](OptionValues& v) { v.onePixelBorder = !v.onePixelBorder; }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Reloaded for every case, so only the one changed field differs from the live state.
    OptionValues v = model_.load();
    change(v);
    EXPECT_TRUE(model_.changed(v));
  }
}

// The test expects text that is not a number, a number it rejects ("40000"), empty text and the
// stored x itself all to count as no change and to keep x at 10.
TEST_F(OptionsModelTest, PositionTextThatIsNoNumberIsNoChangeAndKeepsTheStoredValue) {
  for (const char* text : {"abc", "40000", "", "10"}) {
    SCOPED_TRACE(text);
    OptionValues v = model_.load();
    v.viewerRect[0] = QString::fromLatin1(text);
    EXPECT_FALSE(model_.changed(v));
    EXPECT_EQ(model_.viewerEntry(v).x, 10);
  }
}

// The value set here must come back unchanged from a load and a save, be written as &H hex, and
// not read as a change afterwards.
TEST_F(OptionsModelTest, SystemColourSurvivesALoadAndASave) {
  state_.barLayout.buttonFaceColour = 0x8000000Fu;
  model_.save(model_.load(), nullptr);
  EXPECT_EQ(state_.barLayout.buttonFaceColour, 0x8000000Fu);
  EXPECT_EQ(option("ButtonFaceColour"), "&H8000000F");
  EXPECT_FALSE(model_.changed(model_.load()));
}

// Location goes from 1 to 4 and firstShown starts at 5. Save must write the keys, push the delay
// and history capacity, clear and then refill the command line, reset firstShown to 1 and relayout
// once with the old location 1.
TEST_F(OptionsModelTest, SaveWritesTheChangedKeysAndLaysTheBarOut) {
  state_.barLayout.location = 1;
  state_.barLayout.firstShown = 5;
  OptionValues v = model_.load();
  v.location = 4;
  v.verbose = 2;
  v.spins[ScrollerDelaySpin] = 500;
  v.spins[HistoryEntriesSpin] = 20;
  v.clearHistory = true;
  v.useViewer = false;
  RecordingCommandLine commandLine;
  model_.save(v, &commandLine);
  EXPECT_EQ(option("Location"), "4");
  EXPECT_EQ(option("Verbose"), "2");
  EXPECT_EQ(option("ScrollerDelay"), "500");
  EXPECT_EQ(option("CommandHistoryEntries"), "20");
  // Written as "Yes" even though the file held the word "pegrail".
  EXPECT_EQ(option("StartupGroup"), "Yes");
  // The viewer is kept with an empty name; its use is its own key.
  EXPECT_EQ(option("Viewer"), ",view,,CUSTOM,10,20,300,400,NONE,,-r");
  EXPECT_EQ(option("Use_Viewer"), "No");
  EXPECT_TRUE(state_.fileViewer.name.isEmpty());
  EXPECT_EQ(bar_.delay, 500);
  EXPECT_EQ(state_.commandHistory.maxLength(), 20);
  EXPECT_EQ(commandLine.calls, QStringList({"clear", "fill"}));
  EXPECT_EQ(state_.barLayout.firstShown, 1);
  EXPECT_EQ(bar_.relayouts, std::vector<int>{1});
}

// A comma in the command field breaks the viewer entry, while the last field may hold commas.
TEST_F(OptionsModelTest, ACommaInTheCommandLineDoesNotFitTheViewer) {
  OptionValues v = model_.load();
  v.viewerCommand = "/opt/a,b/view";
  EXPECT_FALSE(model_.viewerFits(v));
  v.viewerCommand = "/opt/ab/view";
  v.viewerParameters = "a,b";  // the last field may hold commas
  EXPECT_TRUE(model_.viewerFits(v));
}

// Each spin steps by its own step and clamps at its range ends: buttons 1..1000, history 0..100,
// delay 50..1000 in steps of 25, border up to 6, image 12..64.
TEST(OptionsRules, SpinsStepWithinTheFileRanges) {
  struct Case {
    int spin, value;
    bool up;
    int expected;
  } cases[] = {
      {ButtonsDisplayedSpin, 999, true, 1000},
      {ButtonsDisplayedSpin, 1000, true, 1000},
      {ButtonsDisplayedSpin, 1, false, 1},
      {HistoryEntriesSpin, 0, false, 0},
      {HistoryEntriesSpin, 100, true, 100},
      {ScrollerDelaySpin, 250, true, 275},
      {ScrollerDelaySpin, 50, false, 50},
      {ScrollerDelaySpin, 1000, true, 1000},
      {BorderSizeSpin, 6, true, 6},
      {BorderSizeSpin, 1, false, 1},
      {ImageSizeSpin, 12, false, 12},
      {ImageSizeSpin, 64, true, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spin << " " << c.value);
    EXPECT_EQ(stepSpin(c.spin, c.value, c.up), c.expected);
  }
  EXPECT_EQ(spinRange(ScrollerDelaySpin).step, 25);
}

// Custom returns the values passed in (3, 40). Title-bar size follows the caption height: 25 gives
// 20, while 10 and 90 are clamped to 12 and 64.
TEST(OptionsRules, SizePresets) {
  struct Case {
    int type, caption;
    int border, image;
  } cases[] = {
      {TinySize, 25, 1, 12},     {SmallSize, 25, 1, 16},    {TitleBarSize, 25, 1, 20},
      {TitleBarSize, 10, 1, 12}, {TitleBarSize, 90, 1, 64}, {NormalSize, 25, 1, 32},
      {LargeSize, 25, 2, 64},    {CustomSize, 25, 3, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const SizePreset p = sizePreset(c.type, c.caption, {3, 40});
    EXPECT_EQ(p.border, c.border);
    EXPECT_EQ(p.image, c.image);
  }
}

// Location 1 offers Left/Right/Centre and 6 offers Top/Bottom/Centre. Alignment is enabled only
// for locations 1..4, and position is enabled for 4 but not for 1.
TEST(OptionsRules, AlignmentFollowsTheLocation) {
  EXPECT_EQ(alignmentItems(1), QStringList({"Left", "Right", "Centre"}));
  EXPECT_EQ(alignmentItems(6), QStringList({"Top", "Bottom", "Centre"}));
  for (int location = 1; location <= 8; ++location) {
    EXPECT_EQ(alignmentEnabled(location), location <= 4) << location;
  }
  EXPECT_TRUE(positionEnabled(4));
  EXPECT_FALSE(positionEnabled(1));
}

// Matching ignores case and surrounding spaces; "1" and "pegrails" do not turn the group on.
TEST(OptionsRules, StartupGroupWords) {
  for (const char* on : {"YES", "on", "True", "pegrail", " PEGRAIL "})
    EXPECT_TRUE(startupGroupOn(on)) << on;
  for (const char* off : {"", "No", "1", "pegrails"}) EXPECT_FALSE(startupGroupOn(off)) << off;
}

}  // namespace
}  // namespace pegrl32

/*
 * Checks the options table against ConfigFile. It covers each key's default with no file, how
 * integer ranges clamp or fall back, and how yes/no and colour values are read and written. It
 * shares the ConfigFile fixture, so config_ starts without a file.
 */
#include "launcher/config/options.h"

#include <gtest/gtest.h>

#include <set>

#include "launcher/config/config_file.h"
#include "launcher/testkit/config_fixture.h"

namespace pegrl32 {
namespace {

using OptionsTest = testkit::ConfigFileTest;

TEST_F(OptionsTest, EveryKeyReadsItsDefaultFromAMissingFile) {
  struct Expected {
    const char16_t* key;
    OptionValue value;
  } expected[] = {
      {u"Verbose", 3},
      {u"Button_Size_Type", 3},
      {u"Button_Size", 32},
      {u"Button_Border_Size", 1},
      {u"ButtonFaceColour", StoredColour{0x8000000F}},
      {u"ButtonDarkBorderColour", StoredColour{0x80000010}},
      {u"ButtonTextColour", StoredColour{0x80000012}},
      {u"ButtonLightBorderColour", StoredColour{0x80000014}},
      {u"ButtonSelectedBorderColour", StoredColour{0xFF}},
      {u"Location", 1},
      {u"Justification", 1},
      {u"NumberOfButtonsDisplayed", 1},
      {u"Num_Buttons", 1},
      {u"OnePixelBorder", true},
      {u"CommandHistoryEntries", 10},
      {u"KeepCommandLineOpen", false},
      {u"Confirm_Win_Exit", true},
      {u"Confirm_Bar_Exit", true},
      {u"Confirm_Bar_Restart", true},
      {u"RightButtonForMenus", true},
      {u"Use_HotKey", true},
      {u"MouseKeysInMenus", true},
      {u"ShowToolTips", true},
      {u"ShowStatusBars", true},
      {u"ConfigOptionInMenus", true},
      {u"Always_On_Top", false},
      {u"Viewer", QString()},
      {u"Use_Viewer", true},
      {u"ScrollerDelay", 250},
      {u"StartupGroup", QString()},
      {u"RunTutorial", false},
      {u"FloatX", 480},
      {u"FloatY", 480},
  };
  // The list has one row per table entry, and the set of found spellings must be as large as the
  // table. Together these mean each key is covered exactly once.
  ASSERT_EQ(std::size(expected), optionTable().size());
  std::set<QString> seen;
  for (const Expected& e : expected) {
    const OptionSpec* spec = findOption(e.key);
    ASSERT_NE(spec, nullptr) << QString::fromUtf16(e.key).toStdString();
    // Stores the table's spelling rather than the list's, so case differences cannot count one key
    // twice.
    seen.insert(QString::fromUtf16(spec->key));
    // The float position's default comes from the caller: 32 pixels in twips.
    EXPECT_EQ(readOption(config_, *spec, 480), e.value) << QString::fromUtf16(e.key).toStdString();
  }
  EXPECT_EQ(seen.size(), optionTable().size());
  // Reading every default must not create the file.
  EXPECT_FALSE(configExists());
}

TEST_F(OptionsTest, RangesClampOrFallBackToTheDefault) {
  struct Case {
    const char* key;
    const char* value;
    int expected;
  } cases[] = {
      {"Verbose", "0", 3},         {"Verbose", "9", 3},
      {"Verbose", "2", 2},         {"Button_Size", "8", 12},
      {"Button_Size", "99", 64},   {"Num_Buttons", "0", 1},
      {"Num_Buttons", "40000", 1},  // beyond 16 bits counts as 0, then clamped
      {"Location", "9", 1},        {"CommandHistoryEntries", "150", 100},
      {"ScrollerDelay", "10", 50}, {"ScrollerDelay", "262", 262},
      {"FloatX", "-20", -20},      {"Button_Border_Size", "3px", 3},
  };
  // Worked example: Verbose=0 lies below 1 to 3 and falls back to 3. ScrollerDelay=10 lies below
  // 50 to 1000 and clamps to 50.
  for (const Case& c : cases) {
    ASSERT_TRUE(config_.writeOption(QString(c.key), QString(c.value)));
    // The caller default 0 matters only for FloatX, which has a value here. -20 lies within the
    // 16-bit range and stays. "3px" is expected to read as 3.
    EXPECT_EQ(readIntOption(config_, QString(c.key), 0), c.expected) << c.key << "=" << c.value;
  }
}

TEST_F(OptionsTest, YesNoAndColourEdgeCases) {
  // Several spellings and letter cases of yes must all read as true.
  for (const char* value : {"on", "TRUE", "Yes", "1"}) {
    ASSERT_TRUE(config_.writeOption(u"Use_HotKey", QString(value)));
    EXPECT_TRUE(readBoolOption(config_, u"Use_HotKey")) << value;
  }
  ASSERT_TRUE(config_.writeOption(u"Use_HotKey", u"off"));
  EXPECT_FALSE(readBoolOption(config_, u"Use_HotKey"));

  // The &H hex and the decimal form of one colour must read the same: 0xC0C0C0 = 192·65536 +
  // 192·256 + 192 = 12632256.
  ASSERT_TRUE(config_.writeOption(u"ButtonFaceColour", u"&HC0C0C0"));
  const StoredColour hex = readColourOption(config_, u"ButtonFaceColour");
  ASSERT_TRUE(config_.writeOption(u"ButtonFaceColour", u"12632256"));
  EXPECT_EQ(readColourOption(config_, u"ButtonFaceColour"), hex);
  ASSERT_TRUE(config_.writeOption(u"ButtonFaceColour", u"grey"));
  // Text that is not a number falls back to the table's default bits.
  EXPECT_EQ(readColourOption(config_, u"ButtonFaceColour"), 0x8000000Fu);

  // formatColour writes the &H hex form, and writeOptionBool writes "No" for false.
  ASSERT_TRUE(config_.writeOption(u"ButtonFaceColour", formatColour(12632256)));
  EXPECT_EQ(config_.readIniString(u"Options", u"ButtonFaceColour"), "&HC0C0C0");
  ASSERT_TRUE(config_.writeOptionBool(u"RunTutorial", false));
  EXPECT_EQ(config_.readIniString(u"Options", u"RunTutorial"), "No");
}

}  // namespace
}  // namespace pegrl32

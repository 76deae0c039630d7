// The settings file as the application names it: "SITLOG.INI" found by its
// bare name under SITLOG_INI_DIR, entries with defaults, and value forms.

#include "app/data/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/data/test_environment_for_test.h"
#include "os/test_temp_folder.h"

namespace sitlog::settings {
namespace {

TEST(SettingsTest, WithNoFileEveryReadGivesItsDefault) {
  testing::TestEnvironment env;
  // No file exists in the fresh folder, so each default comes back exactly as passed, blanks and
  // zeros included.
  EXPECT_EQ(Read(kSystem, kVersion, "    "), "    ");
  EXPECT_EQ(Read(kExport, kName, "SITLEXP.HTM"), "SITLEXP.HTM");
  EXPECT_EQ(Read(kBrowseSITLOG, kWindowScaled, "0"), "0");
  EXPECT_EQ(Read(kBrowseSITLOG, ControlSizeKey(3), "000000000000"), "000000000000");
  EXPECT_EQ(Read(kHistory, kExport1, ""), "");
}

TEST(SettingsTest, AWrittenEntryIsFoundByTheBareNameUnderTheIniFolder) {
  testing::TestEnvironment env;
  ASSERT_EQ(Write(kSystem, kVersion, kCurrentVersion), 0);
  EXPECT_EQ(Read(kSystem, kVersion, ""), "1.5");
  // Upper- and lower-case spellings of the section and key reach the entry written under
  // mixed-case names.
  EXPECT_EQ(Read("SYSTEM", "version", ""), "1.5");  // names ignore case
  // The folder is both the current directory and SITLOG_INI_DIR, so this reads the very file that
  // Write created. The checks then look for the section header and the key=value line.
  const std::string text = os::ReadWholeFile(env / "SITLOG.INI");
  EXPECT_NE(text.find("[System]"), std::string::npos);
  EXPECT_NE(text.find("Version=1.5"), std::string::npos);
}

TEST(SettingsTest, APresentEmptyValueIsNotAMissingOne) {
  testing::TestEnvironment env;
  ASSERT_EQ(Write(kExport, kCategory, ""), 0);
  // A present empty entry wins over the default, while an entry never written in the same section
  // still gets its default.
  EXPECT_EQ(Read(kExport, kCategory, "News"), "");
  EXPECT_EQ(Read(kExport, kType, "HTML - Table"), "HTML - Table");
}

// A settings file its user made read-only is refused, and stays as it was.
TEST(SettingsTest, AReadOnlyFileIsNotRewritten) {
  testing::TestEnvironment env;
  ASSERT_EQ(Write(kMain, kXPosit, "177"), 0);
  const std::string path = env / "SITLOG.INI";
  const std::string before = os::ReadWholeFile(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // A change to an existing entry and a write of a new section are both refused.
  EXPECT_NE(Write(kMain, kXPosit, "0"), 0);
  EXPECT_NE(Write(kSystem, kVersion, kCurrentVersion), 0);
  // The bytes are unchanged and the mode is still 0444, so a refused write neither replaced the
  // file nor altered its permissions.
  EXPECT_EQ(os::ReadWholeFile(path), before);
  EXPECT_EQ(Read(kMain, kXPosit, ""), "177");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(SettingsTest, SectionAndKeyNamesMayHoldColonAndQuestionMark) {
  testing::TestEnvironment env;
  ASSERT_EQ(Write(kBrowseURLByCategory, kXPosit, NumberText(12)), 0);
  ASSERT_EQ(Write(kBrowseSITLOG, kBrowseListFormat, "107L|M~Description~@S100@"), 0);
  EXPECT_EQ(Read("BrowseURL:K_Category", "XPosit", ""), "12");
  EXPECT_EQ(Read("BrowseSITLOG", "?Browse:1", ""), "107L|M~Description~@S100@");
  // Section names match whole, so "BrowseURL" does not find "BrowseURL:K_Category" and the default
  // is returned.
  EXPECT_EQ(Read("BrowseURL", "XPosit", "none"), "none");
}

TEST(SettingsTest, ValueForms) {
  EXPECT_EQ(NumberText(392), "392");
  EXPECT_EQ(NumberText(-4), "-4");
  EXPECT_EQ(FlagText(true), "1");
  EXPECT_EQ(FlagText(false), "0");
  EXPECT_EQ(YesNoText(true), "Yes");
  EXPECT_EQ(YesNoText(false), "No");
  EXPECT_EQ(NumberOf(" 392"), 392);
  EXPECT_EQ(NumberOf(""), 0);
  // NumberOf stops at the first non-digit and gives 12 here, whereas WholeNumberOf rejects the
  // same text.
  EXPECT_EQ(NumberOf("12abc"), 12);
  EXPECT_TRUE(FlagOf("1"));
  EXPECT_FALSE(FlagOf("0"));
  EXPECT_FALSE(FlagOf(""));
  EXPECT_TRUE(YesNoOf("yes"));
  EXPECT_FALSE(YesNoOf("No"));
  EXPECT_FALSE(YesNoOf(""));
  EXPECT_EQ(ControlSizeKey(12), "Ctrl12Size");
}

// A hand-edited entry counts only when all of it is a number.
TEST(SettingsTest, WholeNumbers) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"0", 0},
      {" 0 ", 0},
      {"-0", 0},
      {"392", 392},
      {"-40", -40},
      {"+7", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeNumberOf(c.text), c.value) << "\"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace sitlog::settings

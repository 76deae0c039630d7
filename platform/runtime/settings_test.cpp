#include "platform/runtime/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace runtime {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder and the environment that names the Windows
// directory, restored afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sitlog-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Save("SITLOG_INI_DIR");
    Save("XDG_CONFIG_HOME");
    setenv("SITLOG_INI_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
  SettingsFile settings;
  EXPECT_EQ(settings.Read("System", "Version", "    "), "    ");
  EXPECT_EQ(settings.Read("Export", "Name", "SITLEXP.HTM"), "SITLEXP.HTM");
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "SITLOG.INI"));

  ASSERT_EQ(settings.Write("System", "Version", "1.5"), 0);
  EXPECT_EQ(settings.Path(), dir_ + "/SITLOG.INI");
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "SITLOG.INI"));
  EXPECT_EQ(settings.Read("System", "Version", "x"), "1.5");
  // Names ignore case; a missing key in a present section gives the default.
  EXPECT_EQ(settings.Read("SYSTEM", "version", "x"), "1.5");
  EXPECT_EQ(settings.Read("system", "Other", "dflt"), "dflt");
}

TEST_F(SettingsTest, WithoutSitlogIniDirTheXdgConfigFolderIsUsed) {
  unsetenv("SITLOG_INI_DIR");
  const std::string xdg = dir_ + "/xdg";  // missing: created by the write
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  SettingsFile settings;
  ASSERT_EQ(settings.Write("Main", "XPosit", "12"), 0);
  EXPECT_TRUE(fs::exists(fs::path(xdg) / "SITLOG.INI"));
  EXPECT_EQ(settings.Read("main", "xposit", ""), "12");
}

TEST_F(SettingsTest, PresentEmptyEntryIsNotTheDefault) {
  SettingsFile settings;
  ASSERT_EQ(settings.Write("History", "Export1", ""), 0);
  EXPECT_EQ(settings.Read("History", "Export1", "dflt"), "");
}

TEST_F(SettingsTest, EveryReadSeesAnotherWritersLastWrite) {
  SettingsFile mine;
  SettingsFile theirs(dir_ + "/SITLOG.INI");  // a name with a folder: as given
  ASSERT_EQ(mine.Write("Export", "Type", "ASCII"), 0);
  EXPECT_EQ(theirs.Read("Export", "Type", ""), "ASCII");
  ASSERT_EQ(theirs.Write("Export", "Type", "HTML - Frame"), 0);
  EXPECT_EQ(mine.Read("Export", "Type", ""), "HTML - Frame");
  // One write changes one entry: the other keys stay.
  ASSERT_EQ(mine.Write("Export", "Name", "a.htm"), 0);
  EXPECT_EQ(theirs.Read("Export", "Type", ""), "HTML - Frame");
}

// Runs `check` as a user who may not write into the folder: this process,
// or as root (who may write anywhere) a child that drops to "nobody".
bool AsUnprivilegedUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SettingsTest, ReadOnlyFolderGivesAnErrorAndKeepsTheFile) {
  SettingsFile settings;
  ASSERT_EQ(settings.Write("System", "Version", "1.5"), 0);
  ASSERT_EQ(chmod((dir_ + "/SITLOG.INI").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  EXPECT_TRUE(AsUnprivilegedUser([&] {
    return settings.Write("System", "Version", "2.0") != 0 &&
           settings.Write("Main", "Width", "5") != 0 &&
           settings.Read("System", "Version", "") == "1.5";
  }));
}

TEST_F(SettingsTest, FolderThatCannotExistGivesAnError) {
  std::ofstream(dir_ + "/plain-file") << "x";
  SettingsFile settings(dir_ + "/plain-file/SITLOG.INI");
  EXPECT_NE(settings.Write("System", "Version", "1.5"), 0);
  EXPECT_EQ(settings.Read("System", "Version", "dflt"), "dflt");
}

// A read finds the file where a write puts it, and makes the missing
// folder as a write does, whether it reads one entry or several.
TEST_F(SettingsTest, ReadsMakeAMissingFolderAsWritesDo) {
  const std::vector<std::function<void(const SettingsFile&)>> reads = {
      [](const SettingsFile& s) { EXPECT_EQ(s.Read("Main", "Width", "d"), "d"); },
      [](const SettingsFile& s) {
        EXPECT_EQ(s.ReadEach("Main", {{"Width", "w"}, {"Height", "h"}}),
                  (std::vector<std::string>{"w", "h"}));
      },
  };
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const std::string folder = dir_ + "/made" + std::to_string(i) + "/deeper";
    setenv("SITLOG_INI_DIR", folder.c_str(), 1);
    SettingsFile settings;
    reads[i](settings);
    EXPECT_TRUE(fs::is_directory(folder)) << i;
    ASSERT_EQ(settings.Write("Main", "Width", "7"), 0);
    EXPECT_EQ(settings.ReadEach("Main", {{"Width", "w"}, {"Height", "h"}}),
              (std::vector<std::string>{"7", "h"}));
  }
}

// Several entries land in one change of the file, into a folder made for
// them; entries the file holds already leave it untouched.
TEST_F(SettingsTest, WriteEachLandsEveryEntryOrNone) {
  const std::string folder = dir_ + "/new";
  setenv("SITLOG_INI_DIR", folder.c_str(), 1);
  SettingsFile settings;
  ASSERT_EQ(settings.WriteEach("Main", {{"XPosit", "4"}, {"YPosit", "5"}, {"Maximize", "No"}}), 0);
  EXPECT_EQ(Contents(folder + "/SITLOG.INI"), "[Main]\nXPosit=4\nYPosit=5\nMaximize=No\n");
  struct stat before {};
  ASSERT_EQ(stat((folder + "/SITLOG.INI").c_str(), &before), 0);
  ASSERT_EQ(settings.WriteEach("main", {{"xposit", "4"}, {"Maximize", "No"}}), 0);
  struct stat after {};
  ASSERT_EQ(stat((folder + "/SITLOG.INI").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  ASSERT_EQ(settings.WriteEach("Main", {{"YPosit", "6"}, {"Width", "300"}}), 0);
  EXPECT_EQ(Contents(folder + "/SITLOG.INI"),
            "[Main]\nXPosit=4\nYPosit=6\nMaximize=No\nWidth=300\n");
  EXPECT_EQ(settings.WriteEach("Main", {{"Height", "1"}, {"bad=key", "2"}}), 87);
  EXPECT_EQ(settings.Read("Main", "Height", "none"), "none");
}

using SettingsSlow = SettingsTest;

// Two processes writing different keys at once lose none of them.
TEST_F(SettingsSlow, TwoProcessesWritingDifferentKeysLoseNone) {
  constexpr int kKeys = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      SettingsFile settings;
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        const std::string key = "P" + std::to_string(c) + "K" + std::to_string(i);
        failures += settings.Write("Shared", key, std::to_string(i)) != 0;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SettingsFile settings;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "P" + std::to_string(c) + "K" + std::to_string(i);
      EXPECT_EQ(settings.Read("Shared", key, "lost"), std::to_string(i)) << key;
    }
  }
}

}  // namespace
}  // namespace runtime

#include "os/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace os {
namespace {

namespace fs = std::filesystem;

// Runs a test inside a fresh folder and restores the current folder after.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("paths_test_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "work");
    root_ = fs::canonical(root_);
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  std::string Root() const { return root_.string(); }

  fs::path old_cwd_;
  fs::path root_;
};

struct PathCase {
  const char* name;
  const char* ext;
  const char* expected;  // relative to Root(); a leading "/" means absolute
};

const PathCase kPathCases[] = {
    {"URL", ".LGR", "@/work/URL.LGR"},
    {"url.lgr", ".LGR", "@/work/url.lgr"},               // case kept, has a dot
    {"Data\\Sitlog", ".LGR", "@/work/Data/Sitlog.LGR"},  // "\" separates
    {"..\\other\\x.dat", ".LGR", "@/other/x.dat"},
    {"./a/../b", ".LGR", "@/work/b.LGR"},
    {"readme", ".", "@/work/readme"},  // "." means none
    {"readme", "", "@/work/readme"},
    {"dir.d/name", ".LGR", "@/work/dir.d/name.LGR"},  // only the last part counts
    {"SITLOG.INI   ", ".", "@/work/SITLOG.INI"},      // blank padding dropped
    {"sub/", ".LGR", "@/work/sub"},                   // a folder gets no extension
    {"/tmp//x/./y", ".", "/tmp/x/y"},
    {"/../../etc", ".", "/etc"},
    {"\\var\\log", ".", "/var/log"},
    {"/", ".LGR", "/"},
    {"/a/b.c/d", ".LGR", "/a/b.c/d.LGR"},  // plain already: taken as it is
    {"/a/b/c.txt", ".LGR", "/a/b/c.txt"},
    {"/a/.b", ".LGR", "/a/.b"},
    {"/a/b/.", ".LGR", "/a/b"},
    {"/a/b/..", ".LGR", "/a"},
    {"/a/b\\c", ".", "/a/b/c"},
    {"", ".LGR", ""},
    {"    ", ".LGR", ""},
};

TEST_F(PathsTest, FullPathCases) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(std::string("'") + c.name + "' " + c.ext);
    std::string expected = c.expected;
    if (!expected.empty() && expected[0] == '@') expected = Root() + expected.substr(1);
    EXPECT_EQ(FullPath(c.name, c.ext), expected);
  }
}

TEST_F(PathsTest, FullPathRefusesWhatTheSystemCannotTake) {
  EXPECT_EQ(FullPath(std::string_view("a\0b", 3), "."), "");
  EXPECT_EQ(FullPath(std::string(300, 'n'), "."), "");
  std::string deep;
  for (int i = 0; i < 500; ++i) deep += "abcdefghi/";
  EXPECT_EQ(FullPath(deep + "x", "."), "");
}

TEST_F(PathsTest, FolderAndBaseName) {
  EXPECT_EQ(DirectoryOf("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(BaseNameOf("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(DirectoryOf("a\\b.txt"), "a");
  EXPECT_EQ(BaseNameOf("a\\b.txt"), "b.txt");
  EXPECT_EQ(DirectoryOf("/c"), "/");
  EXPECT_EQ(DirectoryOf("c"), "");
  EXPECT_EQ(BaseNameOf("c"), "c");
}

// The test binary's own folder: absolute, and holding the binary.
TEST_F(PathsTest, ExecutableDirectoryHoldsTheRunningProgram) {
  const std::string folder = ExecutableDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], '/');
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "/os_test"));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PathsTest, WindowsDirectoryFollowsTheEnvironment) {
  {
    ScopedEnv ini("SITLOG_INI_DIR", (Root() + "/ini/deep/").c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", (Root() + "/xdg").c_str());
    EXPECT_EQ(WindowsDirectory(), Root() + "/ini/deep");
    EXPECT_TRUE(fs::is_directory(Root() + "/ini/deep"));  // created when missing
  }
  {
    ScopedEnv ini("SITLOG_INI_DIR", "");
    ScopedEnv xdg("XDG_CONFIG_HOME", (Root() + "/xdg").c_str());
    EXPECT_EQ(WindowsDirectory(), Root() + "/xdg");
    EXPECT_TRUE(fs::is_directory(Root() + "/xdg"));
  }
  {
    ScopedEnv ini("SITLOG_INI_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", (Root() + "/home").c_str());
    EXPECT_EQ(WindowsDirectory(), Root() + "/home/.config");
    EXPECT_TRUE(fs::is_directory(Root() + "/home/.config"));
  }
  {
    ScopedEnv ini("SITLOG_INI_DIR", "rel");  // against the current folder
    EXPECT_EQ(WindowsDirectory(), Root() + "/work/rel");
  }
}

// The folder is worked out once while the environment stays as it is, yet a
// folder removed since is made again, and a relative one follows the
// current folder.
TEST_F(PathsTest, WindowsDirectoryIsMadeAgainAfterItWasRemoved) {
  ScopedEnv ini("SITLOG_INI_DIR", (Root() + "/again/deep").c_str());
  EXPECT_EQ(WindowsDirectory(), Root() + "/again/deep");
  fs::remove_all(Root() + "/again");
  EXPECT_EQ(WindowsDirectory(), Root() + "/again/deep");
  EXPECT_TRUE(fs::is_directory(Root() + "/again/deep"));

  ScopedEnv rel("SITLOG_INI_DIR", "rel");
  EXPECT_EQ(WindowsDirectory(), Root() + "/work/rel");
  fs::create_directories(Root() + "/other");
  fs::current_path(Root() + "/other");  // TearDown restores it
  EXPECT_EQ(WindowsDirectory(), Root() + "/other/rel");

  // Back to the first folder, and the same name in another variable: each
  // is looked at again, not taken from the folder kept before.
  ScopedEnv back("SITLOG_INI_DIR", (Root() + "/again/deep").c_str());
  EXPECT_EQ(WindowsDirectory(), Root() + "/again/deep");
  EXPECT_EQ(WindowsDirectory(), Root() + "/again/deep");
  ScopedEnv none("SITLOG_INI_DIR", nullptr);
  ScopedEnv xdg("XDG_CONFIG_HOME", (Root() + "/again/xdg").c_str());
  EXPECT_EQ(WindowsDirectory(), Root() + "/again/xdg");
}

}  // namespace
}  // namespace os

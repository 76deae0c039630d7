// Imports as separate processes (stations) over one data folder:
//  - two stations import two different bookmark files into one folder at
//    once: both finish without a box, every location of both files is
//    stored once, both files check clean;
//  - an import killed at a random moment leaves files that open and check
//    clean, locations that are a prefix of the whole import, and a record
//    for every category a stored location names.
// A station is this test program run again with SITLOG_STATION_DIR set: it
// runs only ImportStationChild.Run, which imports SITLOG_STATION_INPUT
// into that folder on the headless backend and the system clock.
// SITLOG_STATION_ROUNDS sets the rounds (5 by default).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "app/import/import_file.h"
#include "app/import/import_run_for_test.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/checker.h"
#include "os/chartable.h"
#include "os/file_layer.h"
#include "os/test_temp_folder.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

// A slice of a few lines, so that a run of a few hundred locations
// commits many times and the stations meet often.
constexpr std::int64_t kStationSlice = 32 * 1024;

const char* Env(const char* name) { return std::getenv(name); }

int Rounds() {
  const char* r = Env("SITLOG_STATION_ROUNDS");
  return r != nullptr ? std::max(1, std::atoi(r)) : 5;
}

// The station: one import, then "boxes N response R" on stdout and each
// box's text. The one box a whole run shows: the generated files hold a
// location too long to store.
TEST(ImportStationChild, Run) {
  const char* dir = Env("SITLOG_STATION_DIR");
  if (dir == nullptr) GTEST_SKIP() << "run as a station only";
  ASSERT_EQ(::chdir(dir), 0);
  ::setenv("SITLOG_INI_DIR", dir, 1);
  windows::headless::HeadlessBackend backend;
  backend.ScriptMessage("", windows::button::Ok);
  std::int32_t response = -1;
  {
    runtime::Runtime rt;
    windows::InstallBackend(&backend);
    rt.StartMain("Main", [&] {
      SharedGlobals& g = Globals();
      g.ImportName = Env("SITLOG_STATION_INPUT");
      g.ImportType = "HTML Document";
      g.ImportCategories = "Make Best Guess";
      response = CallProcedure(0, [] { ImportFileWithBudget(kStationSlice); });
    });
    rt.WaitUntilAllEnded();
    windows::InstallBackend(nullptr);
  }
  std::printf("boxes %zu response %d\n", backend.Log().size(), response);
  for (const auto& e : backend.Log()) std::printf("box: %s\n", e.request.text.c_str());
  std::fflush(stdout);
}

// A running station.
struct Station {
  pid_t pid = -1;
  std::string out_path;

  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
  std::string Output() const {
    std::ifstream in(out_path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

Station Start(const std::string& dir, const std::string& input, const std::string& out_path) {
  Station s;
  s.out_path = out_path;
  s.pid = ::fork();
  if (s.pid == 0) {
    ::setenv("SITLOG_STATION_DIR", dir.c_str(), 1);
    ::setenv("SITLOG_STATION_INPUT", input.c_str(), 1);
    const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::close(fd);
    }
    ::execl("/proc/self/exe", "station", "--gtest_filter=ImportStationChild.Run", nullptr);
    ::_exit(127);
  }
  return s;
}

std::vector<std::string> CheckFile(const std::string& path) {
  std::unique_ptr<os::File> f;
  if (os::FileLayer::Default()->Open(path, os::Access::kRead, os::Share::kDenyNone, &f) != 0) {
    return {"cannot open " + path};
  }
  return lgr::LgrCheckFile(*f);
}

struct Folder {
  std::vector<testing::BookmarkItem> stored;
  std::vector<std::string> categories;
};

// Opens the folder's files as the program does (a crash's journal is
// recovered on the way), reads them, closes them, and checks their bytes.
Folder ReadFolder(const std::string& dir) {
  char cwd[4096];
  const bool had_cwd = ::getcwd(cwd, sizeof cwd) != nullptr;
  EXPECT_EQ(::chdir(dir.c_str()), 0);
  Folder f;
  {
    windows::headless::HeadlessDriver d;
    d.StartMain("Main", [&] {
      // Opened for writing, as the program opens them, so that a journal
      // the kill left pending is played back or discarded.
      for (const GlobalFile* file : {&SITLOG(), &Categories()}) {
        records::FileOpen(*file, 0x42);
        if (di::ErrorCode() != 0) continue;
        records::FileCountRecords(*file);
        records::FileClose(*file);
      }
      f.stored = testing::StoredLocations();
      f.categories = testing::StoredCategories();
    });
    EXPECT_EQ(d.Settle(), "");
  }
  // A station killed before it created a file leaves none.
  for (const char* name : {"/URL_L.LGR", "/URL_C.LGR"}) {
    if (std::filesystem::exists(dir + name)) {
      EXPECT_EQ(CheckFile(dir + name), std::vector<std::string>{}) << name;
    }
  }
  if (had_cwd) {
    EXPECT_EQ(::chdir(cwd), 0);
  }
  return f;
}

// Waits until `path` exists (at most a minute); the moment it was seen.
std::chrono::steady_clock::time_point WaitForFile(const std::string& path) {
  for (int i = 0; i < 6000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::chrono::steady_clock::now();
}

std::string WriteBookmarks(const std::string& path, int layout, std::uint32_t seed, int items,
                           std::set<std::string>* locations) {
  const testing::BookmarkFile f = testing::MakeBookmarkFile(layout, seed, items);
  std::ofstream(path, std::ios::binary) << f.text;
  for (const auto& i : f.stored) locations->insert(os::Upper(i.location));
  return path;
}

TEST(ImportStationsTest, TwoStationsImportIntoOneFolderAtOnce) {
  if (Env("SITLOG_STATION_DIR") != nullptr) GTEST_SKIP();
  os::TestTempFolder tmp;
  std::set<std::string> expected;
  const std::string a = WriteBookmarks(tmp / "a.html", 1, 11, 300, &expected);
  const std::string b = WriteBookmarks(tmp / "b.html", 2, 22, 300, &expected);
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    const std::string dir = tmp / ("round" + std::to_string(round));
    std::filesystem::create_directories(dir);
    Station one = Start(dir, a, tmp / "one.out");
    Station two = Start(dir, b, tmp / "two.out");
    const int s1 = one.Wait();
    const int s2 = two.Wait();
    EXPECT_TRUE(WIFEXITED(s1) && WEXITSTATUS(s1) == 0) << one.Output();
    EXPECT_TRUE(WIFEXITED(s2) && WEXITSTATUS(s2) == 0) << two.Output();
    const std::string whole_run = "boxes 1 response 1\nbox: " + TooLongLocationsText(1) + "\n";
    EXPECT_NE(one.Output().find(whole_run), std::string::npos) << one.Output();
    EXPECT_NE(two.Output().find(whole_run), std::string::npos) << two.Output();
    const Folder f = ReadFolder(dir);
    std::multiset<std::string> stored;
    for (const auto& l : f.stored) stored.insert(os::Upper(l.location));
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), expected);
  }
}

TEST(ImportStationsTest, AnImportKilledAtRandomLeavesSoundFiles) {
  if (Env("SITLOG_STATION_DIR") != nullptr) GTEST_SKIP();
  os::TestTempFolder tmp;
  std::set<std::string> unused;
  const std::string input = WriteBookmarks(tmp / "in.html", 2, 33, 1000, &unused);
  // The whole import, for the order of its locations and how long it
  // takes once its files exist.
  const std::string whole_dir = tmp / "whole";
  std::filesystem::create_directories(whole_dir);
  Station whole = Start(whole_dir, input, tmp / "whole.out");
  const auto files_made = WaitForFile(whole_dir + "/URL_L.LGR");
  whole.Wait();
  const int whole_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - files_made)
                                            .count());
  const Folder reference = ReadFolder(whole_dir);
  ASSERT_GT(reference.stored.size(), 900u);
  std::mt19937 random(std::random_device{}());
  int partial = 0;
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    const std::string dir = tmp / ("round" + std::to_string(round));
    std::filesystem::create_directories(dir);
    Station s = Start(dir, input, tmp / "killed.out");
    WaitForFile(dir + "/URL_L.LGR");
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, whole_ms)(random)));
    ::kill(s.pid, SIGKILL);
    s.Wait();
    const Folder f = ReadFolder(dir);
    ASSERT_LE(f.stored.size(), reference.stored.size());
    for (std::size_t i = 0; i < f.stored.size(); ++i) {
      ASSERT_EQ(f.stored[i].location, reference.stored[i].location) << i;
    }
    std::set<std::string> named;
    for (const std::string& c : f.categories) named.insert(os::Upper(c));
    int missing = 0;
    for (const auto& l : f.stored) {
      if (!l.category.empty() && named.count(os::Upper(l.category)) == 0) ++missing;
    }
    EXPECT_EQ(missing, 0);
    if (!f.stored.empty() && f.stored.size() < reference.stored.size()) ++partial;
    std::printf("round %d: %zu of %zu locations, %zu categories\n", round, f.stored.size(),
                reference.stored.size(), f.categories.size());
  }
  std::printf("%d of %d rounds killed mid-import\n", partial, Rounds());
}

}  // namespace
}  // namespace sitlog

// Several stations, each its own process with its own open file description
// (station/station_main.cpp), meeting only through the file and its locks:
// a committer killed at random loses nothing it reported, readers and a
// waiting writer take turns, number locks collide, and a station that dies at
// its commit point leaves a journal the others read through or replay.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/lgr/commit_fixture_for_test.h"
#include "os/station_process_for_test.h"
#include "os/test_temp_folder.h"

namespace lgr {
namespace {

// A station under a name (which its log lines carry), logging its answers
// to `log` when one is given.
class Station : public os::StationProcess {
 public:
  explicit Station(const std::string& name, const std::string& log = {})
      : StationProcess(LGR_STATION_PATH) {
    Ask("name " + name);
    if (!log.empty()) Ask("log " + log);
  }
};

std::vector<std::string> LogLines(const std::string& path) {
  std::istringstream in(os::ReadWholeFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return i;
  }
  return lines.size();
}

std::size_t EnvOr(const char* name, std::size_t fallback) {
  if (const char* v = std::getenv(name)) return static_cast<std::size_t>(std::atol(v));
  return fallback;
}

// Two stations each LOCK a table, commit a record and UNLOCK again as fast
// as they can: each gets its turns, and neither times out while the other
// commits. The counts are printed, never compared with a time.
// LGR_FAIR_SECONDS and LGR_FAIR_LOCK_SECONDS make longer runs.
TEST(LgrStationSlow, TwoStationsTakeTheTableLockInTurns) {
  os::TestTempFolder dir;
  const std::string path = dir / "fair.lgr";
  const std::size_t seconds = EnvOr("LGR_FAIR_SECONDS", 3);
  const std::size_t lock_seconds = EnvOr("LGR_FAIR_LOCK_SECONDS", 1);
  Station a("a");
  Station b("b");
  ASSERT_EQ(a.Ask("open shared rw " + path), "ok");
  ASSERT_EQ(b.Ask("open shared rw " + path), "ok");
  const std::string turns =
      "turns " + std::to_string(seconds) + " " + std::to_string(lock_seconds) + " 7 ";
  a.Send(turns + "a");
  b.Send(turns + "b");
  long commits[2] = {}, refusals[2] = {};
  Station* stations[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const std::string answer = stations[i]->Read();
    ASSERT_EQ(std::sscanf(answer.c_str(), "turns %ld %ld", &commits[i], &refusals[i]), 2) << answer;
  }
  std::printf(
      "table lock over %zu s (LOCK waits %zu s): a committed %ld (%ld timed out), "
      "b committed %ld (%ld timed out)\n",
      seconds, lock_seconds, commits[0], refusals[0], commits[1], refusals[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(commits[i], 0) << "station " << i;
    EXPECT_EQ(refusals[i], 0) << "station " << i;
  }
}

// Two programs start at the same moment on a folder without their file:
// both find no table, and the one that does not create waits for the other
// and takes its table. Neither fails, and a third start finds every record
// in one table. LGR_START_ROUNDS makes longer runs.
TEST(LgrStationSlow, TwoStationsStartingTogetherOnAMissingFileShareOneTable) {
  os::TestTempFolder dir;
  const std::size_t rounds = EnvOr("LGR_START_ROUNDS", 20);
  Station a("a");
  Station b("b");
  for (std::size_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string path = dir / ("start" + std::to_string(round) + ".lgr");
    a.Send("start " + path + " a");
    b.Send("start " + path + " b");
    const std::string answers[2] = {a.Read(), b.Read()};
    for (const std::string& answer : answers) {
      EXPECT_TRUE(answer == "ok 1" || answer == "ok 2") << answer;
    }
    EXPECT_EQ(a.Ask("start " + path + " c"), "ok 3");
  }
}

TEST(LgrStationSlow, KilledCommitterLosesNothingItReported) {
  os::TestTempFolder dir;
  const std::string path = dir / "kill.lgr";
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < 3; ++round) {
    long last = -1;
    {
      Station s("committer");
      ASSERT_TRUE(s.running());
      ASSERT_EQ(s.Ask("open shared rw " + path), "ok");
      s.Send("loop " + std::to_string(last + 1000 * round));
      const int before_kill = 5 + static_cast<int>(rng() % 40);
      for (int i = 0; i < before_kill; ++i) {
        const std::string line = s.Read();
        ASSERT_EQ(line.rfind("committed ", 0), 0u) << line;
        last = std::stol(line.substr(10));
      }
      s.Kill();
      for (std::string line = s.Read(); line.rfind("committed ", 0) == 0; line = s.Read()) {
        last = std::stol(line.substr(10));
      }
      s.Wait();
    }
    auto f = testing::OpenTree(*os::FileLayer::Default(), path, false);
    ASSERT_NE(f, nullptr);
    int err = -1;
    const testing::Model m = testing::ReadAll(*f, &err);
    ASSERT_EQ(err, 0);
    long present = 0;
    for (long i = 1000 * round; i <= last + 1; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "k%08ld", i);
      if (m.count(key) == 1) {
        ++present;
      } else {
        EXPECT_EQ(i, last + 1) << "a reported commit was lost";
      }
    }
    EXPECT_GE(present, last + 1 - 1000 * round);
    // At most the one commit that was under way when the station died may
    // be there beyond what it reported; nothing later.
    for (const auto& entry : m) {
      long number = 0;
      if (std::sscanf(entry.first.c_str(), "k%ld", &number) == 1) {
        EXPECT_LE(number, last + 1) << "a commit the station never made is present";
      }
    }
    const auto problems = LgrCheckFile(*f->physical.file());
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

TEST(LgrStationSlow, TwoReadersThenTheWaitingWriter) {
  os::TestTempFolder dir;
  const std::string path = dir / "rw.lgr";
  const std::string log = dir / "events.log";
  Station a("A", log), b("B", log), w("W", log);
  ASSERT_EQ(w.Ask("open shared rw " + path), "ok");
  ASSERT_EQ(w.Ask("put k1 v1"), "ok 0");
  ASSERT_EQ(w.Ask("endwrite"), "ok 0");
  ASSERT_EQ(a.Ask("open shared r " + path), "ok");
  ASSERT_EQ(b.Ask("open shared r " + path), "ok");
  ASSERT_EQ(a.Ask("get k1"), "found v1");  // both readers inside an access
  ASSERT_EQ(b.Ask("get k1"), "found v1");
  w.Send("put k2 v2");  // waits for the writer range
  ASSERT_EQ(a.Ask("end"), "ok 0");
  ASSERT_EQ(b.Ask("end"), "ok 0");
  ASSERT_EQ(w.Read(), "ok 0");
  ASSERT_EQ(w.Ask("endwrite"), "ok 0");
  const auto lines = LogLines(log);
  const std::size_t a_end = IndexOf(lines, "A end ok 0");
  const std::size_t b_end = IndexOf(lines, "B end ok 0");
  const std::size_t w_put = IndexOf(lines, "W put ok 0");
  ASSERT_LT(a_end, lines.size());
  ASSERT_LT(b_end, lines.size());
  // The second put of W is the last "W put" line.
  std::size_t last_put = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "W put ok 0") last_put = i;
  }
  EXPECT_NE(w_put, last_put);
  EXPECT_GT(last_put, a_end);
  EXPECT_GT(last_put, b_end);
  EXPECT_EQ(a.Ask("get k2"), "found v2");
}

TEST(LgrStationSlow, NumberAndTableLocksCollideBetweenStations) {
  os::TestTempFolder dir;
  const std::string path = dir / "locks.lgr";
  Station a("A"), b("B");
  ASSERT_EQ(a.Ask("open shared rw " + path), "ok");
  ASSERT_EQ(b.Ask("open shared rw " + path), "ok");
  EXPECT_EQ(a.Ask("hold 2147483905"), "ok 0");  // 0x80000101: its byte lies above 4 GiB
  EXPECT_EQ(b.Ask("hold 2147483905"), "ok 32");
  EXPECT_EQ(a.Ask("release 2147483905"), "ok 0");
  EXPECT_EQ(b.Ask("hold 2147483905"), "ok 0");
  EXPECT_EQ(a.Ask("lock 3"), "ok 0");
  EXPECT_EQ(b.Ask("lock 3 0"), "ok 32");
  // A locked table can still be read and changed by the other station.
  EXPECT_EQ(b.Ask("put k v"), "ok 0");
  EXPECT_EQ(b.Ask("endwrite"), "ok 0");
  b.Send("lock 3");  // waits without limit
  EXPECT_EQ(a.Ask("unlock 3"), "ok 0");
  EXPECT_EQ(b.Read(), "ok 0");
}

TEST(LgrStationSlow, StationDyingAtItsCommitPointLeavesAJournalOthersUse) {
  os::TestTempFolder dir;
  const std::string path = dir / "crash.lgr";
  {
    Station s("S");
    ASSERT_EQ(s.Ask("open shared rw " + path), "ok");
    ASSERT_EQ(s.Ask("put a 1"), "ok 0");
    ASSERT_EQ(s.Ask("endwrite"), "ok 0");
    ASSERT_EQ(s.Ask("crash commit-point"), "ok");
    s.Send("put a 2");
    s.Read();
    s.Send("endwrite");
    EXPECT_EQ(s.Read(), "<no answer>");
    EXPECT_EQ(WEXITSTATUS(s.Wait()), 9);
  }
  Station r("R");
  ASSERT_EQ(r.Ask("open shared r " + path), "ok");
  EXPECT_EQ(r.Ask("get a"), "found 2");  // read through the journal
  EXPECT_EQ(r.Ask("end"), "ok 0");
  Station w("W");
  ASSERT_EQ(w.Ask("open shared rw " + path), "ok");
  EXPECT_EQ(w.Ask("get a"), "found 2");  // replayed
  EXPECT_EQ(w.Ask("put b 3"), "ok 0");
  EXPECT_EQ(w.Ask("endwrite"), "ok 0");
  EXPECT_EQ(r.Ask("get b"), "found 3");
  EXPECT_EQ(r.Ask("get a"), "found 2");
}

}  // namespace
}  // namespace lgr

// Two stations in two processes on one text file.
#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drivers/driver_interface/clock.h"
#include "drivers/text/driver_fixture.h"
#include "os/station_process_for_test.h"

namespace text::testing {
namespace {

// The station program on one text file, driven line by line over pipes. It
// ends when its input closes, so it is sent no quit line.
class Station : public os::StationProcess {
 public:
  explicit Station(const std::string& path)
      : StationProcess(TEXT_STATION_PATH, {path}, /*quit_line=*/"") {}

  // Runs one statement; answers the ErrorCode it left, -1 when the station
  // is gone.
  int Run(const std::string& statement) {
    if (!running()) return -1;
    const std::string answer = Ask(statement);
    char* end = nullptr;
    const long code = std::strtol(answer.c_str(), &end, 10);
    if (end == answer.c_str()) return -1;
    return static_cast<int>(code);
  }
};

class TextDriverProcessSlow : public DriverFixture {};

std::size_t EnvOr(const char* name, std::size_t fallback) {
  if (const char* v = std::getenv(name)) return static_cast<std::size_t>(std::atol(v));
  return fallback;
}

// The lines a burst reported as added, read until its end or its death.
std::vector<std::string> ReportedLines(Station& station) {
  std::vector<std::string> lines;
  for (std::string answer = station.Read();
       answer.rfind("ok ", 0) == 0 || answer.rfind("failed ", 0) == 0; answer = station.Read()) {
    if (answer.rfind("ok ", 0) == 0) lines.push_back(answer.substr(3));
  }
  return lines;
}

// Two stations append to one deny-none file; one is killed at a random
// moment. Every line a station was told was added is a line of the file,
// whole and alone, whatever the killed one left behind. TEXT_KILL_ROUNDS
// makes longer runs.
TEST_F(TextDriverProcessSlow, KilledAppenderLosesNoReportedLineAndGluesNone) {
  WriteFile("k.txt", "");
  const std::size_t rounds = EnvOr("TEXT_KILL_ROUNDS", 30);
  std::mt19937 rng(std::random_device{}());
  std::vector<std::string> reported;
  for (std::size_t round = 0; round < rounds; ++round) {
    Station killed(Path("k.txt"));
    Station survivor(Path("k.txt"));
    ASSERT_EQ(killed.Run("open 42"), 0);
    ASSERT_EQ(survivor.Run("open 42"), 0);
    const std::string tag = std::to_string(round);
    killed.Send("burst 2000 k" + tag);
    survivor.Send("burst 300 s" + tag);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    killed.Kill();
    for (const std::string& line : ReportedLines(killed)) reported.push_back(line);
    killed.Wait();
    for (const std::string& line : ReportedLines(survivor)) reported.push_back(line);
  }
  std::set<std::string> lines;
  std::istringstream in(ReadFile("k.txt"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.insert(line);
  }
  std::size_t missing = 0;
  for (const std::string& line : reported) {
    if (lines.count(line) == 0) {
      ++missing;
      ADD_FAILURE() << "reported but not a line of its own: " << line;
    }
  }
  std::printf("text appends: %zu rounds, %zu lines reported, %zu lost or glued\n", rounds,
              reported.size(), missing);
}

TEST_F(TextDriverProcessSlow, DenyAllRefusesTheOtherProcess) {
  WriteFile("a.txt", "");
  File a = NewFile("a.txt");
  Open(*a, 0x10);
  Station b(Path("a.txt"));
  EXPECT_EQ(b.Run("open 42"), 5);
  Close(*a);
  EXPECT_EQ(b.Run("open 42"), 0);
  Fails(*a, di::OpOpen, 5, {0x10});
}

TEST_F(TextDriverProcessSlow, LockHoldsOffTheOtherProcess) {
  WriteFile("a.txt", "first\r\n");
  File a = NewFile("a.txt");
  Open(*a, 0x42);
  Station b(Path("a.txt"));
  ASSERT_EQ(b.Run("open 42"), 0);
  Do(*a, di::OpSet);
  Do(*a, di::OpNext);
  Do(*a, di::OpLock);
  EXPECT_EQ(b.Run("add by b"), 5);
  EXPECT_EQ(b.Run("locktimed 1"), 32);
  Do(*a, di::OpUnlock);
  EXPECT_EQ(b.Run("add by b"), 0);
  Do(*a, di::OpNext);
  EXPECT_EQ(Trimmed(*a), "by b");

  // B's lock outlives A's close, and holds off A's next open.
  EXPECT_EQ(b.Run("lock"), 0);
  Close(*a);
  Open(*a, 0x42);
  di::FakeClock clock;
  di::ScopedClock scoped(&clock);
  Fails(*a, di::OpLockTimed, 32, {1});
  SetRecord(*a, "by a");
  Fails(*a, di::OpAdd, 5);
  EXPECT_EQ(b.Run("unlock"), 0);
  Add(*a, "by a");
  EXPECT_EQ(b.Run("close"), 0);
  EXPECT_EQ(ReadFile("a.txt"), "first\r\nby b\r\nby a\r\n");
}

}  // namespace
}  // namespace text::testing

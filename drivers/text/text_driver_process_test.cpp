// Two stations in two processes on one text file.
#include <cstdlib>
#include <string>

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

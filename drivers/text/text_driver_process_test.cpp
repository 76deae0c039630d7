// Two stations in two processes on one text file.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "drivers/driver_interface/clock.h"
#include "drivers/text/driver_fixture.h"

namespace text::testing {
namespace {

// The station program, driven line by line over pipes.
class Station {
 public:
  explicit Station(const std::string& path) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      ::close(to_child[1]);
      ::close(from_child[0]);
      ::execl(TEXT_STATION_PATH, TEXT_STATION_PATH, path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }
  ~Station() {
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Runs one statement; answers the ErrorCode it left, -1 when the station
  // is gone.
  int Run(const std::string& statement) {
    if (in_ == nullptr || out_ == nullptr) return -1;
    std::fprintf(in_, "%s\n", statement.c_str());
    std::fflush(in_);
    int code = -1;
    if (std::fscanf(out_, "%d", &code) != 1) return -1;
    return code;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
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

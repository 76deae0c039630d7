// Two stations on one file: share modes, the lock on byte 0, waiting for
// it, and threads with their own instances.
#include <atomic>
#include <chrono>
#include <thread>

#include "drivers/driver_interface/clock.h"
#include "drivers/text/driver_fixture.h"

namespace text::testing {
namespace {

class TextDriverStationsTest : public DriverFixture {};

TEST_F(TextDriverStationsTest, DenyAllRefusesTheOtherOpen) {
  WriteFile("a.txt", "");
  File a = NewFile("a.txt");
  File b = NewFile("a.txt");
  Open(*a, 0x10);
  Fails(*b, di::OpOpen, 5, {0x42});
  EXPECT_EQ(b->block().State, nullptr);
}

TEST_F(TextDriverStationsTest, LockHoldsOffTheOtherStationsWritesAndLocks) {
  WriteFile("a.txt", "first\r\n");
  di::FakeClock clock;
  di::ScopedClock scoped(&clock);
  File a = NewFile("a.txt");
  File b = NewFile("a.txt");
  Open(*a, 0x42);
  Open(*b, 0x42);
  Do(*a, di::OpSet);
  Do(*a, di::OpNext);
  Do(*a, di::OpLock);
  Add(*a, "by a");  // nests with the LOCK

  SetRecord(*b, "by b");
  Fails(*b, di::OpAdd, 5);
  const std::uint64_t waits = clock.waits();
  Fails(*b, di::OpLockTimed, 32, {1});
  EXPECT_EQ(clock.waits() - waits, 100u);

  Do(*a, di::OpUnlock);
  Add(*b, "by b");
  Do(*a, di::OpNext);
  EXPECT_EQ(Trimmed(*a), "by a");
  Do(*a, di::OpNext);
  EXPECT_EQ(Trimmed(*a), "by b");
  EXPECT_EQ(ReadFile("a.txt"), "first\r\nby a\r\nby b\r\n");
}

TEST_F(TextDriverStationsTest, ClosingOneStationKeepsTheOthersLock) {
  WriteFile("a.txt", "");
  di::FakeClock clock;
  di::ScopedClock scoped(&clock);
  File a = NewFile("a.txt");
  File b = NewFile("a.txt");
  File c = NewFile("a.txt");
  Open(*a, 0x42);
  Open(*b, 0x42);
  Open(*c, 0x42);
  Do(*b, di::OpLock);
  Close(*a);
  Fails(*c, di::OpLockTimed, 32, {0});
  SetRecord(*c, "x");
  Fails(*c, di::OpAdd, 5);
}

// With QUICKSCAN switched on for a deny-none file, every write still takes
// the end of the file from the file under the lock and reaches the file
// before the lock goes, and writes back nothing but its own bytes.
TEST_F(TextDriverStationsTest, CachingOnASharedFileLosesNoOtherStationsLines) {
  WriteFile("a.txt", "aaaa\r\nbbbb\r\n");
  File a = NewFile("a.txt", 4);
  File b = NewFile("a.txt", 4);
  Open(*a, 0x42);
  Open(*b, 0x42);
  Send(*a, "QUICKSCAN=ON");
  Send(*b, "QUICKSCAN=ON");
  EXPECT_EQ(ReadAll(*a).size(), 2u);  // a's buffer now holds the whole file

  // b rewrites a line that a's buffer still holds as it was; a's append
  // must not put the old bytes back.
  Do(*b, di::OpGet, {7});
  SetRecord(*b, "BB");
  Do(*b, di::OpPut);
  Add(*a, "a1");
  EXPECT_EQ(ReadFile("a.txt"), "aaaa\r\nBB\r\n\r\na1\r\n");

  // Appends of both take the end from the file, not from what each knew.
  Add(*b, "b1");
  Add(*a, "a2");
  Add(*b, "b2");
  Close(*a);
  Close(*b);
  EXPECT_EQ(ReadFile("a.txt"), "aaaa\r\nBB\r\n\r\na1\r\nb1\r\na2\r\nb2\r\n");
}

// Counts the waits between attempts and lets time pass for real.
class CountingWait : public di::WaitHook {
 public:
  void WaitBetweenAttempts() override {
    ++waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<int> waits{0};
};

TEST_F(TextDriverStationsTest, AnUntimedLockWaitsForAnotherThreadToUnlock) {
  WriteFile("a.txt", "");
  CountingWait wait;
  di::ScopedClock scoped(nullptr, &wait);
  File a = NewFile("a.txt");
  File b = NewFile("a.txt");
  Open(*a, 0x42);
  Open(*b, 0x42);
  Do(*a, di::OpLock);
  std::atomic<std::int32_t> error{-1};
  std::thread waiter([&] {
    std::intptr_t none = 0;
    b->block().Dispatch(di::OpLock, &b->block(), &none);
    error = di::ErrorCode();
  });
  while (wait.waits < 3) std::this_thread::yield();
  EXPECT_EQ(error, -1);
  Do(*a, di::OpUnlock);
  waiter.join();
  EXPECT_EQ(error, 0);
  SetRecord(*a, "x");
  Fails(*a, di::OpAdd, 5);  // b holds byte 0 now
}

TEST_F(TextDriverStationsTest, ThreadsKeepTheirRecordsAndErrorsApart) {
  WriteFile("one.txt", "1a\r\n1b\r\n");
  WriteFile("two.txt", "2a\r\n2b\r\n2c\r\n");
  di::FileDeclaration& decl = Declare(10);
  auto run = [&](const std::string& name, std::vector<std::string>* lines, std::int32_t* error) {
    File file = Instance(decl, name);
    std::intptr_t args[] = {0x22, 0};
    file->block().Dispatch(di::OpOpen, &file->block(), args);
    file->block().Dispatch(di::OpSet, &file->block(), args);
    for (;;) {
      file->block().Dispatch(di::OpNext, &file->block(), args);
      if (di::ErrorCode() != 0) break;
      lines->push_back(std::string(file->record(), 2));
      std::this_thread::yield();
    }
    *error = di::ErrorCode();
    file->block().Dispatch(di::OpClose, &file->block(), args);
  };
  std::vector<std::string> one, two;
  std::int32_t error_one = 0, error_two = 0;
  std::thread first(run, "one.txt", &one, &error_one);
  std::thread second(run, "two.txt", &two, &error_two);
  first.join();
  second.join();
  EXPECT_EQ(one, (std::vector<std::string>{"1a", "1b"}));
  EXPECT_EQ(two, (std::vector<std::string>{"2a", "2b", "2c"}));
  EXPECT_EQ(error_one, 33);
  EXPECT_EQ(error_two, 33);
  EXPECT_EQ(di::ErrorCode(), 0);
}

}  // namespace
}  // namespace text::testing

#pragma once
// A desktop of the benchmark's own: an Xvfb display with openbox managing
// it, programs started from an exact environment, and the search for a
// program's first window on it.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Environment = std::map<std::string, std::string>;

// A started program. Ends it (SIGTERM, then SIGKILL) when destroyed.
class Child {
 public:
  Child() = default;
  // Forks and runs argv[0] (searched in env's PATH) with exactly env; pid 0
  // when the fork failed. The child's output goes to /dev/null.
  static Child spawn(const std::vector<std::string>& argv, const Environment& env);
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  // When the fork was made.
  std::chrono::steady_clock::time_point forked() const { return forked_; }
  // Reads what the child wrote to the pipe it was given as fd 3 up to the
  // first newline (for Xvfb's display number and the bus's address); ""
  // after ms without a line.
  std::string readLine(int ms);
  bool running();
  // SIGTERM, a wait of up to 5 s, then SIGKILL.
  void stop();

 private:
  pid_t pid_ = 0;
  int pipe_ = -1;
  std::chrono::steady_clock::time_point forked_;
};

// The session under every measured program: Xvfb, openbox.
class Desktop {
 public:
  // Starts both; ok() tells whether they run.
  Desktop();
  bool ok() const { return ok_; }
  // ":N".
  const std::string& display() const { return display_; }
  std::string error() const { return error_; }

 private:
  Child xvfb_;
  Child openbox_;
  std::string display_;
  std::string error_;
  bool ok_ = false;
};

// A session bus of its own for one run, started with that run's env.
class SessionBus {
 public:
  explicit SessionBus(const Environment& env);
  // The address, "" when the bus did not start.
  const std::string& address() const { return address_; }

 private:
  Child daemon_;
  std::string address_;
};

// When a program's windows were first seen viewable: any of them (a splash
// too), and its own (the first whose _NET_WM_WINDOW_TYPE is none of splash,
// tooltip or notification). nullopt: not seen.
struct ShownWindows {
  std::optional<std::chrono::steady_clock::time_point> first;
  std::optional<std::chrono::steady_clock::time_point> own;
};

// Waits until a window with _NET_WM_PID pid of the program's own is
// viewable on display, on the root window or one level down (inside the
// window manager's frame), polling every millisecond, and notes the first
// viewable window of any kind on the way; gives up after timeoutMs (or
// when the child ended first), with `own` unset.
ShownWindows waitForOwnWindow(const std::string& display, Child& child, int timeoutMs);

// From /proc/pid: Private_Dirty of smaps_rollup and VmHWM of status, in kB;
// -1 when unreadable.
struct Memory {
  long privateDirtyKb = -1;
  long peakResidentKb = -1;
};
Memory memoryOf(pid_t pid);

}  // namespace bench

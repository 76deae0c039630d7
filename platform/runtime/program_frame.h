#pragma once
// The frame of the program's main procedure: the runtime and the modules
// are set up in order, the window backend runs on the process's main
// thread, Main runs on procedure thread 1. When Main returns, the remaining
// threads are asked to close (see Runtime::CloseRemainingThreads), the
// modules shut down in reverse order and the exit code is 0. A halt ends
// every thread at its wait point; the exit code is then 1.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace runtime {

// The window system's loop on the process's main thread.
// REQUIRES: Quit is safe from any thread and may come before Run; Run then
// returns at once.
class WindowBackend {
 public:
  WindowBackend() = default;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  virtual ~WindowBackend() = default;

  // Runs until Quit.
  virtual void Run() = 0;
  virtual void Quit() = 0;
};

// A backend without windows: Run only waits for Quit.
class NoWindowBackend final : public WindowBackend {
 public:
  void Run() override;
  void Quit() override;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool quit_ = false;
};

struct ProgramModule {
  std::string name;
  std::function<void()> set_up;     // may be empty
  std::function<void()> shut_down;  // may be empty
};

struct Program {
  RuntimeOptions runtime;
  // Set up in this order after the runtime (the drivers' registration, the
  // application's start values), under the baton on the main thread; those
  // that were set up shut down in reverse order at the end.
  std::vector<ProgramModule> modules;
  std::string main_name = "Main";
  std::function<void()> main;
  // nullptr: no window system.
  WindowBackend* backend = nullptr;
};

// Runs the program and returns its exit code: 0 when Main returned,
// kHaltExitCode after a halt (a halt in a module's set-up included).
// REQUIRES: called on the process's main thread, with no runtime existing.
int RunProgram(const Program& program);

}  // namespace runtime

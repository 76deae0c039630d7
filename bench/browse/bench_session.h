#pragma once
// The benchmark's fixture: a headless driver over the data files of one
// folder, and on its first thread a host window whose one button runs a
// command there, as a window of the program calls a procedure. Every window
// the bench opens runs on that thread, so the cost of an action is the
// host thread's CPU time from the input's delivery until every thread waits
// again (what the thread did for it, whatever else the shared machine
// runs), with the wall time beside it.
//
//   BenchSession s(folder);
//   s.Do(s.OnHost([] { CallProcedure(0, BrowseURLByCategory); }));
//   windows::headless::DriverWindow w = s.Window("Browse Location by Category");
//   Figure f = s.Measure(20, {.act = [&] { w.Key(2, windows::key::PgDn); }});
//
// REQUIRES: one session at a time, used from one thread.

#include <time.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/windows/headless/test_driver.h"

namespace bench {

struct Cost {
  double cpu_us = 0;
  double wall_us = 0;
};

// An action measured: the medians of its timed samples and the records
// read by its counted run (NEXT, PREVIOUS, GET and REGET on the location,
// category and snippet files).
struct Figure {
  double cpu_us = 0;
  double wall_us = 0;
  int reads = -1;
  bool ok = false;
};

// The CPU time of the calling thread so far.
double ThisThreadCpuMicros();

// Input delivered from the bench's thread.
using Input = std::function<void()>;

struct Steps {
  Input prepare{};  // before each run, untimed
  Input act{};      // the action measured
  Input after{};    // after each run, untimed (closes what the action opened)
};

class BenchSession {
 public:
  // Makes `folder` (holding the data files) the current folder and opens
  // the host window.
  explicit BenchSession(const std::string& folder);
  ~BenchSession();
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  // False once something did not settle or a box was left unanswered;
  // error() says what.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Input that clicks the host's button, which runs `command` on the host
  // thread (a procedure called there runs until its window closes).
  Input OnHost(std::function<void()> command);
  // Delivers `input` and waits until every thread waits, untimed.
  void Do(const Input& input);
  // Delivers `input` and waits until every thread waits: its cost.
  Cost Timed(const Input& input);
  // `steps` once with reads counted (a warm-up too), then `samples` times
  // timed.
  Figure Measure(int samples, const Steps& steps);

  windows::headless::DriverWindow Window(std::string_view name) { return driver_.Window(name); }
  // Runs `f` on the bench's thread with the run baton held.
  void WithBaton(const std::function<void()>& f) { driver_.WithBaton(f); }

 private:
  friend void RunHost(BenchSession* session);
  bool WaitUntilIdle();
  double HostCpuMicros() const;
  void Fail(const std::string& what);

  std::string folder_;
  windows::headless::HeadlessDriver driver_;
  std::atomic<clockid_t> host_clock_{0};
  std::atomic<bool> host_started_{false};
  std::function<void()> command_;  // handed over through the delivery
  std::string error_;
};

}  // namespace bench

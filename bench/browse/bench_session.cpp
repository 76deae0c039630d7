/*
 * Runs a headless driver whose main thread hosts a window, and measures actions delivered to it as
 * host-thread CPU time and wall time until every thread is idle. The constructor enters the data
 * folder, installs the built procedures, starts RunHost and waits for it to settle. A command
 * reaches the host through command_: OnHost's input stores it and clicks Run, and RunHost takes,
 * clears and runs it. Do and Timed deliver an input and wait with WaitUntilIdle; Measure runs the
 * steps once under a read counter, then times samples and keeps medians. After the first failure
 * is kept in error_, Do and Timed do nothing.
 */
#include "bench/browse/bench_session.h"

#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/frame/built_procedures.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "bench/browse/quiet_processor.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace event = windows::event;

// Field numbers of the two buttons, matched against w.Field() in RunHost.
constexpr int kRunButton = 1;
constexpr int kCloseButton = 2;

windows::WindowDecl HostWindow() {
  using windows::ControlKind;
  return {.label = "BENCHHOST$WINDOW",
          .caption = "Bench Host",
          .rect = {{}, {}, 120, 40},
          .kind = windows::WindowKind::kMdiChild,
          .controls = {
              {.field = kRunButton,
               .kind = ControlKind::kButton,
               .text = "&Run",
               .rect = {4, 4, 50, 14}},
              {.field = kCloseButton,
               .kind = ControlKind::kButton,
               .text = "Close",
               .rect = {60, 4, 50, 14}},
          }};
}

// Taken by value so sorting leaves the caller's samples alone: {5, 1, 3, 2} sorts to {1, 2, 3, 5},
// n = 4, median (2 + 3) / 2 = 2.5; no samples give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Records read on the three files since the interposer started counting.
int RecordReads() {
  int n = 0;
  for (const sitlog::GlobalFile* f :
       {&sitlog::SITLOG(), &sitlog::Categories(), &sitlog::CatHTML()}) {
    const auto* file = static_cast<const records::FileDecl*>(f);
    for (std::int32_t op :
         {di::OpNext, di::OpPrevious, di::OpGet, di::OpGetByKey, di::OpReget, di::OpRegetKey}) {
      // Sums the counts of each listed read operation on each of the three files.
      n += records::Interposer().Count(op, file);
    }
  }
  return n;
}

}  // namespace

double ThisThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds to microseconds: 2 s and 500000 ns give 2000500.
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The host thread: a window whose "Run" button runs the command handed
// over. The category file stays open, as the category browse keeps it
// open while it calls the forms.
void RunHost(BenchSession* session) {
  clockid_t clock = 0;
  // The host thread's CPU clock is stored before host_started_ is set, so once the constructor
  // sees host_started_ it can read the host's time through HostCpuMicros.
  pthread_getcpuclockid(pthread_self(), &clock);
  session->host_clock_ = clock;
  session->host_started_ = true;
  sitlog::ResetGlobals();
  {
    // The procedure keeps Categories open for the whole inner scope, around every command run.
    sitlog::Procedure p("BenchHost", {&sitlog::Categories()});
    p.OpenFiles();
    windows::WindowModel& w = p.DeclareWindow(HostWindow());
    p.OpenWindow();
    while (int e = w.Accept()) {
      p.TakeStandardEvent();
      if (e != event::Accepted) continue;
      if (w.Field() == kRunButton) {
        // A moved-from std::function has unspecified contents, so it is cleared explicitly; a Run
        // click with no command only redisplays.
        std::function<void()> command = std::move(session->command_);
        session->command_ = nullptr;
        if (command) command();
        p.RedisplayWindow();
      } else if (w.Field() == kCloseButton) {
        runtime::Post(event::CloseWindow, 0, 0);
      }
    }
  }
  // Runs after the procedure's scope has ended and its destructor has run.
  runtime::Runtime::Current()->CloseRemainingThreads();
}

BenchSession::BenchSession(const std::string& folder) : folder_(folder) {
  // On failure nothing is started; error_ is set, so every later Do and Timed does nothing.
  if (::chdir(folder.c_str()) != 0) {
    Fail("cannot enter " + folder);
    return;
  }
  ::setenv("SITLOG_INI_DIR", folder.c_str(), 1);
  sitlog::InstallProcedures(sitlog::BuiltProcedures());
  driver_.StartMain("Main", [this] { RunHost(this); });
  const std::string settled = driver_.Settle(std::chrono::seconds(60));
  // Either a settle message or a host that never started counts as a failed start.
  if (!settled.empty() || !host_started_) {
    Fail("the host window did not open: " + settled);
    return;
  }
  // Goes through the Run button like any command, so it runs on the host thread.
  Do(OnHost([] { BindToQuickestProcessor(); }));
}

BenchSession::~BenchSession() {
  windows::headless::DriverWindow host = driver_.Window("Bench Host");
  // Absent when the constructor failed; then there is nothing to close or settle.
  if (host.exists()) {
    host.Click(kCloseButton);
    driver_.Settle(std::chrono::seconds(60));
  }
  sitlog::InstallProcedures({});
}

void BenchSession::Fail(const std::string& what) {
  // Keeps only the first failure, the one that caused the rest.
  if (error_.empty()) error_ = what;
}

Input BenchSession::OnHost(std::function<void()> command) {
  return [this, command = std::move(command)] {
    command_ = command;  // the host thread waits; the delivery hands it over
    driver_.Window("Bench Host").Click(kRunButton);
  };
}

bool BenchSession::WaitUntilIdle() {
  // A busy wait: the driver's own settle sleeps between looks, which
  // would blur actions that take microseconds.
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!driver_.runtime().AllThreadsIdle()) {
    if (Clock::now() > end) {
      Fail("an action did not settle:\n" + driver_.runtime().DescribeThreads());
      return false;
    }
    std::this_thread::yield();
  }
  // Every thread waits: a box left unanswered would show here.
  const std::string settled = driver_.Settle(std::chrono::seconds(60));
  if (!settled.empty()) Fail(settled);
  return settled.empty();
}

double BenchSession::HostCpuMicros() const {
  timespec t{};
  clock_gettime(host_clock_.load(), &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BenchSession::Do(const Input& input) {
  if (!ok()) return;
  input();
  WaitUntilIdle();
}

Cost BenchSession::Timed(const Input& input) {
  Cost c;
  // A failed run returns zeros; Measure still adds these to its samples.
  if (!ok()) return c;
  // Read before the input is delivered, so the difference covers all the host did for it.
  const double cpu = HostCpuMicros();
  const auto start = Clock::now();
  input();
  if (!WaitUntilIdle()) return c;
  c.wall_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  c.cpu_us = HostCpuMicros() - cpu;
  return c;
}

Figure BenchSession::Measure(int samples, const Steps& steps) {
  Figure f;
  if (steps.prepare) Do(steps.prepare);
  {
    // Reads are counted only inside this scope; this untimed run is also the warm-up.
    records::ScopedInterposer counting;
    Do(steps.act);
    f.reads = RecordReads();
  }
  if (steps.after) Do(steps.after);
  std::vector<double> cpu, wall;
  // Stops at the first failure, so the medians may rest on fewer samples than asked.
  for (int i = 0; i < samples && ok(); ++i) {
    if (steps.prepare) Do(steps.prepare);
    const Cost c = Timed(steps.act);
    cpu.push_back(c.cpu_us);
    wall.push_back(c.wall_us);
    if (steps.after) Do(steps.after);
  }
  f.cpu_us = Median(cpu);
  f.wall_us = Median(wall);
  f.ok = ok();
  return f;
}

}  // namespace bench

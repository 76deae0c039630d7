#pragma once
// Threads of procedures and the run baton.
//
// Every procedure started with START runs on an OS thread of its own. One
// process-wide run baton (a mutex with a first-come queue) lets exactly one
// procedure thread run at a time; a thread gives it up only inside a wait:
// Wait() (the next event, a modal answer, another thread to end) and
// BatonYieldingWait() (between attempts of a timed lock). Threads the
// runtime did not start (the GUI thread, tests) never hold the baton unless
// they take it explicitly, and may always Wake() a thread.
//
// A halt marks the program halted and wakes every wait; each thread then
// takes the baton back in turn and unwinds from its wait point with
// HaltUnwind, so no procedure code runs after the halt, and its slots are
// destroyed under the baton.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.h"
#include "platform/runtime/run_baton.h"
#include "platform/runtime/thread_context.h"

namespace runtime {

// Thrown from a wait (or from Halt itself) to unwind a thread after a halt.
// It is deliberately not a std::exception; code must let it pass.
struct HaltUnwind {};

inline constexpr int kMaxProcedureThreads = 63;  // Main's included
inline constexpr std::int64_t kMinRecordedStack = 20000;
inline constexpr std::int64_t kMinRealStack = 1 << 20;
inline constexpr int kHaltExitCode = 1;

struct RuntimeOptions {
  // The clock for waits with a deadline, the shutdown grace period, TODAY()
  // and CLOCK(); nullptr keeps the clock installed now (the system clock by
  // default). Not owned; it must outlive the runtime.
  Clock* clock = nullptr;
  // How long the remaining threads may take to close after Main returns
  // before every wait answers "closing".
  std::int64_t shutdown_grace_hundredths = 500;
};

enum class WaitResult {
  kWoken,     // Wake() was called (maybe before the wait began); look again
  kTimedOut,  // the deadline passed on the runtime's clock
  kClosing,   // the program is ending: give up (accept ends, modal cancels)
};

class Runtime {
 public:
  // Becomes the process's runtime. REQUIRES: no other runtime exists.
  explicit Runtime(RuntimeOptions options = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Waits until every procedure thread has ended and joins them.
  ~Runtime();

  // The process's runtime, or nullptr.
  static Runtime* Current();

  RunBaton& baton() { return baton_; }
  Clock& clock() { return *clock_; }

  // Starts thread 1 for `procedure` (Main). Returns 1, or 0 when the
  // runtime is halted or a thread was started before.
  // REQUIRES: called from a thread the runtime did not start.
  int StartMain(std::string name, std::function<void()> procedure);

  // START: runs `procedure` on a new thread and returns its number, or 0
  // (no message) while kMaxProcedureThreads threads live, while the program
  // is ending or after a halt. The recorded stack size is `stack_bytes`
  // raised to kMinRecordedStack; the real stack is at least kMinRealStack.
  // The new thread queues for the baton now, so the caller goes on until it
  // waits. Numbers grow from 1 and are never reused.
  // REQUIRES: the caller holds the baton.
  int Start(std::string name, std::function<void()> procedure, std::int64_t stack_bytes);

  // POST: hands (event, field) to the post hook of the top window of
  // `thread` (0: the caller's). Dropped, returning false, when that thread
  // has ended or has no window. Never waits.
  // REQUIRES: the caller holds the baton.
  bool Post(int event, int field, int thread);

  // Registers / removes the hooks of the calling thread's top window. Each
  // registration counts as a new window at the top: while the program ends
  // it is asked to close too.
  // REQUIRES: called on a procedure thread that holds the baton.
  void SetTopWindow(TopWindowHooks hooks);
  void ClearTopWindow();

  // The one wait: gives up the baton, blocks until woken, until `deadline`
  // (on the runtime's clock) passes or the program closes, then takes the
  // baton back in queue order. A Wake() that came before the wait makes it
  // return at once. `reason` shows in DescribeThreads(). Throws HaltUnwind
  // after a halt.
  // REQUIRES: called on a procedure thread that holds the baton.
  WaitResult Wait(std::string_view reason, std::optional<std::int64_t> deadline = {});

  // Wakes the wait of `thread` (or marks the wake for its next wait).
  // Returns false when no such thread lives. Safe from any thread.
  bool Wake(int thread);

  // Gives the baton up for a short sleep and queues for it again, so a
  // thread that holds a lock or transaction can go on. Throws HaltUnwind
  // after a halt. REQUIRES: the caller holds the baton.
  void YieldBaton();

  // HALT: marks the program halted (START then refuses, the exit code is
  // kHaltExitCode), wakes every wait and unwinds the calling thread.
  // REQUIRES: the caller holds the baton; not from a slot's destructor.
  [[noreturn]] void Halt();

  // The end of the program, run on Main's thread after Main returns: refuse
  // START, ask the top window of every other thread to close (again for
  // each window that comes to the top), and once the grace period has
  // passed on the runtime's clock make every wait answer kClosing; returns
  // when every other thread has ended. Throws HaltUnwind after a halt.
  // REQUIRES: called on a procedure thread that holds the baton.
  void CloseRemainingThreads();

  // Blocks until no procedure thread lives (at once if none was started).
  // REQUIRES: called from a thread the runtime did not start.
  void WaitUntilAllEnded();
  // Called (on the ending thread, after it gave up the baton) each time
  // the last living procedure thread ends. Set before StartMain.
  void SetAllEndedHook(std::function<void()> hook);

  bool halted() const;
  // 0 for a normal end, kHaltExitCode after a halt.
  int exit_code() const;

  // Whether every living procedure thread waits in Wait() with no wake
  // pending and its deadline (if any) not yet reached. Safe from any thread.
  bool AllThreadsIdle() const;
  // One line per living thread: number, procedure and what it does or
  // waits on. Safe from any thread.
  std::string DescribeThreads() const;

 private:
  static void* ThreadEntry(void* arg);
  void RunProcedure(ThreadContext* ctx);
  void EndThread(ThreadContext* ctx);
  int CreateThread(std::unique_ptr<ThreadContext> ctx, std::int64_t real_stack);
  void ReapEnded();
  void JoinAll();
  ThreadContext* RequireOwnContext(const char* what);
  WaitResult WaitOn(ThreadContext* ctx, std::string_view reason,
                    std::optional<std::int64_t> deadline, bool answer_closing);
  void WakeLocked(ThreadContext* ctx);
  void NotifyAllLocked();
  static bool IsBusy(const ThreadContext& ctx);
  // Change a thread's state or its pending wake, keeping busy_ in step.
  // REQUIRES: mu_ held.
  void SetStateLocked(ThreadContext* ctx, ThreadContext::State state);
  void SetWakePendingLocked(ThreadContext* ctx, bool pending);

  RunBaton baton_;
  Clock* clock_;
  Clock* previous_clock_;
  const std::int64_t grace_;

  mutable std::mutex mu_;
  std::map<int, std::unique_ptr<ThreadContext>> threads_;  // until joined
  // Living threads that run, queue or yield, or wait with a wake pending:
  // changed under mu_, read without it, so that AllThreadsIdle, which a
  // test driver polls, answers "no" while a thread works without taking
  // the lock that thread's next wait needs.
  std::atomic<int> busy_{0};
  int next_number_ = 1;
  int live_ = 0;
  bool halted_ = false;
  bool shutting_down_ = false;
  bool closing_forced_ = false;
  ThreadContext* coordinator_ = nullptr;  // Main's thread while it ends the program
  std::condition_variable all_ended_cv_;
  std::function<void()> all_ended_hook_;
};

// The statements of the same names on the process's runtime.
// REQUIRES: a runtime exists.
int Start(std::string name, std::function<void()> procedure, std::int64_t stack_bytes);
bool Post(int event, int field, int thread);
[[noreturn]] void Halt();
WaitResult Wait(std::string_view reason, std::optional<std::int64_t> deadline = {});
bool Wake(int thread);

// The wait between attempts of a timed lock and while waiting for another
// thread's transaction; installed into the driver interface's hook by the
// program frame. Without a runtime, or on a thread that does not hold the
// baton, it only sleeps briefly. Throws HaltUnwind after a halt.
void BatonYieldingWait();

// Debug builds: aborts with a message when a runtime exists and the caller
// does not hold the baton. Every record-access entry and model change calls
// it. Release builds: nothing.
void AssertBatonHeld();

// The run baton's turn count (RunBaton::Turns), 0 without a runtime.
std::uint64_t BatonTurns();

}  // namespace runtime

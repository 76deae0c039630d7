/*
 * Implements the process-wide runtime. Each START creates a pthread, queues its baton place in
 * call order, and the new thread awaits the baton in ThreadEntry, runs its procedure in
 * RunProcedure and gives the baton up in EndThread. Contexts stay in threads_ until ReapEnded
 * joins them, from a later Start or from the destructor. States and pending wakes change only
 * through SetStateLocked and SetWakePendingLocked, which keeps busy_ equal to the number of
 * contexts IsBusy counts; this lets AllThreadsIdle answer "no" without mu_. Halt sets its flags
 * under mu_, rings every thread's wake and unwinds the caller with HaltUnwind.
 */
#include "platform/runtime/runtime.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/runtime/wakes_in_flight.h"

namespace runtime {
namespace {

// The constructor claims this by compare-exchange and the destructor clears it, so Current is
// nullptr between runtimes.
std::atomic<Runtime*> g_runtime{nullptr};
// Set in ThreadEntry and nullptr on threads the runtime did not start; StartMain,
// WaitUntilAllEnded and RequireOwnContext use it to reject calls from the wrong kind of thread.
thread_local ThreadContext* t_current = nullptr;

[[noreturn]] void Fatal(const char* what) {
  std::fprintf(stderr, "runtime: %s\n", what);
  std::abort();
}

std::int64_t RoundUpToPage(std::int64_t bytes) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::int64_t p = page > 0 ? page : 4096;
  // Falls back to 4096 when sysconf fails. With 4096-byte pages, 20001 rounds up to 20480 and
  // 1048576 stays as it is.
  return (bytes + p - 1) / p * p;
}

}  // namespace

ThreadContext* CurrentThread() { return t_current; }

Runtime::Runtime(RuntimeOptions options)
    : clock_(options.clock ? options.clock : &CurrentClock()),
      previous_clock_(nullptr),
      grace_(options.shutdown_grace_hundredths) {
  Runtime* expected = nullptr;
  if (!g_runtime.compare_exchange_strong(expected, this)) Fatal("a second runtime was created");
  // A given clock is installed process-wide and the old one is kept, so the destructor can put it
  // back.
  if (options.clock) {
    previous_clock_ = &CurrentClock();
    InstallClock(options.clock);
  }
  // A virtual clock moves only when told; waits with a deadline look again.
  clock_->SetAdvanceListener([this] {
    std::lock_guard lock(mu_);
    NotifyAllLocked();
  });
}

Runtime::~Runtime() {
  // Every thread must end before the listener is removed, since a living thread may wait on a
  // deadline that only the advance listener wakes.
  WaitUntilAllEnded();
  JoinAll();
  clock_->SetAdvanceListener(nullptr);
  if (previous_clock_) InstallClock(previous_clock_);
  g_runtime.store(nullptr);
}

Runtime* Runtime::Current() { return g_runtime.load(); }

int Runtime::StartMain(std::string name, std::function<void()> procedure) {
  if (t_current) Fatal("StartMain called on a procedure thread");
  std::unique_lock lock(mu_);
  // next_number_ moves past 1 with the first created thread, so a second StartMain, or one after a
  // halt, returns 0.
  if (halted_ || next_number_ != 1) return 0;
  auto ctx = std::unique_ptr<ThreadContext>(
      new ThreadContext(this, next_number_, std::move(name), 0, kMinRecordedStack));
  ctx->procedure_ = std::move(procedure);
  return CreateThread(std::move(ctx), kMinRealStack);
}

int Runtime::Start(std::string name, std::function<void()> procedure, std::int64_t stack_bytes) {
  RequireOwnContext("START");
  // Joins threads of earlier STARTs, so threads_ does not grow with every thread that ever ran.
  ReapEnded();
  std::unique_lock lock(mu_);
  // live_ includes Main, so at most 62 other threads can live at once.
  if (halted_ || shutting_down_ || live_ >= kMaxProcedureThreads) return 0;
  // For example, stack_bytes 0 is recorded as 20000 and gets a real stack of max(20000, 1048576) =
  // 1048576 bytes.
  const std::int64_t recorded = std::max(stack_bytes, kMinRecordedStack);
  auto ctx = std::unique_ptr<ThreadContext>(
      new ThreadContext(this, next_number_, std::move(name), stack_bytes, recorded));
  ctx->procedure_ = std::move(procedure);
  return CreateThread(std::move(ctx), std::max(recorded, kMinRealStack));
}

// REQUIRES: mu_ held.
int Runtime::CreateThread(std::unique_ptr<ThreadContext> ctx, std::int64_t real_stack) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  pthread_attr_setstacksize(&attr, static_cast<std::size_t>(RoundUpToPage(real_stack)));
  ThreadContext* raw = ctx.get();
  // The new thread may run at once, but it first awaits its baton place and then needs mu_, which
  // the caller holds, so it finds its context already in threads_.
  const int rc = pthread_create(&raw->os_thread_, &attr, &Runtime::ThreadEntry, raw);
  pthread_attr_destroy(&attr);
  if (rc != 0) return 0;  // the number stays used: numbers are never reused
  raw->joinable_ = true;
  const int number = next_number_++;
  ++live_;
  // Counted directly because a queued thread is busy in IsBusy's terms; later state changes adjust
  // busy_ from here.
  busy_.fetch_add(1);  // queued
  threads_.emplace(number, std::move(ctx));
  // Queued now, in the order of the STARTs, not when the OS runs it.
  baton_.Enqueue(&raw->baton_place_);
  return number;
}

void* Runtime::ThreadEntry(void* arg) {
  auto* ctx = static_cast<ThreadContext*>(arg);
  t_current = ctx;
  // Awaits the place CreateThread queued, so threads first run in START order, whatever order the
  // OS schedules them in.
  ctx->runtime_->baton_.Await(&ctx->baton_place_);
  ctx->runtime_->RunProcedure(ctx);
  t_current = nullptr;
  return nullptr;
}

void Runtime::RunProcedure(ThreadContext* ctx) {
  bool run;
  {
    std::lock_guard lock(mu_);
    SetStateLocked(ctx, ThreadContext::State::kRunning);
    // A thread still queued at a halt takes its turn but skips its procedure and only ends.
    run = !halted_;
  }
  if (run) {
    try {
      ctx->procedure_();
    } catch (const HaltUnwind&) {
      // The program halted; this thread only tidies up now.
    }
  }
  {
    std::lock_guard lock(mu_);
    ctx->unwinding_ = true;
  }
  // The procedure's captures and the slots go while the baton is held.
  ctx->procedure_ = nullptr;
  ctx->DestroySlots();
  EndThread(ctx);
}

void Runtime::EndThread(ThreadContext* ctx) {
  TopWindowHooks old_hooks;
  std::function<void()> hook;
  {
    std::lock_guard lock(mu_);
    // The old hooks leave the context under mu_ but are destroyed below, after mu_ is released, so
    // whatever their captures do on destruction runs without the lock.
    old_hooks = std::move(ctx->top_window_);
    ctx->top_window_ = {};
    SetStateLocked(ctx, ThreadContext::State::kEnded);
    ctx->wait_reason_.clear();
    --live_;
    // Main's thread, while it ends the program, is woken by every other thread's end so it can
    // look again at which threads remain.
    if (coordinator_ == ctx) coordinator_ = nullptr;
    if (coordinator_) WakeLocked(coordinator_);
    // When live_ reaches 0, WaitUntilAllEnded wakes and the hook is picked up; the hook runs on
    // this thread only after the baton is released.
    if (live_ == 0) {
      all_ended_cv_.notify_all();
      hook = all_ended_hook_;
    }
  }
  old_hooks = {};
  baton_.Release();
  if (hook) hook();
}

void Runtime::ReapEnded() {
  std::vector<std::unique_ptr<ThreadContext>> ended;
  {
    std::lock_guard lock(mu_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      // A thread never reaps its own context, since it cannot join itself.
      if (it->second->state_ == ThreadContext::State::kEnded && it->second.get() != t_current) {
        ended.push_back(std::move(it->second));
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // An ended thread has given up the baton and only returns now.
  for (auto& ctx : ended) {
    // joinable_ is set only after pthread_create succeeded.
    if (ctx->joinable_) pthread_join(ctx->os_thread_, nullptr);
  }
  // A wake found one of them still living and notifies it yet.
  if (!ended.empty()) internal::AwaitWakesInFlight();
}

void Runtime::JoinAll() { ReapEnded(); }

void Runtime::WaitUntilAllEnded() {
  if (t_current) Fatal("WaitUntilAllEnded called on a procedure thread");
  std::unique_lock lock(mu_);
  // Returns at once when live_ is 0, including when no thread was ever started.
  all_ended_cv_.wait(lock, [this] { return live_ == 0; });
}

void Runtime::SetAllEndedHook(std::function<void()> hook) {
  std::lock_guard lock(mu_);
  all_ended_hook_ = std::move(hook);
}

bool Runtime::Post(int event, int field, int thread) {
  ThreadContext* self = RequireOwnContext("POST");
  if (thread == 0) {
    // Only a thread itself sets its top window, so its own post needs no
    // lock (the copy: the hook may replace the top window).
    const std::function<void(int, int)> own = self->top_window_.post;
    if (!own) return false;
    own(event, field);
    return true;
  }
  std::function<void(int, int)> post;
  {
    std::lock_guard lock(mu_);
    ThreadContext* target = self;
    if (thread != 0) {
      auto it = threads_.find(thread);
      if (it == threads_.end()) return false;
      target = it->second.get();
    }
    // An ended thread's context stays in threads_ until it is reaped, so a post to it is refused
    // by its state rather than by the lookup.
    if (target->state_ == ThreadContext::State::kEnded) return false;
    post = target->top_window_.post;
  }
  if (!post) return false;
  // The hook was copied under mu_ and is called without it held.
  post(event, field);
  return true;
}

void Runtime::SetTopWindow(TopWindowHooks hooks) {
  ThreadContext* ctx = RequireOwnContext("SetTopWindow");
  std::lock_guard lock(mu_);
  std::swap(ctx->top_window_, hooks);
  // Counting registrations lets each new top window be told apart from the previous one; the
  // coordinator is woken so that a window registered while the program ends is asked to close as
  // well.
  ++ctx->top_window_generation_;
  if (coordinator_ && coordinator_ != ctx) WakeLocked(coordinator_);
}

void Runtime::ClearTopWindow() { SetTopWindow({}); }

void Runtime::Halt() {
  {
    std::lock_guard lock(mu_);
    // shutting_down_ is also set so that Start refuses after a halt; ringing every wake makes each
    // waiting thread look again and unwind.
    halted_ = true;
    shutting_down_ = true;
    NotifyAllLocked();
  }
  // Thrown after the guard is released; RunProcedure catches it at the thread's base.
  throw HaltUnwind{};
}

bool Runtime::halted() const {
  std::lock_guard lock(mu_);
  return halted_;
}

int Runtime::exit_code() const { return halted() ? kHaltExitCode : 0; }

bool Runtime::AllThreadsIdle() const {
  // A thread at work answers without the lock it needs for its next wait.
  if (busy_.load(std::memory_order_relaxed) > 0) return false;
  std::lock_guard lock(mu_);
  for (const auto& [number, ctx] : threads_) {
    switch (ctx->state_) {
      case ThreadContext::State::kEnded:
        continue;
      case ThreadContext::State::kWaiting:
        // A waiting thread whose wait is about to return is not idle: it has a pending wake,
        // closing is forced, or the program halted.
        if (ctx->wake_pending_ || closing_forced_ || halted_) return false;
        // For example, a deadline of 500 with the clock at 500 means the wait is about to time
        // out, so the runtime is not idle.
        if (ctx->deadline_ && clock_->MonotonicHundredths() >= *ctx->deadline_) return false;
        continue;
      default:
        // Queued, running and yielding threads count as working.
        return false;
    }
  }
  return true;
}

std::string Runtime::DescribeThreads() const {
  std::lock_guard lock(mu_);
  std::string out;
  for (const auto& [number, ctx] : threads_) {
    std::string what;
    switch (ctx->state_) {
      case ThreadContext::State::kEnded:
        continue;
      case ThreadContext::State::kQueued:
        what = "queued for the run baton";
        // A reason left over from a wait shows that the thread left that wait and is queuing to
        // take the baton back.
        if (!ctx->wait_reason_.empty()) what += " after waiting on " + ctx->wait_reason_;
        break;
      case ThreadContext::State::kRunning:
        what = "runs";
        break;
      case ThreadContext::State::kWaiting:
        what = "waits on " + ctx->wait_reason_;
        if (ctx->wake_pending_) what += " (woken)";
        if (ctx->deadline_) what += " until " + std::to_string(*ctx->deadline_);
        break;
      case ThreadContext::State::kYielding:
        what = "waits between attempts of a lock";
        break;
    }
    out += "thread " + std::to_string(number) + " " + ctx->procedure_name_ + ": " + what + "\n";
  }
  return out;
}

ThreadContext* Runtime::RequireOwnContext(const char* what) {
  ThreadContext* ctx = t_current;
  // A context that belongs to another runtime is rejected as well.
  if (!ctx || ctx->runtime_ != this) {
    std::fprintf(stderr, "runtime: %s called outside a procedure thread\n", what);
    std::abort();
  }
  return ctx;
}

// Whether the thread keeps the runtime from being idle.
bool Runtime::IsBusy(const ThreadContext& ctx) {
  using State = ThreadContext::State;
  switch (ctx.state_) {
    case State::kEnded:
      return false;
    case State::kWaiting:
      // A waiting thread counts as busy only while a wake is pending, because its wait is about to
      // return.
      return ctx.wake_pending_;
    default:
      return true;
  }
}

// REQUIRES: mu_ held.
void Runtime::SetStateLocked(ThreadContext* ctx, ThreadContext::State state) {
  const bool was = IsBusy(*ctx);
  ctx->state_ = state;
  const bool is = IsBusy(*ctx);
  // busy_ changes only when IsBusy flips. For example, waiting with a pending wake and then
  // running stays busy and leaves busy_ alone, while waiting without a wake and then running adds
  // 1.
  if (was != is) busy_.fetch_add(is ? 1 : -1);
}

// REQUIRES: mu_ held.
void Runtime::SetWakePendingLocked(ThreadContext* ctx, bool pending) {
  const bool was = IsBusy(*ctx);
  ctx->wake_pending_ = pending;
  const bool is = IsBusy(*ctx);
  if (was != is) busy_.fetch_add(is ? 1 : -1);
}

// REQUIRES: mu_ held.
void Runtime::WakeLocked(ThreadContext* ctx) {
  SetWakePendingLocked(ctx, true);
  // The wake is marked pending before the ring, so a wake that comes before the wait still makes
  // that wait return at once.
  ctx->wake_.Ring();
}

// REQUIRES: mu_ held.
void Runtime::NotifyAllLocked() {
  // Only rings and leaves wake_pending_ unset, so each waiter must find its own reason to return,
  // such as a halt, closing or a deadline.
  for (auto& [number, ctx] : threads_) ctx->wake_.Ring();
}

namespace {
Runtime& Require() {
  Runtime* rt = Runtime::Current();
  if (!rt) Fatal("no runtime");
  return *rt;
}
}  // namespace

int Start(std::string name, std::function<void()> procedure, std::int64_t stack_bytes) {
  return Require().Start(std::move(name), std::move(procedure), stack_bytes);
}
bool Post(int event, int field, int thread) { return Require().Post(event, field, thread); }
void Halt() { Require().Halt(); }
WaitResult Wait(std::string_view reason, std::optional<std::int64_t> deadline) {
  return Require().Wait(reason, deadline);
}
bool Wake(int thread) { return Require().Wake(thread); }

void AssertBatonHeld() {
#ifndef NDEBUG
  Runtime* rt = Runtime::Current();
  if (rt && !rt->baton().HeldByMe()) Fatal("record or model access without the run baton");
#endif
}

std::uint64_t BatonTurns() {
  Runtime* rt = Runtime::Current();
  return rt != nullptr ? rt->baton().Turns() : 0;
}

}  // namespace runtime

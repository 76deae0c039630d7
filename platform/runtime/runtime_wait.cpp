// The waits of procedure threads: the one wait primitive, the lock wait
// that only yields the baton, and the end of the program's threads.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/wakes_in_flight.h"

namespace runtime {
namespace {

// Long enough that a lock wait does not spin, short enough that a lock
// freed by another thread is seen at once.
constexpr auto kYieldSleep = std::chrono::milliseconds(10);

std::atomic<int> g_wakes_in_flight{0};

}  // namespace

namespace internal {

void BeginWake() { g_wakes_in_flight.fetch_add(1); }
void EndWake() { g_wakes_in_flight.fetch_sub(1); }

void AwaitWakesInFlight() {
  while (g_wakes_in_flight.load() > 0) std::this_thread::yield();
}

}  // namespace internal

WaitResult Runtime::Wait(std::string_view reason, std::optional<std::int64_t> deadline) {
  return WaitOn(RequireOwnContext("a wait"), reason, deadline, /*answer_closing=*/true);
}

WaitResult Runtime::WaitOn(ThreadContext* ctx, std::string_view reason,
                           std::optional<std::int64_t> deadline, bool answer_closing) {
  using State = ThreadContext::State;
  std::unique_lock lock(mu_);
  // While a thread tidies up (slots going), nothing waits any more.
  if (ctx->unwinding_) return WaitResult::kClosing;
  if (halted_) {
    lock.unlock();
    throw HaltUnwind{};
  }
  auto answer = [&]() -> std::optional<WaitResult> {
    if (ctx->wake_pending_) {
      // Queued before the wake is taken: the thread never looks idle.
      if (ctx->state_ == State::kWaiting) SetStateLocked(ctx, State::kQueued);
      SetWakePendingLocked(ctx, false);
      return WaitResult::kWoken;
    }
    if (answer_closing && closing_forced_) return WaitResult::kClosing;
    if (deadline && clock_->MonotonicHundredths() >= *deadline) return WaitResult::kTimedOut;
    return std::nullopt;
  };
  if (std::optional<WaitResult> now = answer()) return *now;

  SetStateLocked(ctx, State::kWaiting);
  ctx->wait_reason_.assign(reason);  // into the storage of the last one
  ctx->deadline_ = deadline;
  // The baton goes with the lock held (nothing takes this lock while it
  // holds the baton's), so the wait takes the lock once: a wake, which
  // takes it too, finds the thread either before its wait or inside it.
  baton_.Release();

  std::optional<WaitResult> result;
  while (!halted_ && !(result = answer())) {
    std::optional<std::chrono::nanoseconds> real;
    if (deadline) real = clock_->RealTimeUntil(*deadline);
    ctx->wake_.Sleep(lock, real);
  }
  SetStateLocked(ctx, State::kQueued);
  ctx->deadline_.reset();
  // A free baton is taken at once, under the lock; else the thread queues
  // for it without the lock.
  if (!baton_.TryAcquire()) {
    lock.unlock();
    baton_.Acquire();
    lock.lock();
  }
  SetStateLocked(ctx, State::kRunning);
  ctx->wait_reason_.clear();
  const bool unwind = halted_;
  lock.unlock();
  if (unwind) throw HaltUnwind{};
  return result.value_or(WaitResult::kClosing);
}

bool Runtime::Wake(int thread) {
  ThreadContext* ctx = nullptr;
  {
    std::lock_guard lock(mu_);
    auto it = threads_.find(thread);
    if (it == threads_.end() || it->second->state_ == ThreadContext::State::kEnded) return false;
    ctx = it->second.get();
    SetWakePendingLocked(ctx, true);
    internal::BeginWake();
  }
  // The woken thread takes the lock again as it returns from its wait: it
  // finds it free.
  ctx->wake_.Ring();
  internal::EndWake();
  return true;
}

void Runtime::YieldBaton() {
  ThreadContext* ctx = CurrentThread();
  if (ctx && ctx->runtime_ != this) ctx = nullptr;
  bool unwinding = false;
  if (ctx) {
    std::unique_lock lock(mu_);
    unwinding = ctx->unwinding_;
    if (halted_ && !unwinding) {
      lock.unlock();
      throw HaltUnwind{};
    }
    SetStateLocked(ctx, ThreadContext::State::kYielding);
  }
  baton_.Release();
  std::this_thread::sleep_for(kYieldSleep);
  baton_.Acquire();
  if (ctx) {
    std::unique_lock lock(mu_);
    SetStateLocked(ctx, ThreadContext::State::kRunning);
    if (halted_ && !unwinding) {
      lock.unlock();
      throw HaltUnwind{};
    }
  }
}

void Runtime::CloseRemainingThreads() {
  ThreadContext* self = RequireOwnContext("the end of the program");
  {
    std::lock_guard lock(mu_);
    shutting_down_ = true;
    coordinator_ = self;
  }
  const std::int64_t deadline = clock_->MonotonicHundredths() + grace_;
  bool forced = false;
  for (;;) {
    std::vector<std::function<void()>> asks;
    {
      std::lock_guard lock(mu_);
      bool others = false;
      for (auto& [number, ctx] : threads_) {
        if (ctx.get() == self || ctx->state_ == ThreadContext::State::kEnded) continue;
        others = true;
        // The window now on top is asked once; the next one when it comes up.
        if (ctx->top_window_.close && ctx->close_asked_generation_ != ctx->top_window_generation_) {
          ctx->close_asked_generation_ = ctx->top_window_generation_;
          asks.push_back(ctx->top_window_.close);
        }
      }
      if (!others) {
        coordinator_ = nullptr;
        return;
      }
    }
    for (auto& ask : asks) ask();
    if (!forced && clock_->MonotonicHundredths() >= deadline) {
      forced = true;
      std::lock_guard lock(mu_);
      closing_forced_ = true;
      NotifyAllLocked();
    }
    WaitOn(self, "the other threads to end", forced ? std::nullopt : std::optional(deadline),
           /*answer_closing=*/false);
  }
}

void BatonYieldingWait() {
  Runtime* rt = Runtime::Current();
  if (rt && rt->baton().HeldByMe()) {
    rt->YieldBaton();
  } else {
    std::this_thread::sleep_for(kYieldSleep);
  }
}

}  // namespace runtime

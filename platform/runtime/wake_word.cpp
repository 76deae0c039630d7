#include "platform/runtime/wake_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// ThreadSanitizer cannot see that a futex wake orders the ringer's writes
// before the sleeper's reads; these tell it.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define SITELOFT_TSAN_ACQUIRE(addr) __tsan_acquire(addr)
#define SITELOFT_TSAN_RELEASE(addr) __tsan_release(addr)
#else
#define SITELOFT_TSAN_ACQUIRE(addr) static_cast<void>(addr)
#define SITELOFT_TSAN_RELEASE(addr) static_cast<void>(addr)
#endif

namespace runtime {
namespace {

// The word is an aligned 32-bit integer, as the futex call takes one.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

long Futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, timeout, nullptr, 0);
}

}  // namespace

void WakeWord::Sleep(std::unique_lock<std::mutex>& lock,
                     std::optional<std::chrono::nanoseconds> timeout) {
  word_.store(0, std::memory_order_relaxed);  // armed while the lock is held
  lock.unlock();
  timespec ts{};
  if (timeout) {
    const std::int64_t ns = timeout->count() > 0 ? timeout->count() : 0;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
  }
  // Returns at a ring, at once when rung since the arming, at the timeout
  // or at a signal; the caller looks again in every case.
  Futex(&word_, FUTEX_WAIT_PRIVATE, 0, timeout ? &ts : nullptr);
  SITELOFT_TSAN_ACQUIRE(&word_);
  word_.store(1, std::memory_order_relaxed);
  lock.lock();
}

void WakeWord::Ring() {
  // Only an armed word has a sleeper to wake.
  SITELOFT_TSAN_RELEASE(&word_);
  if (word_.exchange(1) == 0) Futex(&word_, FUTEX_WAKE_PRIVATE, 1, nullptr);
}

}  // namespace runtime

#pragma once
// The per-thread state of a procedure thread, reached through a
// thread_local pointer (CurrentThread()). Libraries above attach their own
// per-thread state as typed slots: the window layer its window stack and
// key code, the record layer its file instances, the application its
// request, response, use counters and saved category. A slot is created on
// first use (default-constructed) and destroyed, newest first, while the
// thread still holds the run baton: at the end of its procedure and when a
// halt unwinds it.
// REQUIRES: a context is used only by its own thread, under the baton,
// except where a method says otherwise.

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/run_baton.h"
#include "platform/runtime/wake_word.h"

namespace runtime {

class Runtime;

// What the window layer registers for the window on top of a thread.
struct TopWindowHooks {
  // Queues an event for that window (POST); it must not wait.
  std::function<void(int event, int field)> post;
  // Asks that window to close (at the end of the program); must not wait.
  std::function<void()> close;
};

class ThreadContext {
 public:
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  ~ThreadContext();

  int number() const { return number_; }
  const std::string& procedure_name() const { return procedure_name_; }
  std::int64_t asked_stack() const { return asked_stack_; }
  std::int64_t recorded_stack() const { return recorded_stack_; }

  // The slot of type T, created on first use.
  template <class T>
  T& Slot() {
    const void* key = &SlotKey<T>::id;
    for (auto& s : slots_) {
      if (s.first == key) return static_cast<Holder<T>*>(s.second.get())->value;
    }
    auto holder = std::make_unique<Holder<T>>();
    T& value = holder->value;
    slots_.emplace_back(key, std::move(holder));
    return value;
  }
  // The slot of type T, or nullptr when it was never created.
  template <class T>
  T* FindSlot() {
    const void* key = &SlotKey<T>::id;
    for (auto& s : slots_) {
      if (s.first == key) return &static_cast<Holder<T>*>(s.second.get())->value;
    }
    return nullptr;
  }

 private:
  friend class Runtime;

  struct HolderBase {
    HolderBase() = default;
    HolderBase(const HolderBase&) = delete;
    HolderBase& operator=(const HolderBase&) = delete;
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    T value{};
  };
  template <class T>
  struct SlotKey {
    static constexpr char id = 0;
  };

  enum class State { kQueued, kRunning, kWaiting, kYielding, kEnded };

  ThreadContext(Runtime* runtime, int number, std::string name, std::int64_t asked,
                std::int64_t recorded);
  // Destroys the slots newest first (a slot created while others are being
  // destroyed is destroyed too).
  void DestroySlots();

  Runtime* const runtime_;
  const int number_;
  const std::string procedure_name_;
  const std::int64_t asked_stack_;
  const std::int64_t recorded_stack_;
  std::vector<std::pair<const void*, std::unique_ptr<HolderBase>>> slots_;

  // Guarded by the runtime's mutex.
  State state_ = State::kQueued;
  std::string wait_reason_;
  std::optional<std::int64_t> deadline_;
  bool wake_pending_ = false;
  bool unwinding_ = false;  // slots are going; waits no longer block or throw
  TopWindowHooks top_window_;
  std::uint64_t top_window_generation_ = 0;
  std::uint64_t close_asked_generation_ = 0;
  WakeWord wake_;  // rung under or after the runtime's mutex

  RunBaton::Place baton_place_;  // the new thread's first place in the queue
  std::function<void()> procedure_;
  bool joinable_ = false;
  pthread_t os_thread_{};
};

// The context of the calling thread, or nullptr on a thread the runtime
// did not start (the GUI thread, a test's own thread).
ThreadContext* CurrentThread();

}  // namespace runtime

#pragma once
// Inside the window layer: the registry of open windows with their queues,
// the modal answers awaited, and each thread's window stack. The queues
// are the only state shared across threads; one mutex guards them, and no
// backend call or wake happens while it is held.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/backend.h"

namespace windows {
class WindowModel;
}  // namespace windows

namespace windows::internal {

struct QueueItem {
  bool posted = false;
  int event = 0;
  int field = 0;
  RawInput raw;
};

struct Inbox {
  int thread = 0;
  WindowModel* model = nullptr;
  bool takes_input = true;
  bool top = true;
  std::string label;
  std::string caption;
  WindowKind kind = WindowKind::kMdiChild;
  std::deque<QueueItem> items;

  // The last event and its field (event 0: none yet); their text is made
  // only when a dump asks for it. The window's thread notes each event
  // without the registry's lock (a dump reads them under it), as one word
  // so that a dump never pairs an event with another one's field.
  void NoteEvent(int event, int field) {
    last_.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(event)) << 32 |
                    static_cast<std::uint32_t>(field),
                std::memory_order_relaxed);
  }
  int last_event() const {
    return static_cast<int>(
        static_cast<std::uint32_t>(last_.load(std::memory_order_relaxed) >> 32));
  }
  int last_field() const {
    return static_cast<int>(static_cast<std::uint32_t>(last_.load(std::memory_order_relaxed)));
  }

 private:
  std::atomic<std::uint64_t> last_{0};
};

struct Awaited {
  int thread = 0;
  std::optional<ModalAnswer> answer;
};

class Registry {
 public:
  std::mutex mu;
  std::map<WindowId, Inbox> windows;
  std::map<RequestId, Awaited> answers;
  WindowId next_window = 1;
  RequestId next_request = 1;
  Backend* backend = nullptr;
};

Registry& TheRegistry();
// The installed backend, or one that drops everything.
Backend& TheBackend();
bool HasBackend();

// Wakes a procedure thread (when a runtime exists).
void WakeThread(int thread);

// The window layer's per-thread state.
struct ThreadWindows {
  ThreadWindows() = default;
  ThreadWindows(const ThreadWindows&) = delete;
  ThreadWindows& operator=(const ThreadWindows&) = delete;
  // Closes what is still open, top first (a halt unwinding the thread).
  ~ThreadWindows();

  std::vector<WindowModel*> stack;
  int keycode = 0;
  std::string keychar;
  int modal_depth = 0;
};
ThreadWindows& Here();
// The calling procedure thread's number, 0 elsewhere.
int ThreadNumber();

// Makes the runtime's post target and close hook point at `top` (nullptr:
// none) for the calling thread.
void RegisterTop(WindowModel* top);

}  // namespace windows::internal

/*
 * Connects window models to the installed backend and carries raw input, modal answers and posts
 * from any thread into the registry's per-window queues. Deliver, DeliverAnswer and PostToWindow
 * change the registry only under its mutex and copy out the owning thread's number. They wake that
 * thread only after the lock is released. TheBackend falls back to a backend that shows nothing
 * and answers each modal request at once with a default answer. Key code, key char and top window
 * come from the calling thread's own state, while OpenWindows and DescribeWindows read the
 * registry under its lock for dumps.
 */
#include "platform/windows/window_system.h"

#include <utility>

#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_registry.h"

namespace windows {
namespace internal {
namespace {

// Without a backend: nothing is shown; a modal request is answered at once
// with its cancel answer, so no thread waits for a dialog nobody shows.
class NullBackend final : public Backend {
 public:
  void OpenWindow(WindowId, int, const WindowDecl&, const WindowView&,
                  std::vector<ControlView>) override {}
  void UpdateWindow(WindowId, const WindowView&) override {}
  void UpdateControl(WindowId, ControlView) override {}
  void AppendRows(WindowId, int, std::vector<std::vector<std::string>>) override {}
  void RemoveControl(WindowId, int) override {}
  void CloseWindow(WindowId) override {}
  void Request(RequestId id, WindowId, int, const ModalRequest&) override {
    DeliverAnswer(id, ModalAnswer{});
  }
  void Withdraw(RequestId) override {}
  void DoStandardAction(WindowId, StandardAction) override {}
  void SetClipboard(std::string) override {}
  void Beep() override {}
  void Halting(std::string) override {}
};

}  // namespace

// The lock covers only the read of the pointer. The reference is used after the lock is released,
// which is why a backend may be installed only while no window is open.
Backend& TheBackend() {
  static NullBackend null_backend;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  return r.backend ? *r.backend : null_backend;
}

// Outside a runtime thread this does nothing. The hooks capture the window's id and not the model,
// so a post or close that comes after the window is gone finds no inbox and PostToWindow drops it.
void RegisterTop(WindowModel* top) {
  runtime::Runtime* rt = runtime::Runtime::Current();
  if (!rt || !runtime::CurrentThread()) return;
  if (!top) {
    rt->ClearTopWindow();
    return;
  }
  const WindowId id = top->id();
  runtime::TopWindowHooks hooks;
  hooks.post = [id](int event, int field) { PostToWindow(id, event, field); };
  hooks.close = [id] { PostToWindow(id, event::CloseWindow, 0); };
  rt->SetTopWindow(std::move(hooks));
}

}  // namespace internal

using internal::TheRegistry;

void InstallBackend(Backend* backend) {
  internal::Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  r.backend = backend;
}

void Deliver(WindowId window, RawInput input) {
  internal::Registry& r = TheRegistry();
  int thread = 0;
  {
    std::lock_guard lock(r.mu);
    auto it = r.windows.find(window);
    if (it == r.windows.end()) return;
    // A window that takes no input keeps only geometry input; keys, clicks and everything else are
    // dropped here.
    if (!it->second.takes_input && input.kind != RawInput::Kind::kGeometry) return;
    internal::Inbox& box = it->second;
    thread = box.thread;
    // Merging example: a queued move to (10,20) and a new resize give one item with the resize's
    // geometry. The state changes only if the new input carries one. Placing stays true only if
    // both inputs were placing.
    if (input.kind == RawInput::Kind::kGeometry) {
      // At most one move or resize waits per window: the newest values win.
      for (internal::QueueItem& item : box.items) {
        if (!item.posted && item.raw.kind == RawInput::Kind::kGeometry) {
          if (input.geometry) item.raw.geometry = input.geometry;
          if (input.state) item.raw.state = input.state;
          item.raw.placing = item.raw.placing && input.placing;
          return;
        }
      }
    }
    internal::QueueItem item;
    item.raw = std::move(input);
    box.items.push_back(std::move(item));
  }
  // Input a window's own thread delivers (the activation a window's opening
  // brings) is looked at before that thread waits again, as a post is.
  if (thread != internal::ThreadNumber()) internal::WakeThread(thread);
}

void DeliverAnswer(RequestId request, ModalAnswer answer) {
  internal::Registry& r = TheRegistry();
  int thread = 0;
  {
    std::lock_guard lock(r.mu);
    auto it = r.answers.find(request);
    // Only the first answer counts. A second answer for the same request is dropped, and so is an
    // answer for a request nobody registered.
    if (it == r.answers.end() || it->second.answer) return;
    it->second.answer = std::move(answer);
    thread = it->second.thread;
  }
  internal::WakeThread(thread);
}

void PostToWindow(WindowId window, int event, int field) {
  internal::Registry& r = TheRegistry();
  int thread = 0;
  {
    std::lock_guard lock(r.mu);
    auto it = r.windows.find(window);
    if (it == r.windows.end()) return;
    internal::QueueItem item;
    item.posted = true;
    item.event = event;
    item.field = field;
    it->second.items.push_back(std::move(item));
    thread = it->second.thread;
  }
  // A thread that posts to its own window runs, and looks at its queue
  // before it waits again: waking it would only make that wait return at
  // once for another look.
  if (thread != internal::ThreadNumber()) internal::WakeThread(thread);
}

int KeyCode() { return internal::Here().keycode; }
std::string KeyChar() { return internal::Here().keychar; }
void SetKeyCode(int keycode) {
  internal::Here().keycode = keycode;
  internal::Here().keychar.clear();
}

WindowModel* TopWindow() {
  internal::ThreadWindows& here = internal::Here();
  return here.stack.empty() ? nullptr : here.stack.back();
}

std::vector<OpenWindowInfo> OpenWindows() {
  internal::Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  std::vector<OpenWindowInfo> out;
  for (const auto& [id, box] : r.windows) {
    OpenWindowInfo info;
    info.id = id;
    info.thread = box.thread;
    info.label = box.label;
    info.caption = box.caption;
    info.kind = box.kind;
    info.top = box.top;
    info.queued = box.items.size();
    // Event 0 means nothing has been noted yet, and last_event then stays empty.
    if (const int last = box.last_event()) {
      info.last_event = event::Name(last) + " " + std::to_string(box.last_field());
    }
    out.push_back(std::move(info));
  }
  return out;
}

std::string DescribeWindows() {
  std::string out;
  for (const OpenWindowInfo& w : OpenWindows()) {
    // Only each thread's top window gets a line. A thread with no window marked top does not
    // appear.
    if (!w.top) continue;
    out += "thread " + std::to_string(w.thread) + ": top window " + w.label + " \"" + w.caption +
           "\", last event " + (w.last_event.empty() ? "none" : w.last_event) + ", " +
           std::to_string(w.queued) + " queued\n";
  }
  return out;
}

}  // namespace windows

#pragma once
// The process-wide side of SITLOG's windows: the backend in use, the one
// entry through which raw input and modal answers come in, each thread's
// window stack and its KEYCODE() and KEYCHAR().

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/backend.h"

namespace windows {

class WindowModel;

// Installs the backend every window renders to (not owned; nullptr: none,
// render operations are dropped and modal requests get their cancel
// answer). REQUIRES: no window is open.
void InstallBackend(Backend* backend);

// Queues raw input for a window and wakes its thread. Safe from any thread;
// never blocks. Dropped when the window is gone or takes no input (a window
// below its thread's top, or while its thread waits for a modal answer),
// except a move, resize or state change: such a window can still be moved,
// and its new geometry waits in its queue until it takes input again.
// Moves and resizes pending for one window merge into one.
void Deliver(WindowId window, RawInput input);
// The answer of a modal request. Safe from any thread; never blocks.
// Dropped when nobody waits for it any more.
void DeliverAnswer(RequestId request, ModalAnswer answer);

// Queues (event, field) for a window, as POST does for another thread's
// top window. Safe from any thread; never blocks.
void PostToWindow(WindowId window, int event, int field);

// KEYCODE(), KEYCHAR() of the calling thread: set by the input that made
// the last event, never by POST.
int KeyCode();
std::string KeyChar();
void SetKeyCode(int keycode);

// The calling thread's top window, or nullptr.
WindowModel* TopWindow();

// What is open, for the headless driver and dumps. Safe from any thread.
struct OpenWindowInfo {
  WindowId id = 0;
  int thread = 0;
  std::string label;
  std::string caption;
  WindowKind kind = WindowKind::kMdiChild;
  bool top = false;        // the top window of its thread
  std::size_t queued = 0;  // events and input waiting in its queue
  std::string last_event;
};
std::vector<OpenWindowInfo> OpenWindows();
// One line per thread with windows: its top window and last event.
std::string DescribeWindows();

}  // namespace windows

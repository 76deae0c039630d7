/*
 * Runs each dialog as a request to the backend and blocks the asking procedure thread until its
 * answer appears in the registry. Ask takes a request id and an answer slot under the registry
 * lock, then blocks the thread's top window. It sends the request and waits in runtime::Wait until
 * the slot holds an answer or the runtime closes. A scope guard undoes all of this on every exit,
 * including a halt unwinding. The public calls build a ModalRequest and map a missing or unusable
 * answer to their own default.
 */
#include "platform/windows/modal.h"

#include "platform/runtime/runtime.h"
#include "platform/windows/backend.h"
#include "platform/windows/modal_request.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows {
namespace internal {

std::optional<ModalAnswer> Ask(const ModalRequest& request, const std::string& what) {
  runtime::AssertBatonHeld();
  ThreadWindows& here = Here();
  const int thread = ThreadNumber();
  WindowModel* top = here.stack.empty() ? nullptr : here.stack.back();
  Registry& r = TheRegistry();
  RequestId id;
  {
    std::lock_guard lock(r.mu);
    id = r.next_request++;
    // The slot exists before the request is sent, so an answer that comes back at once has
    // somewhere to land.
    r.answers[id].thread = thread;
  }
  // modal_depth counts nested requests on this thread; the window is unblocked only when the
  // outermost one ends and it is still on top.
  ++here.modal_depth;
  if (top) {
    top->Flush();
    top->SetBlocked(true);
  }
  bool answered = false;
  // Also on a halt unwinding from the wait.
  struct Restore {
    ThreadWindows& here;
    WindowModel* top;
    RequestId id;
    bool& answered;
    ~Restore() {
      --here.modal_depth;
      if (top && here.modal_depth == 0 && !here.stack.empty() && here.stack.back() == top) {
        top->SetBlocked(false);
      }
      Registry& reg = TheRegistry();
      {
        std::lock_guard lock(reg.mu);
        reg.answers.erase(id);
      }
      // A request left without an answer, as on program end or a halt, is withdrawn from the
      // backend.
      if (!answered) TheBackend().Withdraw(id);
    }
  } restore{here, top, id, answered};

  // The request goes out only after restore exists, so a throw from Request or from the wait still
  // runs the cleanup.
  TheBackend().Request(id, top ? top->id() : 0, thread, request);
  for (;;) {
    {
      std::lock_guard lock(r.mu);
      auto it = r.answers.find(id);
      if (it != r.answers.end() && it->second.answer) {
        answered = true;
        return std::move(*it->second.answer);
      }
    }
    if (!runtime::Runtime::Current() || !runtime::CurrentThread()) return std::nullopt;
    if (runtime::Wait(what) == runtime::WaitResult::kClosing) return std::nullopt;
  }
}

}  // namespace internal

namespace {

// What a message box answers when it is closed without a choice.
int CancelAnswer(int buttons) {
  // A box closed without a choice prefers Cancel, then No, Ignore and Ok. Abort|Ignore gives
  // Ignore, so Stop then returns without halting.
  for (int b : {button::Cancel, button::No, button::Ignore, button::Ok}) {
    if (buttons & b) return b;
  }
  // Otherwise the lowest offered bit up to button::Help is used, and with none of those, Ok.
  for (int b = 1; b <= button::Help; b <<= 1) {
    if (buttons & b) return b;
  }
  return button::Ok;
}

}  // namespace

int Message(std::string_view text, std::string_view caption, Icon icon, int buttons,
            int default_button) {
  if (buttons == 0) buttons = button::Ok;
  ModalRequest r;
  r.kind = ModalRequest::Kind::kMessage;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.icon = icon;
  r.buttons = buttons;
  r.default_button = default_button;
  std::optional<ModalAnswer> a =
      internal::Ask(r, "the answer of message \"" + r.caption + "\": " + r.text);
  // An answer naming a button that was not offered counts as closing the box.
  if (!a || !(a->number & buttons)) return CancelAnswer(buttons);
  return a->number;
}

void Stop(std::string_view text) {
  const int answer = Message(text, "", Icon::kHand, button::Abort | button::Ignore, button::Abort);
  if (answer == button::Abort) Halt(text);
}

int Popup(std::string_view text) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::kPopup;
  r.text = std::string(text);
  std::optional<ModalAnswer> a = internal::Ask(r, "the answer of popup \"" + r.text + "\"");
  return a ? a->number : 0;
}

std::optional<std::string> FileDialog(std::string_view title, std::string_view start_name,
                                      std::string_view filter, bool save) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::kFileDialog;
  r.caption = std::string(title);
  r.text = std::string(start_name);
  r.filter = std::string(filter);
  r.save = save;
  std::optional<ModalAnswer> a =
      internal::Ask(r, "the answer of file dialog \"" + r.caption + "\"");
  if (!a || !a->text) return std::nullopt;
  return a->text;
}

bool PrintSetup() {
  ModalRequest r;
  r.kind = ModalRequest::Kind::kPrintSetup;
  r.caption = "Print Setup";
  std::optional<ModalAnswer> a = internal::Ask(r, "the answer of the print set-up");
  // Only an explicit Ok confirms; no answer counts as cancelled.
  return a && a->number == button::Ok;
}

// The clipboard is written with no request and no wait, so the thread goes on at once.
void SetClipboard(std::string_view text) { internal::TheBackend().SetClipboard(std::string(text)); }

std::string GetClipboard() {
  ModalRequest r;
  r.kind = ModalRequest::Kind::kClipboardRead;
  std::optional<ModalAnswer> a = internal::Ask(r, "the clipboard's text");
  return a && a->text ? *a->text : std::string();
}

void Beep() { internal::TheBackend().Beep(); }

void Halt(std::string_view text) {
  internal::TheBackend().Halting(std::string(text));
  runtime::Halt();
}

}  // namespace windows

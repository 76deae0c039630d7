/*
 * Implements HeadlessBackend by keeping a map of mirrored windows, a modal log and counters, all
 * guarded by mu_. Render calls change the mirror under the lock. Input the backend makes itself
 * (activation, deactivation, the centring of a new window) is gathered while mu_ is held and
 * passed to windows::Deliver only after it is released. Modal requests are answered from per-kind
 * script queues when an entry fits. A request with no fitting entry stays pending in the log until
 * Answer or Withdraw. Readers return copies taken under the lock.
 */
#include "platform/windows/headless/headless_backend.h"

#include <algorithm>
#include <utility>

#include "platform/windows/window_system.h"

namespace windows::headless {
namespace {

// Delivers in the order collected. Callers run it only after releasing mu_: std::mutex is not
// recursive, so a call back into this backend during delivery would otherwise block.
void DeliverAll(std::vector<std::pair<WindowId, RawInput>>& inputs) {
  for (auto& [id, in] : inputs) windows::Deliver(id, std::move(in));
}

RawInput Simple(RawInput::Kind kind) {
  RawInput in;
  in.kind = kind;
  return in;
}

}  // namespace

// When the activation moves, the old active window gets kDeactivate and the new one kActivate. The
// old window is skipped if it is no longer mirrored. activation_ holds each id at most once, most
// recent last. For example, with activation_ {3,5} and 5 active, ActivateLocked(3) deactivates 5,
// leaves {5,3} and activates 3. An id of 0 clears the active window without recording it.
void HeadlessBackend::ActivateLocked(WindowId id, std::vector<std::pair<WindowId, RawInput>>* out) {
  if (active_ == id) return;
  if (active_ && windows_.count(active_)) {
    out->emplace_back(active_, Simple(RawInput::Kind::kDeactivate));
  }
  active_ = id;
  activation_.erase(std::remove(activation_.begin(), activation_.end(), id), activation_.end());
  if (id) {
    activation_.push_back(id);
    out->emplace_back(id, Simple(RawInput::Kind::kActivate));
  }
}

// Controls are keyed by field, so of two with the same field the later one is kept.
void HeadlessBackend::OpenWindow(WindowId id, int thread, const WindowDecl&, const WindowView& view,
                                 std::vector<ControlView> controls) {
  std::vector<std::pair<WindowId, RawInput>> inputs;
  {
    std::lock_guard lock(mu_);
    MirrorWindow& w = windows_[id];
    w.id = id;
    w.thread = thread;
    w.view = view;
    for (ControlView& c : controls) {
      const int field = c.field;
      w.controls.insert_or_assign(field, std::move(c));
    }
    // Only an unplaced window in the normal state is centred. For a 150 by 100 window: x =
    // (640-150)/2 = 245 and y = (400-100)/2 = 150. placing marks the geometry as the backend's own
    // placement.
    if (!view.placed && view.state == WindowState::kNormal) {
      RawInput centred = Simple(RawInput::Kind::kGeometry);
      centred.geometry = view.geometry;
      centred.geometry->x = (kScreen.width - view.geometry.width) / 2;
      centred.geometry->y = (kScreen.height - view.geometry.height) / 2;
      centred.placing = true;
      inputs.emplace_back(id, std::move(centred));
    }
    // Queued after the centring input, so the window sees its place before its activation.
    ActivateLocked(id, &inputs);
  }
  DeliverAll(inputs);
}

void HeadlessBackend::UpdateWindow(WindowId id, const WindowView& view) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(id);
  // An update for a window already closed is ignored.
  if (it != windows_.end()) it->second.view = view;
}

void HeadlessBackend::UpdateControl(WindowId id, ControlView view) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // operator[] creates a missing control, so an update for a new field adds it.
  ControlView& mine = it->second.controls[view.field];
  // A list sends its rows only when they are replaced; otherwise the rows
  // it has (for a list over a whole queue, those appended so far) stay.
  const bool keep_rows = view.kind == ControlKind::kList && view.rows.empty() &&
                         view.rows_version == mine.rows_version;
  if (keep_rows) view.rows = std::move(mine.rows);
  mine = std::move(view);
}

void HeadlessBackend::AppendRows(WindowId id, int field,
                                 std::vector<std::vector<std::string>> rows) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // The new rows go after those the mirror already holds, through the SharedRows owned storage;
  // rows_version is left unchanged.
  RowCells& mine = it->second.controls[field].rows.Own();
  for (auto& r : rows) mine.push_back(std::move(r));
}

void HeadlessBackend::RemoveControl(WindowId id, int field) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.controls.erase(field);
}

void HeadlessBackend::CloseWindow(WindowId id) {
  std::vector<std::pair<WindowId, RawInput>> inputs;
  {
    std::lock_guard lock(mu_);
    // The window is erased before a successor is sought, so it can neither be chosen nor sent
    // kDeactivate.
    windows_.erase(id);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), id), activation_.end());
    if (active_ == id) {
      // Clearing active_ first keeps ActivateLocked from returning early and from deactivating
      // anything. If every remaining window is blocked, no window is active.
      active_ = 0;
      // Walks from the most recent. With {2,4,7}, closing 7 while 4 is blocked activates 2.
      for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        auto w = windows_.find(*it);
        if (w != windows_.end() && !w->second.view.blocked) {
          ActivateLocked(*it, &inputs);
          break;
        }
      }
    }
  }
  DeliverAll(inputs);
}

std::optional<ModalAnswer> HeadlessBackend::Scripted(const ModalRequest& r) {
  using K = ModalRequest::Kind;
  switch (r.kind) {
    case K::kMessage:
      // Returns straight after the erase, so the loop never advances an erased iterator.
      for (auto it = message_script_.begin(); it != message_script_.end(); ++it) {
        if (r.caption.find(it->first) != std::string::npos ||
            r.text.find(it->first) != std::string::npos) {
          ModalAnswer a{it->second, std::nullopt};
          message_script_.erase(it);
          return a;
        }
      }
      return std::nullopt;
    case K::kPopup: {
      if (popup_script_.empty()) return std::nullopt;
      ModalAnswer a{popup_script_.front(), std::nullopt};
      popup_script_.pop_front();
      return a;
    }
    case K::kFileDialog: {
      if (file_script_.empty()) return std::nullopt;
      // A queued path answers with button 1 and that path; an empty entry answers with button 0
      // and no path.
      ModalAnswer a{file_script_.front() ? 1 : 0, file_script_.front()};
      file_script_.pop_front();
      return a;
    }
    case K::kPrintSetup: {
      if (print_script_.empty()) return std::nullopt;
      ModalAnswer a{print_script_.front() ? 1 : 0, std::nullopt};
      print_script_.pop_front();
      return a;
    }
    case K::kClipboardRead:
      // Always answered with the current clipboard, and no script entry is used up.
      return ModalAnswer{1, clipboard_};
  }
  return std::nullopt;
}

void HeadlessBackend::Request(RequestId id, WindowId window, int thread,
                              const ModalRequest& request) {
  std::optional<ModalAnswer> answer;
  {
    std::lock_guard lock(mu_);
    ModalLogEntry e;
    e.id = id;
    e.window = window;
    e.thread = thread;
    e.request = request;
    // With no scripted answer, the entry is logged unanswered and counts as pending.
    answer = Scripted(request);
    e.answer = answer;
    // A clipboard read is a service, not a box the user sees.
    if (request.kind != ModalRequest::Kind::kClipboardRead) log_.push_back(e);
  }
  // Delivered after the lock is released, for the same reason as DeliverAll.
  if (answer) DeliverAnswer(id, *answer);
}

bool HeadlessBackend::Answer(RequestId id, ModalAnswer answer) {
  {
    std::lock_guard lock(mu_);
    // Matches only an entry still waiting. An unknown, answered or withdrawn id returns false, and
    // so does a clipboard read, since it is never logged.
    auto it = std::find_if(log_.begin(), log_.end(), [&](const ModalLogEntry& e) {
      return e.id == id && !e.answer && !e.withdrawn;
    });
    if (it == log_.end()) return false;
    it->answer = answer;
  }
  DeliverAnswer(id, std::move(answer));
  return true;
}

void HeadlessBackend::Withdraw(RequestId id) {
  std::lock_guard lock(mu_);
  for (ModalLogEntry& e : log_) {
    // An entry already answered keeps its answer, and nothing is delivered for a withdrawn one.
    if (e.id == id && !e.answer) e.withdrawn = true;
  }
}

void HeadlessBackend::DoStandardAction(WindowId, StandardAction action) {
  std::lock_guard lock(mu_);
  actions_.push_back(action);
}

// Backend override. set_clipboard below sets the same string for test code.
void HeadlessBackend::SetClipboard(std::string text) {
  std::lock_guard lock(mu_);
  clipboard_ = std::move(text);
}

void HeadlessBackend::Beep() {
  std::lock_guard lock(mu_);
  ++beeps_;
}

void HeadlessBackend::Halting(std::string text) {
  std::lock_guard lock(mu_);
  halts_.push_back(std::move(text));
}

void HeadlessBackend::ScriptMessage(std::string pattern, int button) {
  std::lock_guard lock(mu_);
  message_script_.emplace_back(std::move(pattern), button);
}
void HeadlessBackend::ScriptPopup(int item) {
  std::lock_guard lock(mu_);
  popup_script_.push_back(item);
}
void HeadlessBackend::ScriptFile(std::optional<std::string> path) {
  std::lock_guard lock(mu_);
  file_script_.push_back(std::move(path));
}
void HeadlessBackend::ScriptPrintSetup(bool ok) {
  std::lock_guard lock(mu_);
  print_script_.push_back(ok);
}

// Returns a copy taken under the lock, so later updates do not change what the caller holds.
std::optional<MirrorWindow> HeadlessBackend::Window(WindowId id) const {
  std::lock_guard lock(mu_);
  auto it = windows_.find(id);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::vector<MirrorWindow> HeadlessBackend::Windows() const {
  std::lock_guard lock(mu_);
  std::vector<MirrorWindow> out;
  for (const auto& [id, w] : windows_) out.push_back(w);
  return out;
}

std::vector<ModalLogEntry> HeadlessBackend::Log() const {
  std::lock_guard lock(mu_);
  return log_;
}

// An entry is pending while it has neither an answer nor a withdrawal.
std::vector<ModalLogEntry> HeadlessBackend::Pending() const {
  std::lock_guard lock(mu_);
  std::vector<ModalLogEntry> out;
  for (const ModalLogEntry& e : log_) {
    if (!e.answer && !e.withdrawn) out.push_back(e);
  }
  return out;
}

std::string HeadlessBackend::clipboard() const {
  std::lock_guard lock(mu_);
  return clipboard_;
}
void HeadlessBackend::set_clipboard(std::string text) {
  std::lock_guard lock(mu_);
  clipboard_ = std::move(text);
}
int HeadlessBackend::beeps() const {
  std::lock_guard lock(mu_);
  return beeps_;
}
std::vector<std::string> HeadlessBackend::halts() const {
  std::lock_guard lock(mu_);
  return halts_;
}
std::vector<StandardAction> HeadlessBackend::standard_actions() const {
  std::lock_guard lock(mu_);
  return actions_;
}
WindowId HeadlessBackend::active() const {
  std::lock_guard lock(mu_);
  return active_;
}

// Static and lock-free: it reads only the request it is given.
std::string HeadlessBackend::Describe(const ModalRequest& r) {
  switch (r.kind) {
    case ModalRequest::Kind::kMessage:
      return "MESSAGE \"" + r.caption + "\": " + r.text;
    case ModalRequest::Kind::kPopup:
      return "POPUP \"" + r.text + "\"";
    case ModalRequest::Kind::kFileDialog:
      return "file dialog \"" + r.caption + "\"";
    case ModalRequest::Kind::kPrintSetup:
      return "print set-up";
    case ModalRequest::Kind::kClipboardRead:
      return "clipboard read";
  }
  return "request";
}

}  // namespace windows::headless

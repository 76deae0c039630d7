/*
 * Wraps the headless backend and forwards every Backend call to it, while watching the controls of
 * the first window declared as "Preview:Window". OpenWindow records that window's id before
 * watching its initial controls, and UpdateControl watches each changed control. The first visible
 * image control on the first-image field with non-empty text records the time, that text and the
 * window id, then wakes any WaitForFirstPage caller. mu_ guards preview_ and first_.
 */
#include "bench/report/watching_backend.h"

#include "app/reports/report_preview.h"

namespace bench {

std::optional<WatchingBackend::FirstPage> WatchingBackend::WaitForFirstPage(
    std::chrono::seconds limit) {
  std::unique_lock lock(mu_);
  // The predicate guards against spurious wakeups; on timeout the call still returns, and first_
  // is then still nullopt.
  shown_.wait_for(lock, limit, [this] { return first_.has_value(); });
  return first_;
}

void WatchingBackend::Watch(windows::WindowId id, const windows::ControlView& view) {
  // The time is read before locking, so waiting on the mutex does not delay the recorded moment.
  const auto now = Clock::now();
  std::lock_guard lock(mu_);
  // Only the first sighting counts, so later pages never overwrite first_.
  if (first_ || id != preview_) return;
  if (view.kind != windows::ControlKind::kImage || view.field != sitlog::preview::kFirstImage ||
      view.hidden || view.text.empty()) {
    return;
  }
  first_ = FirstPage{now, view.text, id};
  shown_.notify_all();
}

void WatchingBackend::OpenWindow(windows::WindowId id, int thread, const windows::WindowDecl& decl,
                                 const windows::WindowView& view,
                                 std::vector<windows::ControlView> controls) {
  inner_.OpenWindow(id, thread, decl, view, controls);  // a copy: the views are watched after
  if (decl.label == "Preview:Window") {
    std::lock_guard lock(mu_);
    // Later preview windows are ignored, so only the first one opened is watched.
    if (preview_ == 0) preview_ = id;
  }
  for (const windows::ControlView& c : controls) Watch(id, c);
}

void WatchingBackend::UpdateControl(windows::WindowId id, windows::ControlView view) {
  // Watch must run before the move, because inner_ takes ownership of view.
  Watch(id, view);
  inner_.UpdateControl(id, std::move(view));
}

void WatchingBackend::UpdateWindow(windows::WindowId id, const windows::WindowView& view) {
  inner_.UpdateWindow(id, view);
}
void WatchingBackend::AppendRows(windows::WindowId id, int field,
                                 std::vector<std::vector<std::string>> rows) {
  inner_.AppendRows(id, field, std::move(rows));
}
void WatchingBackend::RemoveControl(windows::WindowId id, int field) {
  inner_.RemoveControl(id, field);
}
void WatchingBackend::CloseWindow(windows::WindowId id) { inner_.CloseWindow(id); }
void WatchingBackend::Request(windows::RequestId id, windows::WindowId window, int thread,
                              const windows::ModalRequest& request) {
  inner_.Request(id, window, thread, request);
}
void WatchingBackend::Withdraw(windows::RequestId id) { inner_.Withdraw(id); }
void WatchingBackend::DoStandardAction(windows::WindowId frame, windows::StandardAction action) {
  inner_.DoStandardAction(frame, action);
}
void WatchingBackend::SetClipboard(std::string text) { inner_.SetClipboard(std::move(text)); }
void WatchingBackend::Beep() { inner_.Beep(); }
void WatchingBackend::Halting(std::string text) { inner_.Halting(std::move(text)); }

}  // namespace bench

/*
 * Keeps at most one window per role. Windows are created through per-role factories and held in
 * open_ in opening order. open raises a window already open, or builds a new one and hands it a
 * callback to closed so the window can report its own end. closed moves the window into
 * closedWindows_, frees it on a later event loop turn, and closes the icon chooser along with
 * button setup. closeSetupWindows and closeAll ask windows newest first and stop at the first
 * Cancel from a setup window.
 */
#include "launcher/bar/window_registry.h"

#include <QTimer>
#include <algorithm>

namespace pegrl32 {

// These are the roles whose close may be cancelled in closeSetupWindows.
bool isSetupRole(WindowRole role) {
  return role == WindowRole::Options || role == WindowRole::ButtonSetup ||
         role == WindowRole::SectionEditor;
}

WindowRegistry::~WindowRegistry() {
  // Newest first, as the windows were stacked.
  while (!open_.empty()) open_.pop_back();
}

void WindowRegistry::registerFactory(WindowRole role, Factory factory) {
  // Registering a role again replaces its factory; a window already open from the old factory
  // stays open.
  factories_[role] = std::move(factory);
}

bool WindowRegistry::hasFactory(WindowRole role) const { return factories_.count(role) > 0; }

// Linear search; since each role appears at most once, the first match is the only one.
std::vector<WindowRegistry::Open>::const_iterator WindowRegistry::find(WindowRole role) const {
  return std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.role == role; });
}

bool WindowRegistry::isOpen(WindowRole role) const { return find(role) != open_.end(); }

RegisteredWindow* WindowRegistry::window(WindowRole role) const {
  auto it = find(role);
  return it == open_.end() ? nullptr : it->window.get();
}

ButtonSetupHooks* WindowRegistry::buttonSetup() const {
  RegisteredWindow* w = window(WindowRole::ButtonSetup);
  return w ? w->buttonSetupHooks() : nullptr;
}

CommandLineHooks* WindowRegistry::commandLine() const {
  RegisteredWindow* w = window(WindowRole::CommandLine);
  return w ? w->commandLineHooks() : nullptr;
}

// A window already open only gets raise with the new request, with no factory call and no
// onChange. The new window is recorded and onChange runs before show, so a window that reports
// closed during show is already found.
bool WindowRegistry::open(WindowRole role, const OpenRequest& request) {
  if (RegisteredWindow* w = window(role)) {
    w->raise(request);
    return true;
  }
  auto factory = factories_.find(role);
  if (factory == factories_.end()) return false;
  // The callback looks the window up by role, so a report after the window is gone does nothing.
  std::unique_ptr<RegisteredWindow> w = factory->second([this, role] { closed(role); });
  // A factory that returns null counts as a failed open, and nothing is recorded.
  if (!w) return false;
  RegisteredWindow* raw = w.get();
  open_.push_back({role, std::move(w)});
  if (onChange) onChange();
  raw->show(request);
  return true;
}

void WindowRegistry::closed(WindowRole role) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.role == role; });
  // A role that is not open is ignored, so a repeated report does nothing.
  if (it == open_.end()) return;
  // The window is moved aside rather than destroyed, because it may be calling here from inside
  // one of its own methods.
  closedWindows_.push_back(std::move(it->window));
  open_.erase(it);
  // Freed from the event loop: the window may still be inside its own call.
  QTimer::singleShot(0, &guard_, [this] { closedWindows_.clear(); });
  if (onChange) onChange();
  // When button setup goes, the icon chooser is asked to close as a program close and is then
  // forgotten whatever it answers.
  if (role == WindowRole::ButtonSetup) {
    if (RegisteredWindow* chooser = window(WindowRole::IconChooser)) {
      chooser->requestClose(false);
      closed(WindowRole::IconChooser);
    }
  }
}

// The roles are copied first because closed() changes open_ during the round; walking the copy
// backwards asks the newest window first.
CloseResult WindowRegistry::closeSetupWindows(bool fromUser) {
  std::vector<WindowRole> setup;
  for (const Open& o : open_) {
    if (isSetupRole(o.role)) setup.push_back(o.role);
  }
  for (auto it = setup.rbegin(); it != setup.rend(); ++it) {
    RegisteredWindow* w = window(*it);
    // The null check skips a role that is no longer open when its turn comes.
    if (w == nullptr) continue;
    if (w->requestClose(fromUser) == CloseResult::Cancelled) return CloseResult::Cancelled;
    // If the window already reported itself, this call finds nothing and returns.
    closed(*it);  // a window that said Closed is gone, told or not
  }
  return CloseResult::Closed;
}

CloseResult WindowRegistry::closeAll(bool fromUser) {
  if (closeSetupWindows(fromUser) == CloseResult::Cancelled) return CloseResult::Cancelled;
  // Each pass forgets the last window whatever it answers, so open_ shrinks every time and the
  // loop ends.
  while (!open_.empty()) {
    const WindowRole role = open_.back().role;
    open_.back().window->requestClose(fromUser);
    closed(role);
  }
  return CloseResult::Closed;
}

}  // namespace pegrl32

/*
 * Implements WindowPort over an XcbConnection opened at first use. Each operation starts with
 * precheck, which turns a missing display or a vanished window into NotAvailable or Gone before
 * any request. With a window manager, requests go to it through sendToRoot; when
 * windowManagerRunning is false, the port maps, unmaps and configures windows itself. result()
 * turns an X error code into a WindowResult and discards queued events, which nothing else reads
 * on this connection. Lookup goes by _NET_WM_PID and prefers normal-type windows.
 */
#include "launcher/platform/xcb_window_port.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "launcher/platform/xcb_connection.h"

namespace pegrl32 {
namespace {

// Both the WM_STATE value isIconic compares against and the state sent with WM_CHANGE_STATE.
constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
// The source-indication value sent with _NET_ACTIVE_WINDOW and _NET_WM_STATE requests.
constexpr std::uint32_t kSourcePager = 2;

}  // namespace

XcbWindowPort::XcbWindowPort() = default;
XcbWindowPort::~XcbWindowPort() = default;

XcbConnection& XcbWindowPort::x() const {
  // x_ is mutable so the const available() can open the connection on first use.
  if (!x_) x_ = std::make_unique<XcbConnection>();
  return *x_;
}

bool XcbWindowPort::available() const { return x().ok(); }

WindowResult XcbWindowPort::result(int errorCode) {
  x().drainEvents();
  if (errorCode == 0) return WindowResult::Done;
  // BadWindow and BadDrawable map to Gone; any other nonzero code, BadMatch included, is Failed.
  if (errorCode == kXBadWindow || errorCode == kXBadDrawable) return WindowResult::Gone;
  return WindowResult::Failed;
}

WindowResult XcbWindowPort::precheck(WindowId window) {
  if (!x().ok()) return WindowResult::NotAvailable;
  return x().exists(window) ? WindowResult::Done : WindowResult::Gone;
}

std::optional<pid_t> XcbWindowPort::pidOf(WindowId window) {
  const auto pid = x().cardinals(window, x().atom("_NET_WM_PID"));
  if (!pid || pid->empty()) return std::nullopt;
  // Only the first item counts; a window without _NET_WM_PID never matches a pid.
  return static_cast<pid_t>(pid->front());
}

bool XcbWindowPort::isNormal(WindowId window) {
  const auto types = x().cardinals(window, x().atom("_NET_WM_WINDOW_TYPE"));
  if (!types || types->empty()) return true;  // no type given: a normal window
  const xcb_atom_t normal = x().atom("_NET_WM_WINDOW_TYPE_NORMAL");
  // A window with several types counts as normal if any one of them is the normal atom.
  for (std::uint32_t t : *types) {
    if (t == normal) return true;
  }
  return false;
}

std::optional<WindowId> XcbWindowPort::findByPid(pid_t pid) {
  if (!x().ok() || pid <= 0) return std::nullopt;
  std::vector<WindowId> candidates;
  if (x().windowManagerRunning()) {
    // With a manager, only the windows it lists as clients are considered, so unmanaged helper
    // windows of the program are not.
    const auto clients = x().cardinals(x().root(), x().atom("_NET_CLIENT_LIST"));
    if (clients) candidates.assign(clients->begin(), clients->end());
  } else {
    // No window manager: the top-level windows are the root's mapped children.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(x().get(), xcb_query_tree(x().get(), x().root()), nullptr);
    if (tree != nullptr) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            x().get(), xcb_get_window_attributes(x().get(), children[i]), nullptr);
        // Unmapped and override-redirect children are skipped.
        if (a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect) {
          candidates.push_back(children[i]);
        }
        std::free(a);
      }
      std::free(tree);
    }
  }
  std::optional<WindowId> other;
  // The first normal window of the pid is returned at once; failing that, the first non-normal one
  // in list order.
  for (WindowId w : candidates) {
    if (pidOf(w) != pid) continue;
    if (isNormal(w)) return w;
    if (!other) other = w;
  }
  x().drainEvents();
  return other;
}

bool XcbWindowPort::stillThere(WindowId window, pid_t pid) {
  if (!x().ok() || window == 0) return false;
  // A gone window or one without a pid gives nullopt, which never equals pid, so either reads as
  // not there.
  const bool same = pidOf(window) == pid;
  x().drainEvents();
  return same;
}

std::optional<bool> XcbWindowPort::isIconic(WindowId window) {
  if (precheck(window) != WindowResult::Done) return std::nullopt;
  const auto state = x().cardinals(window, x().atom("WM_STATE"));
  // nullopt here means the read failed, so the window went away after precheck.
  if (!state) return std::nullopt;
  // A managed window carries WM_STATE, whose first item is compared with kIconicState; an empty
  // read means the property is absent.
  if (!state->empty()) return state->front() == kIconicState;
  // Not managed: an unmapped window counts as iconic.
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
      x().get(), xcb_get_window_attributes(x().get(), window), nullptr);
  if (a == nullptr) return std::nullopt;
  const bool iconic = a->map_state != XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return iconic;
}

WindowResult XcbWindowPort::activate(WindowId window) {
  if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
  xcb_connection_t* c = x().get();
  // Mapping an iconic or hidden window brings it back.
  if (const int e = x().check(xcb_map_window_checked(c, window))) return result(e);
  if (x().windowManagerRunning()) {
    const bool sent =
        x().sendToRoot(window, x().atom("_NET_ACTIVE_WINDOW"), kSourcePager, XCB_CURRENT_TIME, 0);
    // A refused send is Gone if the window vanished meanwhile; otherwise code 1, a nonzero code
    // that is not a Gone code, yields Failed.
    return sent ? result(0) : result(x().exists(window) ? 1 : kXBadWindow);
  }
  // Without a manager, the window is raised by restacking it above its siblings, then given focus.
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  if (const int e = x().check(
          xcb_configure_window_checked(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above))) {
    return result(e);
  }
  // Focus fails while the map is still on its way; raising is what counts.
  x().check(xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
  return result(0);
}

WindowResult XcbWindowPort::iconify(WindowId window) {
  if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
  if (x().windowManagerRunning()) {
    // WM_CHANGE_STATE with the iconic state asks the manager to iconify the window.
    return x().sendToRoot(window, x().atom("WM_CHANGE_STATE"), kIconicState) ? result(0)
                                                                             : WindowResult::Failed;
  }
  // Without a manager, unmapping stands in for iconifying, and isIconic treats an unmapped,
  // unmanaged window as iconic.
  return result(x().check(xcb_unmap_window_checked(x().get(), window)));
}

WindowResult XcbWindowPort::changeState(WindowId window, bool add, const char* first,
                                        const char* second) {
  if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
  // Data: action, first state atom, second state atom or 0, source.
  const bool sent =
      x().sendToRoot(window, x().atom("_NET_WM_STATE"), add ? kStateAdd : kStateRemove,
                     x().atom(first), second != nullptr ? x().atom(second) : 0, kSourcePager);
  return sent ? result(0) : WindowResult::Failed;
}

WindowResult XcbWindowPort::maximize(WindowId window) {
  // The manager check runs only when the connection is ok, so with no display the call falls to
  // changeState, whose precheck answers NotAvailable. Without a manager, maximizing becomes a move
  // to the screen size: 1920x1080 gives QRect(0, 0, 1920, 1080).
  if (x().ok() && !x().windowManagerRunning()) {
    if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
    const xcb_screen_t* s = x().screen();
    return moveResize(window, QRect(0, 0, s->width_in_pixels, s->height_in_pixels));
  }
  return changeState(window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

WindowResult XcbWindowPort::moveResize(WindowId window, const QRect& rect) {
  if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
  // Width and height are raised to at least 1, because X rejects a zero size: a 0x0 rectangle
  // becomes 1x1.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x()),
                                  static_cast<std::uint32_t>(rect.y()),
                                  static_cast<std::uint32_t>(std::max(1, rect.width())),
                                  static_cast<std::uint32_t>(std::max(1, rect.height()))};
  // The values follow the mask bits in order: x, y, width, height.
  const std::uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT;
  return result(x().check(xcb_configure_window_checked(x().get(), window, mask, values)));
}

WindowResult XcbWindowPort::hide(WindowId window) {
  if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
  return result(x().check(xcb_unmap_window_checked(x().get(), window)));
}

WindowResult XcbWindowPort::setAbove(WindowId window, bool on) {
  // As in maximize, no display falls through to changeState and answers NotAvailable.
  if (x().ok() && !x().windowManagerRunning()) {
    if (const WindowResult r = precheck(window); r != WindowResult::Done) return r;
    // Without a manager there is no above state to clear, so turning it off does nothing.
    if (!on) return WindowResult::Done;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    return result(x().check(
        xcb_configure_window_checked(x().get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above)));
  }
  return changeState(window, on, "_NET_WM_STATE_ABOVE", nullptr);
}

}  // namespace pegrl32

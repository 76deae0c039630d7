#pragma once
// An X connection of the launcher's own, apart from Qt's. Errors of its
// requests come back to the caller: nothing here ends the process on an X
// error, and a vanished window is an ordinary answer.
//
// REQUIRES: one thread at a time.

#include <xcb/xcb.h>

#include <QByteArray>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pegrl32 {

class XcbConnection {
 public:
  // Connects to $DISPLAY; ok() is false when there is none.
  XcbConnection();
  ~XcbConnection();
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;

  bool ok() const { return conn_ != nullptr; }
  xcb_connection_t* get() const { return conn_; }
  xcb_window_t root() const { return root_; }
  const xcb_screen_t* screen() const { return screen_; }

  // The atom of name (interned once), 0 when the server does not answer.
  xcb_atom_t atom(const char* name);

  // The 32-bit items of a property; nullopt when the window is gone, empty
  // when the property is missing.
  std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, xcb_atom_t property);
  // Whether the window exists.
  bool exists(xcb_window_t window);
  // Sends a client message about window to the root window, as the window
  // manager expects for its requests. False when the server refused it.
  bool sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                  std::uint32_t d2 = 0, std::uint32_t d3 = 0);
  // The error code of a checked request, 0 when it succeeded.
  int check(xcb_void_cookie_t cookie);
  // Takes every queued event; returns whether one was a MappingNotify.
  bool drainEvents();
  // True when a window manager that follows the freedesktop window-manager
  // hints is running.
  bool windowManagerRunning();

 private:
  xcb_connection_t* conn_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  xcb_window_t root_ = 0;
  std::map<std::string, xcb_atom_t> atoms_;
};

// X error codes the ports tell apart.
inline constexpr int kXBadWindow = 3;
inline constexpr int kXBadMatch = 8;
inline constexpr int kXBadDrawable = 9;

}  // namespace pegrl32

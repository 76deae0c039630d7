#pragma once
// Key state read from the X server's keymap, over a connection of its own
// or over the application's own (Qt's, on its xcb platform). The keycodes
// of Shift and Scroll Lock are looked up from the keyboard mapping, and
// looked up again when the server says the mapping changed: on a
// connection of its own by reading its events, on the application's by
// watching the events that pass through the application.
//
// REQUIRES: one thread at a time; over the application's connection, the
// thread of the application's events.

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "launcher/platform/desktop_ports.h"

namespace pegrl32 {

class XcbConnection;

class XcbKeyState : public KeyState {
 public:
  enum class Connection {
    Own,          // a connection of its own
    Application,  // the application's, when it runs on xcb; else its own
  };

  explicit XcbKeyState(Connection connection = Connection::Own);
  ~XcbKeyState() override;
  XcbKeyState(const XcbKeyState&) = delete;
  XcbKeyState& operator=(const XcbKeyState&) = delete;

  bool available() const;
  // Whether the application's connection is the one read.
  bool sharesApplicationConnection() const { return watch_ != nullptr; }
  bool shiftDown() override;
  bool scrollLockDown() override;

  // The keycodes that carry keysym (empty without a display). For tests.
  std::vector<xcb_keycode_t> keycodesOf(std::uint32_t keysym);

  // Whether event says that the keyboard mapping changed: the core
  // MappingNotify, or the keyboard extension's new-keyboard and map
  // notifications (its events start at xkbFirstEvent; 0 when it is absent).
  static bool saysMappingChanged(const xcb_generic_event_t& event, std::uint8_t xkbFirstEvent);

 private:
  class MappingWatch;

  bool anyDown(const std::vector<xcb_keycode_t>& codes);
  void refreshIfNeeded();

  std::unique_ptr<XcbConnection> own_;
  xcb_connection_t* conn_ = nullptr;
  std::unique_ptr<MappingWatch> watch_;
  bool stale_ = true;
  bool loaded_ = false;
  std::vector<xcb_keycode_t> shift_;
  std::vector<xcb_keycode_t> scrollLock_;
};

inline constexpr std::uint32_t kKeysymShiftL = 0xffe1;
inline constexpr std::uint32_t kKeysymShiftR = 0xffe2;
inline constexpr std::uint32_t kKeysymScrollLock = 0xff14;

}  // namespace pegrl32

#pragma once
// Key state read from the X server's keymap over a connection of its own.
// The keycodes of Shift and Scroll Lock are looked up from the keyboard
// mapping, and looked up again when the server says the mapping changed.
//
// REQUIRES: one thread at a time.

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "launcher/platform/desktop_ports.h"

namespace pegrl32 {

class XcbConnection;

class XcbKeyState : public KeyState {
 public:
  XcbKeyState();
  ~XcbKeyState() override;

  bool available() const;
  bool shiftDown() override;
  bool scrollLockDown() override;

  // The keycodes that carry keysym (empty without a display). For tests.
  std::vector<xcb_keycode_t> keycodesOf(std::uint32_t keysym);

 private:
  bool anyDown(const std::vector<xcb_keycode_t>& codes);
  void refreshIfNeeded();

  std::unique_ptr<XcbConnection> x_;
  bool loaded_ = false;
  std::vector<xcb_keycode_t> shift_;
  std::vector<xcb_keycode_t> scrollLock_;
};

inline constexpr std::uint32_t kKeysymShiftL = 0xffe1;
inline constexpr std::uint32_t kKeysymShiftR = 0xffe2;
inline constexpr std::uint32_t kKeysymScrollLock = 0xff14;

}  // namespace pegrl32

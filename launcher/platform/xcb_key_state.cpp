#include "launcher/platform/xcb_key_state.h"

#include <cstdlib>

#include "launcher/platform/xcb_connection.h"

namespace pegrl32 {

XcbKeyState::XcbKeyState() : x_(std::make_unique<XcbConnection>()) {}
XcbKeyState::~XcbKeyState() = default;

bool XcbKeyState::available() const { return x_->ok(); }

std::vector<xcb_keycode_t> XcbKeyState::keycodesOf(std::uint32_t keysym) {
  std::vector<xcb_keycode_t> codes;
  if (!x_->ok()) return codes;
  const xcb_setup_t* setup = xcb_get_setup(x_->get());
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      x_->get(),
      xcb_get_keyboard_mapping(x_->get(), static_cast<xcb_keycode_t>(first),
                               static_cast<std::uint8_t>(count)),
      nullptr);
  if (map == nullptr) return codes;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int per = map->keysyms_per_keycode;
  for (int k = 0; k < count; ++k) {
    for (int j = 0; j < per; ++j) {
      if (syms[k * per + j] == keysym) {
        codes.push_back(static_cast<xcb_keycode_t>(first + k));
        break;
      }
    }
  }
  std::free(map);
  return codes;
}

void XcbKeyState::refreshIfNeeded() {
  const bool changed = x_->drainEvents();
  if (loaded_ && !changed) return;
  shift_ = keycodesOf(kKeysymShiftL);
  for (xcb_keycode_t c : keycodesOf(kKeysymShiftR)) shift_.push_back(c);
  scrollLock_ = keycodesOf(kKeysymScrollLock);
  loaded_ = true;
}

bool XcbKeyState::anyDown(const std::vector<xcb_keycode_t>& codes) {
  xcb_query_keymap_reply_t* keymap =
      xcb_query_keymap_reply(x_->get(), xcb_query_keymap(x_->get()), nullptr);
  if (keymap == nullptr) return false;
  bool down = false;
  for (xcb_keycode_t c : codes) {
    if ((keymap->keys[c / 8] >> (c % 8)) & 1) down = true;
  }
  std::free(keymap);
  return down;
}

bool XcbKeyState::shiftDown() {
  if (!x_->ok()) return false;
  refreshIfNeeded();
  return anyDown(shift_);
}

bool XcbKeyState::scrollLockDown() {
  if (!x_->ok()) return false;
  refreshIfNeeded();
  return anyDown(scrollLock_);
}

}  // namespace pegrl32

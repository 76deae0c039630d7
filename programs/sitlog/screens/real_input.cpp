/*
 * Makes pointer and key events through the X test extension over one xcb connection, so the server
 * delivers them as a real device's would. The constructor finds the default screen's root window,
 * Fake sends one request and waits for the server's verdict, and Click, Wheel and PressKey chain
 * several Fake calls, stopping at the first refusal. Input() hands out one shared instance.
 */
#include "programs/sitlog/screens/real_input.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace sitlog::screens {

RealInput::RealInput() {
  int screen_number = 0;
  x_ = xcb_connect(nullptr, &screen_number);
  // On failure root_ stays 0, so ok() is false and every later call returns false or 0.
  if (xcb_connection_has_error(x_) != 0) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x_));
  // Steps the iterator screen_number times, e.g. once for :0.1; root_ stays 0 if the setup lists
  // fewer screens.
  for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem > 0) root_ = it.data->root;
}

RealInput::~RealInput() { xcb_disconnect(x_); }

bool RealInput::Fake(unsigned char type, unsigned char detail, QPoint at) {
  if (!ok()) return false;
  // The checked request plus xcb_request_check blocks until the server has processed it, which is
  // what lets callers rely on the event having happened.
  xcb_generic_error_t* error =
      xcb_request_check(x_, xcb_test_fake_input_checked(x_, type, detail, XCB_CURRENT_TIME, root_,
                                                        static_cast<std::int16_t>(at.x()),
                                                        static_cast<std::int16_t>(at.y()), 0));
  const bool done = error == nullptr;
  std::free(error);
  return done;
}

bool RealInput::MoveTo(QPoint at) { return Fake(XCB_MOTION_NOTIFY, 0, at); }

bool RealInput::Click(QPoint at) {
  constexpr unsigned char kLeftButton = 1;
  // The && chain stops at the first refusal, so a failed move sends no press and a failed press
  // sends no release.
  return MoveTo(at) && Fake(XCB_BUTTON_PRESS, kLeftButton, at) &&
         Fake(XCB_BUTTON_RELEASE, kLeftButton, at);
}

bool RealInput::Wheel(QPoint at, bool down) {
  // X reports the wheel as buttons 4 (away) and 5 (towards the user).
  const unsigned char button = down ? 5 : 4;
  return MoveTo(at) && Fake(XCB_BUTTON_PRESS, button, at) && Fake(XCB_BUTTON_RELEASE, button, at);
}

unsigned char RealInput::KeycodeOf(unsigned int keysym) {
  if (!ok()) return 0;
  const xcb_setup_t* setup = xcb_get_setup(x_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int length = xcb_get_keyboard_mapping_keysyms_length(map);
  unsigned char code = 0;
  // The reply holds keysyms_per_keycode entries per keycode from min_keycode on, so entry i
  // belongs to min + i / per; with min 8 and 4 per keycode, a match at i = 10 gives keycode 10.
  // The first match ends the loop.
  for (int i = 0; i < length && code == 0; ++i) {
    if (syms[i] == keysym)
      code = static_cast<unsigned char>(setup->min_keycode + i / map->keysyms_per_keycode);
  }
  std::free(map);
  return code;
}

bool RealInput::PressKey(unsigned int keysym) {
  const unsigned char code = KeycodeOf(keysym);
  return code != 0 && Fake(XCB_KEY_PRESS, code, QPoint()) && Fake(XCB_KEY_RELEASE, code, QPoint());
}

RealInput& Input() {
  static RealInput pointer;
  return pointer;
}

}  // namespace sitlog::screens

/*
 * Reads whether Shift or Scroll Lock is held by querying the server's keymap bit vector and
 * testing the keycodes that carry those keysyms. The keycodes are looked up lazily and cached.
 * stale_ forces a new lookup; it is set either by drainEvents on an own connection or by
 * MappingWatch, a native event filter on Qt's connection. Each read calls refreshIfNeeded first,
 * then anyDown, which makes one keymap round trip.
 */
#include "launcher/platform/xcb_key_state.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "launcher/platform/xcb_connection.h"

namespace pegrl32 {

namespace {

// The keyboard extension's event kinds (its events' second byte).
constexpr std::uint8_t kXkbNewKeyboardNotify = 0;
constexpr std::uint8_t kXkbMapNotify = 1;

// The first event number of the keyboard extension, 0 when it is absent.
std::uint8_t xkbFirstEvent(xcb_connection_t* c) {
  // Also returns 0 when the query fails, which saysMappingChanged reads as no extension.
  constexpr char kName[] = "XKEYBOARD";
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
      c, xcb_query_extension(c, static_cast<std::uint16_t>(std::strlen(kName)), kName), nullptr);
  if (reply == nullptr) return 0;
  const std::uint8_t first = reply->present ? reply->first_event : 0;
  std::free(reply);
  return first;
}

}  // namespace

// Marks the keycodes stale when an event passing through the application
// says the keyboard mapping changed; takes no event away from it.
class XcbKeyState::MappingWatch : public QAbstractNativeEventFilter {
 public:
  // The filter is installed here and removed in the destructor, so it lives as long as watch_.
  // stale_ refers to the owning key state's flag.
  MappingWatch(bool& stale, std::uint8_t xkbFirst) : stale_(stale), xkbFirst_(xkbFirst) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~MappingWatch() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type == "xcb_generic_event_t" &&
        saysMappingChanged(*static_cast<const xcb_generic_event_t*>(message), xkbFirst_)) {
      stale_ = true;
    }
    // Returning false lets Qt deliver the event as usual.
    return false;
  }

 private:
  bool& stale_;
  std::uint8_t xkbFirst_;
};

XcbKeyState::XcbKeyState(Connection connection) {
  if (connection == Connection::Application) {
    // qGuiApp is null without a GUI application, and the interface is null off the xcb platform;
    // both fall through to a connection of its own.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
      conn_ = x11->connection();
      watch_ = std::make_unique<MappingWatch>(stale_, xkbFirstEvent(conn_));
      return;
    }
  }
  // The connection may fail; conn_ then stays null and available() is false.
  own_ = std::make_unique<XcbConnection>();
  conn_ = own_->get();
}

XcbKeyState::~XcbKeyState() = default;

bool XcbKeyState::available() const { return conn_ != nullptr; }

bool XcbKeyState::saysMappingChanged(const xcb_generic_event_t& event, std::uint8_t xkbFirstEvent) {
  // The top bit marks events sent by another client, so a sent MappingNotify also counts.
  const std::uint8_t kind = event.response_type & 0x7f;
  if (kind == XCB_MAPPING_NOTIFY) return true;
  if (xkbFirstEvent == 0 || kind != xkbFirstEvent) return false;
  // For extension events, the second byte (pad0 in the generic struct) holds the keyboard
  // extension's event kind.
  return event.pad0 == kXkbNewKeyboardNotify || event.pad0 == kXkbMapNotify;
}

std::vector<xcb_keycode_t> XcbKeyState::keycodesOf(std::uint32_t keysym) {
  std::vector<xcb_keycode_t> codes;
  if (conn_ == nullptr) return codes;
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const int first = setup->min_keycode;
  // Covers every keycode the server has: min 8 and max 255 give a count of 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      conn_,
      xcb_get_keyboard_mapping(conn_, static_cast<xcb_keycode_t>(first),
                               static_cast<std::uint8_t>(count)),
      nullptr);
  if (map == nullptr) return codes;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  // Keysyms come as a flat array of count × per entries, row k being keycode first + k. The break
  // adds a keycode once even when several columns carry the keysym.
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
  // The application reads its own connection's events; the watch sees them.
  if (own_ != nullptr && own_->drainEvents()) stale_ = true;
  // The first call always loads, since loaded_ starts false; after that, only a stale flag
  // triggers a new lookup.
  if (loaded_ && !stale_) return;
  stale_ = false;
  shift_ = keycodesOf(kKeysymShiftL);
  // Left and right Shift share one list, so either one held reads as down.
  for (xcb_keycode_t c : keycodesOf(kKeysymShiftR)) shift_.push_back(c);
  scrollLock_ = keycodesOf(kKeysymScrollLock);
  loaded_ = true;
}

bool XcbKeyState::anyDown(const std::vector<xcb_keycode_t>& codes) {
  xcb_query_keymap_reply_t* keymap =
      xcb_query_keymap_reply(conn_, xcb_query_keymap(conn_), nullptr);
  if (keymap == nullptr) return false;
  bool down = false;
  for (xcb_keycode_t c : codes) {
    // The keymap holds one bit per keycode: keycode 50 is byte 6, bit 2.
    if ((keymap->keys[c / 8] >> (c % 8)) & 1) down = true;
  }
  std::free(keymap);
  return down;
}

bool XcbKeyState::shiftDown() {
  if (conn_ == nullptr) return false;
  refreshIfNeeded();
  return anyDown(shift_);
}

bool XcbKeyState::scrollLockDown() {
  if (conn_ == nullptr) return false;
  refreshIfNeeded();
  return anyDown(scrollLock_);
}

}  // namespace pegrl32

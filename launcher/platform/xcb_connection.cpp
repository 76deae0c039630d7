/*
 * Owns one xcb connection and the screen named by DISPLAY, and wraps the requests the ports need
 * so that each X error comes back as a value: nullopt, false or an error code. Atoms are cached
 * per name, and property reads keep only 32-bit items. sendToRoot and check pair a checked request
 * with its error code. drainEvents throws queued events away but reports a keyboard-mapping
 * change. windowManagerRunning is built from atom and cardinals.
 */
#include "launcher/platform/xcb_connection.h"

#include <cstdlib>
#include <cstring>

namespace pegrl32 {

XcbConnection::XcbConnection() {
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY leaves conn_ null, so ok() is false and the queries below give their
  // empty answers.
  if (display == nullptr || *display == '\0') return;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (c == nullptr || xcb_connection_has_error(c) != 0) {
    if (c != nullptr) xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // screenNumber is the screen DISPLAY chose; the iterator steps that many times, and if the setup
  // lists fewer screens, rem reaches 0 and the connection is dropped.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    xcb_disconnect(c);
    return;
  }
  conn_ = c;
  screen_ = it.data;
  root_ = it.data->root;
}

XcbConnection::~XcbConnection() {
  if (conn_ != nullptr) xcb_disconnect(conn_);
}

xcb_atom_t XcbConnection::atom(const char* name) {
  if (conn_ == nullptr) return 0;
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t a = reply != nullptr ? reply->atom : 0;
  std::free(reply);
  // A failed intern yields 0 and is not cached, so the next call for that name asks the server
  // again.
  if (a != 0) atoms_[name] = a;
  return a;
}

std::optional<std::vector<std::uint32_t>> XcbConnection::cardinals(xcb_window_t window,
                                                                   xcb_atom_t property) {
  if (conn_ == nullptr) return std::nullopt;
  xcb_generic_error_t* error = nullptr;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
      &error);
  if (error != nullptr || reply == nullptr) {
    std::free(error);
    std::free(reply);
    return std::nullopt;
  }
  std::vector<std::uint32_t> values;
  // Only format-32 data yields items. A missing property has format 0, and 8- or 16-bit data also
  // gives an empty vector rather than nullopt.
  if (reply->format == 32) {
    // The value length is in bytes here: 12 bytes give 3 items.
    const int n = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + n);
  }
  std::free(reply);
  return values;
}

bool XcbConnection::exists(xcb_window_t window) {
  if (conn_ == nullptr || window == 0) return false;
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), &error);
  const bool there = error == nullptr && reply != nullptr;
  std::free(error);
  std::free(reply);
  return there;
}

bool XcbConnection::sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                               std::uint32_t d1, std::uint32_t d2, std::uint32_t d3) {
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  event.data.data32[3] = d3;
  // A window manager selects these masks on the root, so the message reaches it; propagate is off.
  const std::uint32_t mask =
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  return check(xcb_send_event_checked(conn_, 0, root_, mask,
                                      reinterpret_cast<const char*>(&event))) == 0;
}

int XcbConnection::check(xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(conn_, cookie);
  if (error == nullptr) return 0;
  const int code = error->error_code;
  std::free(error);
  return code;
}

bool XcbConnection::drainEvents() {
  bool mapping = false;
  if (conn_ == nullptr) return false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
    // Masking off the top bit, which marks events sent by another client, lets a sent
    // MappingNotify count too.
    if ((event->response_type & 0x7F) == XCB_MAPPING_NOTIFY) mapping = true;
    std::free(event);
  }
  return mapping;
}

bool XcbConnection::windowManagerRunning() {
  // The root's property names a child window that must carry the same property pointing at itself;
  // a leftover root value from an exited manager fails the second read or the match.
  const auto check = cardinals(root_, atom("_NET_SUPPORTING_WM_CHECK"));
  if (!check || check->empty()) return false;
  const auto self = cardinals(check->front(), atom("_NET_SUPPORTING_WM_CHECK"));
  return self && !self->empty() && self->front() == check->front();
}

}  // namespace pegrl32

/*
 * Starts the real pegrl32 as a child process for the X11 tests and inspects and drives it over the
 * fixture's own xcb connection. SetUpTestSuite starts a window manager once, and only when a
 * display exists; SetUp skips each test when there is none. start writes the ini file, launches
 * the program with "/I" and waits for a viewable window of its pid, and stop ends it. The query
 * helpers read window state straight from the server, while pointer, key, chord and typeText
 * inject input with XTEST fake-input requests at the root.
 */
#include "programs/pegrl32/real_bar_session.h"

#include <unistd.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "launcher/testkit/x11_session.h"

namespace pegrl32 {

using testkit::haveDisplay;
using testkit::waitFor;
using testkit::WindowManager;

namespace {

// The children of the root: frames of managed windows, and the windows
// that no manager takes (tips, splash).
std::vector<xcb_window_t> rootChildren(XcbConnection& x) {
  std::vector<xcb_window_t> children;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr);
  // A failed query gives an empty list rather than an error.
  if (tree == nullptr) return children;
  const xcb_window_t* c = xcb_query_tree_children(tree);
  children.assign(c, c + xcb_query_tree_children_length(tree));
  std::free(tree);
  return children;
}

// Reads at most 4096 32-bit units from offset 0. Gives nullopt when the reply fails or the
// property is absent (type None), so an absent property stays distinct from one that is present
// but empty.
std::optional<QByteArray> property(XcbConnection& x, xcb_window_t w, xcb_atom_t name) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      x.get(), xcb_get_property(x.get(), 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  if (r == nullptr) return std::nullopt;
  std::optional<QByteArray> value;
  if (r->type != XCB_NONE) {
    value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                       xcb_get_property_value_length(r));
  }
  std::free(r);
  return value;
}

}  // namespace

void RealBarSession::SetUpTestSuite() {
  if (haveDisplay()) WindowManager::start();
}
// Runs even when SetUpTestSuite started nothing because there was no display.
void RealBarSession::TearDownTestSuite() { WindowManager::stop(); }

void RealBarSession::SetUp() {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
}

// Each run overwrites the ini file and gets the test directory as its runtime and config places.
// Whatever the test process has for QT_QPA_PLATFORM is not inherited.
WindowId RealBarSession::start(const QByteArray& text) {
  QFile f(iniPath());
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", dir_.path());
  env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
  env.remove("QT_QPA_PLATFORM");
  bar_.setProcessEnvironment(env);
  // The bar's stdout and stderr show up in the test's own output.
  bar_.setProcessChannelMode(QProcess::ForwardedChannels);
  bar_.start(QStringLiteral(PEGRL32_PROGRAM), {"/I", iniPath()});
  EXPECT_TRUE(bar_.waitForStarted(10000));
  const pid_t pid = static_cast<pid_t>(bar_.processId());
  std::optional<WindowId> w;
  // w keeps the last pid match even if it never became viewable, so that window is still returned
  // after the 20 s. The result is 0 only when no window of the pid was found.
  waitFor([&] { return (w = port_.findByPid(pid)).has_value() && viewable(*w); }, 20000);
  return w.value_or(0);
}

void RealBarSession::stop() {
  if (bar_.state() == QProcess::NotRunning) return;
  // terminate sends SIGTERM, which main turns into bar.endSession through its socket pair. kill
  // follows only after 10 s without an exit, and the last wait reaps the process.
  bar_.terminate();
  if (!bar_.waitForFinished(10000)) bar_.kill();
  bar_.waitForFinished(5000);
}

QByteArray RealBarSession::dump() {
  QFile ini(iniPath());
  return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
}

// Viewable needs the window and all of its ancestors mapped. A failed reply, such as for a
// destroyed window, counts as not viewable.
bool RealBarSession::viewable(WindowId w) {
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(x_.get(), xcb_get_window_attributes(x_.get(), w), nullptr);
  const bool v = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return v;
}

// get_geometry's position is relative to the parent, which is the frame under a reparenting
// manager, so the position is translated to root coordinates. The size is the client's own. If
// either reply fails, the result is an empty QRect.
QRect RealBarSession::geometry(WindowId w) {
  xcb_get_geometry_reply_t* g =
      xcb_get_geometry_reply(x_.get(), xcb_get_geometry(x_.get(), w), nullptr);
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      x_.get(), xcb_translate_coordinates(x_.get(), w, x_.root(), 0, 0), nullptr);
  QRect r;
  if (g != nullptr && t != nullptr) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
  std::free(g);
  std::free(t);
  return r;
}

QRect RealBarSession::frameGeometry(WindowId w) {
  // The ancestor of w that is a child of the root.
  xcb_window_t top = w;
  // At most 8 levels up. A failed query stops the walk at the last window reached.
  for (int depth = 0; depth < 8; ++depth) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(x_.get(), xcb_query_tree(x_.get(), top), nullptr);
    if (tree == nullptr) break;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (parent == x_.root() || parent == XCB_NONE) break;
    top = parent;
  }
  return geometry(top);
}

QString RealBarSession::title(WindowId w) {
  std::optional<QByteArray> name = property(x_, w, x_.atom("_NET_WM_NAME"));
  // The bytes of both properties are decoded as UTF-8, and neither present gives an empty string.
  if (!name) name = property(x_, w, XCB_ATOM_WM_NAME);
  return name ? QString::fromUtf8(*name) : QString();
}

WindowId RealBarSession::windowTitled(const QString& wanted) {
  const auto pid = static_cast<std::uint32_t>(bar_.processId());
  // Frames under the root carry no _NET_WM_PID, so the manager's client list is added. The same
  // window may be checked twice, and the first match wins.
  std::vector<xcb_window_t> candidates = rootChildren(x_);
  if (const auto clients = x_.cardinals(x_.root(), x_.atom("_NET_CLIENT_LIST"))) {
    candidates.insert(candidates.end(), clients->begin(), clients->end());
  }
  for (xcb_window_t w : candidates) {
    const auto p = x_.cardinals(w, x_.atom("_NET_WM_PID"));
    if (p && !p->empty() && p->front() == pid && viewable(w) && title(w) == wanted) return w;
  }
  return 0;
}

int RealBarSession::popupsShown() {
  const auto pid = static_cast<std::uint32_t>(bar_.processId());
  int shown = 0;
  // Counts only the bar's own override-redirect windows that are viewable directly under the root.
  for (xcb_window_t w : rootChildren(x_)) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(x_.get(), xcb_get_window_attributes(x_.get(), w), nullptr);
    const bool popup =
        a != nullptr && a->override_redirect != 0 && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    const auto p = x_.cardinals(w, x_.atom("_NET_WM_PID"));
    if (popup && p && !p->empty() && p->front() == pid) ++shown;
  }
  return shown;
}

QImage RealBarSession::image(WindowId w) {
  const QRect r = geometry(w);
  if (r.isEmpty()) return {};
  // The plane mask ~0u asks for every plane.
  xcb_get_image_reply_t* reply =
      xcb_get_image_reply(x_.get(),
                          xcb_get_image(x_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0,
                                        static_cast<std::uint16_t>(r.width()),
                                        static_cast<std::uint16_t>(r.height()), ~0u),
                          nullptr);
  if (reply == nullptr) return {};
  QImage out;
  // A 24-bit visual comes as 32 bits a pixel, blue first.
  if (xcb_get_image_data_length(reply) == r.width() * r.height() * 4) {
    out = QImage(xcb_get_image_data(reply), r.width(), r.height(), QImage::Format_RGB32).copy();
  }
  std::free(reply);
  return out;
}

bool RealBarSession::activate(WindowId w) {
  port_.activate(w);
  return waitFor([&] {
    const auto active = x_.cardinals(x_.root(), x_.atom("_NET_ACTIVE_WINDOW"));
    return active && !active->empty() && active->front() == w;
  });
}

void RealBarSession::iconify(WindowId w) {
  // Fatal assertions leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(port_.iconify(w), WindowResult::Done);
  ASSERT_TRUE(waitFor([&] { return !viewable(w); }, 5000)) << "openbox did not iconify the window";
}

void RealBarSession::pointer(std::uint8_t type, int x, int y, std::uint8_t detail) {
  if (type == XCB_MOTION_NOTIFY) {
    // Detail 0 makes x and y absolute on the root. They are narrowed to 16 bits.
    x_.check(xcb_test_fake_input_checked(x_.get(), type, 0, XCB_CURRENT_TIME, x_.root(),
                                         static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                         0));
  } else {
    x_.check(
        xcb_test_fake_input_checked(x_.get(), type, detail, XCB_CURRENT_TIME, x_.root(), 0, 0, 0));
  }
}

void RealBarSession::key(std::uint8_t type, std::uint32_t keysym) {
  // The first keycode carrying the keysym is used.
  const auto codes = keys_.keycodesOf(keysym);
  ASSERT_FALSE(codes.empty()) << "no key for keysym " << keysym;
  x_.check(xcb_test_fake_input_checked(x_.get(), type, codes.front(), XCB_CURRENT_TIME, x_.root(),
                                       0, 0, 0));
}

void RealBarSession::chord(std::uint32_t modifier, std::uint32_t keysym) {
  // The modifier is pressed first and released last, so it is held while the key goes down and up.
  key(XCB_KEY_PRESS, modifier);
  key(XCB_KEY_PRESS, keysym);
  key(XCB_KEY_RELEASE, keysym);
  key(XCB_KEY_RELEASE, modifier);
}

void RealBarSession::typeText(const QString& text) {
  const xcb_setup_t* setup = xcb_get_setup(x_.get());
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      x_.get(),
      xcb_get_keyboard_mapping(x_.get(), setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr);
  ASSERT_NE(map, nullptr);
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int per = map->keysyms_per_keycode;
  for (QChar c : text) {
    // Takes the Unicode code point as the keysym, which matches for characters whose keysyms equal
    // their code points, such as Latin-1.
    const std::uint32_t keysym = c.unicode();
    int code = -1;
    bool shifted = false;
    for (int k = 0; k < count && code < 0; ++k) {
      // Only levels 0 (plain) and 1 (with Shift) are searched, and the lowest keycode holding the
      // keysym wins.
      for (int level = 0; level < std::min(per, 2); ++level) {
        if (syms[k * per + level] == keysym) {
          code = setup->min_keycode + k;
          shifted = level == 1;
          break;
        }
      }
    }
    EXPECT_GE(code, 0) << "no key types " << c.toLatin1();
    // A character no key types records a failure and is skipped, and the rest of the text is still
    // typed.
    if (code < 0) continue;
    if (shifted) key(XCB_KEY_PRESS, kKeysymShiftL);
    x_.check(xcb_test_fake_input_checked(x_.get(), XCB_KEY_PRESS, static_cast<std::uint8_t>(code),
                                         XCB_CURRENT_TIME, x_.root(), 0, 0, 0));
    x_.check(xcb_test_fake_input_checked(x_.get(), XCB_KEY_RELEASE, static_cast<std::uint8_t>(code),
                                         XCB_CURRENT_TIME, x_.root(), 0, 0, 0));
    if (shifted) key(XCB_KEY_RELEASE, kKeysymShiftL);
  }
  std::free(map);
}

QRect RealBarSession::screenRect() const {
  // This is the whole root screen, not the work area a panel leaves.
  return QRect(0, 0, x_.screen()->width_in_pixels, x_.screen()->height_in_pixels);
}

}  // namespace pegrl32

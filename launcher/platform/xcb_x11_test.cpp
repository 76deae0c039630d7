// Window and key ports against a real X server (Xvfb under `make test`)
// with openbox managing the windows. The suites end in X11, so they run
// only in the x11 CTest entry; run by hand without a display they skip.

#include <signal.h>

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "launcher/platform/xcb_connection.h"
#include "launcher/platform/xcb_key_state.h"
#include "launcher/platform/xcb_window_port.h"
#include "launcher/testkit/x11_session.h"

namespace pegrl32 {
namespace {

using testkit::haveDisplay;
using testkit::waitFor;
using testkit::WindowManager;

// For the whole suite, starts the window manager once. For each test, launches the helper program
// and waits until the port finds a window for its pid; window_ is that window.
class WindowPortX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display the manager is not started, and each SetUp skips.
    if (haveDisplay()) WindowManager::start();
  }
  static void TearDownTestSuite() { WindowManager::stop(); }

  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    helper_.start(QStringLiteral(PEGRL32_TEST_HELPER), {QStringLiteral("window")});
    ASSERT_TRUE(helper_.waitForStarted(5000));
    pid_ = static_cast<pid_t>(helper_.processId());
    // The window is mapped some time after the start, so the lookup repeats through waitFor; on
    // failure, describe() prints the client list and the helper's state.
    ASSERT_TRUE(waitFor([&] { return port_.findByPid(pid_).has_value(); }))
        << "the helper's window never appeared: " << describe();
    window_ = *port_.findByPid(pid_);
  }
  void TearDown() override {
    if (helper_.state() != QProcess::NotRunning) {
      // A test that already killed the helper leaves it NotRunning, so only a live helper is
      // killed here.
      helper_.kill();
      helper_.waitForFinished(5000);
    }
  }

  std::string describe() {
    // Each client shows as window/pid, with - when it has no _NET_WM_PID.
    std::string out = "wm=" + std::to_string(x_.windowManagerRunning()) + " clients:";
    const auto clients = x_.cardinals(x_.root(), x_.atom("_NET_CLIENT_LIST"));
    if (clients) {
      for (std::uint32_t w : *clients) {
        const auto pid = x_.cardinals(w, x_.atom("_NET_WM_PID"));
        out += " " + std::to_string(w) + "/" +
               (pid && !pid->empty() ? std::to_string(pid->front()) : "-");
      }
    }
    out += " helper pid " + std::to_string(pid_) + " state " + std::to_string(helper_.state()) +
           " " + helper_.readAllStandardError().toStdString();
    return out;
  }
  bool hasState(const char* atom) {
    const auto state = x_.cardinals(window_, x_.atom("_NET_WM_STATE"));
    if (!state) return false;
    for (std::uint32_t a : *state) {
      if (a == x_.atom(atom)) return true;
    }
    return false;
  }
  std::optional<QRect> geometry() {
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(x_.get(), xcb_get_geometry(x_.get(), window_), nullptr);
    if (g == nullptr) return std::nullopt;
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        x_.get(), xcb_translate_coordinates(x_.get(), window_, x_.root(), 0, 0), nullptr);
    // Geometry is relative to the parent window, so the origin is translated to root coordinates;
    // if translation fails, the origin reads 0,0.
    QRect r(t != nullptr ? t->dst_x : 0, t != nullptr ? t->dst_y : 0, g->width, g->height);
    std::free(g);
    std::free(t);
    return r;
  }
  bool viewable() {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
        x_.get(), xcb_get_window_attributes(x_.get(), window_), nullptr);
    const bool v = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
  }

  QProcess helper_;
  pid_t pid_ = 0;
  WindowId window_ = 0;
  XcbWindowPort port_;
  // A second connection of the test's own reads window state apart from the port's connection.
  XcbConnection x_;
};

TEST_F(WindowPortX11, FindsTheManagedWindowOfThePid) {
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
      x_.get(), xcb_get_window_attributes(x_.get(), window_), nullptr);
  ASSERT_NE(a, nullptr);
  // Checks that findByPid returned an input-output window.
  EXPECT_EQ(a->_class, XCB_WINDOW_CLASS_INPUT_OUTPUT);  // not the helper window
  std::free(a);
  EXPECT_TRUE(port_.stillThere(window_, pid_));
  EXPECT_FALSE(port_.stillThere(window_, pid_ + 1));
  // The pid 100000 higher is taken to own no window.
  EXPECT_FALSE(port_.findByPid(pid_ + 100000).has_value());
}

TEST_F(WindowPortX11, IconifyThenActivateBringsItBack) {
  EXPECT_EQ(port_.iconify(window_), WindowResult::Done);
  // The manager carries out requests asynchronously, so results are polled with waitFor rather
  // than read at once.
  EXPECT_TRUE(waitFor([&] { return port_.isIconic(window_) == true; }));
  EXPECT_EQ(port_.activate(window_), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] { return port_.isIconic(window_) == false && viewable(); }));
}

TEST_F(WindowPortX11, MaximizeMoveHideAndOnTop) {
  EXPECT_EQ(port_.moveResize(window_, QRect(100, 120, 320, 240)), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] {
    const auto g = geometry();
    // The size must match exactly, but the position only within 40 and 60 pixels, since the
    // manager may shift the window for its frame.
    return g && g->width() == 320 && g->height() == 240 && std::abs(g->x() - 100) < 40 &&
           std::abs(g->y() - 120) < 60;
  }));
  EXPECT_EQ(port_.setAbove(window_, true), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] { return hasState("_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(port_.setAbove(window_, false), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] { return !hasState("_NET_WM_STATE_ABOVE"); }));
  // Maximizing is checked through both maximized states, not by geometry.
  EXPECT_EQ(port_.maximize(window_), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] {
    return hasState("_NET_WM_STATE_MAXIMIZED_VERT") && hasState("_NET_WM_STATE_MAXIMIZED_HORZ");
  }));
  EXPECT_EQ(port_.hide(window_), WindowResult::Done);
  EXPECT_TRUE(waitFor([&] { return !viewable(); }));
}

TEST_F(WindowPortX11, DestroyedWindowIsGone) {
  helper_.kill();
  helper_.waitForFinished(5000);
  // Waits until the server has destroyed the window, so every later call meets a vanished window.
  ASSERT_TRUE(waitFor([&] { return !x_.exists(window_); }));
  EXPECT_FALSE(port_.stillThere(window_, pid_));
  EXPECT_FALSE(port_.isIconic(window_).has_value());
  EXPECT_EQ(port_.activate(window_), WindowResult::Gone);
  EXPECT_EQ(port_.iconify(window_), WindowResult::Gone);
  EXPECT_EQ(port_.maximize(window_), WindowResult::Gone);
  EXPECT_EQ(port_.moveResize(window_, QRect(0, 0, 10, 10)), WindowResult::Gone);
  EXPECT_EQ(port_.hide(window_), WindowResult::Gone);
  EXPECT_EQ(port_.setAbove(window_, true), WindowResult::Gone);
  // With the window gone, no window of the pid is left to find.
  EXPECT_FALSE(port_.findByPid(pid_).has_value());
}

class KeyStateX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(x_.ok());
  }
  void fake(std::uint8_t type, xcb_keycode_t code) {
    // XTEST fakes the key event in the server, which updates the keymap that shiftDown and
    // scrollLockDown read.
    ASSERT_EQ(x_.check(xcb_test_fake_input_checked(x_.get(), type, code, XCB_CURRENT_TIME,
                                                   x_.root(), 0, 0, 0)),
              0);
  }
  XcbConnection x_;
  // Uses the default Own connection.
  XcbKeyState keys_;
};

TEST_F(KeyStateX11, ShiftAndScrollLockFromTheKeymap) {
  struct Case {
    std::uint32_t keysym;
    // A member-function pointer lets both keys go through the same press-and-release steps.
    bool (XcbKeyState::*read)();
  } cases[] = {{kKeysymShiftL, &XcbKeyState::shiftDown},
               {kKeysymScrollLock, &XcbKeyState::scrollLockDown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    const std::vector<xcb_keycode_t> codes = keys_.keycodesOf(c.keysym);
    ASSERT_FALSE(codes.empty());
    // The key must read up before the press, or the later checks prove nothing.
    EXPECT_FALSE((keys_.*c.read)());
    fake(XCB_KEY_PRESS, codes.front());
    EXPECT_TRUE(waitFor([&] { return (keys_.*c.read)(); }));
    fake(XCB_KEY_RELEASE, codes.front());
    EXPECT_TRUE(waitFor([&] { return !(keys_.*c.read)(); }));
  }
}

TEST(KeyStateEvents, TheCoreAndKeyboardExtensionMappingNoticesSayTheMappingChanged) {
  // The cases pass this as the extension's first event; a case with xkbFirst 0 stands for no
  // extension.
  constexpr std::uint8_t kXkbFirst = 85;
  struct Case {
    std::uint8_t responseType;
    std::uint8_t second;  // an extension event's kind
    std::uint8_t xkbFirst;
    bool changed;
  } cases[] = {
      {XCB_MAPPING_NOTIFY, 0, kXkbFirst, true},
      {XCB_MAPPING_NOTIFY | 0x80, 0, 0, true},  // sent by another client
      {kXkbFirst, 0, kXkbFirst, true},          // new keyboard
      {kXkbFirst, 1, kXkbFirst, true},          // map
      {kXkbFirst, 2, kXkbFirst, false},         // state
      {kXkbFirst, 1, 0, false},                 // no keyboard extension
      {XCB_EXPOSE, 0, kXkbFirst, false},
      {XCB_KEY_PRESS, 1, kXkbFirst, false},
  };
  for (const Case& c : cases) {
    xcb_generic_event_t event = {};
    event.response_type = c.responseType;
    // pad0 is the event's second byte, where the extension's kind sits.
    event.pad0 = c.second;
    EXPECT_EQ(XcbKeyState::saysMappingChanged(event, c.xkbFirst), c.changed)
        << int(c.responseType) << " " << int(c.second);
  }
}

// With no Qt xcb connection to share, Application falls back to a connection of its own, so its
// availability matches a plain key state.
TEST(KeyStateEvents, WithoutQtsXcbPlatformTheKeyStateHasAConnectionOfItsOwn) {
  XcbKeyState keys(XcbKeyState::Connection::Application);
  EXPECT_FALSE(keys.sharesApplicationConnection());
  EXPECT_EQ(keys.available(), XcbKeyState().available());
}

TEST(PortsWithoutDisplay, AnswerNotAvailable) {
  const QByteArray display = qgetenv("DISPLAY");
  const bool had = qEnvironmentVariableIsSet("DISPLAY");
  qunsetenv("DISPLAY");
  XcbWindowPort port;
  XcbKeyState keys;
  // DISPLAY is put back only if it was set, so the environment is left as it was found.
  if (had) qputenv("DISPLAY", display);
  EXPECT_FALSE(port.available());
  EXPECT_FALSE(port.findByPid(1).has_value());
  EXPECT_EQ(port.activate(5), WindowResult::NotAvailable);
  // With no connection, shiftDown returns false without asking the server.
  EXPECT_FALSE(keys.shiftDown());
}

}  // namespace
}  // namespace pegrl32

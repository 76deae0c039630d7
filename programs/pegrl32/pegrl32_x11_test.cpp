// The real pegrl32 under openbox on the X server the tests run on: each
// location gives the pure table's geometry, undecorated; Ctrl+T puts the
// bar above others and takes it back.

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>

#include "launcher/bar/bar_geometry.h"
#include "launcher/platform/xcb_connection.h"
#include "launcher/platform/xcb_key_state.h"
#include "launcher/platform/xcb_window_port.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/x11_session.h"

namespace pegrl32 {
namespace {

using testkit::haveDisplay;
using testkit::waitFor;
using testkit::WindowManager;

constexpr std::uint32_t kKeysymControlL = 0xffe3;
constexpr std::uint32_t kKeysymT = 0x0074;

class BarWindowX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (haveDisplay()) WindowManager::start();
  }
  static void TearDownTestSuite() { WindowManager::stop(); }
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
  }
  void TearDown() override { stop(); }

  // Starts pegrl32 on text; its window, or 0.
  WindowId start(const QByteArray& text) {
    const QString ini = dir_.filePath("bar.ini");
    QFile f(ini);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.remove("QT_QPA_PLATFORM");
    bar_.setProcessEnvironment(env);
    bar_.setProcessChannelMode(QProcess::ForwardedChannels);
    bar_.start(QStringLiteral(PEGRL32_PROGRAM), {"/I", ini});
    EXPECT_TRUE(bar_.waitForStarted(10000));
    const pid_t pid = static_cast<pid_t>(bar_.processId());
    std::optional<WindowId> w;
    waitFor([&] { return (w = port_.findByPid(pid)).has_value() && viewable(*w); }, 20000);
    return w.value_or(0);
  }
  void stop() {
    if (bar_.state() == QProcess::NotRunning) return;
    bar_.terminate();
    if (!bar_.waitForFinished(10000)) bar_.kill();
    bar_.waitForFinished(5000);
  }
  bool viewable(WindowId w) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(x_.get(), xcb_get_window_attributes(x_.get(), w), nullptr);
    const bool v = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
  }
  QRect geometry(WindowId w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x_.get(), xcb_get_geometry(x_.get(), w), nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        x_.get(), xcb_translate_coordinates(x_.get(), w, x_.root(), 0, 0), nullptr);
    QRect r;
    if (g != nullptr && t != nullptr) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return r;
  }
  bool above(WindowId w) {
    const auto state = x_.cardinals(w, x_.atom("_NET_WM_STATE"));
    if (!state) return false;
    for (std::uint32_t a : *state) {
      if (a == x_.atom("_NET_WM_STATE_ABOVE")) return true;
    }
    return false;
  }
  void key(std::uint8_t type, std::uint32_t keysym) {
    const auto codes = keys_.keycodesOf(keysym);
    ASSERT_FALSE(codes.empty());
    x_.check(xcb_test_fake_input_checked(x_.get(), type, codes.front(), XCB_CURRENT_TIME,
                                         x_.root(), 0, 0, 0));
  }

  QByteArray dump() {
    QFile ini(dir_.filePath("bar.ini"));
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QProcess bar_;
  XcbConnection x_;
  XcbWindowPort port_;
  XcbKeyState keys_;
};

TEST_F(BarWindowX11, EachLocationHasThePlacedGeometryUndecorated) {
  const QRect screen(0, 0, x_.screen()->width_in_pixels, x_.screen()->height_in_pixels);
  for (int location = 1; location <= 8; ++location) {
    SCOPED_TRACE(location);
    const WindowId w = start("[Options]\nNum_Buttons=4\nNumberOfButtonsDisplayed=3\n"
                             "FloatX=100\nFloatY=80\nConfirm_Bar_Exit=No\nLocation=" +
                             QByteArray::number(location) + "\n");
    ASSERT_NE(w, 0u);
    PlacementInput in;
    in.location = location;
    in.displayed = 3;
    in.numButtons = 4;
    in.screen = in.workArea = screen;
    in.floatX = 100;
    in.floatY = 80;
    const QRect expected = placeBar(in).window;
    EXPECT_TRUE(waitFor([&] { return geometry(w) == expected; }, 5000))
        << "at " << geometry(w).x() << "," << geometry(w).y() << " "
        << geometry(w).width() << "x" << geometry(w).height();
    stop();
  }
}

TEST_F(BarWindowX11, CtrlTPutsTheBarAboveOthersAndBack) {
  const WindowId w = start("[Options]\nConfirm_Bar_Exit=No\n");
  ASSERT_NE(w, 0u);
  port_.activate(w);
  ASSERT_TRUE(waitFor([&] {
    const auto active = x_.cardinals(x_.root(), x_.atom("_NET_ACTIVE_WINDOW"));
    return active && !active->empty() && active->front() == w;
  })) << "the bar never became active";
  for (bool on : {true, false}) {
    key(XCB_KEY_PRESS, kKeysymControlL);
    key(XCB_KEY_PRESS, kKeysymT);
    key(XCB_KEY_RELEASE, kKeysymT);
    key(XCB_KEY_RELEASE, kKeysymControlL);
    EXPECT_TRUE(waitFor([&] { return above(w) == on; }, 5000)) << on << " " << dump().toStdString();
  }
  QFile ini(dir_.filePath("bar.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("Always_On_Top=No"));
}

}  // namespace
}  // namespace pegrl32

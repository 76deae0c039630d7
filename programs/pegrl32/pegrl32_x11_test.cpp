// The real pegrl32 under openbox on the X server the tests run on: each
// location gives the pure table's geometry, undecorated; Ctrl+T puts the
// bar above others and takes it back; Shift + Scroll Lock brings an
// iconified bar back; the move strip drags a floating bar, whose place is
// kept at exit; the splash is on the screen while the bar starts.

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "launcher/bar/bar_geometry.h"
#include "launcher/bar/tip_window.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/x11_session.h"
#include "programs/pegrl32/real_bar_session.h"

namespace pegrl32 {
namespace {

using testkit::waitFor;

constexpr std::uint32_t kKeysymT = 0x0074;

class BarWindowX11 : public RealBarSession {
 protected:
  bool above(WindowId w) {
    const auto state = x_.cardinals(w, x_.atom("_NET_WM_STATE"));
    if (!state) return false;
    for (std::uint32_t a : *state) {
      if (a == x_.atom("_NET_WM_STATE_ABOVE")) return true;
    }
    return false;
  }

  // A keycode that carries no keysym, 0 when there is none.
  xcb_keycode_t spareKeycode() {
    const xcb_setup_t* setup = xcb_get_setup(x_.get());
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        x_.get(),
        xcb_get_keyboard_mapping(x_.get(), setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    xcb_keycode_t spare = 0;
    for (int k = count - 1; k >= 0 && spare == 0; --k) {
      if (std::all_of(syms + k * per, syms + (k + 1) * per,
                      [](xcb_keysym_t s) { return s == 0; })) {
        spare = static_cast<xcb_keycode_t>(first + k);
      }
    }
    std::free(map);
    return spare;
  }
  bool mapKeycode(xcb_keycode_t code, xcb_keysym_t keysym) {
    return x_.check(xcb_change_keyboard_mapping_checked(x_.get(), 1, code, 1, &keysym)) == 0;
  }
  void fakeKeycode(std::uint8_t type, xcb_keycode_t code) {
    x_.check(
        xcb_test_fake_input_checked(x_.get(), type, code, XCB_CURRENT_TIME, x_.root(), 0, 0, 0));
  }
  // Holds Shift_L and the key of code past a few of the bar's 100 ms polls,
  // until w shows (5 s at most), then lets go; whether w showed.
  bool holdShiftAnd(xcb_keycode_t code, WindowId w) {
    key(XCB_KEY_PRESS, kKeysymShiftL);
    fakeKeycode(XCB_KEY_PRESS, code);
    const bool shown = waitFor([&] { return viewable(w); }, 5000);
    fakeKeycode(XCB_KEY_RELEASE, code);
    key(XCB_KEY_RELEASE, kKeysymShiftL);
    return shown;
  }
};

TEST_F(BarWindowX11, EachLocationHasThePlacedGeometryUndecorated) {
  const QRect screen(0, 0, x_.screen()->width_in_pixels, x_.screen()->height_in_pixels);
  for (int location = 1; location <= 8; ++location) {
    SCOPED_TRACE(location);
    const WindowId w = start(
        "[Options]\nNum_Buttons=4\nNumberOfButtonsDisplayed=3\n"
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
        << "at " << geometry(w).x() << "," << geometry(w).y() << " " << geometry(w).width() << "x"
        << geometry(w).height();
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

TEST_F(BarWindowX11, TheSplashIsOnTheScreenWhileTheBarStarts) {
  // Every window mapped or unmapped on the root from now on is reported.
  XcbConnection watch;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  ASSERT_EQ(watch.check(xcb_change_window_attributes_checked(watch.get(), watch.root(),
                                                             XCB_CW_EVENT_MASK, &mask)),
            0);
  const WindowId w = start("[Options]\nConfirm_Bar_Exit=No\n");
  ASSERT_NE(w, 0u);

  // The splash is an override-redirect window of the bar's process: mapped
  // at start, then unmapped, while the bar stays.
  std::vector<xcb_window_t> mapped;
  std::vector<xcb_window_t> unmapped;
  const auto pid = static_cast<std::uint32_t>(bar_.processId());
  auto ours = [&](xcb_window_t win) {
    const auto p = watch.cardinals(win, watch.atom("_NET_WM_PID"));
    return p && !p->empty() && p->front() == pid;
  };
  auto take = [&] {
    while (xcb_generic_event_t* e = xcb_poll_for_event(watch.get())) {
      const int type = e->response_type & 0x7f;
      if (type == XCB_MAP_NOTIFY) {
        const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (m->override_redirect != 0 && ours(m->window)) mapped.push_back(m->window);
      } else if (type == XCB_UNMAP_NOTIFY) {
        unmapped.push_back(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
      }
      std::free(e);
    }
    return !mapped.empty() &&
           std::find(unmapped.begin(), unmapped.end(), mapped.front()) != unmapped.end();
  };
  ASSERT_TRUE(waitFor(take, 5000)) << mapped.size() << " windows of the bar mapped";
  const QRect screen(0, 0, x_.screen()->width_in_pixels, x_.screen()->height_in_pixels);
  EXPECT_EQ(geometry(mapped.front()), splashRect(screen));
  EXPECT_TRUE(viewable(w));
}

TEST_F(BarWindowX11, ShiftAndScrollLockBringAnIconifiedBarBack) {
  const WindowId w = start("[Options]\nConfirm_Bar_Exit=No\nUse_HotKey=Yes\n");
  ASSERT_NE(w, 0u);
  ASSERT_NO_FATAL_FAILURE(iconify(w));
  const std::vector<xcb_keycode_t> scrollLock = keys_.keycodesOf(kKeysymScrollLock);
  ASSERT_FALSE(scrollLock.empty());
  EXPECT_TRUE(holdShiftAnd(scrollLock.front(), w)) << "the hot key did not bring the bar back";
  EXPECT_EQ(port_.isIconic(w), std::optional<bool>(false));
}

// The bar looks the keys up again when the keyboard mapping changes: Scroll
// Lock put on a spare keycode after the bar has started brings it back from
// there too.
TEST_F(BarWindowX11, TheHotKeyFollowsAChangedKeyboardMapping) {
  const WindowId w = start("[Options]\nConfirm_Bar_Exit=No\nUse_HotKey=Yes\n");
  ASSERT_NE(w, 0u);
  const xcb_keycode_t spare = spareKeycode();
  ASSERT_NE(spare, 0);
  QThread::msleep(300);  // a few of the bar's polls with the mapping as it was
  ASSERT_TRUE(mapKeycode(spare, kKeysymScrollLock));
  bool back = false;
  [&] {
    ASSERT_NO_FATAL_FAILURE(iconify(w));
    back = holdShiftAnd(spare, w);
  }();
  EXPECT_TRUE(mapKeycode(spare, 0));
  EXPECT_TRUE(back) << "the hot key on the remapped keycode did not bring the bar back";
}

TEST_F(BarWindowX11, TheMoveStripDragsAFloatingBarAndExitKeepsItsPlace) {
  const WindowId w = start(
      "[Options]\nConfirm_Bar_Exit=No\nLocation=5\nNum_Buttons=3\n"
      "NumberOfButtonsDisplayed=3\nFloatX=100\nFloatY=80\n");
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(waitFor([&] { return geometry(w).topLeft() == QPoint(100, 80); }, 5000));
  const QRect before = geometry(w);

  // The strip is the bar's left end on a horizontal floating bar. It is
  // dragged in steps, as a hand would, until the bar is 200 pixels further
  // right: the window manager takes over the pointer only after the bar
  // asked it to, so how many steps that takes is not known beforehand.
  const QPoint grip = before.topLeft() + QPoint(3, before.height() / 2);
  pointer(XCB_MOTION_NOTIFY, grip.x(), grip.y());
  pointer(XCB_BUTTON_PRESS, 0, 0, kLeftButton);
  for (int step = 1; step <= 60 && geometry(w).x() < before.x() + 200; ++step) {
    QThread::msleep(30);
    pointer(XCB_MOTION_NOTIFY, grip.x() + 10 * step, grip.y() + 5 * step);
  }
  QThread::msleep(100);
  pointer(XCB_BUTTON_RELEASE, 0, 0, kLeftButton);
  QRect moved;
  waitFor(
      [&] {
        const QRect now = geometry(w);
        const bool still = now == moved;
        moved = now;
        return still;
      },
      5000);
  EXPECT_GE(moved.x(), before.x() + 200) << moved.x() << "," << moved.y();
  EXPECT_GT(moved.y(), before.y());
  EXPECT_EQ(moved.size(), before.size());

  // Closed through the window manager, as a user closes it.
  ASSERT_TRUE(x_.sendToRoot(w, x_.atom("_NET_CLOSE_WINDOW"), XCB_CURRENT_TIME, 2));
  xcb_flush(x_.get());
  ASSERT_TRUE(bar_.waitForFinished(10000)) << "the bar did not end";
  const QByteArray ini = dump();
  EXPECT_TRUE(ini.contains("FloatX=" + QByteArray::number(moved.x()) + "\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("FloatY=" + QByteArray::number(moved.y()) + "\n")) << ini.toStdString();
}

}  // namespace
}  // namespace pegrl32

// A new user's first session with the real pegrl32 under openbox, by
// keyboard and mouse: the command line runs each typed line as it stands;
// a docked bar follows the work area when a panel comes and goes; button
// setup stands aside for the import window and shows its mouse-key
// pictures; a maximized bar returns to its place and an iconified one is
// named; the scroller's tip shows and the tip goes when the pointer leaves.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdlib>

#include "launcher/bar/artwork.h"
#include "launcher/bar/bar_geometry.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/x11_session.h"
#include "programs/pegrl32/real_bar_session.h"

namespace pegrl32 {
namespace {

using testkit::waitFor;

constexpr std::uint32_t kKeysymA = 0x0061;
constexpr std::uint32_t kKeysymB = 0x0062;
constexpr std::uint32_t kKeysymG = 0x0067;
constexpr std::uint32_t kKeysymI = 0x0069;
constexpr std::uint32_t kKeysymR = 0x0072;
constexpr int kButtonExtent = 34;  // a Normal button with its borders

class BarFirstSessionX11 : public RealBarSession {
 protected:
  // Where the bar stands for these options on a screen with this work area.
  static QRect placed(int location, int displayed, int buttons, QRect screen, QRect workArea) {
    PlacementInput in;
    in.location = location;
    in.displayed = displayed;
    in.numButtons = buttons;
    in.screen = screen;
    in.workArea = workArea;
    return placeBar(in).window;
  }

  // Whether picture is drawn whole somewhere in shown: every opaque pixel
  // of it as it is.
  static bool contains(const QImage& shown, const QImage& picture) {
    for (int y = 0; y + picture.height() <= shown.height(); ++y) {
      for (int x = 0; x + picture.width() <= shown.width(); ++x) {
        bool same = true;
        for (int py = 0; py < picture.height() && same; ++py) {
          for (int px = 0; px < picture.width() && same; ++px) {
            const QRgb want = picture.pixel(px, py);
            if (qAlpha(want) != 255) continue;
            same = (shown.pixel(x + px, y + py) & 0xFFFFFF) == (want & 0xFFFFFF);
          }
        }
        if (same) return true;
      }
    }
    return false;
  }

  // Whether a state atom of _NET_WM_STATE is set on w.
  bool hasState(WindowId w, const char* name) {
    const auto state = x_.cardinals(w, x_.atom("_NET_WM_STATE"));
    if (!state) return false;
    const xcb_atom_t wanted = x_.atom(name);
    return std::find(state->begin(), state->end(), wanted) != state->end();
  }

  // A panel along the bottom edge as a desktop's dock would map it: the
  // window manager takes its strut out of the work area.
  xcb_window_t mapBottomPanel(int height) {
    const QRect s = screenRect();
    const xcb_window_t panel = xcb_generate_id(x_.get());
    xcb_create_window(x_.get(), XCB_COPY_FROM_PARENT, panel, x_.root(), 0,
                      static_cast<std::int16_t>(s.height() - height),
                      static_cast<std::uint16_t>(s.width()), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t dock = x_.atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, panel, x_.atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    const std::uint32_t strut[12] = {0, 0, 0, static_cast<std::uint32_t>(height),       0, 0, 0, 0,
                                     0, 0, 0, static_cast<std::uint32_t>(s.width() - 1)};
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, panel, x_.atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, panel, x_.atom("_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(x_.get(), panel);
    xcb_flush(x_.get());
    return panel;
  }

  // The work area openbox publishes, or the screen when it publishes none.
  QRect workArea() {
    const auto area = x_.cardinals(x_.root(), x_.atom("_NET_WORKAREA"));
    if (!area || area->size() < 4) return screenRect();
    return QRect(static_cast<int>((*area)[0]), static_cast<int>((*area)[1]),
                 static_cast<int>((*area)[2]), static_cast<int>((*area)[3]));
  }

  // Opens the command line from the bar (Ctrl+R), types line over what it
  // shows and runs it with Return.
  void runFromCommandLine(WindowId bar, const QString& line) {
    ASSERT_TRUE(activate(bar)) << "the bar never became active";
    chord(kKeysymControlL, kKeysymR);
    WindowId dialog = 0;
    ASSERT_TRUE(waitFor([&] { return (dialog = windowTitled("Pegrail's Command Line")) != 0; }))
        << "Ctrl+R opened no command line";
    ASSERT_TRUE(activate(dialog));
    chord(kKeysymControlL, kKeysymA);  // the shown line, all of it
    typeText(line);
    key(XCB_KEY_PRESS, kKeysymReturn);
    key(XCB_KEY_RELEASE, kKeysymReturn);
    EXPECT_TRUE(waitFor([&] { return !viewable(dialog); })) << "OK did not close the window";
  }

  // Opens button setup from the bar (Ctrl+B); its window, or 0.
  WindowId openButtonSetup(WindowId bar) {
    EXPECT_TRUE(activate(bar)) << "the bar never became active";
    chord(kKeysymControlL, kKeysymB);
    WindowId setup = 0;
    waitFor([&] { return (setup = windowTitled("Configure Button")) != 0; });
    return setup;
  }
};

// Each run gets the words of its own line, and of no line before it.
TEST_F(BarFirstSessionX11, TheCommandLineRunsEachTypedLineAsItStands) {
  // A folder whose path types without Shift on any keyboard.
  const QString folder = QStringLiteral("/tmp/pegrlcmd%1").arg(::getpid());
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString script = folder + QStringLiteral("/touchme.sh");
  const QString out = folder + QStringLiteral("/args");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\nprintf '%s|' \"$@\" > " + out.toUtf8() + ".part && mv " + out.toUtf8() +
            ".part " + out.toUtf8() + "\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const WindowId bar =
      start("[Options]\nConfirm_Bar_Exit=No\nCommandHistoryEntries=10\nKeepCommandLineOpen=No\n");
  ASSERT_NE(bar, 0u);
  auto argumentsOfRun = [&](const QString& line) -> QByteArray {
    QFile::remove(out);
    runFromCommandLine(bar, line);
    QByteArray got;
    if (waitFor([&] { return QFile::exists(out); })) {
      QFile f(out);
      if (f.open(QIODevice::ReadOnly)) got = f.readAll();
    }
    return got;
  };
  // The window shows the first line again when it opens the second time;
  // the user types the new line over it.
  EXPECT_EQ(argumentsOfRun(script + QStringLiteral(" first")), "first|");
  EXPECT_EQ(argumentsOfRun(script + QStringLiteral(" second")), "second|") << dump().toStdString();
  QDir(folder).removeRecursively();
}

// A panel that comes takes its strip of the work area: the bar at the
// bottom edge moves up above it, and back down when the panel goes.
TEST_F(BarFirstSessionX11, ADockedBarFollowsTheWorkAreaWhenAPanelComesAndGoes) {
  const QRect screen = screenRect();
  ASSERT_EQ(workArea(), screen) << "another panel is up already";
  const WindowId w = start(
      "[Options]\nConfirm_Bar_Exit=No\nLocation=3\nNum_Buttons=3\nNumberOfButtonsDisplayed=3\n");
  ASSERT_NE(w, 0u);
  const QRect atEdge = placed(LocationBottom, 3, 3, screen, screen);
  ASSERT_TRUE(waitFor([&] { return geometry(w) == atEdge; }, 5000));

  const xcb_window_t panel = mapBottomPanel(40);
  const QRect less(screen.left(), screen.top(), screen.width(), screen.height() - 40);
  ASSERT_TRUE(waitFor([&] { return workArea() == less; }, 5000))
      << "openbox did not take the panel out of the work area";
  const QRect abovePanel = placed(LocationBottom, 3, 3, screen, less);
  EXPECT_TRUE(waitFor([&] { return geometry(w) == abovePanel; }, 5000))
      << "the bar stays at y " << geometry(w).y() << ", not " << abovePanel.y();

  xcb_destroy_window(x_.get(), panel);
  xcb_flush(x_.get());
  ASSERT_TRUE(waitFor([&] { return workArea() == screen; }, 5000));
  EXPECT_TRUE(waitFor([&] { return geometry(w) == atEdge; }, 5000))
      << "the bar stays at y " << geometry(w).y() << ", not " << atEdge.y();
}

// Button setup's Program > Import stands the window aside, one button's
// width from the screen's right edge and a third down, so that the import
// window beside it is in sight; its two mouse-key pictures are drawn.
TEST_F(BarFirstSessionX11, ButtonSetupStandsAsideForTheImportAndShowsItsMouseKeyPictures) {
  const WindowId bar = start("[Options]\nConfirm_Bar_Exit=No\nNum_Buttons=3\n");
  ASSERT_NE(bar, 0u);
  const WindowId setup = openButtonSetup(bar);
  ASSERT_NE(setup, 0u) << "Ctrl+B opened no button setup";
  const QRect screen = screenRect();
  QRect frame;
  ASSERT_TRUE(waitFor([&] { return !(frame = frameGeometry(setup)).isEmpty(); }));
  const auto gapAtRight = [&](QRect r) { return screen.right() - r.right(); };
  ASSERT_NE(gapAtRight(frame), kButtonExtent) << "the window opens aside already";

  // The pictures: each drawn whole somewhere in the window (every opaque
  // pixel of it as drawn).
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const QImage picture = mouseKeyImage(k).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(waitFor([&] { return contains(image(setup), picture); }, 5000))
        << "imgMouseKey " << k << " is not on the window";
  }

  ASSERT_TRUE(activate(setup));
  const int popupsBefore = popupsShown();
  chord(kKeysymAltL, kKeysymG);  // Pro&gram
  ASSERT_TRUE(waitFor([&] { return popupsShown() > popupsBefore; }, 5000))
      << "Alt+G opened no menu";
  typeText(QStringLiteral("i"));  // &Import
  ASSERT_TRUE(waitFor([&] { return windowTitled("Import From Application Menu") != 0; }))
      << "Program > Import opened no import window";
  EXPECT_TRUE(waitFor(
      [&] {
        frame = frameGeometry(setup);
        return gapAtRight(frame) == kButtonExtent &&
               frame.top() == screen.top() + (screen.height() - frame.height()) / 3;
      },
      5000))
      << "button setup stands at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
      << frame.height();
}

// A bar found maximized returns to its own place; iconified, it is named by
// the program's title, and loses that name when it comes back.
TEST_F(BarFirstSessionX11, AMaximizedBarReturnsAndAnIconifiedOneIsNamed) {
  const WindowId w = start("[Options]\nConfirm_Bar_Exit=No\nNum_Buttons=3\n");
  ASSERT_NE(w, 0u);
  const QRect placedAt = placed(LocationTop, 1, 3, screenRect(), screenRect());
  ASSERT_TRUE(waitFor([&] { return geometry(w) == placedAt; }, 5000));
  EXPECT_NE(title(w), "Rookstep");

  // Openbox maximizes no window of a fixed size, which the bar is: the
  // state is set on the bar's window as a window manager sets it when it
  // maximizes one. The bar asks for the state back and keeps its place.
  const xcb_atom_t maximized[2] = {x_.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                   x_.atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
  ASSERT_EQ(x_.check(xcb_change_property_checked(x_.get(), XCB_PROP_MODE_REPLACE, w,
                                                 x_.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2,
                                                 maximized)),
            0);
  EXPECT_TRUE(waitFor(
      [&] {
        return !hasState(w, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               !hasState(w, "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      5000))
      << "the bar stays maximized";
  EXPECT_EQ(geometry(w), placedAt);

  ASSERT_NO_FATAL_FAILURE(iconify(w));
  EXPECT_TRUE(waitFor([&] { return title(w) == "Rookstep"; }, 5000)) << title(w).toStdString();
  ASSERT_TRUE(activate(w));
  EXPECT_TRUE(waitFor([&] { return viewable(w) && title(w) != "Rookstep"; }, 5000))
      << title(w).toStdString();
  EXPECT_EQ(geometry(w), placedAt);
}

// The scroller's tip reads "Button Scroller"; when the pointer leaves the
// bar the tip goes.
TEST_F(BarFirstSessionX11, TheScrollerHasItsTipAndTheTipGoesWhenThePointerLeaves) {
  const WindowId w =
      start("[Options]\nConfirm_Bar_Exit=No\nNum_Buttons=5\nNumberOfButtonsDisplayed=2\n");
  ASSERT_NE(w, 0u);
  PlacementInput in;
  in.displayed = 2;
  in.numButtons = 5;
  in.screen = in.workArea = screenRect();
  const BarPlacement p = placeBar(in);
  ASSERT_TRUE(p.scrollerShown);
  ASSERT_TRUE(waitFor([&] { return geometry(w) == p.window; }, 5000));
  // The scroller in screen coordinates: inside the bar's one-pixel border.
  const QPoint over = p.window.topLeft() + QPoint(1, 1) + p.scroller.center();
  pointer(XCB_MOTION_NOTIFY, over.x() - 2, over.y());
  QThread::msleep(50);
  pointer(XCB_MOTION_NOTIFY, over.x(), over.y());
  WindowId tip = 0;
  ASSERT_TRUE(waitFor([&] { return (tip = windowTitled("Button Scroller")) != 0; }, 5000))
      << "no tip over the scroller";

  const QRect screen = screenRect();
  pointer(XCB_MOTION_NOTIFY, screen.center().x(), screen.bottom() - 5);
  EXPECT_TRUE(waitFor([&] { return !viewable(tip); }, 5000)) << "the tip stays";
}

}  // namespace
}  // namespace pegrl32

// The frame as it opens over the data folder, and where it stands.

#include <QMdiSubWindow>
#include <QRect>
#include <cstdio>

#include "app/frame/splash_about.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kBrowse = "BROWSESITLOG$QUICKWINDOW";

void PrintRect(const char* name, const QRect& r) {
  std::printf(" %s %d %d %d %d", name, r.x(), r.y(), r.width(), r.height());
}

// One line on standard output, in pixels: the frame's client rectangle, the
// frame with the window manager's decoration, and the browse's sub-window
// inside the frame's area.
void PrintPlacement(Screens& s) {
  QWidget* host = s.frame()->host();
  windows::qt::GuiWindow* browse = s.Window(kBrowse);
  std::printf("placement");
  PrintRect("client", host->geometry());
  PrintRect("outer", host->frameGeometry());
  PrintRect("child", browse != nullptr && browse->sub() ? browse->sub()->geometry() : QRect());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

void WaitForFrameAndBrowse(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.WaitUntilGone(kSplashWindowLabel);
  s.WaitForWindow(kBrowse);
}

void FrameRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.Capture();
}

void FramePlacementRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.Do("print the placement", PrintPlacement);
  s.Capture();
}

// The user drags the frame by its title bar until half of it is above the
// screen, and ends the program there.
void FrameDraggedUpRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.Do("drag the frame above the screen", [](Screens& script) {
    QWidget* host = script.frame()->host();
    const QRect outer = host->frameGeometry();
    host->move(outer.x(), -outer.height() / 2);  // the corner of the decoration
  });
  s.WaitUntil("the frame stands above the screen",
              [](Screens& script) { return script.frame()->host()->frameGeometry().top() < 0; });
  s.Do("print the placement", PrintPlacement);
  s.Capture();
}

// The user maximizes the frame, restores it, and ends the program there.
void FrameMaximizedRestoredRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.Do("maximize the frame", [](Screens& script) { script.frame()->host()->showMaximized(); });
  s.WaitUntil("the frame is maximized",
              [](Screens& script) { return script.frame()->host()->isMaximized(); });
  s.Do("restore the frame", [](Screens& script) { script.frame()->host()->showNormal(); });
  s.WaitUntil("the frame is restored",
              [](Screens& script) { return !script.frame()->host()->isMaximized(); });
  s.Do("print the placement", PrintPlacement);
  s.Capture();
}

// The user maximizes the frame, makes the browse wider and taller than the
// frame's restored area, and ends the program there.
void FrameMaximizedLargeChildRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.Do("maximize the frame", [](Screens& script) { script.frame()->host()->showMaximized(); });
  s.WaitUntil("the frame is maximized", [](Screens& script) {
    return script.frame()->host()->isMaximized() &&
           script.frame()->mdi_area()->viewport()->width() > 1000;
  });
  s.Do("enlarge the browse", [](Screens& script) {
    const QSize area = script.frame()->mdi_area()->viewport()->size();
    script.Window(kBrowse)->sub()->setGeometry(10, 10, area.width() - 40, area.height() - 40);
  });
  s.Do("print the placement", PrintPlacement);
  s.Capture();
}

}  // namespace sitlog::screens

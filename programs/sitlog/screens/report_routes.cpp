// The report preview over the sample data: "Print by Location" from the
// frame's menu, then the preview as a 2x2 grid, at 100 % (also with the
// Zoom menu open), and its two small windows.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/frame/main_frame.h"
#include "app/reports/report_preview.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

void OpenPreview(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kPrintByLocationItem);
  s.WaitForWindow("Preview:Window");
}

void Menu(Screens& s, int field) {
  windows::RawInput in;
  in.kind = windows::RawInput::Kind::kMenu;
  in.field = field;
  s.Send("Preview:Window", in);
}

void Spin(Screens& s, int field) {
  windows::RawInput in;
  in.kind = windows::RawInput::Kind::kSpin;
  in.field = field;
  in.value = 1;
  s.Send("Preview:Window", in);
}

}  // namespace

void PreviewGridRoute(Screens& s) {
  OpenPreview(s);
  Spin(s, preview::kAcrossSpin);
  Spin(s, preview::kDownSpin);
  s.Capture("Preview:Window");
}

void PreviewZoomRoute(Screens& s) {
  OpenPreview(s);
  Menu(s, preview::kNoZoomItem + 4);  // 100 Percent
  s.Capture("Preview:Window");
}

void PreviewZoomMenuRoute(Screens& s) {
  OpenPreview(s);
  Menu(s, preview::kNoZoomItem + 4);  // 100 Percent
  // The menu drops open as a click on "Zoom" opens it.
  s.Do("open the Zoom menu", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window("Preview:Window");
    QMenuBar* bar = w->host()->menuBar();
    for (QAction* a : bar->actions()) {
      if (a->menu() != nullptr && a->text() == QStringLiteral("&Zoom")) bar->setActiveAction(a);
    }
  });
  s.WaitUntil("the Zoom menu is shown", [](Screens& script) {
    for (QAction* a : script.Window("Preview:Window")->host()->menuBar()->actions()) {
      if (a->menu() != nullptr && a->menu()->isVisible()) return true;
    }
    return false;
  });
  s.CaptureScreen("Preview:Window");
}

void PreviewJumpRoute(Screens& s) {
  OpenPreview(s);
  Menu(s, preview::kJumpItem);
  s.WaitForWindow("JumpWindow");
  s.Capture("JumpWindow");
}

void PreviewDisplayRoute(Screens& s) {
  OpenPreview(s);
  Menu(s, preview::kChangeDisplayItem);
  s.WaitForWindow("SelectWindow");
  s.Capture("SelectWindow");
}

}  // namespace sitlog::screens

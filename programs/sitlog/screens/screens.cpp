/*
 * Turns a route into a script of steps, each a description, a readiness test and one action,
 * appended in call order; the runner in screens_main.cpp polls the first unfinished step, runs its
 * action once the program is quiet and the test holds, and moves on. The lambdas keep labels
 * rather than windows and look windows up again when they run, so a step finds the window as it is
 * at that moment. Capture steps store the picture in picture_, the last one taken winning.
 */
#include "programs/sitlog/screens/screens.h"

#include <QMainWindow>
#include <QScreen>
#include <utility>

#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"

namespace sitlog::screens {

windows::qt::GuiWindow* Screens::frame() const { return backend_.frame(); }

// Keeps, among open windows with this label, the one with the largest id that the backend maps to
// a widget; e.g. two open with ids 12 and 15 gives 15, and ids the backend has no widget for are
// skipped.
windows::qt::GuiWindow* Screens::Window(std::string_view label) const {
  windows::qt::GuiWindow* found = nullptr;
  for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
    if (info.label != label) continue;
    windows::qt::GuiWindow* w = backend_.window(info.id);
    if (w && (!found || w->id() > found->id())) found = w;
  }
  return found;
}

void Screens::WaitForWindow(std::string label) {
  steps_.push_back({"wait for " + label,
                    [label](Screens& s) {
                      windows::qt::GuiWindow* w = s.Window(label);
                      // Being open is not enough: the outer widget must exist and be visible.
                      return w && w->outer() && w->outer()->isVisible();
                    },
                    [](Screens&) {}});
}

void Screens::WaitUntilGone(std::string label) {
  steps_.push_back({"wait until " + label + " has closed",
                    [label](Screens&) {
                      // Reads the open list directly rather than through Window(), so a window the
                      // backend shows no widget for still counts as open.
                      for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
                        if (info.label == label) return false;
                      }
                      return true;
                    },
                    [](Screens&) {}});
}

void Screens::WaitUntil(std::string what, std::function<bool(Screens&)> ready) {
  steps_.push_back({std::move(what), std::move(ready), [](Screens&) {}});
}

void Screens::ChooseMenu(int field) {
  steps_.push_back({"choose menu item " + std::to_string(field),
                    [](Screens& s) { return s.frame() != nullptr; },
                    [field](Screens& s) {
                      windows::RawInput in;
                      in.kind = windows::RawInput::Kind::kMenu;
                      in.field = field;
                      windows::Deliver(s.frame()->id(), in);
                    }});
}

void Screens::Send(std::string label, windows::RawInput input) {
  steps_.push_back(
      {"input to " + label, [label](Screens& s) { return s.Window(label) != nullptr; },
       [label, input](Screens& s) { windows::Deliver(s.Window(label)->id(), input); }});
}

void Screens::Do(std::string what, std::function<void(Screens&)> act) {
  steps_.push_back({std::move(what), [](Screens&) { return true; }, std::move(act)});
}

void Screens::Capture(std::string label) {
  steps_.push_back({label.empty() ? std::string("capture the frame") : "capture " + label,
                    [label](Screens& s) {
                      return label.empty() ? s.frame() != nullptr : s.Window(label) != nullptr;
                    },
                    [label](Screens& s) {
                      QWidget* w = label.empty() ? s.frame()->host() : s.Window(label)->outer();
                      // grab() renders the widget alone, so menus or dialogs lying over it are
                      // absent; CaptureScreen reads the screen instead.
                      s.picture_ = w->grab().toImage();
                    }});
}

void Screens::CaptureScreen(std::string label) {
  steps_.push_back({"capture the screen over " + (label.empty() ? std::string("the frame") : label),
                    [label](Screens& s) {
                      return label.empty() ? s.frame() != nullptr : s.Window(label) != nullptr;
                    },
                    [label](Screens& s) {
                      QWidget* w = label.empty() ? s.frame()->host() : s.Window(label)->outer();
                      const QRect r = w->frameGeometry();
                      s.picture_ =
                          w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
                    }});
}

}  // namespace sitlog::screens

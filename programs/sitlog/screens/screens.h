#pragma once
// sitlog_screens, the test-only screenshot program: SITLOG as the user
// runs it (Main with the built procedures, on the Qt backend), driven to a
// named route by the input a user would give, then pictured.
//
// A route is a function that writes a script: steps that each wait until
// every procedure thread idles, the screen has been quiet for a moment and
// the step's own condition holds, and then do one thing on the GUI thread
// (choose a menu item, click, type). The last step captures the frame or
// one named window. Routes live in screens/<area>_routes.cpp and are listed
// in screens/routes.h and screens/route_table.cpp.
//
// REQUIRES: everything here runs on the GUI thread.

#include <QImage>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/backend.h"

namespace windows::qt {
class GuiWindow;
class QtBackend;
}  // namespace windows::qt

namespace sitlog::screens {

class Screens {
 public:
  explicit Screens(windows::qt::QtBackend& backend) : backend_(backend) {}
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // --- What a route writes into its script, in order.

  // Waits until a window labelled `label` (as declared, e.g.
  // "MAIN$APPFRAME") is open and shown.
  void WaitForWindow(std::string label);
  // Waits until no window labelled `label` is open.
  void WaitUntilGone(std::string label);
  // Waits until `ready` holds (checked only while everything is quiet).
  void WaitUntil(std::string what, std::function<bool(Screens&)> ready);
  // Chooses menu item `field` of the frame, as a click on it does.
  void ChooseMenu(int field);
  // Delivers `input` to the window labelled `label` (waiting for it).
  void Send(std::string label, windows::RawInput input);
  // Runs `act` once everything is quiet: for input a helper above lacks.
  void Do(std::string what, std::function<void(Screens&)> act);
  // The picture: the window labelled `label`, or the whole frame when
  // `label` is empty. The last step of every route.
  void Capture(std::string label = {});
  // The picture of the screen where the frame lies (or the window labelled
  // `label`), with the windows of their own that lie over it (dialogs
  // outside the frame, open menus).
  void CaptureScreen(std::string label = {});

  // --- What steps may look at.

  windows::qt::QtBackend& backend() { return backend_; }
  // The frame, or null before it is shown.
  windows::qt::GuiWindow* frame() const;
  // The newest open window labelled `label` that the backend shows, or null.
  windows::qt::GuiWindow* Window(std::string_view label) const;

  // --- For the runner.

  struct Step {
    std::string what;
    std::function<bool(Screens&)> ready;
    std::function<void(Screens&)> act;
  };
  const std::vector<Step>& steps() const { return steps_; }
  // The picture the capture step took (null image until then).
  const QImage& picture() const { return picture_; }

 private:
  windows::qt::QtBackend& backend_;
  std::vector<Step> steps_;
  QImage picture_;
};

struct Route {
  std::string_view name;
  void (*write)(Screens& script);
};

// Every route, from route_table.cpp.
const std::vector<Route>& Routes();

}  // namespace sitlog::screens

// The location form as a user reaches it: Change in the location browse.

#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kBrowse = "BROWSESITLOG$QUICKWINDOW";
constexpr const char* kForm = "UPDATESITLOG$QUICKWINDOW";

}  // namespace

void LocationFormRoute(Screens& s) {
  WaitForFilledBrowse(s);
  windows::RawInput click;
  click.kind = windows::RawInput::Kind::kClick;
  click.field = 5;  // "&Change", on the first row
  s.Send(kBrowse, click);
  s.WaitForWindow(kForm);
  s.WaitUntil("the form lists the categories", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kForm);
    const windows::ControlView* categories = w ? w->control(7) : nullptr;
    return categories != nullptr && !categories->rows.empty();
  });
  s.Capture();
}

}  // namespace sitlog::screens

// The location browse and the category picker as a user reaches them.

#include "app/frame/splash_about.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kBrowse = "BROWSESITLOG$QUICKWINDOW";
constexpr const char* kPicker = "SELECTCATEGORIES$QUICKWINDOW";

}  // namespace

void WaitForFilledBrowse(Screens& s) {
  s.WaitForWindow(kBrowse);
  s.WaitUntil("the browse lists locations", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kBrowse);
    const windows::ControlView* list = w ? w->control(1) : nullptr;
    return list != nullptr && !list->rows.empty();
  });
  // The splash stays over the frame until its timer ends (or a menu choice
  // closes it): a picture of the frame waits for it to go.
  s.WaitUntilGone(kSplashWindowLabel);
}

void BrowseLocationsRoute(Screens& s) {
  WaitForFilledBrowse(s);
  s.Capture(kBrowse);
}

void SelectCategoryRoute(Screens& s) {
  WaitForFilledBrowse(s);
  windows::RawInput tab;
  tab.kind = windows::RawInput::Kind::kTab;
  tab.field = 2;  // the sheet
  tab.row = 3;    // "Category"
  s.Send(kBrowse, tab);
  windows::RawInput click;
  click.kind = windows::RawInput::Kind::kClick;
  click.field = 3;  // "Select Category"
  s.Send(kBrowse, click);
  s.WaitForWindow(kPicker);
  s.WaitUntil("the picker lists categories", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kPicker);
    const windows::ControlView* list = w ? w->control(1) : nullptr;
    return list != nullptr && !list->rows.empty();
  });
  s.Capture();
}

}  // namespace sitlog::screens

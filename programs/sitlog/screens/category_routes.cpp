// The category browse and the locations of one category, reached through
// Browse > Categories as a user reaches them.

#include <string>

#include "app/browse/list_settings.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kCategories = "BROWSECATEGORIES$QUICKWINDOW";
constexpr const char* kLocations = "BROWSEURL:K_CATEGORY$QUICKWINDOW";

// Waits until the window labelled `label` lists rows in `list`.
void WaitForRows(Screens& s, const char* label, int list) {
  s.WaitForWindow(label);
  s.WaitUntil(std::string(label) + " lists rows", [label, list](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(label);
    const windows::ControlView* c = w ? w->control(list) : nullptr;
    return c != nullptr && !c->rows.empty();
  });
}

void OpenCategoryBrowse(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(-8);
  WaitForRows(s, kCategories, browse_categories_field::kList);
}

}  // namespace

void BrowseCategoriesRoute(Screens& s) {
  OpenCategoryBrowse(s);
  s.Capture(kCategories);
}

void LocationsOfCategoryRoute(Screens& s) {
  namespace f = browse_categories_field;
  OpenCategoryBrowse(s);
  windows::RawInput typed;
  typed.kind = windows::RawInput::Kind::kKey;
  typed.field = f::kList;
  typed.keycode = 'N';
  typed.character = "n";  // "News"
  s.Send(kCategories, typed);
  windows::RawInput click;
  click.kind = windows::RawInput::Kind::kClick;
  click.field = f::kLocations;
  s.Send(kCategories, click);
  WaitForRows(s, kLocations, browse_url_by_category_field::kList);
  s.Capture(kLocations);
}

}  // namespace sitlog::screens

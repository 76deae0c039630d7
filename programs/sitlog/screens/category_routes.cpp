// The category browse, the locations of one category, the category form
// and the category HTML form, reached through Browse > Categories as a
// user reaches them.

#include <string>

#include "app/browse/list_settings.h"
#include "app/forms/update_categories.h"
#include "app/frame/main_frame.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr const char* kCategories = "BROWSECATEGORIES$QUICKWINDOW";
constexpr const char* kLocations = "BROWSEURL:K_CATEGORY$QUICKWINDOW";
constexpr const char* kForm = "UPDATECATEGORIES$QUICKWINDOW";
constexpr const char* kHtmlForm = "UPDATECATHTML$QUICKWINDOW";

windows::RawInput Input(windows::RawInput::Kind kind, int field) {
  windows::RawInput in;
  in.kind = kind;
  in.field = field;
  return in;
}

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
  s.ChooseMenu(kBrowseCategoriesItem);
  WaitForRows(s, kCategories, browse_categories_field::kList);
}

// Selects "News" in the category browse by typing its first letter.
void SelectNews(Screens& s) {
  windows::RawInput typed = Input(windows::RawInput::Kind::kKey, browse_categories_field::kList);
  typed.keycode = 'N';
  typed.character = "n";
  s.Send(kCategories, typed);
}

// The category form on "News", its HTML tab chosen and listing.
void OpenFormOnHtmlTab(Screens& s) {
  namespace f = update_categories_field;
  OpenCategoryBrowse(s);
  SelectNews(s);
  s.Send(kCategories, Input(windows::RawInput::Kind::kClick, browse_categories_field::kChange));
  s.WaitForWindow(kForm);
  windows::RawInput tab = Input(windows::RawInput::Kind::kTab, f::kSheet);
  tab.row = 2;  // "HTML"
  s.Send(kForm, tab);
  WaitForRows(s, kForm, f::kHtmlList);
}

}  // namespace

void BrowseCategoriesRoute(Screens& s) {
  OpenCategoryBrowse(s);
  s.Capture(kCategories);
}

void LocationsOfCategoryRoute(Screens& s) {
  OpenCategoryBrowse(s);
  SelectNews(s);
  s.Send(kCategories, Input(windows::RawInput::Kind::kClick, browse_categories_field::kLocations));
  WaitForRows(s, kLocations, browse_url_by_category_field::kList);
  s.Capture(kLocations);
}

void CategoryFormRoute(Screens& s) {
  OpenFormOnHtmlTab(s);
  s.Capture(kForm);
}

void CategoryHtmlFormRoute(Screens& s) {
  OpenFormOnHtmlTab(s);
  s.Send(kForm, Input(windows::RawInput::Kind::kClick, update_categories_field::kHtmlChange));
  s.WaitForWindow(kHtmlForm);
  s.Capture(kHtmlForm);
}

}  // namespace sitlog::screens

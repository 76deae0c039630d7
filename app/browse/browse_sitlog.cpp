/*
 * Declares the location browse window and runs its event loop. BrowseSITLOGWindow builds the
 * declaration once. BrowseSITLOG opens the two files and opens the window, then builds the
 * BrowseList, the control scaling and the remembered list format while the one-look window memory
 * is alive. In the loop each event gets the standard handling first and then the list's handling.
 * Only Accepted events the list did not take reach the buttons handled here; Insert, Change and
 * Delete have no case of their own.
 */
#include "app/browse/browse_sitlog.h"

#include <optional>

#include "app/browse/browse_list.h"
#include "app/browse/list_settings.h"
#include "app/browse/select_categories.h"
#include "app/data/files.h"
#include "app/data/settings.h"
#include "app/standard/control_scaling.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "app/standard/window_position.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = browse_sitlog_field;
using windows::ControlKind;

// "Select Category" is there only while the Category tab is chosen.
void ShowSelectCategory(windows::WindowModel& w) {
  if (w.Choice(field::kSheet) == kBrowseSITLOGCategorySort) {
    w.Unhide(field::kSelectCategory);
  } else {
    w.Hide(field::kSelectCategory);
  }
}

}  // namespace

const windows::WindowDecl& BrowseSITLOGWindow() {
  // A function-local static is built on the first call; later calls, from any browse thread,
  // return the same declaration.
  static const windows::WindowDecl decl = {
      .label = "BROWSESITLOG$QUICKWINDOW",
      .caption = "Browse Locations",
      .icon = "SITLOG.ICO",
      .help_id = "BrowseSITLOG",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 373, 154},
      .kind = windows::WindowKind::kMdiChild,
      .resizable = true,
      .controls =
          {
              {.field = field::kList,
               .kind = ControlKind::kList,
               .rect = {8, 26, 357, 107},
               .format = "107L|M~Description~@S100@89L|M~Location~@S255@60L|M~Category~@S30@"
                         "25L|M~Rating~@N2@40L(2)|M~Keyword~L(1)@s10@",
               .msg = "Browsing Records",
               .attrs = windows::attr::Immediate},
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 365, 149}},
              {.field = field::kSelectCategory,
               .kind = ControlKind::kButton,
               .text = "Select Category",
               .rect = {7, 136, 67, 14},
               .tip = "Select a category to view",
               .attrs = windows::attr::Hidden},
              {.field = field::kInsert,
               .kind = ControlKind::kButton,
               .text = "&Insert",
               .rect = {119, 136, 41, 14},
               .tip = "Add location information"},
              {.field = field::kChange,
               .kind = ControlKind::kButton,
               .text = "&Change",
               .rect = {161, 136, 41, 14},
               .tip = "Change location information"},
              {.field = field::kDelete,
               .kind = ControlKind::kButton,
               .text = "&Delete",
               .rect = {204, 136, 41, 14},
               .tip = "Remove location information"},
              {.field = field::kClipboard,
               .kind = ControlKind::kButton,
               .text = "URL -> Clipboard",
               .rect = {251, 136, 67, 14},
               .tip = "Copy location to the clipboard.  Use the clipboard monitor to quickly copy "
                      "*FROM* the clipboard."},
              {.field = field::kClose,
               .kind = ControlKind::kButton,
               .text = "Cl&ose",
               .rect = {323, 136, 41, 14},
               .tip = "Close this window"},
              {.field = 9,
               .kind = ControlKind::kTab,
               .text = "Description",
               .parent = field::kSheet},
              {.field = 10, .kind = ControlKind::kTab, .text = "Location", .parent = field::kSheet},
              {.field = field::kCategoryTab,
               .kind = ControlKind::kTab,
               .text = "Category",
               .parent = field::kSheet},
              {.field = 12, .kind = ControlKind::kTab, .text = "Rating", .parent = field::kSheet},
              {.field = 13, .kind = ControlKind::kTab, .text = "Keyword", .parent = field::kSheet},
          },
  };
  return decl;
}

void BrowseSITLOG() {
  Procedure p("BrowseSITLOG", {&Categories(), &SITLOG()});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(&BrowseSITLOGWindow());
  // The one-look memory lives only while the window opens and the list, scaling and format are set
  // up; reset below ends it.
  std::optional<settings::OneLook> opening(std::in_place);  // the window memory, one look
  p.OpenWindow();
  // The list binds its range name before the view's first OPEN and
  // registers its alert keys (double-click, Insert, Delete, Ctrl+Enter).
  BrowseList list(p, BrowseSITLOGListSettings(Procedures().update_sitlog));
  ControlScaling scaling(kBrowseSITLOGLayoutStamp, kBrowseSITLOGScaledControls);
  scaling.SetUp(p);
  p.RememberListFormat(field::kList, std::string(settings::kBrowseListFormat));
  opening.reset();
  // The redisplay hook is handed this list, so it can only be installed once the list exists.
  InstallBrowseRedisplay(p, {&list});
  // Called once before the loop so the button already matches the tab the window opens on.
  ShowSelectCategory(w);
  // Accept returning 0 ends the loop and, with it, the procedure.
  while (int e = w.Accept()) {
    if (e == event::Sized) {
      // The layout redisplays (and refills the list) once the window has
      // been shown; before that the first display does.
      scaling.Layout(p);
      if (!p.first_display()) p.TakeStandardEvent();
    } else {
      p.TakeStandardEvent();
    }
    if (e == event::OpenWindow) w.Select(field::kList);
    if (e == event::CloseWindow) SaveWindowPosition(p.name(), w);
    // A tab change is taken by the list, so the button's visibility is refreshed in this branch
    // and the button switch is skipped.
    if (list.TakeEvent()) {
      if (w.Field() == field::kSheet) ShowSelectCategory(w);
      continue;
    }
    if (e != event::Accepted) continue;
    switch (w.Field()) {
      case field::kSelectCategory:
        // kFailed means the retrieval warning has already been shown, so the picker is not opened.
        if (list.GetSelected() == SelectedRecord::kFailed) break;
        CallProcedure(kRequestSelect, SelectCategories);
        // The picker left its category in CAT:Category: the refresh sees
        // the range change and lists that category from its start.
        p.LocalRequest = p.OriginalRequest;
        p.RedisplayWindow();
        break;
      case field::kClipboard:
        if (list.GetSelected() == SelectedRecord::kFailed) break;
        // clip() drops the field's trailing padding, so the clipboard gets the bare location.
        windows::SetClipboard(URL().Location.clip());
        break;
      case field::kClose:
        // The result is ignored: the window closes even when reading the selected row fails.
        list.GetSelected();
        p.LocalResponse = kResponseCancelled;
        // Closing is posted rather than done here, so the loop receives CloseWindow, saves the
        // window position and then ends through Accept.
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

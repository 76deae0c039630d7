/*
 * Shows the category file as a browse window and runs its event loop until the window closes.
 * BrowseCategoriesWindow builds the window layout once: a two-column list, a group of tip lines,
 * record buttons, a locations button and Close. BrowseCategories opens the files, declares and
 * opens that window, and then builds a BrowseList whose updates go through
 * Procedures().update_categories. The list takes each event first. Only the Locations and Close
 * buttons are handled here.
 */
#include "app/browse/browse_categories.h"

#include "app/browse/browse_list.h"
#include "app/browse/browse_url_by_category.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = browse_categories_field;
using windows::ControlKind;

constexpr int kTipX = 160;
constexpr int kTipWidth = 148;
constexpr int kTipTop = 30;
constexpr int kTipLine = 10;

// Tip line `n` (1 to 8) in its place, top to bottom inside the group.
windows::ControlDecl TipLine(int field_number, int n, const char* text) {
  return {.field = field_number,
          .kind = ControlKind::kString,
          .text = text,
          .rect = {kTipX, kTipTop + (n - 1) * kTipLine, kTipWidth, kTipLine},
          .parent = field::kTipGroup};
}

}  // namespace

// The layout is built on the first call into a function-local static. Every later call returns
// that same object.
const windows::WindowDecl& BrowseCategoriesWindow() {
  static const windows::WindowDecl decl = {
      .label = "BROWSECATEGORIES$QUICKWINDOW",
      .caption = "Browse Categories",
      .icon = "SITLOG.ICO",
      .help_id = "BrowseCategories",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 317, 148},
      .kind = windows::WindowKind::kMdiChild,
      .controls =
          {
              {.field = field::kList,
               .kind = ControlKind::kList,
               .rect = {10, 36, 132, 82},
               .format = "121L|M~Category~@s30@1020L|M~Description~@s255@",
               .msg = "Browsing Records",
               .attrs = windows::attr::Immediate},
              {.field = field::kIntro,
               .kind = ControlKind::kString,
               .text = "Add, Edit, or Remove URL Categories here.",
               .rect = {8, 4, 300, 10}},
              {.field = field::kTipGroup,
               .kind = ControlKind::kGroup,
               .text = "Tip:",
               .rect = {154, 18, 159, 102}},
              TipLine(field::kLastTip, 8, "backgrounds, sounds, frames, etc.)"),
              TipLine(field::kFirstTip, 1, "You can optionally add HTML code by hand"),
              TipLine(field::kFirstTip + 1, 2, "or paste it in from your favorite editor."),
              TipLine(field::kFirstTip + 2, 3, "HTML code can be positioned before or"),
              TipLine(field::kFirstTip + 3, 4, "after each category or category title."),
              TipLine(field::kFirstTip + 4, 5, "In addition, if you add a category called"),
              TipLine(field::kFirstTip + 5, 6, "\"_Before All\", you can position HTML code"),
              TipLine(field::kFirstTip + 6, 7, "before anything is output (great for"),
              {.field = field::kInsert,
               .kind = ControlKind::kButton,
               .text = "&Insert",
               .rect = {10, 124, 42, 14}},
              {.field = field::kChange,
               .kind = ControlKind::kButton,
               .text = "&Change",
               .rect = {55, 124, 42, 14}},
              {.field = field::kDelete,
               .kind = ControlKind::kButton,
               .text = "&Delete",
               .rect = {100, 124, 42, 14}},
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 18, 144, 126}},
              {.field = field::kLocations,
               .kind = ControlKind::kButton,
               .text = "Locations for this Category",
               .rect = {154, 124, 104, 14}},
              {.field = field::kClose,
               .kind = ControlKind::kButton,
               .text = "Cl&ose",
               .rect = {263, 124, 50, 14}},
              {.field = field::kTab,
               .kind = ControlKind::kTab,
               .text = "Category",
               .parent = field::kSheet},
          },
  };
  return decl;
}

// The steps run in a fixed order: open the files, declare and open the window, then build the list
// and install its redisplay. The loop ends when Accept answers 0.
void BrowseCategories() {
  Procedure p("BrowseCategories", {&Categories()});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(BrowseCategoriesWindow());
  p.OpenWindow();
  BrowseList list(p, BrowseCategoriesListSettings(Procedures().update_categories));
  InstallBrowseRedisplay(p, {&list});
  // Each event goes to TakeStandardEvent first and then to the list. Only an Accepted event that
  // the list did not take reaches the button switch.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // When the window opens, the list is selected so that typed keys go straight to it.
    if (e == event::OpenWindow) w.Select(field::kList);
    if (list.TakeEvent() || e != event::Accepted) continue;
    switch (w.Field()) {
      case field::kLocations:
        // If the selected record cannot be read, the locations window is not opened.
        if (list.GetSelected() == SelectedRecord::kFailed) break;
        // CAT: holds the selected category (cleared when the list is
        // empty: the locations without a category are listed).
        CallProcedure(0, BrowseURLByCategory);
        // Once the called procedure returns, LocalRequest is set back to OriginalRequest. The
        // window is then redisplayed so the list reflects what the locations window changed.
        p.LocalRequest = p.OriginalRequest;
        p.RedisplayWindow();
        break;
      case field::kClose:
        // Close still calls GetSelected, so the buffer holds the selected category after the
        // window ends. The answer is set to cancelled, and the posted CloseWindow ends the loop on
        // a later Accept.
        list.GetSelected();
        p.LocalResponse = kResponseCancelled;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

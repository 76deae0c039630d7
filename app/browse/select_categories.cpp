/*
 * Declares the Select Category window and runs it as a procedure over the categories file.
 * SelectCategories opens the file, declares and opens the window, attaches a browse list, then
 * loops on Accept until it returns 0. Each event goes first to the procedure's standard handling,
 * then to the list. Only an accepted event that the list leaves alone reaches the button code.
 */
#include "app/browse/select_categories.h"

#include "app/browse/browse_list.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = select_categories_field;
using windows::ControlKind;

}  // namespace

const windows::WindowDecl& SelectCategoriesWindow() {
  // A function-local static, built once on first call; callers keep a reference that stays valid
  // for the program's run.
  static const windows::WindowDecl decl = {
      .label = "SELECTCATEGORIES$QUICKWINDOW",
      .caption = "Select Category",
      .help_id = "SelectCategories",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 158, 151},
      .kind = windows::WindowKind::kMdiChild,
      .resizable = true,
      .controls =
          {
              {.field = field::kList,
               .kind = ControlKind::kList,
               .rect = {8, 20, 142, 100},
               .format = "120L|M~Category~@s30@1020L~Description~@s255@",
               .msg = "Browsing Records",
               .attrs = windows::attr::Immediate},
              {.field = field::kSelect,
               .kind = ControlKind::kButton,
               .text = "&Select",
               .rect = {55, 124, 45, 14}},
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 150, 141}},
              {.field = field::kClose,
               .kind = ControlKind::kButton,
               .text = "Close",
               .rect = {105, 124, 45, 14}},
              {.field = 5, .kind = ControlKind::kTab, .text = "Category", .parent = field::kSheet},
          },
  };
  return decl;
}

void SelectCategories() {
  Procedure p("SelectCategories", {&Categories()});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(SelectCategoriesWindow());
  p.OpenWindow();
  PrepareSelectButton(p, field::kSelect);
  // The first display opens on the category in CAT:Category for request 4.
  BrowseList list(p, SelectCategoriesListSettings());
  InstallBrowseRedisplay(p, {&list});
  // Accept returning 0 is what ends the loop; posting CloseWindow below is how the window asks for
  // that.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // An event the list took is finished; anything but an accepted control goes no further.
    if (list.TakeEvent() || e != event::Accepted) continue;
    if (w.Field() == field::kSelect || w.Field() == field::kClose) {
      // Either way the buffer keeps the highlighted category (the row's
      // own copy when it is gone elsewhere).
      list.GetSelected();
      // Select answers completed and Close answers cancelled; the highlighted category stays in
      // the buffer either way.
      p.LocalResponse = w.Field() == field::kSelect ? kResponseCompleted : kResponseCancelled;
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
}

}  // namespace sitlog

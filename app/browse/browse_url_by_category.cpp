/*
 * Runs the window that lists the locations of the category now in the category buffer, with the
 * location form behind its update buttons. The procedure opens the category and location files,
 * declares and opens the window, records the caller's category, then builds the list whose update
 * action wraps the location form so that each form call puts the category buffer and current
 * record back. The event loop hands each event to the procedure's standard handling and then to
 * the list, and reacts to Close only after the list has declined an Accepted event. After the loop
 * the caller's category is put back and the response is set to cancelled.
 */
#include "app/browse/browse_url_by_category.h"

#include <functional>
#include <string>

#include "app/browse/browse_list.h"
#include "app/browse/kept_category.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/settings.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = browse_url_by_category_field;
using windows::ControlKind;

// The location form, with the category buffer and the category file's
// current record put back after each call.
std::function<void()> LocationFormKeepingCategory() {
  std::function<void()> form = Procedures().update_sitlog;
  // With no location form there is nothing to wrap, so the empty function is passed on as it is
  // rather than hidden inside a lambda that would test for true.
  if (!form) return {};
  // The form is captured by value, and the kept category is taken right before the call and
  // restored right after it, so every Insert, Change or Delete leaves CAT: as the list had it.
  return [form] {
    const KeptCategory kept;
    form();
    kept.Restore();
  };
}

}  // namespace

const windows::WindowDecl& BrowseURLByCategoryWindow() {
  // Built once on the first call; the returned reference stays valid for the rest of the program.
  static const windows::WindowDecl decl = {
      .label = "BROWSEURL:K_CATEGORY$QUICKWINDOW",
      .caption = "Browse Location by Category",
      .icon = "SITLOG.ICO",
      .help_id = "BrowseURL:K_Category",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 299, 169},
      .kind = windows::WindowKind::kMdiChild,
      .controls =
          {
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 291, 161}},
              {.field = field::kList,
               .kind = ControlKind::kList,
               .rect = {10, 22, 279, 118},
               .format = "60L(0)|M~Location~@S60@60L(0)|M~Description~@S60@60L(0)|M~Category~@S15@"
                         "8L(0)|M~Rating~@N2@40L(0)|M~Keyword~@s10@",
               .msg = "Browsing Records",
               .attrs = windows::attr::Immediate},
              {.field = field::kInsert,
               .kind = ControlKind::kButton,
               .text = "&Insert",
               .rect = {10, 146, 42, 14}},
              {.field = field::kChange,
               .kind = ControlKind::kButton,
               .text = "&Change",
               .rect = {55, 146, 42, 14}},
              {.field = field::kDelete,
               .kind = ControlKind::kButton,
               .text = "&Delete",
               .rect = {100, 146, 42, 14}},
              {.field = field::kClose,
               .kind = ControlKind::kButton,
               .text = "Cl&ose",
               .rect = {247, 146, 42, 14}},
              {.field = field::kTab,
               .kind = ControlKind::kTab,
               .text = "Category",
               .parent = field::kSheet},
          },
  };
  return decl;
}

void BrowseURLByCategory() {
  Procedure p(std::string(settings::kBrowseURLByCategory), {&Categories(), &SITLOG()});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(BrowseURLByCategoryWindow());
  p.OpenWindow();
  // Whatever the location form leaves in CAT:, the list keeps its own
  // category: a location moved elsewhere leaves the list, and the caller
  // finds its category in the buffer again.
  const KeptCategory opened_for;
  // Built after opened_for, so the kept image is the caller's category before the list or the form
  // touches the buffer.
  BrowseList list(p, BrowseURLByCategoryListSettings(LocationFormKeepingCategory()));
  InstallBrowseRedisplay(p, {&list});
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // On the opening event the list gets the focus, so keys reach it first.
    if (e == event::OpenWindow) w.Select(field::kList);
    // Any event the list takes ends here, and only Accepted events go on to the button check
    // below.
    if (list.TakeEvent() || e != event::Accepted) continue;
    if (w.Field() == field::kClose) {
      // The selection is read and the window closes by posting CloseWindow, so the loop runs on
      // until Accept answers 0.
      list.GetSelected();
      p.LocalResponse = kResponseCancelled;
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
  // Done after the loop, so the caller's category returns however the window was closed.
  opened_for.Restore();
  p.LocalResponse = kResponseCancelled;  // it always answers 2
}

}  // namespace sitlog

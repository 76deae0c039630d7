/*
 * A smaller copy of the category form in a top-level window, with only the General tab and only
 * the Categories file open. It has no snippet or location lists, so no child form can move the
 * buffer, and the write is always told that nothing was changed elsewhere. It handles only
 * inserts: any other request returns without a window. The event loop follows the same order as
 * the full form: OK starts the write, Completed runs WriteCategory, and EndWrite decides whether
 * the window closes. Cancel posts the close with the cancelled answer, and events on the sheet
 * redisplay the window.
 */
#include "app/forms/update_categories_no_mdi.h"

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/forms/category_form.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace field = update_categories_no_mdi_field;
using windows::ControlKind;

}  // namespace

const windows::WindowDecl& UpdateCategoriesNoMDIWindow() {
  static const windows::WindowDecl decl = {
      .label = "UPDATECATEGORIESNOMDI$QUICKWINDOW",
      .caption = "Update the Categories File",
      .help_id = "UpdateCategories",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 193, 159},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = field::kNamePrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Category:",
               .rect = {8, 8, 44, 10}},
              {.field = field::kName,
               .kind = ControlKind::kEntry,
               .rect = {56, 7, 128, 11},
               .picture = "@s30"},
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 24, 185, 108}},
              {.field = field::kGeneralTab,
               .kind = ControlKind::kTab,
               .text = "General",
               .parent = field::kSheet},
              {.field = field::kDescriptionPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Description:",
               .rect = {10, 42, 60, 10},
               .parent = field::kGeneralTab},
              {.field = field::kDescription,
               .kind = ControlKind::kTextBox,
               .rect = {10, 54, 173, 72},
               .parent = field::kGeneralTab},
              {.field = field::kOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {86, 139, 48, 14},
               .attrs = windows::attr::Default},
              {.field = field::kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {138, 139, 48, 14}},
          },
  };
  return decl;
}

void UpdateCategoriesNoMDI() {
  // The procedure name is a literal here rather than a settings constant.
  Procedure p("UpdateCategoriesNoMDI", {&Categories()});
  p.OpenFiles();
  // SavedCategory takes the buffer's name before the request test, so it is set even when the form
  // returns at once.
  SavedCategory() = CAT().Category;
  // Its one caller adds a category; a change or delete is the category
  // browse's form.
  if (p.LocalRequest != kRequestInsert) return;  // answers 2
  windows::WindowModel& w = p.DeclareWindow(UpdateCategoriesNoMDIWindow());
  w.SetUse(field::kName, windows::Use::Text(CAT().Category));
  w.SetUse(field::kDescription, windows::Use::Memo(MemoOf(Categories())));
  p.OpenWindow();
  w.SetText(0, windows::Prop::kText, "Category Will Be Added");
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // The field is read once, before the switch, and used for both Accepted and the sheet events.
    const int f = w.Field();
    switch (e) {
      case windows::event::Completed:
        // false: with no child calls, nothing can have changed the category since the form opened.
        EndWrite(p, WriteCategory(p.OriginalRequest, w, field::kNamePrompt, false));
        break;
      case windows::event::Accepted:
        if (f == field::kOk) {
          StartWrite(p);
        } else if (f == field::kCancel) {
          p.LocalResponse = kResponseCancelled;
          runtime::Post(windows::event::CloseWindow, 0, 0);
        } else if (f == field::kSheet) {
          p.RedisplayWindow();
        }
        break;
      case windows::event::NewSelection:
      case windows::event::TabChanging:
      case windows::event::Selected:
        // Sheet events that arrive as their own event kinds get the same redisplay as an Accepted
        // on the sheet.
        if (f == field::kSheet) p.RedisplayWindow();
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

/*
 * Runs the category assignment dialog of an import as a procedure over Categories and SITLOG: it
 * declares the window once, binds the two read-only entries to URL's location and description,
 * shows the clipped best guess and lists categories through a BrowseList whose insert path is
 * UpdateCategoriesNoMDI. Every event goes first to the procedure's standard handling and then to
 * the list; only an accepted button press reaches the switch. "&Select" leaves the highlighted
 * category, or a cleared record when the list is empty, in the Categories buffer; "&Use Best
 * Guess" clears that buffer and either puts the guess in CAT:Category or, with a blank guess,
 * reloads the highlighted row and cancels. Both set LocalResponse and then post a close, which
 * ends the loop.
 */
#include "app/import/ask_category.h"

#include <string>

#include "app/browse/browse_list.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/forms/update_categories_no_mdi.h"
#include "app/standard/procedure.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = ask_category_field;
using windows::ControlKind;

}  // namespace

const windows::WindowDecl& AskCategoryWindow() {
  // Built once on first use and handed out by reference, so every call shares the same
  // declaration.
  static const windows::WindowDecl decl = {
      .label = "QuickWindow",
      .caption = "Category Assignment",
      .help_id = "SelectCategories",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 320, 196},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = field::kLocationPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Location:",
               .rect = {8, 8, 48, 10}},
              {.field = field::kLocation,
               .kind = ControlKind::kEntry,
               .rect = {60, 7, 252, 11},
               .picture = "@S60",
               .attrs = windows::attr::Disabled},
              {.field = field::kDescriptionPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Description:",
               .rect = {8, 23, 48, 10}},
              {.field = field::kDescription,
               .kind = ControlKind::kEntry,
               .rect = {60, 22, 252, 11},
               .picture = "@S100",
               .attrs = windows::attr::Disabled},
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 40, 312, 130}},
              {.field = field::kTab,
               .kind = ControlKind::kTab,
               .text = "Select Category",
               .parent = field::kSheet},
              {.field = field::kList,
               .kind = ControlKind::kList,
               .rect = {10, 58, 300, 104},
               .format = "123L(1)|M~Category~L(0)@s30@1020L(1)|M~Description~L(0)@s255@",
               .msg = "Browsing Records",
               .attrs = windows::attr::Immediate,
               .parent = field::kTab},
              {.field = field::kInsert,
               .kind = ControlKind::kButton,
               .text = "&Insert",
               .rect = {8, 176, 50, 14}},
              {.field = field::kSelect,
               .kind = ControlKind::kButton,
               .text = "&Select",
               .rect = {62, 176, 50, 14}},
              {.field = field::kUseBestGuess,
               .kind = ControlKind::kButton,
               .text = "&Use Best Guess",
               .rect = {130, 176, 66, 14}},
              {.field = field::kBestGuess,
               .kind = ControlKind::kString,
               .text = "Best Guess:",
               .rect = {202, 178, 114, 10}},
          },
  };
  return decl;
}

void AskCategory(std::string_view best_guess) {
  // During an import both files are open on this thread already: only
  // their counters move. SITLOG is opened for its counter alone.
  Procedure p("AskCategory", {&Categories(), &SITLOG()});
  p.OpenFiles();
  // Clipped once so both the label and the value stored in CAT:Category lose trailing blanks:
  // "Tools   " is shown as "Best Guess:  Tools".
  const std::string guess(runtime::Clip(best_guess));
  windows::WindowModel& w = p.DeclareWindow(AskCategoryWindow());
  // Bound to URL's fields, not copied, so the entries show what the import left in URL:; both are
  // declared Disabled, so nothing edits them.
  w.SetUse(field::kLocation, windows::Use::Text(URL().Location));
  w.SetUse(field::kDescription, windows::Use::Text(URL().Description));
  p.OpenWindow();
  // Done after OpenWindow because it acts on the open button; the tests show "&Select" hidden,
  // disabled and not the default when the request is not a selection.
  PrepareSelectButton(p, field::kSelect);
  w.SetText(field::kBestGuess, windows::Prop::kText,
            guess.empty() ? std::string("Best Guess:") : "Best Guess:  " + guess);
  // The first display opens on the category in CAT:Category: the one the
  // previous location was given.
  BrowseList list(p, AskCategoryListSettings(UpdateCategoriesNoMDI));
  InstallBrowseRedisplay(p, {&list});
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    // The list takes its own events first (locate, popup, insert); only an Accepted event that the
    // list did not take reaches the buttons.
    if (list.TakeEvent() || e != event::Accepted) continue;
    switch (w.Field()) {
      case field::kSelect:
        // An empty list has no row to retrieve, so GetSelected is not called and the buffer is
        // cleared instead.
        if (list.rows().empty()) {
          // Nothing to take: a blank category, which the import files
          // under "New".
          records::ClearRecord(Categories());
          SetMemoText(Categories(), "");
        } else if (list.GetSelected() == SelectedRecord::kFailed) {
          break;  // warning `kRecordRetrievalError` (35) shown; the dialog closes with 2
        }
        // Reached both with a retrieved row and with the cleared record, so "&Select" answers
        // completed in each case.
        p.LocalResponse = kResponseCompleted;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      case field::kUseBestGuess:
        // Cleared on both branches, so a category taken from the guess carries a blank
        // description, not the previous row's.
        records::ClearRecord(Categories());
        SetMemoText(Categories(), "");
        if (guess.empty()) {
          // With no guess, the highlighted row is read back into the buffer, so CAT:Category keeps
          // the previous location's category while the answer is cancelled.
          list.GetSelected();
          p.LocalResponse = kResponseCancelled;
        } else {
          // The guess shown beside the button is what the user chose: the
          // import files the location under it (and adds it when missing).
          CAT().Category = guess;
          p.LocalResponse = kResponseCompleted;
        }
        // The close is posted, not done at once, so Accept delivers it and the loop then ends with
        // LocalResponse already set.
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

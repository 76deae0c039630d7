/*
 * The form for one HTML snippet of a category. UpdateCatHTML opens the CatHTML file and primes a
 * new snippet from the category form's record. A delete is answered by confirmation alone.
 * Otherwise it binds the window's kind option group and text box to the HTM: buffer and runs an
 * event loop. OK only starts the write; the Completed event that follows calls WriteSnippet, and
 * EndWrite acts on its answer to close the window or keep it open. Radio lays out the five kind
 * buttons inside the option group.
 */
#include "app/forms/update_cat_html.h"

#include <string>

#include "app/data/files.h"
#include "app/data/settings.h"
#include "app/forms/category_form.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = update_cat_html_field;
using windows::ControlKind;

// The kind a new snippet starts with; the option group is bound to HTM:TypeOfHTML, which is given
// this value on insert.
constexpr const char* kFirstKind = "Before Category";

// Radio n gets field kFirstRadio + n and sits 13 units below radio n - 1. For example, n = 4 gives
// field 7 at y = 88, whose 10-unit height ends at 98, inside the group's rect, which reaches y =
// 102.
windows::ControlDecl Radio(int n, const char* text) {
  return {.field = field::kFirstRadio + n,
          .kind = ControlKind::kRadio,
          .text = text,
          .rect = {16, 36 + n * 13, 96, 10},
          .parent = field::kType};
}

// The write on EVENT:Completed: ADD for an insert, the
// referential-integrity update retried through warning `kRetryChange` (16) for a change.
WriteAnswer WriteSnippet(std::int32_t request, windows::WindowModel& w) {
  if (request == kRequestInsert) {
    if (AddFormRecord(CatHTML(), HTM_KeyCategoryHTML(), "Category - Add HTML")) {
      return WriteAnswer::kDone;
    }
    // A failed ADD, such as a second snippet of the same kind, keeps the window open and moves the
    // focus to the kinds so another can be chosen.
    w.Select(field::kFirstRadio);
    return WriteAnswer::kStay;
  }
  // A change goes through the referential-integrity update, so the warning can offer to retry.
  const WriteAnswer answer = WriteWithRetry(RIUpdateCatHTML, Warning::kRetryChange, &w);
  if (answer == WriteAnswer::kStay) {
    // When the form stays, the controls are shown again from their bound fields before the focus
    // returns to the first radio.
    w.Display();
    w.Select(field::kFirstRadio);
  }
  return answer;
}

}  // namespace

const windows::WindowDecl& UpdateCatHTMLWindow() {
  static const windows::WindowDecl decl = {
      .label = "UPDATECATHTML$QUICKWINDOW",
      .caption = "Add HTML",
      .icon = "SITLOG.ICO",
      .help_id = "UpdateCatHTML",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 307, 132},
      .kind = windows::WindowKind::kMdiChild,
      .controls =
          {
              {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 299, 104}},
              {.field = field::kType,
               .kind = ControlKind::kOption,
               .text = "Type Of HTML",
               .rect = {10, 22, 108, 80},
               .parent = field::kTab},
              Radio(0, "&Replace Title"),
              Radio(1, "&Before Category"),
              Radio(2, "Before &Category Title"),
              Radio(3, "After Category &Title"),
              Radio(4, "&After Category"),
              {.field = field::kHtml,
               .kind = ControlKind::kTextBox,
               .rect = {192, 22, 105, 80},
               .parent = field::kTab},
              {.field = field::kPasteLine1,
               .kind = ControlKind::kString,
               .text = "Enter or Paste your",
               .rect = {122, 52, 66, 10},
               .parent = field::kTab},
              {.field = field::kPasteLine2,
               .kind = ControlKind::kString,
               .text = "HTML code here ->",
               .rect = {122, 62, 66, 10},
               .parent = field::kTab},
              {.field = field::kOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {199, 112, 50, 14},
               .attrs = windows::attr::Default},
              {.field = field::kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {253, 112, 50, 14}},
              {.field = field::kTab,
               .kind = ControlKind::kTab,
               .text = "HTML",
               .parent = field::kSheet},
          },
  };
  return decl;
}

void UpdateCatHTML() {
  Procedure p(std::string(settings::kUpdateCatHTML), {&CatHTML()});
  p.OpenFiles();
  // This priming runs before the delete test, but it only applies to an insert, so a delete never
  // reaches it.
  if (p.LocalRequest == kRequestInsert) {
    // The caller cleared the record; the snippet belongs to the category
    // form's name as it stands, edited or not.
    HTM().Category = CAT().Category;
    HTM().TypeOfHTML = kFirstKind;
  }
  // A delete returns here, before any window is declared; the confirmation's result becomes the
  // form's answer.
  if (p.LocalRequest == kRequestDelete) {
    p.LocalResponse = DeleteAsked(RIDeleteCatHTML);
    return;
  }
  windows::WindowModel& w = p.DeclareWindow(UpdateCatHTMLWindow());
  // The bindings are made before OpenWindow so that the first display already shows the buffer's
  // kind and memo.
  w.SetUse(field::kType, windows::Use::Text(HTM().TypeOfHTML));
  w.SetUse(field::kHtml, windows::Use::Memo(MemoOf(CatHTML())));
  p.OpenWindow();
  // The caption is set after OpenWindow, on control 0, and chosen by request.
  w.SetText(0, windows::Prop::kText,
            p.LocalRequest == kRequestInsert ? "Adding HTML" : "Changing HTML");
  while (int e = w.Accept()) {
    // Each event goes to the standard handling first, and then to this form's own tests.
    p.TakeStandardEvent();
    if (e == event::OpenWindow) w.Select(field::kFirstRadio);
    if (e == event::Completed) {
      // The write uses OriginalRequest, which the write procedures are given in place of
      // LocalRequest.
      EndWrite(p, WriteSnippet(p.OriginalRequest, w));
      continue;
    }
    // Events on the sheet only redisplay the window, so the controls of the newly shown tab
    // reflect the buffer.
    if (w.Field() == field::kSheet && (e == event::Accepted || e == event::NewSelection ||
                                       e == event::TabChanging || e == event::Selected)) {
      p.RedisplayWindow();
      continue;
    }
    if (e != event::Accepted) continue;
    if (w.Field() == field::kOk) {
      StartWrite(p);
    } else if (w.Field() == field::kCancel) {
      p.LocalResponse = kResponseCancelled;
      runtime::Post(event::CloseWindow, 0, 0);
    }
  }
}

}  // namespace sitlog

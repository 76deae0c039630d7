/*
 * The category form: a name, a description, and two lists on further tabs for the category's HTML
 * snippets and its locations. UpdateCategories opens the snippet, category and location files and
 * saves the category key. It then takes a snapshot of the category buffer in an EditState. Each
 * list's Insert, Change and Delete buttons call a child form wrapped by EditState::Around, which
 * puts back this form's name, description and current record after the call and notes whether the
 * category was changed elsewhere. OK starts the write, and the Completed event calls WriteCategory
 * with that note, so a change made elsewhere is not overwritten.
 */
#include "app/forms/update_categories.h"

#include <functional>
#include <string>
#include <utility>

#include "app/browse/browse_list.h"
#include "app/browse/kept_category.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/record_fields.h"
#include "app/data/settings.h"
#include "app/data/views.h"
#include "app/forms/category_form.h"
#include "app/forms/update_cat_html.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace field = update_categories_field;
using windows::ControlKind;

// Compile-time field numbers looked up by name in each record's field table, for use as list
// columns and range fields.
constexpr int Url(std::string_view name) { return FieldNumberOf(kLocationRecordFields, name); }
constexpr int Cat(std::string_view name) { return FieldNumberOf(kCategoryRecordFields, name); }
constexpr int Htm(std::string_view name) { return FieldNumberOf(kCatHtmlRecordFields, name); }

// A list bounded by the name being edited. The end of its range leaves
// the name alone: the lists follow the name at the next redisplay.
BrowseRange EditedNameRange(const char* bound_name, int range_field) {
  // The range is read from the Categories file's Category field. The bound string names the edited
  // value, not a fixed name.
  BrowseRange range{bound_name, range_field, &Categories(), Cat("Category")};
  range.end_sets_source = false;
  return range;
}

BrowseListSettings HtmlListSettings(std::function<void()> update) {
  // Both the filter and the range use this bound string. The filter compares both sides in upper
  // case, so "News", "news" and "NEWS" snippets are all listed under one category.
  constexpr const char* kRange = "BRW2::Sort1:Reset:CAT:Category";
  BrowseListSettings s;
  s.view = &UpdateCategoriesHTMLView();
  s.file = &CatHTML();
  s.columns = {Htm("TypeOfHTML")};
  s.list = field::kHtmlList;
  s.sorts = {{HTM_KeyCategoryHTML(),
              std::string("UPPER(HTM:Category) = UPPER(") + kRange + ")",
              Htm("TypeOfHTML"),
              {},
              BrowseSteps::kText,
              true}};
  s.range = EditedNameRange(kRange, Htm("Category"));
  // The callback given here is run by the list's three buttons; callers pass it already wrapped by
  // EditState::Around.
  SetUpdateButtons(s, std::move(update), field::kHtmlInsert, field::kHtmlChange,
                   field::kHtmlDelete);
  s.label = "CatHTML";
  return s;
}

BrowseListSettings LocationListSettings(std::function<void()> update) {
  constexpr const char* kRange = "BRW4::Sort1:Reset:CAT:Category";
  BrowseListSettings s;
  s.view = &UpdateCategoriesLocationView();
  s.file = &SITLOG();
  // Two columns, Description and Location, matching the two column parts of the list's format
  // string.
  s.columns = {Url("Description"), Url("Location")};
  s.list = field::kLocationList;
  s.sorts = {{URL_K_Category(),
              std::string("UPPER(URL:Category) = UPPER(") + kRange + ")",
              Url("Description"),
              {},
              BrowseSteps::kText,
              true}};
  s.range = EditedNameRange(kRange, Url("Category"));
  SetUpdateButtons(s, std::move(update), field::kLocationInsert, field::kLocationChange,
                   field::kLocationDelete);
  s.label = "SITLOG";
  return s;
}

// These range tests depend on the buttons' field numbers being consecutive: 7 to 9 for HTML and 11
// to 13 for locations.
bool IsHtmlButton(int f) { return f >= field::kHtmlInsert && f <= field::kHtmlDelete; }
bool IsLocationButton(int f) { return f >= field::kLocationInsert && f <= field::kLocationDelete; }

// The form's own edit state across the calls of its child forms: the
// location form reads category records into CAT: and moves the category
// file. Afterwards the name and description being edited, the name the
// form was entered with and its own category as the current record are
// back; a change made elsewhere to that category since its caller read it
// is remembered, so that OK still refuses to overwrite it.
class EditState {
 public:
  // as_read_ is the category image taken when the form opened. Each child call compares the record
  // against it.
  explicit EditState(CategoryImage as_read) : as_read_(std::move(as_read)) {}

  // An empty child gives an empty callback. The returned lambda captures this, so the EditState
  // must outlive every list holding it, which it does in UpdateCategories because it is declared
  // before them.
  std::function<void()> Around(std::function<void()> child) {
    if (!child) return {};
    return [this, child = std::move(child)] {
      // KeptCategory is built before the child runs, so it holds the form's own buffer and file
      // position to put back afterwards.
      const KeptCategory kept;
      const runtime::Text<30> saved = SavedCategory();
      child();
      // Restore returning false sets the flag, and nothing clears it again. One change seen after
      // any child call makes the final write refuse.
      if (!kept.Restore(&as_read_)) changed_elsewhere_ = true;
      // SavedCategory is restored last, since the child may have overwritten it.
      SavedCategory() = saved;
    };
  }
  bool changed_elsewhere() const { return changed_elsewhere_; }

 private:
  CategoryImage as_read_;
  bool changed_elsewhere_ = false;
};

}  // namespace

const windows::WindowDecl& UpdateCategoriesWindow() {
  static const windows::WindowDecl decl =
      {
          .label = "UPDATECATEGORIES$QUICKWINDOW",
          .caption = "Update the Categories File",
          .icon = "SITLOG.ICO",
          .help_id = "UpdateCategories",
          .font = {"MS Sans Serif", 8},
          .rect = {{}, {}, 193, 159},
          .kind = windows::WindowKind::kMdiChild,
          .controls =
              {
                  {.field = field::kNamePrompt,
                   .kind = ControlKind::kPrompt,
                   .text = "&Category:",
                   .rect = {8, 8, 38, 10}},
                  {.field = field::kName,
                   .kind = ControlKind::kEntry,
                   .rect = {48, 7, 137, 12},
                   .picture = "@s30"},
                  {.field = field::kSheet, .kind = ControlKind::kSheet, .rect = {4, 24, 185, 112}},
                  {.field = field::kDescriptionPrompt,
                   .kind = ControlKind::kPrompt,
                   .text = "&Description:",
                   .rect = {12, 42, 60, 10},
                   .parent = field::kGeneralTab},
                  {.field = field::kDescription,
                   .kind = ControlKind::kTextBox,
                   .rect = {12, 54, 169, 76},
                   .parent = field::kGeneralTab},
                  {.field = field::kHtmlList,
                   .kind = ControlKind::kList,
                   .rect = {12, 42, 169, 70},
                   .format = "120L(2)~Type Of HTML~L(1)@s30@",
                   .msg = "Browsing Records",
                   .attrs = windows::attr::Immediate,
                   .parent = field::kHtmlTab},
                  {.field = field::kHtmlInsert,
                   .kind = ControlKind::kButton,
                   .text = "&Insert",
                   .rect = {45, 116, 42, 14},
                   .parent = field::kHtmlTab},
                  {.field = field::kHtmlChange,
                   .kind = ControlKind::kButton,
                   .text = "&Change",
                   .rect = {92, 116, 42, 14},
                   .parent = field::kHtmlTab},
                  {.field = field::kHtmlDelete,
                   .kind = ControlKind::kButton,
                   .text = "&Delete",
                   .rect = {139, 116, 42, 14},
                   .parent = field::kHtmlTab},
                  {.field = field::kLocationList,
                   .kind = ControlKind::kList,
                   .rect = {12, 42, 169, 70},
                   .format = "120L|M~Description~@S100@240L(1)~Location~L(2)@S60@",
                   .msg = "Browsing Records",
                   .attrs = windows::attr::Immediate,
                   .parent = field::kLocationsTab},
                  {.field = field::kLocationInsert,
                   .kind = ControlKind::kButton,
                   .text = "&Insert",
                   .rect = {45, 116, 42, 14},
                   .parent = field::kLocationsTab},
                  {.field = field::kLocationChange,
                   .kind = ControlKind::kButton,
                   .text = "&Change",
                   .rect = {92, 116, 42, 14},
                   .parent = field::kLocationsTab},
                  {.field = field::kLocationDelete,
                   .kind = ControlKind::kButton,
                   .text = "&Delete",
                   .rect = {139, 116, 42, 14},
                   .parent = field::kLocationsTab},
                  {.field = field::kOk,
                   .kind = ControlKind::kButton,
                   .text = "&OK",
                   .rect = {92, 140, 45, 14},
                   .attrs = windows::attr::Default},
                  {.field = field::kCancel,
                   .kind = ControlKind::kButton,
                   .text = "Cancel",
                   .rect = {141, 140, 45, 14}},
                  {.field = field::kGeneralTab,
                   .kind = ControlKind::kTab,
                   .text = "General",
                   .parent = field::kSheet},
                  {.field = field::kHtmlTab,
                   .kind = ControlKind::kTab,
                   .text = "HTML",
                   .parent = field::kSheet},
                  {.field = field::kLocationsTab,
                   .kind = ControlKind::kTab,
                   .text = "Locations",
                   .parent = field::kSheet},
              },
      };
  return decl;
}

void UpdateCategories() {
  Procedure p(std::string(settings::kUpdateCategories), {&CatHTML(), &Categories(), &SITLOG()});
  p.OpenFiles();
  // The key is saved before the snapshot and before any child call can move the category file.
  SaveCategoryKey();
  // The record as the caller left it: cleared for an insert (which is
  // primed from it unchanged), read again under WATCH for a change.
  EditState edit(CategoryImage::OfBuffer());
  // A delete is handled before any window or list exists, so EditState's callbacks are never built
  // for it.
  if (p.LocalRequest == kRequestDelete) {
    p.LocalResponse = DeleteAsked(RIDeleteCategory);
    return;
  }
  windows::WindowModel& w = p.DeclareWindow(UpdateCategoriesWindow());
  w.SetUse(field::kName, windows::Use::Text(CAT().Category));
  w.SetUse(field::kDescription, windows::Use::Memo(MemoOf(Categories())));
  p.OpenWindow();
  // The lists are created after OpenWindow, and each update callback goes through the same
  // EditState, so both child forms share one changed-elsewhere flag.
  BrowseList html(p, HtmlListSettings(edit.Around(UpdateCatHTML)));
  BrowseList locations(p, LocationListSettings(edit.Around(Procedures().update_sitlog)));
  InstallBrowseRedisplay(p, {&html, &locations});
  w.SetText(
      0, windows::Prop::kText,
      p.LocalRequest == kRequestInsert ? "Category Will Be Added" : "Category Will Be Changed");
  // Before a write or a cancel, both lists read their selected rows again, so the buffers hold
  // their rows and not whatever a child form left there.
  auto read_both_again = [&] {
    html.GetSelected();
    locations.GetSelected();
  };
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    if (e == event::Accepted) {
      // A child button reads the other list's row again too.
      if (IsHtmlButton(w.Field())) locations.GetSelected();
      if (IsLocationButton(w.Field())) html.GetSelected();
    }
    // Events a list handles, such as its buttons and scrolling, go no further.
    if (html.TakeEvent() || locations.TakeEvent()) continue;
    if (e == event::Completed) {
      EndWrite(p,
               WriteCategory(p.OriginalRequest, w, field::kNamePrompt, edit.changed_elsewhere()));
      continue;
    }
    if (e != event::Accepted) continue;
    switch (w.Field()) {
      case field::kOk:
        read_both_again();
        StartWrite(p);
        break;
      case field::kCancel:
        read_both_again();
        // As with OK, the rows are read again before the cancelled answer is set and the close is
        // posted.
        p.LocalResponse = kResponseCancelled;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

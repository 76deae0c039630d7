#include "app/forms/update_sitlog.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/keyword_rule.h"
#include "app/data/views.h"
#include "app/rules/history.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/control_scaling.h"
#include "app/standard/kept_error.h"
#include "app/standard/procedure.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/use_binding.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace button = windows::button;
namespace f = update_sitlog_field;
using windows::ControlKind;
using windows::Prop;

// The rating as the spin box edits it: a whole number of at most two
// digits (the model keeps it within the picture's range).
windows::Use RatingUse() {
  return windows::Use::Custom([] { return std::to_string(URL().Rating.get()); },
                              [](std::string_view text) {
                                int value = 0;
                                const char* end = text.data() + text.size();
                                const auto [at, error] = std::from_chars(text.data(), end, value);
                                if (error != std::errc() || at != end || value < 0 || value > 99) {
                                  return false;
                                }
                                URL().Rating.set(value);
                                return true;
                              });
}

bool Listed(const windows::TableSource& rows, std::string_view value) {
  for (const std::vector<std::string>& row : rows.rows) {
    if (!row.empty() && runtime::Clip(row[0]) == runtime::Clip(value)) return true;
  }
  return false;
}

void SetCursor(windows::WindowModel& w, windows::Cursor cursor) {
  w.Set(0, Prop::kCursor, static_cast<int>(cursor));
}

// Request 3: confirmed, then deleted through referential integrity, as
// often as the user asks to try again. The form never opens.
// The wait cursor shows on the caller's window, the one the user sees.
void DeleteLocation(Procedure& p) {
  if (StandardWarning(Warning::kConfirmDelete) != button::Ok) return;
  windows::WindowModel* caller = windows::TopWindow();
  for (;;) {
    if (caller != nullptr) SetCursor(*caller, windows::Cursor::kWait);
    const int failed = RIDeleteLocation();
    if (caller != nullptr) SetCursor(*caller, windows::Cursor::kNormal);
    if (failed == 0) {
      p.LocalResponse = kResponseCompleted;
      return;
    }
    if (StandardWarning(Warning::kRetryDelete) != button::Yes) return;
  }
}

class LocationForm {
 public:
  // `categories` is the drop list's queue; it outlives the window.
  LocationForm(Procedure& p, windows::TableSource& categories)
      : p_(p), w_(p.window()), categories_(categories) {
    w_.SetFrom(f::kCategory, &categories_);
  }

  void Run(records::View& category_view, ControlScaling& scaling) {
    category_view_ = &category_view;
    while (int e = w_.Accept()) {
      if (e == event::Sized) {
        scaling.Layout(p_);
        if (!p_.first_display()) p_.TakeStandardEvent();
      } else {
        p_.TakeStandardEvent();
      }
      switch (e) {
        case event::OpenWindow:
          FillCategories();
          w_.Select(f::kLocationPrompt);
          break;
        case event::Completed:
          Write();
          break;
        case event::Accepted:
        case event::NewSelection:
        case event::TabChanging:
        case event::Selected:
          if (w_.Field() == f::kSheet) {
            p_.RedisplayWindow();
          } else if (e == event::Accepted) {
            OnAccepted(w_.Field());
          }
          break;
        default:
          break;
      }
    }
  }

 private:
  bool Adding() const { return p_.OriginalRequest == kRequestInsert; }

  void OnAccepted(int field) {
    switch (field) {
      case f::kLocation:
        if (RefuseBlankLocation()) break;
        ApplyKeywordRule();
        break;
      case f::kCategory:
        CheckCategory();
        break;
      case f::kOk:
        if (p_.OriginalRequest == kRequestInsert || p_.OriginalRequest == kRequestChange) {
          w_.Select();  // every control in field order, then Completed
        } else {
          runtime::Post(event::Completed, 0, 0);
        }
        break;
      case f::kCancel:
        p_.LocalResponse = kResponseCancelled;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }

  // The list of categories a location may be filed under; the row equal
  // to URL:Category is selected, and with no categories at all the
  // location's category is blanked.
  void FillCategories() {
    FillCategoryList(*category_view_, w_, f::kCategory, categories_, kFilingCategoriesFilter);
    if (categories_.rows.empty()) {
      URL().Category = "";
      w_.Display(f::kCategory);
    }
  }

  // OK does not store a location without its text: no list would show
  // it (their keys leave blanks out) and nothing could open it. Checked in
  // the OK pass only, so that the entry can be left blank for a while.
  // Ends the pass with the focus on the entry.
  bool RefuseBlankLocation() {
    if (w_.Get(0, Prop::kAcceptAll) == 0 || !URL().Location.clip().empty()) return false;
    windows::Message("You must enter a location, such as http://www.example.com/.",
                     "Information Required");
    w_.Select(f::kLocationPrompt);
    w_.Cycle();
    return true;
  }

  // A blank keyword of a new location takes the location's scheme; a
  // location not typed yet has none to give.
  void ApplyKeywordRule() {
    if (!Adding() || !URL().Keyword.clip().empty() || URL().Location.clip().empty()) return;
    SetKeyword(URL());
    w_.Display(f::kKeyword);
  }

  // The category must be stored (its key ignores case). One that is no
  // row of the list (a pseudo-category) is focused only outside the OK
  // pass, since a focus would end the pass: it still passes when stored.
  void CheckCategory() {
    if (!Listed(categories_, URL().Category.view()) && w_.Get(0, Prop::kAcceptAll) == 0) {
      w_.Select(f::kCategory);
    }
    CAT().Category = URL().Category;
    records::FileGetByKey(CAT_K_Category());
    if (di::ErrorCode() == 0) return;
    StandardWarning(Warning::kFieldContentsError, "URL:Category", "Categories");
    w_.Select(f::kCategory);  // also ends the OK pass
    w_.Cycle();
  }

  void Write() {
    if (p_.OriginalRequest == kRequestInsert) {
      Add();
    } else if (p_.OriginalRequest == kRequestChange) {
      Change();
    }
  }

  void Add() {
    records::FileAdd(SITLOG());
    const std::int32_t code = di::ErrorCode();
    if (code == 0) {
      p_.LocalResponse = kResponseCompleted;
      runtime::Post(event::CloseWindow, 0, 0);
      return;
    }
    // Kept, so that the box shows the ADD's error and not DUPLICATE's.
    KeepCurrentError();
    if (code == di::ErrCreatesDuplicateKey && records::FileCheckDuplicate(URL_K_Location())) {
      StandardWarning(Warning::kDuplicateKeyError, "Site Location");
    } else {
      // Also a clash that is gone by now: the record was not stored, and
      // the user must be told so.
      StandardWarning(Warning::kRecordInsertError);
    }
    w_.Select(f::kLocationPrompt);
    w_.Cycle();
  }

  void Change() {
    for (;;) {
      p_.LocalResponse = kResponseCancelled;
      SetCursor(w_, windows::Cursor::kWait);
      const int failed = RIUpdateLocation();
      SetCursor(w_, windows::Cursor::kNormal);
      if (failed == 0) {
        p_.LocalResponse = kResponseCompleted;
        runtime::Post(event::CloseWindow, 0, 0);
        return;
      }
      const int answer = StandardWarning(Warning::kRetryChange);
      if (answer == button::Yes) continue;
      if (answer == button::No) {
        runtime::Post(event::CloseWindow, 0, 0);
      } else {
        p_.RedisplayWindow();
        w_.Select(f::kLocationPrompt);
      }
      return;
    }
  }

  Procedure& p_;
  windows::WindowModel& w_;
  records::View* category_view_ = nullptr;
  windows::TableSource& categories_;
};

}  // namespace

const windows::WindowDecl& UpdateSITLOGWindow() {
  static const windows::WindowDecl decl = {
      .label = "UPDATESITLOG$QUICKWINDOW",
      .caption = "Update Location Information",
      .icon = "WINPYR.ICO",
      .help_id = "UpdateSITLOG",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 317, 140},
      .kind = windows::WindowKind::kMdiChild,
      .resizable = true,
      .controls =
          {
              {.field = f::kSheet, .kind = ControlKind::kSheet, .rect = {5, 4, 307, 116}},
              {.field = f::kLocationPrompt,
               .kind = ControlKind::kPrompt,
               .text = "&Location:",
               .rect = {11, 26},
               .parent = f::kGeneralTab},
              {.field = f::kLocation,
               .kind = ControlKind::kEntry,
               .rect = {55, 26, 248, 14},
               .picture = "@S255",
               .parent = f::kGeneralTab},
              {.field = 4,
               .kind = ControlKind::kPrompt,
               .text = "&Description:",
               .rect = {11, 43},
               .parent = f::kGeneralTab},
              {.field = f::kDescription,
               .kind = ControlKind::kEntry,
               .rect = {55, 43, 248, 14},
               .picture = "@S100",
               .parent = f::kGeneralTab},
              {.field = 6,
               .kind = ControlKind::kPrompt,
               .text = "&Category:",
               .rect = {11, 60},
               .parent = f::kGeneralTab},
              {.field = f::kCategory,
               .kind = ControlKind::kDropList,
               .rect = {55, 60, 135, 14},
               .format = "120L(1)M~Category~L(0)@s30@?",
               .parent = f::kGeneralTab,
               .drop = 5},
              {.field = 8,
               .kind = ControlKind::kPrompt,
               .text = "&Rating:",
               .rect = {11, 78},
               .parent = f::kGeneralTab},
              {.field = f::kRating,
               .kind = ControlKind::kSpinBox,
               .rect = {56, 78, 43, 14},
               .picture = "@N2",
               .parent = f::kGeneralTab},
              {.field = 10,
               .kind = ControlKind::kPrompt,
               .text = "&Keyword:",
               .rect = {11, 94},
               .parent = f::kGeneralTab},
              {.field = f::kKeyword,
               .kind = ControlKind::kEntry,
               .rect = {56, 95, 43, 14},
               .picture = "@s10",
               .parent = f::kGeneralTab},
              {.field = 12,
               .kind = ControlKind::kPrompt,
               .text = "Site Info:",
               .rect = {9, 20},
               .parent = f::kSiteInfoTab},
              {.field = f::kSiteInfo,
               .kind = ControlKind::kTextBox,
               .rect = {41, 20, 267, 97},
               .msg = "Information about site",
               .parent = f::kSiteInfoTab},
              {.field = f::kOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {218, 124, 45, 14}},
              {.field = f::kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {266, 124, 45, 14}},
              {.field = f::kGeneralTab,
               .kind = ControlKind::kTab,
               .text = "General",
               .parent = f::kSheet},
              {.field = f::kSiteInfoTab,
               .kind = ControlKind::kTab,
               .text = "Site Info",
               .parent = f::kSheet},
          },
  };
  return decl;
}

void UpdateSITLOG() {
  windows::TableSource categories;
  Procedure p("UpdateSITLOG", {&Categories(), &SITLOG()});
  p.OpenFiles();
  // The record as the caller handed it over.
  const LocationRecord record = URL();
  const std::string memo = MemoText(SITLOG());
  if (p.LocalRequest == kRequestDelete) {
    DeleteLocation(p);
    return;
  }
  if (p.LocalRequest == kRequestInsert) {
    URL() = record;
    SetMemoText(SITLOG(), memo);
  }
  // The location's category record, description included, when it exists.
  CAT().Category = URL().Category;
  records::FileGetByKey(CAT_K_Category());
  CAT().Category = URL().Category;

  windows::WindowModel& w = p.DeclareWindow(UpdateSITLOGWindow());
  w.SetUse(f::kLocation, windows::Use::Text(URL().Location));
  w.SetUse(f::kDescription, windows::Use::Text(URL().Description));
  w.SetUse(f::kCategory, windows::Use::Text(URL().Category));
  w.SetUse(f::kRating, RatingUse());
  w.SetUse(f::kKeyword, windows::Use::Text(URL().Keyword));
  w.SetUse(f::kSiteInfo, windows::Use::Memo(MemoOf(SITLOG())));
  LocationForm form(p, categories);
  p.OpenWindow();
  ControlScaling scaling(kUpdateSITLOGLayoutStamp, kUpdateSITLOGScaledControls);
  scaling.SetUp(p);
  CAT().Category = URL().Category;
  w.SetText(0, Prop::kText,
            p.LocalRequest == kRequestInsert ? "Adding Location" : "Changing Location");
  records::View& category_view = p.AddView(UpdateSITLOGCategoryView());
  form.Run(category_view, scaling);
}

}  // namespace sitlog

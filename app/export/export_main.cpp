/*
 * Runs the Export window. The export settings are read into the shared globals, the window's
 * controls are bound to those globals, and the name and category drop lists are filled from two
 * record views. The loop then handles events until the window closes. OK checks that a name is
 * present, adds it to the history, writes the settings back and calls ExportFile, which reads the
 * same globals. ExportWindowDecl provides the fixed layout: a name combo, five type radios, two
 * category radios, a category combo and two checkboxes.
 */
#include "app/export/export_main.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/views.h"
#include "app/export/export_file.h"
#include "app/export/export_settings.h"
#include "app/export/page_names.h"
#include "app/rules/history.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/use_binding.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

namespace ew = export_window;
using windows::ControlKind;

// The alert-key slot the right mouse button takes.
constexpr int kRightClickSlot = 255;

constexpr std::string_view kTypes[] = {kExportTypeHtmlTable, kExportTypeHtmlSimple,
                                       kExportTypeHtmlFrame, kExportTypeAscii,
                                       kExportTypeCommaDelimited};

// Compares the first column of each row using CompareText. Rows with no columns are skipped, and
// an empty table lists nothing.
bool ListedIn(const windows::TableSource& rows, std::string_view value) {
  for (const std::vector<std::string>& row : rows.rows) {
    if (!row.empty() && runtime::CompareText(row[0], value) == 0) return true;
  }
  return false;
}

// A missing entry reads as FlagText(def), and any text whose number is non-zero counts as set.
bool Flag(std::string_view key, bool def) {
  return settings::NumberOf(settings::Read(settings::kExport, key, settings::FlagText(def))) != 0;
}

// The settings as the window opens them. A missing entry, or a type or a
// categories choice that no radio offers, reads as the default: a fresh
// settings file gives a window ready to export.
void ReadExportSettings() {
  SharedGlobals& g = Globals();
  g.ExportName = settings::Read(settings::kExport, settings::kName, kDefaultExportName);
  const std::string type = settings::Read(settings::kExport, settings::kType, kDefaultExportType);
  // A stored type that ExportTypeOf does not know falls back to kDefaultExportType, so the type
  // radios get a value they offer.
  g.ExportType = ExportTypeOf(type) ? type : std::string(kDefaultExportType);
  const std::string categories =
      settings::Read(settings::kExport, settings::kCategories, kDefaultExportCategories);
  // Known choices are matched with CompareText but kept in their stored spelling.
  const bool known = runtime::CompareText(categories, kExportAll) == 0 ||
                     runtime::CompareText(categories, kExportSelected) == 0;
  g.ExportCategories = known ? categories : std::string(kDefaultExportCategories);
  // The current category is the default, so a missing entry leaves CAT().Category unchanged.
  CAT().Category = settings::Read(settings::kExport, settings::kCategory, CAT().Category.str());
  g.ExportSiteInfo = Flag(settings::kSiteInfo, kDefaultExportSiteInfo) ? 1 : 0;
  g.ExportRatings = Flag(settings::kRatings, kDefaultExportRatings) ? 1 : 0;
}

// The reverse of ReadExportSettings. Type, categories and category are written clipped, while the
// name is written exactly as it stands.
void WriteExportSettings() {
  const SharedGlobals& g = Globals();
  settings::Write(settings::kExport, settings::kName, g.ExportName);
  settings::Write(settings::kExport, settings::kType, g.ExportType.clip());
  settings::Write(settings::kExport, settings::kCategories, g.ExportCategories.clip());
  settings::Write(settings::kExport, settings::kCategory, CAT().Category.clip());
  settings::Write(settings::kExport, settings::kSiteInfo,
                  settings::FlagText(g.ExportSiteInfo != 0));
  settings::Write(settings::kExport, settings::kRatings, settings::FlagText(g.ExportRatings != 0));
}

// The name list's value follows ExportName; a name longer than the history
// field stays whole in ExportName and is shown whole.
void NameToHistoryBuffer() { HIS().FieldContents = Globals().ExportName; }

class ExportWindow {
 public:
  // The procedure opens Categories and the history file, which the two list views read.
  ExportWindow() : p_("ExportMain", {&Categories(), &HistoryFile()}) {}

  // Settings are read before the window is declared so the bindings below see them. The views are
  // added after OpenWindow but before the loop, because FillLists on the OpenWindow event uses
  // them.
  void Run() {
    p_.OpenFiles();
    ReadExportSettings();
    NameToHistoryBuffer();
    windows::WindowModel& w = p_.DeclareWindow(ExportWindowDecl());
    SharedGlobals& g = Globals();
    // Control 3 and ExportName are one value: every change of either is
    // the other's.
    w.SetUse(ew::kName, windows::Use::Custom([] { return Globals().ExportName; },
                                             [](std::string_view v) {
                                               Globals().ExportName = std::string(v);
                                               return true;
                                             }));
    w.SetFrom(ew::kName, &history_);
    w.SetUse(ew::kType, windows::Use::Text(g.ExportType));
    w.SetUse(ew::kCategories, windows::Use::Text(g.ExportCategories));
    w.SetUse(ew::kCategory, windows::Use::Text(CAT().Category));
    w.SetFrom(ew::kCategory, &categories_);
    w.SetUse(ew::kSiteInfo, windows::Use::Number(&g.ExportSiteInfo));
    w.SetUse(ew::kRatings, windows::Use::Number(&g.ExportRatings));
    p_.OpenWindow();
    // Puts the right mouse button in alert-key slot 255 so that it arrives as an AlertKey event.
    w.SetAlertKey(0, kRightClickSlot, windows::key::RightButton);
    // Help is disabled when no help procedure is registered, and OnAccepted checks the same
    // condition before calling it.
    if (!Procedures().Has(ProcedureId::kExportHelp)) w.Disable(ew::kHelp);
    history_view_ = &p_.AddView(ExportHistoryView());
    category_view_ = &p_.AddView(ExportCategoryView());

    // Accept returns 0 once the window has closed, which ends the loop.
    while (int e = w.Accept()) {
      // This runs on every event, so switching between All and Selected hides or shows the
      // category controls on the next pass.
      ShowCategoryChoice();
      p_.TakeStandardEvent();
      switch (e) {
        case windows::event::OpenWindow:
          FillLists();
          p_.RedisplayWindow();
          w.Select(ew::kNamePrompt);
          break;
        case windows::event::AlertKey:
          if (windows::KeyCode() == windows::key::RightButton) OfferLastName();
          w.Cycle();
          break;
        case windows::event::Accepted:
          OnAccepted(w.Field());
          break;
        default:
          break;
      }
    }
    p_.CloseProcedure();
  }

 private:
  windows::WindowModel& w() { return p_.window(); }

  // "All" exports every category: the category controls go.
  void ShowCategoryChoice() {
    if (Globals().ExportCategories == kExportAll) {
      w().Hide(ew::kCategory);
      w().Hide(ew::kCategoryPrompt);
    } else {
      w().Unhide(ew::kCategory);
      w().Unhide(ew::kCategoryPrompt);
    }
  }

  void FillLists() {
    FillCategoryList(*category_view_, w(), ew::kCategory, categories_);
    FillHistory();
  }

  // With a blank name the list's first entry becomes the name.
  void FillHistory() {
    // The buffer is loaded from ExportName so the list starts from the current name. A blank name
    // then takes whatever the list left in the buffer.
    NameToHistoryBuffer();
    FillHistoryList(*history_view_, kExportHistory, w(), ew::kName, history_);
    if (Globals().ExportName.empty()) Globals().ExportName = HIS().FieldContents.str();
    w().Display(ew::kName);
  }

  // The right button offers the name kept under "Export1"; with none the
  // item is unavailable.
  void OfferLastName() {
    // A blank or missing Export1 entry shows the item "~", and choosing it changes nothing because
    // the name check requires a non-empty name.
    const std::string name =
        std::string(runtime::Clip(settings::Read(settings::kHistory, settings::kExport1, "")));
    const std::string item = name.empty() ? std::string("~") : name;
    if (windows::Popup(item) == 1 && !name.empty()) SetName(name);
  }

  // Keeps ExportName, the history buffer and the shown control in step.
  void SetName(const std::string& name) {
    Globals().ExportName = name;
    NameToHistoryBuffer();
    w().Display(ew::kName);
  }

  void OnAccepted(int field) {
    switch (field) {
      case ew::kName: {
        const std::string value = Globals().ExportName;
        // A name that is not in the history list reselects the name control.
        if (!ListedIn(history_, value)) w().Select(ew::kName);
        // A blank name stays blank, so that OK asks for one rather than
        // exporting to a bare ".htm".
        if (!runtime::Clip(value).empty()) {
          // The typed name is replaced by CompleteExportName's result for the clipped type.
          SetName(CompleteExportName(value, Globals().ExportType.clip()));
        }
        break;
      }
      case ew::kBrowse: {
        const std::string& current = Globals().ExportName;
        // A cancelled dialog returns no value and leaves the name unchanged; the window is redrawn
        // either way.
        std::optional<std::string> chosen = windows::FileDialog(
            "Choose a File", current, "All Files|*.*|HTML files|*.htm|ASCII files|*.txt");
        if (chosen) SetName(*chosen);
        p_.RedisplayWindow();
        break;
      }
      case ew::kCategory:
        // A category that is not in the list reselects the category control.
        if (!ListedIn(categories_, CAT().Category.clip())) w().Select(ew::kCategory);
        break;
      case ew::kOk:
        Export();
        break;
      case ew::kCancel:
        // Cancel posts CloseWindow instead of leaving directly, so Accept returns 0 and Run closes
        // the procedure.
        runtime::Post(windows::event::CloseWindow, 0, 0);
        break;
      case ew::kHelp:
        if (Procedures().Has(ProcedureId::kExportHelp)) {
          CallProcedure(0, Procedures()[ProcedureId::kExportHelp]);
        }
        p_.RedisplayWindow();
        break;
      default:
        break;
    }
  }

  void Export() {
    // Only an empty name is refused here. The name control is selected and a message box asks for
    // a name.
    if (Globals().ExportName.empty()) {
      w().Select(ew::kName);
      windows::Message("You must enter an export file name.", "Information Required");
      return;
    }
    // The name goes into the history and the settings are saved before ExportFile reads the same
    // globals. The list is refilled so the new name appears in it.
    AddToHistory(kExportHistory, Globals().ExportName);
    WriteExportSettings();
    FillHistory();
    p_.RedisplayWindow();
    // ExportFile's answer is not used here; the window is redrawn once the call returns.
    CallProcedure(0, ExportFile);
    p_.RedisplayWindow();
  }

  Procedure p_;
  // The rows the two drop lists show. The view pointers stay null until Run adds the views.
  windows::TableSource history_;
  windows::TableSource categories_;
  records::View* history_view_ = nullptr;
  records::View* category_view_ = nullptr;
};

}  // namespace

const windows::WindowDecl& ExportWindowDecl() {
  // Built once, on the first call. Radios 6 to 10 belong to the Export Type option and radios 12
  // and 13 to Export Categories, each group in the order of its texts.
  static const windows::WindowDecl decl{
      .label = kExportWindowLabel,
      .caption = "Export",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 270, 186},
      .kind = windows::WindowKind::kMdiChild,
      .controls =
          {
              {.field = ew::kIntro,
               .kind = ControlKind::kString,
               .text = "This option allows you to export your Siteloft database to a text "
                       "or HTML file.",
               .rect = {8, 6, 254, 10}},
              {.field = ew::kNamePrompt,
               .kind = ControlKind::kPrompt,
               .text = "E&xport to File:",
               .rect = {8, 24, 56, 10}},
              {.field = ew::kName,
               .kind = ControlKind::kDropCombo,
               .rect = {66, 23, 140, 12},
               .format = "1020L(2)M~Previously Exported Files~L(1)@S255@?",
               .drop = 5},
              {.field = ew::kBrowse,
               .kind = ControlKind::kButton,
               .text = "&Browse",
               .rect = {210, 21, 52, 16},
               .icon = "OPEN"},
              {.field = ew::kType,
               .kind = ControlKind::kOption,
               .text = "&Export Type",
               .rect = {8, 44, 124, 80}},
              {.field = 6,
               .kind = ControlKind::kRadio,
               .text = "HTML - &Table",
               .rect = {16, 56, 108, 10},
               .parent = ew::kType},
              {.field = 7,
               .kind = ControlKind::kRadio,
               .text = "&HTML - Simple",
               .rect = {16, 69, 108, 10},
               .parent = ew::kType},
              {.field = 8,
               .kind = ControlKind::kRadio,
               .text = "HTML - &Frame",
               .rect = {16, 82, 108, 10},
               .tip = "Creates a set of HTML files with frames and alternative for non-frame "
                      "capable browsers",
               .parent = ew::kType},
              {.field = 9,
               .kind = ControlKind::kRadio,
               .text = "&ASCII",
               .rect = {16, 95, 108, 10},
               .parent = ew::kType},
              {.field = 10,
               .kind = ControlKind::kRadio,
               .text = "Comma-&Delimited",
               .rect = {16, 108, 108, 10},
               .parent = ew::kType},
              {.field = ew::kCategories,
               .kind = ControlKind::kOption,
               .text = "Export &Categories",
               .rect = {140, 44, 122, 40}},
              {.field = 12,
               .kind = ControlKind::kRadio,
               .text = "&All",
               .rect = {148, 56, 106, 10},
               .parent = ew::kCategories},
              {.field = 13,
               .kind = ControlKind::kRadio,
               .text = "&Selected",
               .rect = {148, 69, 106, 10},
               .parent = ew::kCategories},
              {.field = ew::kCategoryPrompt,
               .kind = ControlKind::kPrompt,
               .text = "Category to Ex&port:",
               .rect = {140, 92, 122, 10}},
              {.field = ew::kCategory,
               .kind = ControlKind::kDropCombo,
               .rect = {140, 104, 122, 12},
               .drop = 5},
              {.field = ew::kAdditional,
               .kind = ControlKind::kGroup,
               .text = "Additional Information to Export",
               .rect = {8, 128, 254, 28}},
              {.field = ew::kSiteInfo,
               .kind = ControlKind::kCheck,
               .text = "Export Site Info",
               .rect = {16, 140, 110, 10},
               .parent = ew::kAdditional},
              {.field = ew::kRatings,
               .kind = ControlKind::kCheck,
               .text = "Export Rating",
               .rect = {148, 140, 106, 10},
               .parent = ew::kAdditional},
              {.field = ew::kOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {92, 164, 54, 16},
               .icon = "OK"},
              {.field = ew::kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {150, 164, 54, 16},
               .icon = "CANCEL"},
              {.field = ew::kHelp,
               .kind = ControlKind::kButton,
               .text = "Help!",
               .rect = {208, 164, 54, 16},
               .icon = "HELP"},
          },
  };
  return decl;
}

void ExportMain() {
  // The window object lives only for this call; Run returns once the window has closed and the
  // procedure has been closed.
  ExportWindow window;
  window.Run();
}

}  // namespace sitlog

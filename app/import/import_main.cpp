/*
 * Shows the Import window and starts the import from it. ImportMain loads the stored name, type,
 * method and category into the shared globals, folding type and method onto the radio texts, then
 * binds the window's fields to those globals. Opening the window fills the category and history
 * lists. On OK the name goes into the history, the four settings are written and `run` is called
 * on this thread; afterwards this thread's category is put back so the window still shows it. The
 * window's layout is a single static declaration.
 */
#include "app/import/import_main.h"

#include <array>
#include <string>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/views.h"
#include "app/rules/history.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

using windows::ControlKind;

constexpr std::string_view kHtmlDocument = "HTML Document";
constexpr std::string_view kMakeBestGuess = "Make Best Guess";
constexpr std::string_view kAskForEachUrl = "Ask for Each URL";
// The order here matches the radios in the declaration; these texts are both what the radios show
// and what the settings store.
constexpr std::array<std::string_view, 3> kTypes = {kHtmlDocument, "Comma-delimited file",
                                                    "Any ASCII text file"};
constexpr std::array<std::string_view, 3> kMethods = {kMakeBestGuess, kAskForEachUrl,
                                                      "Selected Category"};

// The right mouse button as the window's alert key.
constexpr int kAlertSlot = 199;

// A stored radio text as the window shows it: the radio's own text when
// it matches without regard to case, else `fallback`. The settings file
// is the user's to edit, and a value no radio holds would select none.
std::string StoredChoice(std::string_view stored, const std::array<std::string_view, 3>& texts,
                         std::string_view fallback) {
  for (std::string_view t : texts) {
    // Example: a stored "make best guess" becomes "Make Best Guess", and "foo" becomes `fallback`.
    if (runtime::CompareTextNoCase(stored, t) == 0) return std::string(t);
  }
  return std::string(fallback);
}

bool Listed(const windows::TableSource& rows, std::string_view value) {
  for (const auto& row : rows.rows) {
    // Only the first column of each row is compared; empty rows are skipped.
    if (!row.empty() && runtime::CompareText(row[0], value) == 0) return true;
  }
  return false;
}

}  // namespace

const windows::WindowDecl& ImportWindowDecl() {
  // Built once, on the first call; every later call returns the same object.
  static const windows::WindowDecl decl{
      .label = "Window",
      .caption = "Import",
      .rect = {{}, {}, 348, 166},
      .kind = windows::WindowKind::kMdiChild,
      .controls =
          {
              {.field = kImportIntro,
               .kind = ControlKind::kString,
               .text = "This option allows you to import from various documents into your "
                       "Siteloft database.",
               .rect = {8, 6, 332, 10}},
              {.field = kImportNamePrompt,
               .kind = ControlKind::kPrompt,
               .text = "Import from &File:",
               .rect = {8, 22, 100, 10}},
              {.field = kImportName,
               .kind = ControlKind::kDropCombo,
               .rect = {8, 33, 272, 12},
               .format = "1020L(2)M~Previously Imported Files~L(1)@S255@?",
               .drop = 5},
              {.field = kImportBrowse,
               .kind = ControlKind::kButton,
               .text = "&Browse",
               .rect = {284, 32, 56, 14}},
              {.field = kImportType,
               .kind = ControlKind::kOption,
               .text = "Import From",
               .rect = {8, 54, 160, 56}},
              {.field = kImportTypeHtml,
               .kind = ControlKind::kRadio,
               .text = std::string(kTypes[0]),
               .rect = {16, 66, 140, 10},
               .parent = kImportType},
              {.field = kImportTypeComma,
               .kind = ControlKind::kRadio,
               .text = std::string(kTypes[1]),
               .rect = {16, 80, 140, 10},
               .parent = kImportType},
              {.field = kImportTypeText,
               .kind = ControlKind::kRadio,
               .text = std::string(kTypes[2]),
               .rect = {16, 94, 140, 10},
               .parent = kImportType},
              {.field = kImportMethod,
               .kind = ControlKind::kOption,
               .text = "Category Determination Method",
               .rect = {176, 54, 164, 56}},
              {.field = kImportMethodGuess,
               .kind = ControlKind::kRadio,
               .text = std::string(kMethods[0]),
               .rect = {184, 66, 148, 10},
               .parent = kImportMethod},
              {.field = kImportMethodAsk,
               .kind = ControlKind::kRadio,
               .text = std::string(kMethods[1]),
               .rect = {184, 80, 148, 10},
               .parent = kImportMethod},
              {.field = kImportMethodSelected,
               .kind = ControlKind::kRadio,
               .text = std::string(kMethods[2]),
               .rect = {184, 94, 148, 10},
               .parent = kImportMethod},
              {.field = kImportCategoryPrompt,
               .kind = ControlKind::kPrompt,
               .text = "Category to Import:",
               .rect = {176, 118, 76, 10}},
              {.field = kImportCategory,
               .kind = ControlKind::kDropCombo,
               .rect = {252, 116, 88, 12},
               .format = "120L(2)@S30@",
               .drop = 5},
              {.field = kImportOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {164, 142, 56, 16},
               .attrs = windows::attr::Default},
              {.field = kImportCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {224, 142, 56, 16}},
              {.field = kImportHelpButton,
               .kind = ControlKind::kButton,
               .text = "Help!",
               .rect = {284, 142, 56, 16}},
          },
  };
  return decl;
}

void ImportMain(const std::function<void()>& run) {
  // Categories and HistoryFile are opened for the whole life of the window.
  Procedure p("ImportMain", {&Categories(), &HistoryFile()});
  p.OpenFiles();
  SharedGlobals& g = Globals();
  // Asking is offered only when an ask_category procedure is installed.
  const bool can_ask = static_cast<bool>(Procedures().ask_category);
  // Each stored setting is read with the current global as its default, so a missing key keeps the
  // value already held.
  g.ImportName = settings::Read(settings::kImport, settings::kName, g.ImportName);
  HIS().FieldContents = g.ImportName;
  g.ImportType =
      StoredChoice(settings::Read(settings::kImport, settings::kType, g.ImportType.str()), kTypes,
                   kHtmlDocument);
  std::string method = StoredChoice(
      settings::Read(settings::kImport, settings::kCategories, g.ImportCategories.str()), kMethods,
      kMakeBestGuess);
  // Nobody can be asked until the category window for imports is there.
  if (!can_ask && method == kAskForEachUrl) method = kMakeBestGuess;
  g.ImportCategories = method;
  CAT().Category = settings::Read(settings::kImport, settings::kCategory, CAT().Category.str());

  windows::WindowModel& w = p.DeclareWindow(ImportWindowDecl());
  windows::TableSource history;
  windows::TableSource categories;
  // The combo edits ImportName itself, whole: a long path is never cut,
  // and the two never disagree.
  w.SetUse(kImportName, windows::Use::Custom([] { return Globals().ImportName; },
                                             [](std::string_view value) {
                                               Globals().ImportName = std::string(value);
                                               HIS().FieldContents = value;
                                               return true;
                                             }));
  w.SetFrom(kImportName, &history);
  w.SetUse(kImportType, windows::Use::Text(g.ImportType));
  w.SetUse(kImportMethod, windows::Use::Text(g.ImportCategories));
  w.SetUse(kImportCategory, windows::Use::Text(CAT().Category));
  w.SetFrom(kImportCategory, &categories);
  p.OpenWindow();
  // Set after OpenWindow; the right button raises AlertKey events.
  w.SetAlertKey(0, kAlertSlot, windows::key::RightButton);
  if (!can_ask) w.Disable(kImportMethodAsk);
  if (!Procedures().Has(ProcedureId::kImportHelp)) w.Disable(kImportHelpButton);
  records::View& history_view = p.AddView(ImportHistoryView());
  records::View& category_view = p.AddView(ImportCategoryView());

  auto fill_history = [&] {
    // The history record is set from the current name before the list is filled.
    HIS().FieldContents = g.ImportName;
    FillHistoryList(history_view, kImportHistory, w, kImportName, history);
    // A blank name takes the first entry, in both.
    if (runtime::Clip(g.ImportName).empty()) g.ImportName = HIS().FieldContents.str();
  };

  while (int e = w.Accept()) {
    // Among kMethods only "Selected Category" begins with 'S', so the category controls show just
    // for that method.
    if (!g.ImportCategories.str().empty() && g.ImportCategories.str()[0] == 'S') {
      w.Unhide(kImportCategoryPrompt);
      w.Unhide(kImportCategory);
    } else {
      w.Hide(kImportCategoryPrompt);
      w.Hide(kImportCategory);
    }
    // The standard handling runs before this switch for every event.
    p.TakeStandardEvent();
    switch (e) {
      case windows::event::OpenWindow:
        FillCategoryList(category_view, w, kImportCategory, categories);
        fill_history();
        p.RedisplayWindow();
        w.Select(kImportName);
        break;
      case windows::event::AlertKey: {
        if (windows::KeyCode() != windows::key::RightButton) break;
        // The stored history value under kExport1, clipped, is offered as a one-item popup.
        const std::string earlier(
            runtime::Clip(settings::Read(settings::kHistory, settings::kExport1, "")));
        // An empty value shows "~", and choosing it changes nothing.
        if (windows::Popup(earlier.empty() ? "~" : earlier) == 1 && !earlier.empty()) {
          g.ImportName = earlier;
          HIS().FieldContents = earlier;
          p.RedisplayWindow();
        }
        break;
      }
      case windows::event::Accepted:
        switch (w.Field()) {
          case kImportName:
            // A name not in the history list is kept as typed; the focus returns to the combo.
            if (!Listed(history, g.ImportName)) w.Select(kImportName);
            break;
          case kImportBrowse: {
            const std::optional<std::string> chosen =
                windows::FileDialog("Choose a File", g.ImportName,
                                    "All Files|*.*|HTML files|*.htm;*.html|ASCII files|*.txt");
            // A cancelled dialog leaves the name unchanged, but the window is redisplayed either
            // way.
            if (chosen) {
              g.ImportName = *chosen;
              HIS().FieldContents = *chosen;
            }
            p.RedisplayWindow();
            break;
          }
          case kImportCategory:
            // A typed category is used as typed; the focus goes back to it.
            if (!Listed(categories, CAT().Category.view())) w.Select(kImportCategory);
            break;
          case kImportOk: {
            // A blank or all-space name stops OK before anything is written or run.
            if (runtime::Clip(g.ImportName).empty()) {
              w.Select(kImportName);
              windows::Message("You must enter an Import file name.", "Information Required",
                               windows::Icon::kExclamation);
              break;
            }
            // History and settings are written before the run, so they persist even if the run
            // fails.
            AddToHistory(kImportHistory, g.ImportName);
            settings::Write(settings::kImport, settings::kName, g.ImportName);
            settings::Write(settings::kImport, settings::kType, g.ImportType.str());
            settings::Write(settings::kImport, settings::kCategories, g.ImportCategories.str());
            settings::Write(settings::kImport, settings::kCategory, CAT().Category.str());
            fill_history();
            p.RedisplayWindow();
            // The run reads categories through this thread's record; the
            // window keeps showing the one chosen.
            const std::string chosen_category = CAT().Category.str();
            CallProcedure(0, run);
            CAT().Category = chosen_category;
            p.RedisplayWindow();
            break;
          }
          case kImportCancel:
            // Cancel only posts CloseWindow; the loop handles it like any other close.
            runtime::Post(windows::event::CloseWindow, 0, 0);
            break;
          case kImportHelpButton:
            // Checked again here although the button is disabled when no help procedure exists.
            if (Procedures().Has(ProcedureId::kImportHelp)) {
              CallProcedure(0, Procedures()[ProcedureId::kImportHelp]);
            }
            p.RedisplayWindow();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace sitlog

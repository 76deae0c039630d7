/*
 * Runs the application frame: its window and menu declaration, the table tying menu fields to
 * procedures and stack sizes, and Main's event loop. Main first checks the data version, then
 * opens files and declares the window, disabling each item whose procedure the table lacks before
 * the window opens. On the window's OpenWindow event it starts the locations browse and the
 * splash. Each accepted menu choice either STARTs its procedure on a new thread with the listed
 * stack or, for the one row marked call, calls it directly. The splash is told to close on the
 * first accepted event after it starts.
 */
#include "app/frame/main_frame.h"

#include "app/data/globals.h"
#include "app/frame/version_gate.h"
#include "app/standard/procedure.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog {

using windows::MenuDecl;
using windows::StandardAction;
namespace event = windows::event;

// clang-format off
const windows::WindowDecl& MainFrameDecl() {
  // A function-local static, built on the first call; every caller gets a reference to the same
  // declaration, valid for the program's life.
  static const windows::WindowDecl decl = {
      .label = "MAIN$APPFRAME",
      .caption = "Siteloft",
      .icon = "SITLOG.ICO",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 400, 220},
      .kind = windows::WindowKind::kAppFrame,
      .resizable = true,
      .status_bar = true,
      .menu_bar = {
          {.text = "&File", .items = {
               {.field = kImportItem, .text = "&Import"},
               {.field = kClipboardMonitorItem, .text = "&Clipboard Monitor", .msg = "Monitor clipboard for URLs..."},
               {.field = kExportItem, .text = "&Export", .msg = "Export to HTML or  ASCII"},
               {.field = kMergeItem, .text = "&Merge URL databases",
                .msg = "Import from Siteloft database in another directory"},
               {.separator = true},
               {.field = kPrintSetupItem, .text = "&Print Setup ...", .msg = "Setup printer",
                .action = StandardAction::kPrintSetup},
               {.separator = true},
               {.field = kExitItem, .text = "E&xit", .msg = "Exit this application",
                .action = StandardAction::kExit},
           }},
          {.text = "&Browse", .items = {
               {.field = kBrowseLocationsItem, .text = "&Locations", .msg = "Browse SITLOG"},
               {.field = kBrowseCategoriesItem, .text = "&Categories", .msg = "Browse Categories"},
           }},
          {.field = kReportsMenu, .text = "&Reports", .msg = "Report data", .items = {
               {.field = kLocationReportsMenu, .text = "Locations", .items = {
                    {.field = kPrintByDescriptionItem, .text = "Print by Description", .msg = "Print ordered by Description"},
                    {.field = kPrintByLocationItem, .text = "Print by Location", .msg = "Print ordered by Location key"},
                    {.field = kPrintByCategoryItem, .text = "Print by Category", .msg = "Print ordered by Category key"},
                    {.field = kPrintByRatingItem, .text = "Print by Rating", .msg = "Print ordered by Rating key"},
                    {.field = kPrintByKeywordItem, .text = "Print by Keyword", .msg = "Print ordered by Keyword key"},
                }},
               {.field = kPrintCategoriesItem, .text = "Categories", .msg = "Print ordered by Category key"},
           }},
          {.text = "&Window", .msg = "Create and Arrange windows", .items = {
               {.field = kTileItem, .text = "T&ile", .msg = "Make all open windows visible",
                .action = StandardAction::kTile},
               {.field = kCascadeItem, .text = "&Cascade", .msg = "Stack all open windows",
                .action = StandardAction::kCascade},
               {.field = kArrangeIconsItem, .text = "&Arrange Icons", .msg = "Align all window icons",
                .action = StandardAction::kArrangeIcons},
           }},
          {.text = "&Help", .msg = "Windows Help", .items = {
               {.field = kReadMeItem, .text = "&Read Me"},
               {.field = kWhatsNewItem, .text = "&What's New"},
               {.separator = true},
               {.field = kAboutItem, .text = "&About", .msg = "About This Program"},
           }},
      },
  };
  return decl;
}

// Each row gives a menu field, its procedure, the stack for its START, and whether to call instead
// of start. About is the only row with call set, so its stack of 0 is never used for a START.
const std::vector<MenuAction>& MenuActions() {
  using P = ProcedureId;
  static const std::vector<MenuAction> actions = {
      {kImportItem, P::kImportMain, kSmallStack},
      {kClipboardMonitorItem, P::kMonitorClipboard, kSmallStack},
      {kExportItem, P::kExportMain, kSmallStack},
      {kMergeItem, P::kImportSITLOG, kSmallStack},
      {kBrowseLocationsItem, P::kBrowseSITLOG, kLargeStack},
      {kBrowseCategoriesItem, P::kBrowseCategories, kLargeStack},
      {kPrintByDescriptionItem, P::kPrintByDescription, kLargeStack},
      {kPrintByLocationItem, P::kPrintByLocation, kLargeStack},
      {kPrintByCategoryItem, P::kPrintByCategory, kLargeStack},
      {kPrintByRatingItem, P::kPrintByRating, kLargeStack},
      {kPrintByKeywordItem, P::kPrintByKeyword, kLargeStack},
      {kPrintCategoriesItem, P::kPrintCategories, kLargeStack},
      {kReadMeItem, P::kReadMe, kSmallStack},
      {kWhatsNewItem, P::kWhatsNew, kSmallStack},
      {kAboutItem, P::kAbout, 0, true},
  };
  return actions;
}
// clang-format on

std::optional<MenuAction> MenuActionOf(int field) {
  // Linear search where the first match wins; fields not listed, such as Exit, Tile or Print
  // Setup, which carry a StandardAction, give nullopt.
  for (const MenuAction& a : MenuActions()) {
    if (a.field == field) return a;
  }
  return std::nullopt;
}

namespace {

// START of a table entry; a refused START leaves the choice without
// effect and without a message.
int StartProcedure(const ProcedureTable& procedures, ProcedureId id, std::int64_t stack) {
  // 0 serves both for an absent id and a refused START; Main treats 0 as "no splash thread".
  if (!procedures.Has(id)) return 0;
  return runtime::Start(std::string(ProcedureName(id)), procedures[id], stack);
}

}  // namespace

void Main() {
  const ProcedureTable& procedures = Procedures();
  // Set before the version check and before any procedure is started.
  Globals().WorkFileName = "bookmark.htm";
  // The version check runs before the frame's files are opened or its window is declared.
  CheckDataVersion(procedures);

  Procedure p("Main", {});
  p.OpenFiles();
  windows::WindowModel& w = p.DeclareWindow(MainFrameDecl());
  // Items whose procedure this build lacks are shown, disabled.
  for (const MenuAction& a : MenuActions()) {
    // The items are disabled before OpenWindow, so they never show as enabled.
    if (!procedures.Has(a.procedure)) w.Disable(a.field);
  }
  // Print Setup has no MenuActions row, so the printer_setup flag decides it separately.
  if (!procedures.printer_setup) w.Disable(kPrintSetupItem);
  p.OpenWindow();

  int splash = 0;  // the splash's thread while Main may still close it
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        // The browse is started here with kSmallStack, although the Browse menu's row uses
        // kLargeStack; the splash gets a stack of 0.
        StartProcedure(procedures, ProcedureId::kBrowseSITLOG, kSmallStack);
        splash = StartProcedure(procedures, ProcedureId::kSplash, 0);
        // The standard handling still runs after both STARTs, and the loop skips the menu dispatch
        // below.
        p.TakeStandardEvent();
        continue;
      case event::GainFocus:
      case event::Rejected:
        p.TakeStandardEvent();
        continue;
      default:
        break;
    }
    if (splash != 0 && e == event::Accepted) {
      // The splash may have closed by itself: a POST to a thread that
      // ended is dropped, and thread numbers are never reused.
      runtime::Post(event::CloseWindow, 0, splash);
      // Cleared so that only the first accepted event posts the close.
      splash = 0;
    }
    // Only Accepted events reach the menu lookup and the redisplay; every other event just loops.
    if (e != event::Accepted) continue;
    // Has() is checked again, so a field whose procedure is absent does nothing even if its item
    // is reached.
    if (std::optional<MenuAction> a = MenuActionOf(w.Field()); a && procedures.Has(a->procedure)) {
      if (a->call) {
        // The About entry goes through CallProcedure rather than runtime::Start, so no thread
        // number is kept for it.
        CallProcedure(0, procedures[a->procedure]);
      } else {
        StartProcedure(procedures, a->procedure, a->stack);
      }
    }
    // The frame is redisplayed after every accepted choice, whether or not a procedure ran.
    p.RedisplayWindow();
  }
}

}  // namespace sitlog

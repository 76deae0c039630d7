#pragma once
// Main: the procedure of the application frame. It checks the data
// version, opens the frame "Siteloft" with its menu bar and status bar,
// starts the location browse and the splash, and turns menu choices into
// started procedures. When the frame closes, Main returns and the program
// ends.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/standard/procedure_table.h"
#include "platform/windows/decl.h"

namespace sitlog {

// The frame's window structure ("MAIN$APPFRAME").
const windows::WindowDecl& MainFrameDecl();

// What a menu item of the frame does besides the frame's standard actions:
// START its procedure with `stack` bytes, or call it directly on Main's
// thread when `call` is set.
struct MenuAction {
  int field = 0;
  ProcedureId procedure{};
  std::int64_t stack = 0;
  bool call = false;
};
const std::vector<MenuAction>& MenuActions();
// The action of menu item `field`, if it has one.
std::optional<MenuAction> MenuActionOf(int field);

// Thread stacks of START.
inline constexpr std::int64_t kSmallStack = 25000;
inline constexpr std::int64_t kLargeStack = 50000;

// The frame's menu fields, numbered as its window structure numbers them.
inline constexpr int kImportItem = -1;
inline constexpr int kClipboardMonitorItem = -2;
inline constexpr int kExportItem = -3;
inline constexpr int kMergeItem = -4;
inline constexpr int kPrintSetupItem = -5;
inline constexpr int kExitItem = -6;
inline constexpr int kBrowseLocationsItem = -7;
inline constexpr int kBrowseCategoriesItem = -8;
inline constexpr int kReportsMenu = -9;
inline constexpr int kLocationReportsMenu = -10;
inline constexpr int kPrintByDescriptionItem = -11;
inline constexpr int kPrintByLocationItem = -12;
inline constexpr int kPrintByCategoryItem = -13;
inline constexpr int kPrintByRatingItem = -14;
inline constexpr int kPrintByKeywordItem = -15;
inline constexpr int kPrintCategoriesItem = -16;
inline constexpr int kTileItem = -17;
inline constexpr int kCascadeItem = -18;
inline constexpr int kArrangeIconsItem = -19;
inline constexpr int kReadMeItem = -20;
inline constexpr int kWhatsNewItem = -21;
inline constexpr int kAboutItem = -22;

// The procedure of the frame, on the thread of the program's main
// procedure, with the procedures of Procedures().
void Main();

}  // namespace sitlog

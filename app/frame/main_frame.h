#pragma once
// Main: the procedure of the application frame. It checks the data
// version, opens the frame "Siteloft" with its menu bar and status bar,
// starts the location browse and the splash, and turns menu choices into
// started procedures. When the frame closes, Main returns and the program
// ends.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/frame/procedure_table.h"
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

// Menu fields with standard actions.
inline constexpr int kPrintSetupItem = -5;
inline constexpr int kExitItem = -6;

// The procedure of the frame, on the thread of the program's main
// procedure, with the procedures of Procedures().
void Main();

}  // namespace sitlog

#pragma once
// Window and control declarations: the window structures compiled into the
// program, written as tables of ControlDecl that read like the form.
// Positions and sizes are in dialog units.

#include <optional>
#include <string>
#include <vector>

namespace windows {

struct Rect {
  std::optional<int> x{};  // omitted x and y: centred (a window) or placed
  std::optional<int> y{};  // after the previous control (a control)
  int width = 0;           // 0: the control's natural size
  int height = 0;
};

struct Font {
  std::string name{};
  int points = 0;
};

enum class WindowKind {
  kAppFrame,           // the program's main window; MDI children open inside it
  kMdiChild,           // a child of the frame
  kMdiChildNoCaption,  // a child without caption bar (the splash)
  kTopLevel,           // a window of its own outside the frame
};

enum class ControlKind {
  kButton,
  kPrompt,
  kString,
  kEntry,
  kTextBox,
  kSpinBox,
  kCheck,
  kOption,
  kRadio,
  kGroup,
  kDropList,
  kDropCombo,
  kList,
  kSheet,
  kTab,
  kProgress,
  kImage,
  kBox,
  kPanel,
  kLine,
  kToolButton,
  // Not declared in a control table: the items of the menu bar.
  kMenu,
  kMenuItem,
};

// Attribute bits of a control.
namespace attr {
inline constexpr unsigned Hidden = 1;
inline constexpr unsigned Disabled = 2;
inline constexpr unsigned Default = 4;    // the window's default button
inline constexpr unsigned Immediate = 8;  // a list whose scrolling becomes events
inline constexpr unsigned Skip = 16;      // left out of the tab order
}  // namespace attr

struct ControlDecl {
  int field = 0;
  ControlKind kind = ControlKind::kButton;
  std::string text{};  // caption, prompt text, image name
  Rect rect{};
  std::string picture{};  // entries, spin boxes, strings: "@S255", "@N2"
  std::string format{};   // lists and drop lists: the column format
  std::string msg{};      // status-bar message while the control has the focus
  std::string tip{};      // tooltip
  unsigned attrs = 0;
  int parent = 0;  // the tab, option group or group holding it (0: the window)
  int drop = 0;    // drop lists: rows dropped
  std::string icon{};
  bool in_toolbar = false;
};

// The standard actions a menu item can carry; the platform does them as
// the item's default action.
enum class StandardAction { kNone, kExit, kTile, kCascade, kArrangeIcons, kPrintSetup };

struct MenuDecl {
  int field = 0;       // negative in the frame, any free number elsewhere
  std::string text{};  // "" with separator set: a menu line
  std::string msg{};   // status-bar message while highlighted
  bool separator = false;
  bool check_item = false;
  bool checked = false;
  StandardAction action = StandardAction::kNone;
  std::vector<MenuDecl> items{};  // a menu or submenu when not empty
};

struct WindowDecl {
  std::string label{};  // "BROWSESITLOG$QUICKWINDOW"
  std::string caption{};
  std::string icon{};
  std::string help_id{};  // kept, not acted on
  Font font{};
  // The window's units are the picture units (platform/windows/picture_size.h)
  // whatever its font: for a window that lays its controls out against
  // pictures' sizes, so that proportions hold on every screen.
  bool picture_units = false;
  Rect rect{};
  WindowKind kind = WindowKind::kMdiChild;
  bool resizable = false;
  int min_width = 0;
  int min_height = 0;
  int timer = 0;  // hundredths of a second; 0: none
  bool status_bar = false;
  std::vector<int> status_zones{};  // widths of the zones; zone 1 shows messages
  std::vector<MenuDecl> menu_bar{};
  std::vector<ControlDecl> controls{};  // tool-bar controls carry in_toolbar
};

}  // namespace windows

#pragma once
// What a window backend (Qt, or the headless test backend) sees of the
// model, and what it reports back.
//
// Render operations go from a procedure thread to the backend and carry
// copies (texts, formatted cells), never pointers into procedure memory.
// Raw input comes back through Deliver() (window_system.h), one
// thread-safe entry that never blocks its caller. The model waits on a
// backend only for the answer of a modal request or a clipboard read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/decl.h"
#include "platform/windows/events.h"
#include "platform/windows/shared_rows.h"

namespace windows {

using WindowId = std::uint64_t;
using RequestId = std::uint64_t;

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

enum class WindowState { kNormal, kMaximized, kIconized };

// A copy of a window's state as the backend shows it.
struct WindowView {
  std::string caption;
  Geometry geometry;  // the current one (maximized: as last reported)
  // Whether `geometry`'s position is a real one: declared, set by the
  // program or reported by the backend. A window declared without a
  // position and never placed stands where the backend centres it.
  bool placed = false;
  WindowState state = WindowState::kNormal;
  bool blocked = false;  // takes no input: a callee or a modal request is open
  Cursor cursor = Cursor::kNormal;
  std::vector<std::string> status_texts;  // zone 1 first
  int focus = 0;                          // field with the focus, 0: none
  // Counts the program's moves of the focus (from 1): a move the user made
  // before the program's last one reached the backend comes too late.
  std::uint64_t focus_version = 1;
};

// A copy of one control's state.
struct ControlView {
  int field = 0;
  ControlKind kind = ControlKind::kButton;
  int parent = 0;
  std::string text;           // caption, prompt text, image name
  std::string icon;           // buttons: a picture beside the text
  std::string screen;         // what an entry, spin box, text box, combo shows
  std::size_t max_bytes = 0;  // what an entry may take (0: no limit)
  bool hidden = false;        // its own hide
  bool shown = true;          // false also when on a tab not selected
  bool disabled = false;
  bool is_default = false;
  bool checked = false;  // check boxes, check items
  Geometry geometry;
  std::string format;              // lists and drop lists
  SharedRows rows;                 // lists, drops: formatted cells
  std::uint64_t rows_version = 0;  // lists: raw input names the rows it was made on
  int selected = 0;                // lists, drops, option groups: 1-based; sheets: the tab
  int items = 0;                   // lists: rows shown
  bool vscroll = false;
  bool hscroll = false;  // images
  int image_width = 0;   // images: the picture's drawn size, 0: the control's
  int image_height = 0;
  int thumb = 0;     // 0..100
  int progress = 0;  // progress bars 0..100
  int range_low = 0;
  int range_high = 0;
  int color = -1;  // -1: default
  int fill_color = -1;
  Cursor cursor = Cursor::kNormal;
  std::string msg;
  std::string tip;
  int drop = 0;
};

// Raw input reported by a backend. Fields that do not concern the kind are
// ignored.
struct RawInput {
  enum class Kind {
    kClick,      // field (0: the window itself); button: key code 1 or 2
    kAccept,     // an entry or text box left, Enter: its Accepted
    kType,       // text typed into field: `text`, `changed`
    kFocus,      // the user moved the focus to field
    kChoose,     // option group: radio `row` (1-based); drop list/combo: row
    kKey,        // keycode (with modifier bits) and character on field
    kListClick,  // row, with rows_version
    kListRightClick,
    kListDoubleClick,
    kWheelUp,
    kWheelDown,
    kThumb,        // the thumb released at `value` (0..100)
    kSpin,         // spin box arrow: value +1 or -1
    kTab,          // sheet field: tab `row` (1-based) chosen
    kColumnWidth,  // list field: column `row` (1-based) resized to `value`
    kGeometry,     // moved or resized; `geometry`, `state` as reported
    kActivate,
    kDeactivate,
    kCloseBox,
    kMenu,  // menu item field chosen
  };
  Kind kind = Kind::kClick;
  int field = 0;
  int button = 1;
  int keycode = 0;
  std::string character;
  std::string text;
  bool changed = true;
  int row = 0;
  int value = 0;
  std::uint64_t rows_version = 0;
  // kAccept: the user pressed Enter in the control, which then presses the
  // window's default button.
  bool presses_default = false;
  // kFocus: the window's focus_version as the backend had it when the user
  // moved the focus (0: not known, the move counts).
  std::uint64_t focus_version = 0;
  std::optional<Geometry> geometry;
  std::optional<WindowState> state;
  // kGeometry: the place the backend chose for a window shown without a
  // position (centred). It counts only while the program has given the
  // window no position of its own.
  bool placing = false;
};

struct ModalRequest {
  enum class Kind { kMessage, kPopup, kFileDialog, kPrintSetup, kClipboardRead };
  Kind kind = Kind::kMessage;
  std::string text;     // message text; popup text; file dialog start name
  std::string caption;  // message caption; file dialog title
  Icon icon = Icon::kNone;
  int buttons = 0;  // messages: the button bits offered
  int default_button = 0;
  std::string filter;  // file dialog: "Name|pattern|..."
  bool save = false;   // file dialog: for saving
};

struct ModalAnswer {
  int number = 0;                   // button bit, popup item, 1 for OK
  std::optional<std::string> text;  // the chosen path; the clipboard text
};

// REQUIRES: every method may be called from any procedure thread, under the
// run baton, and must return without waiting on another procedure thread.
class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // A window opens with its controls. Called once per id; ids are never
  // reused, and every later call about the window names this id. The
  // controls' views are the backend's to keep.
  virtual void OpenWindow(WindowId id, int thread, const WindowDecl& decl, const WindowView& view,
                          std::vector<ControlView> controls) = 0;
  // The window's own state changed (caption, geometry, state, blocked,
  // status texts, focus). Only between OpenWindow and CloseWindow.
  virtual void UpdateWindow(WindowId id, const WindowView& view) = 0;
  // One control changed; creates the control when the backend does not know
  // it yet. Only between OpenWindow and CloseWindow. The view is the
  // backend's to keep (a list's rows are shared with the model, which
  // never changes them while the backend holds them).
  virtual void UpdateControl(WindowId id, ControlView view) = 0;
  // A list over a whole queue: rows added at its end since the last update
  // of that control. Only for a list the backend knows.
  virtual void AppendRows(WindowId id, int field, std::vector<std::vector<std::string>> rows) = 0;
  // The control goes (made at run time, or destroyed by the procedure). No
  // call names the field afterwards unless UpdateControl makes it anew.
  virtual void RemoveControl(WindowId id, int field) = 0;
  // The window goes, with its controls. The model has already left it, so
  // input still reported for it is dropped; no call names the id after it.
  virtual void CloseWindow(WindowId id) = 0;

  // A modal request of `window`'s thread (window 0: the thread has none).
  // The answer comes back through DeliverAnswer(id, ...).
  virtual void Request(RequestId id, WindowId window, int thread, const ModalRequest& request) = 0;
  // The request will not be waited for any more (halt, end of the program).
  virtual void Withdraw(RequestId id) = 0;

  // Tile, Cascade or Arrange Icons over the children of the frame `frame`
  // (the model handles the other actions). A backend without a frame
  // ignores it.
  virtual void DoStandardAction(WindowId frame, StandardAction action) = 0;
  // The clipboard takes `text` now; no answer (a read is a modal request).
  virtual void SetClipboard(std::string text) = 0;
  // A short sound; nothing to answer, nothing to fail.
  virtual void Beep() = 0;
  // The program halts with this text (may be empty).
  virtual void Halting(std::string text) = 0;
};

}  // namespace windows

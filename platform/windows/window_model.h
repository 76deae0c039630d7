#pragma once
// One open window of a procedure: its controls, properties and event queue.
// The procedure reads every property from here, never from a widget.
//
// REQUIRES: a WindowModel is used only by the thread that opened it, while
// it holds the run baton (a test reading it takes the baton too). Raw input
// and POSTs from other threads reach it only through its queue
// (window_system.h).

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/control_model.h"
#include "platform/windows/decl.h"
#include "platform/windows/use_binding.h"

namespace windows {

namespace internal {
struct Inbox;
struct ThreadWindows;
}  // namespace internal

enum class Prop {
  kText,
  kDisable,
  kHide,
  kXPos,
  kYPos,
  kWidth,
  kHeight,
  kItems,
  kSelected,
  kVScroll,
  kVScrollPos,
  kHScroll,
  kFormat,
  kMaximize,
  kIconize,
  kResize,
  kAcceptAll,
  kTimer,
  kDefault,
  kRangeLow,
  kRangeHigh,
  kColor,
  kFillColor,
  kCursor,
  kMsg,
  kTip,
  kProgress,
  kChecked,
  kScreenText,
  kDrop,
  kPicture,
  // Images: the picture is drawn this big in picture units (0: scaled to
  // the control); with scroll bars it scrolls inside the control, and
  // without the horizontal one it is fitted to the control's width.
  kImageWidth,
  kImageHeight,
};

// The smallest width and height a window takes when it declares no minimum:
// a value read back from the settings file may be 0 or negative.
inline constexpr int kSmallestWindowSide = 20;

class WindowModel {
 public:
  // Keeps a copy of `decl`.
  explicit WindowModel(WindowDecl decl);
  // Reads `*kept` where it is, without a copy: for the declarations the
  // program holds as static tables, which every opening of their window
  // would copy again.
  // REQUIRES: `*kept` outlives the window and does not change.
  explicit WindowModel(const WindowDecl* kept);
  WindowModel(const WindowModel&) = delete;
  WindowModel& operator=(const WindowModel&) = delete;
  // Closes the window when it is still open.
  ~WindowModel();

  // OPEN: shows the window on top of its thread's windows (the one below
  // takes no input until this one closes). Its first event is OpenWindow.
  void Open();
  // CLOSE. Closing a closed window does nothing.
  void Close();
  bool is_open() const { return open_; }
  WindowId id() const { return id_; }
  const WindowDecl& decl() const { return *decl_; }

  // ACCEPT: the next event of the window, or 0 when the window has closed
  // (its CloseWindow went on, or the program ends). See accept_loop.cpp.
  int Accept();
  int Event() const { return event_; }  // EVENT()
  int Field() const { return field_; }  // FIELD()
  // The handler answers "cycle": the event's default action is skipped.
  void Cycle() { cycled_ = true; }

  // USE and FROM. The variable and the source must outlive the window.
  void SetUse(int field, Use use);
  void SetFrom(int field, RowSource* source);

  // DISPLAY: shows one control (or with 0 every control) from its variable
  // and its rows.
  void Display(int field = 0);
  // SELECT: gives `field` the focus (a prompt: the next control that takes
  // it; a tab: switches to it; a control on a tab not shown: brings that
  // tab forward) and ends an accept-all pass. With 0: starts the
  // accept-all pass.
  void Select(int field = 0);
  void Hide(int field);
  void Unhide(int field);
  void Enable(int field);
  void Disable(int field);
  // CHANGE: sets both the screen value and the variable.
  void Change(int field, std::string_view value);
  // CHOICE: the selected row of a list or drop, the tab of a sheet, the
  // radio of an option group (1-based; 0 none).
  int Choice(int field) const;

  // Properties: field 0 is the window itself. A property the control does
  // not have reads 0 or "" and ignores a write.
  std::int64_t Get(int field, Prop prop) const;
  std::string GetText(int field, Prop prop) const;
  void Set(int field, Prop prop, std::int64_t value);
  void SetText(int field, Prop prop, std::string_view value);
  // SETPOSITION: moves and sizes the window in one step, so that the
  // screen never shows (nor fits to the screen) a rectangle that is half
  // the old one and half the new, as four single writes would.
  void SetPosition(const Geometry& g);
  // Alert keys: slot (for example 252..255) -> key code; 0 removes. Field 0:
  // the window's own, which act wherever the input lands.
  void SetAlertKey(int field, int slot, int keycode);
  int AlertKey(int field, int slot) const;
  // Status-bar zone texts (1-based zones).
  void SetStatusText(int zone, std::string_view text);
  std::string StatusText(int zone) const;

  // Controls made, and removed, at run time.
  void CreateControl(const ControlDecl& decl);
  void RemoveControl(int field);
  bool HasControl(int field) const { return controls_.count(field) != 0; }

  // While one lives, what changes in the window reaches the backend once,
  // as the last one ends, instead of at each call: for a run of property
  // writes that belong together (laying out every control, a redisplay),
  // which the screen shows as one change. A window that stops taking input
  // meanwhile (a box or a called window opens over it) is sent at once as
  // it stands, so that it never shows older state beneath the box; so is
  // a change of the window's cursor.
  class HeldUpdates {
   public:
    explicit HeldUpdates(WindowModel& window) : window_(window) { ++window_.held_updates_; }
    ~HeldUpdates() {
      if (--window_.held_updates_ == 0) window_.Flush();
    }
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;

   private:
    WindowModel& window_;
  };

  // What changes in the window from now on reaches the backend with what
  // the handler of its next event changes, as under HeldUpdates until that
  // handler's first flush: for a handler that posts its window an event
  // whose handler shows the same controls again (a list's new selection
  // after a scroll), so that the screen gets one change, not two. The
  // loop sends what is held before it waits, before it takes input, and at
  // its next ACCEPT at the latest; a box or a called window sends it at
  // once, as under HeldUpdates.
  void HoldUntilNextEvent();

  // The geometry a maximized or iconized window returns to.
  Geometry RestoredGeometry() const { return restored_; }
  // Whether the window's position is a real one (see WindowView::placed):
  // until then a centred window's x and y say nothing of where it stands.
  bool placed() const { return placed_; }
  WindowState state() const { return state_; }
  bool active() const { return active_; }
  // The label of the last event, for dumps ("Accepted 4").
  std::string LastEventText() const;

  // The control's model, or nullptr. For tests and the headless driver.
  const ControlModel* control(int field) const;

  // Window layer only: whether the window takes input (it is below its
  // thread's top, or its thread waits for a modal answer).
  void SetBlocked(bool blocked);
  // Window layer only: sends what changed to the backend (unless held).
  void Flush();

 private:
  struct Ev {
    int event = 0;
    int field = 0;
  };
  friend class AcceptLoop;

  ControlModel* Find(int field);
  const ControlModel* Find(int field) const;
  // The controls in field order, for the walks every event makes (a flush,
  // the value rule's look, a DISPLAY of all): a vector is walked without a
  // tree step per control. Made again after a control is added, removed or
  // bound, with the list of those bound to a variable beside it.
  const std::vector<ControlModel*>& InOrder();
  void AddControl(const ControlDecl& decl);
  void AddMenu(const std::vector<MenuDecl>& menus);
  bool EffectivelyShown(const ControlModel& c) const;
  // Marks every control inside `field` (its tabs, their controls, ...) to
  // be sent again: whether they show follows from it.
  void MarkControlsWithin(int field);
  // What the backend is sent of a control; its rows when it has to get
  // them again.
  ControlView ViewOf(ControlModel& c);
  SharedRows RowsToSend(ControlModel& c);
  WindowView View() const;
  void ForgetSentRows(ControlModel& c);
  // Ends a HoldUntilNextEvent(); true when there was one.
  bool EndHoldToNextEvent();
  // Sends what changed, held or not; the window's own state alone.
  void FlushNow();
  void FlushWindowNow();
  void MarkWindow() { window_dirty_ = true; }

  // The value rule.
  void ShowFromVariable(ControlModel& c);
  std::string FormatValue(const ControlModel& c, const std::string& value) const;
  // Takes what the user changed into the variable; false: refused.
  bool TakeScreen(ControlModel& c);
  void RefreshRows(ControlModel& c);
  void RefreshChanged();
  void SwitchTab(ControlModel& sheet, int tab);
  std::vector<int> TabsOf(int sheet) const;
  // Shows `tab` (a control of kind kTab) as its sheet's chosen tab.
  void BringTabForward(const ControlModel& tab);
  std::vector<int> RadiosOf(int option) const;
  int SheetOfTab(int tab) const;

  // The accept loop's steps (accept_loop.cpp).
  bool RunDefaultAction();
  std::optional<Ev> NextAcceptAllStep();
  std::optional<Ev> ApplyRaw(const RawInput& in);
  std::optional<Ev> ApplyListInput(ControlModel& c, const RawInput& in);
  Ev AcceptControl(ControlModel& c);
  // Enter pressed on `c` (null: on no control): the window's default
  // button, when one is enabled and shown, is pressed; a button with the
  // focus presses itself. Controls that take Enter as their own input (an
  // entry accepts itself first, a text box breaks its line) press nothing
  // here.
  std::optional<Ev> EnterPressed(ControlModel* c);
  ControlModel* UsableDefaultButton();
  void ApplyGeometry(const RawInput& in, bool* sized);
  // Applies the moves and resizes that reached the window while it was
  // blocked; a change of size gives Sized at the next ACCEPT.
  void TakeQueuedGeometry();
  int Deliver(Ev ev);
  // What the loop waits on, for dumps: the window and its last event.
  const std::string& WaitReason();
  void ClampSize(Geometry* g) const;

  // Builds the controls and the window's state from `*decl_`.
  void Declare();

  std::optional<WindowDecl> own_decl_;  // a declaration given as a value
  const WindowDecl* decl_ = nullptr;    // own_decl_'s or the caller's
  WindowId id_ = 0;
  int thread_ = 0;
  internal::ThreadWindows* here_ = nullptr;  // the stack it is on while open
  // Its entry in the registry while open (the registry's lock guards the
  // queue in it); only its own thread opens and closes it.
  internal::Inbox* inbox_ = nullptr;
  bool open_ = false;
  std::map<int, ControlModel> controls_;  // in field order
  std::vector<ControlModel*> in_order_;   // InOrder(): controls_'s models
  std::vector<ControlModel*> bound_;      // made with it: those with a variable
  bool in_order_stale_ = true;
  std::map<int, int> window_alert_keys_;

  std::string caption_;
  Geometry geometry_;
  Geometry restored_;
  bool placed_ = false;
  WindowState state_ = WindowState::kNormal;
  bool resizable_ = false;
  int timer_ = 0;
  std::int64_t next_timer_ = 0;
  Cursor cursor_ = Cursor::kNormal;
  std::vector<std::string> status_;
  int focus_ = 0;
  std::uint64_t focus_version_ = 1;  // see WindowView::focus_version
  bool active_ = false;
  bool blocked_ = false;
  bool window_dirty_ = true;
  int held_updates_ = 0;             // HeldUpdates alive, and the hold below
  bool held_to_next_event_ = false;  // HoldUntilNextEvent() until the next ACCEPT
  // DirtyMark's tally when a flush last found every control sent (none
  // yet: the largest value).
  std::uint64_t flushed_tally_ = ~std::uint64_t{0};

  // The loop.
  int event_ = 0;
  int field_ = 0;
  bool has_event_ = false;
  bool cycled_ = false;
  std::deque<Ev> followups_;
  int pending_tab_ = 0;
  std::string wait_reason_;  // WaitReason(), made of the three below
  int reason_event_ = 0;
  int reason_field_ = 0;
  std::string reason_caption_;
  bool accept_all_ = false;
  int accept_pos_ = 0;  // the last field the pass accepted
};

}  // namespace windows

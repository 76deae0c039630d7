#pragma once
// The headless test driver: a runtime on a virtual clock with the headless
// backend installed. A test starts a procedure, scripts input and modal
// answers, settles until every thread waits, and reads both the model (what
// a procedure reads) and the mirror (what the screen shows).
//
// REQUIRES: one driver at a time, used from the test's own thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::headless {

class HeadlessDriver;

// A handle on one open window: input goes to its queue, reads come from the
// mirror or (under the baton) from its model.
class DriverWindow {
 public:
  DriverWindow(HeadlessDriver* driver, WindowId id) : driver_(driver), id_(id) {}
  WindowId id() const { return id_; }
  bool exists() const { return id_ != 0; }

  // Input.
  void Click(int field, int button = 1);
  void Type(int field, std::string text, bool accept = true);
  void Accept(int field);
  void Focus(int field);
  void Choose(int field, int row);  // option radio or drop row, 1-based
  void Key(int field, int keycode, std::string character = {});
  void ClickRow(int field, int row);
  void RightClickRow(int field, int row);
  void DoubleClickRow(int field, int row);
  // A click made on the rows of `version` (to show stale clicks).
  void ClickRowOf(int field, int row, std::uint64_t version);
  void Wheel(int field, bool up);
  void Thumb(int field, int position);
  void Spin(int field, int direction);
  void SelectTab(int sheet, int tab);
  void ColumnWidth(int field, int column, int width);
  void Resize(int width, int height);
  void Move(int x, int y);
  void Maximize();
  void Iconize();
  void Restore();
  void Activate();
  void CloseBox();
  void Menu(int field);
  void Send(RawInput in);

  // The mirror.
  std::string Shown(int field) const;  // screen text of an entry, text otherwise
  std::vector<std::vector<std::string>> Cells(int field) const;
  ControlView Control(int field) const;
  WindowView View() const;

  // The model, read under the run baton.
  std::int64_t Prop(int field, windows::Prop prop) const;
  std::string PropText(int field, windows::Prop prop) const;
  void Read(const std::function<void(WindowModel&)>& f) const;

 private:
  HeadlessDriver* driver_;
  WindowId id_;
};

class HeadlessDriver {
 public:
  // Starts at 1 January 2000, noon.
  explicit HeadlessDriver(runtime::LocalDateTime start = {72687, 4320001},
                          std::int64_t grace_hundredths = 500);
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;
  // Closes what is still open (close boxes, then the end of the program)
  // and joins every thread.
  ~HeadlessDriver();

  runtime::Runtime& runtime() { return *runtime_; }
  runtime::VirtualClock& clock() { return clock_; }
  HeadlessBackend& backend() { return backend_; }

  // Starts `main` on thread 1.
  int StartMain(std::string name, std::function<void()> main);

  // Returns "" once every thread waits on an empty queue or has ended.
  // Otherwise says why: an unanswered modal request (by name), or on time
  // out each thread with its top window, last event and what it waits on.
  std::string Settle(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Moves the virtual clock (timers, TODAY, CLOCK), then settles.
  std::string Advance(std::int64_t hundredths);

  // The open window whose caption or label is `name` (the newest when
  // several); exists() is false when none is open.
  DriverWindow Window(std::string_view name);
  std::vector<OpenWindowInfo> Windows() const { return OpenWindows(); }

  // Script and log of modal requests.
  void AnswerMessage(std::string pattern, int button) {
    backend_.ScriptMessage(std::move(pattern), button);
  }
  void AnswerPopup(int item) { backend_.ScriptPopup(item); }
  void AnswerFile(std::optional<std::string> path) { backend_.ScriptFile(std::move(path)); }
  void AnswerPrintSetup(bool ok) { backend_.ScriptPrintSetup(ok); }
  std::vector<ModalLogEntry> Log() const { return backend_.Log(); }

  // Services.
  std::string clipboard() const { return backend_.clipboard(); }
  int beeps() const { return backend_.beeps(); }
  // The text of the halt, if the program halted, and the exit code.
  std::optional<std::string> halt_text() const;
  int exit_code() const { return runtime_->exit_code(); }

  // Runs `f` with the run baton held (to read models and procedure data).
  void WithBaton(const std::function<void()>& f);

 private:
  friend class DriverWindow;
  WindowModel* ModelOf(WindowId id);

  runtime::VirtualClock clock_;
  std::unique_ptr<runtime::Runtime> runtime_;
  HeadlessBackend backend_;
};

}  // namespace windows::headless

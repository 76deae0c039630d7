/*
 * Implements the headless test driver. DriverWindow turns each scripted gesture into one RawInput
 * and delivers it to its window's queue, and reads back either a copy of the backend's mirror or,
 * under the run baton, the live WindowModel found in the window registry. HeadlessDriver owns a
 * virtual clock, the runtime built on it and the headless backend, which stays installed for the
 * driver's lifetime. A test starts a main procedure, sends input, then calls Settle, which polls
 * until every runtime thread is idle and reports either unanswered modal requests or a timeout
 * dump. The destructor closes the remaining windows round by round, then destroys the runtime
 * before it uninstalls the backend.
 */
#include "platform/windows/headless/test_driver.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows::headless {

// ---------------------------------------------------------------------------
// DriverWindow

void DriverWindow::Send(RawInput in) { windows::Deliver(id_, std::move(in)); }

namespace {
// Builds an input of one kind aimed at a field, using 0 for inputs that address the whole window,
// such as geometry and the close box.
RawInput Make(RawInput::Kind kind, int field = 0) {
  RawInput in;
  in.kind = kind;
  in.field = field;
  return in;
}
}  // namespace

void DriverWindow::Click(int field, int button) {
  RawInput in = Make(RawInput::Kind::kClick, field);
  in.button = button;
  Send(in);
}

// The text goes first, and with accept set an Accept carrying the Enter key code follows as a
// separate input.
void DriverWindow::Type(int field, std::string text, bool accept) {
  RawInput in = Make(RawInput::Kind::kType, field);
  in.text = std::move(text);
  Send(in);
  if (accept) Accept(field);
}

void DriverWindow::Accept(int field) {
  RawInput in = Make(RawInput::Kind::kAccept, field);
  in.keycode = key::Enter;
  Send(in);
}

void DriverWindow::Focus(int field) { Send(Make(RawInput::Kind::kFocus, field)); }

void DriverWindow::Choose(int field, int row) {
  RawInput in = Make(RawInput::Kind::kChoose, field);
  in.row = row;
  Send(in);
}

void DriverWindow::Key(int field, int keycode, std::string character) {
  RawInput in = Make(RawInput::Kind::kKey, field);
  in.keycode = keycode;
  in.character = std::move(character);
  Send(in);
}

// Stamps the click with a version the caller chooses, so a test can send a click made on rows the
// list has since replaced.
void DriverWindow::ClickRowOf(int field, int row, std::uint64_t version) {
  RawInput in = Make(RawInput::Kind::kListClick, field);
  in.row = row;
  in.rows_version = version;
  Send(in);
}

void DriverWindow::ClickRow(int field, int row) {
  // Uses the mirror's current rows version, so the click counts as made on the rows shown now.
  ClickRowOf(field, row, Control(field).rows_version);
}

void DriverWindow::RightClickRow(int field, int row) {
  RawInput in = Make(RawInput::Kind::kListRightClick, field);
  in.row = row;
  in.rows_version = Control(field).rows_version;
  Send(in);
}

void DriverWindow::DoubleClickRow(int field, int row) {
  RawInput in = Make(RawInput::Kind::kListDoubleClick, field);
  in.row = row;
  in.rows_version = Control(field).rows_version;
  Send(in);
}

void DriverWindow::Wheel(int field, bool up) {
  Send(Make(up ? RawInput::Kind::kWheelUp : RawInput::Kind::kWheelDown, field));
}

void DriverWindow::Thumb(int field, int position) {
  RawInput in = Make(RawInput::Kind::kThumb, field);
  in.value = position;
  Send(in);
}

void DriverWindow::Spin(int field, int direction) {
  RawInput in = Make(RawInput::Kind::kSpin, field);
  in.value = direction;
  Send(in);
}

void DriverWindow::SelectTab(int sheet, int tab) {
  RawInput in = Make(RawInput::Kind::kTab, sheet);
  in.row = tab;
  Send(in);
}

void DriverWindow::ColumnWidth(int field, int column, int width) {
  RawInput in = Make(RawInput::Kind::kColumnWidth, field);
  in.row = column;
  in.value = width;
  Send(in);
}

void DriverWindow::Resize(int width, int height) {
  // Starts from the mirror's geometry so that only the size changes, and sets the state to normal.
  Geometry g = View().geometry;
  g.width = width;
  g.height = height;
  RawInput in = Make(RawInput::Kind::kGeometry);
  in.geometry = g;
  in.state = WindowState::kNormal;
  Send(in);
}

void DriverWindow::Move(int x, int y) {
  Geometry g = View().geometry;
  g.x = x;
  g.y = y;
  // Only the position changes, and the state is left at its default.
  RawInput in = Make(RawInput::Kind::kGeometry);
  in.geometry = g;
  Send(in);
}

void DriverWindow::Maximize() {
  RawInput in = Make(RawInput::Kind::kGeometry);
  // Maximizing sends the full-screen geometry along with the state.
  in.geometry = kScreen;
  in.state = WindowState::kMaximized;
  Send(in);
}

void DriverWindow::Iconize() {
  RawInput in = Make(RawInput::Kind::kGeometry);
  in.state = WindowState::kIconized;
  Send(in);
}

void DriverWindow::Restore() {
  RawInput in = Make(RawInput::Kind::kGeometry);
  in.state = WindowState::kNormal;
  Send(in);
}

void DriverWindow::Activate() { Send(Make(RawInput::Kind::kActivate)); }
void DriverWindow::CloseBox() { Send(Make(RawInput::Kind::kCloseBox)); }
void DriverWindow::Menu(int field) { Send(Make(RawInput::Kind::kMenu, field)); }

ControlView DriverWindow::Control(int field) const {
  // Reads a copy of the mirror window, so a closed window or an unknown field yields a default
  // ControlView instead of failing.
  std::optional<MirrorWindow> w = driver_->backend_.Window(id_);
  if (!w) return {};
  auto it = w->controls.find(field);
  return it == w->controls.end() ? ControlView{} : it->second;
}

WindowView DriverWindow::View() const {
  std::optional<MirrorWindow> w = driver_->backend_.Window(id_);
  return w ? w->view : WindowView{};
}

std::string DriverWindow::Shown(int field) const {
  const ControlView c = Control(field);
  // Value controls report their screen text even when it is empty, while other controls such as
  // buttons fall back to their text.
  switch (c.kind) {
    case ControlKind::kEntry:
    case ControlKind::kSpinBox:
    case ControlKind::kTextBox:
    case ControlKind::kDropList:
    case ControlKind::kDropCombo:
    case ControlKind::kCheck:
    case ControlKind::kOption:
      return c.screen;
    default:
      return c.screen.empty() ? c.text : c.screen;
  }
}

std::vector<std::vector<std::string>> DriverWindow::Cells(int field) const {
  return Control(field).rows;
}

void DriverWindow::Read(const std::function<void(WindowModel&)>& f) const {
  // The model is looked up in the registry and used only while the baton is held, and a window
  // that is no longer registered skips f.
  driver_->WithBaton([&] {
    if (WindowModel* m = driver_->ModelOf(id_)) f(*m);
  });
}

std::int64_t DriverWindow::Prop(int field, windows::Prop prop) const {
  std::int64_t v = 0;
  Read([&](WindowModel& m) { v = m.Get(field, prop); });
  return v;
}

std::string DriverWindow::PropText(int field, windows::Prop prop) const {
  std::string v;
  Read([&](WindowModel& m) { v = m.GetText(field, prop); });
  return v;
}

// ---------------------------------------------------------------------------
// HeadlessDriver

HeadlessDriver::HeadlessDriver(runtime::LocalDateTime start, std::int64_t grace_hundredths)
    : clock_(start) {
  // The runtime reads time from the driver's virtual clock, so timers move only when Advance moves
  // it.
  runtime::RuntimeOptions options;
  options.clock = &clock_;
  options.shutdown_grace_hundredths = grace_hundredths;
  runtime_ = std::make_unique<runtime::Runtime>(options);
  // backend_ is already constructed at this point, and it stays installed until the destructor has
  // destroyed the runtime.
  InstallBackend(&backend_);
}

HeadlessDriver::~HeadlessDriver() {
  // Close boxes first, as a user would; windows whose procedures refuse get
  // the end of the program after its grace period.
  for (int round = 0; round < 50; ++round) {
    std::vector<OpenWindowInfo> open = OpenWindows();
    if (open.empty()) break;
    for (const OpenWindowInfo& w : open) {
      if (w.top) windows::Deliver(w.id, Make(RawInput::Kind::kCloseBox));
    }
    // Answer whatever box a closing procedure asks with its cancel answer.
    for (const ModalLogEntry& e : backend_.Pending()) backend_.Answer(e.id, ModalAnswer{});
    // A settle that reports anything ends the rounds, and the threads still left are reported
    // below.
    if (!Settle(std::chrono::seconds(5)).empty()) break;
  }
  if (!OpenWindows().empty() || !runtime_->AllThreadsIdle()) {
    std::fprintf(stderr, "headless driver: threads still running at the end of the test:\n%s%s",
                 runtime_->DescribeThreads().c_str(), DescribeWindows().c_str());
  }
  // The runtime is destroyed here, in the body, because backend_ is declared after runtime_ and
  // would otherwise be destroyed first while threads could still reach it.
  runtime_.reset();
  InstallBackend(nullptr);
}

int HeadlessDriver::StartMain(std::string name, std::function<void()> main) {
  return runtime_->StartMain(std::move(name), std::move(main));
}

std::string HeadlessDriver::Settle(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // A thread waiting on a modal answer counts as idle here, so an unanswered request is reported
    // instead of running into the timeout. Each pending request becomes one line naming its
    // thread.
    if (runtime_->AllThreadsIdle()) {
      std::vector<ModalLogEntry> pending = backend_.Pending();
      if (pending.empty()) return "";
      std::string out;
      for (const ModalLogEntry& e : pending) {
        out += "unanswered " + HeadlessBackend::Describe(e.request) + " (thread " +
               std::to_string(e.thread) + ")\n";
      }
      return out;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return "settle timed out:\n" + runtime_->DescribeThreads() + DescribeWindows();
    }
    // Polls every 200 microseconds until the threads are idle or the limit passes.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::string HeadlessDriver::Advance(std::int64_t hundredths) {
  clock_.Advance(hundredths);
  return Settle();
}

DriverWindow HeadlessDriver::Window(std::string_view name) {
  WindowId found = 0;
  for (const OpenWindowInfo& w : OpenWindows()) {
    // Keeps the largest matching id, which the header calls the newest window. When nothing
    // matches the id stays 0, so exists() is false.
    if (w.caption == name || w.label == name) found = std::max(found, w.id);
  }
  return DriverWindow(this, found);
}

std::optional<std::string> HeadlessDriver::halt_text() const {
  std::vector<std::string> halts = backend_.halts();
  if (halts.empty()) return std::nullopt;
  // Only the first recorded halt is returned.
  return halts.front();
}

void HeadlessDriver::WithBaton(const std::function<void()>& f) {
  runtime_->baton().Acquire();
  // The baton is released before an exception is rethrown, so a throwing f does not leave
  // procedure threads waiting for it.
  try {
    f();
  } catch (...) {
    runtime_->baton().Release();
    throw;
  }
  runtime_->baton().Release();
}

WindowModel* HeadlessDriver::ModelOf(WindowId id) {
  internal::Registry& r = internal::TheRegistry();
  // The registry mutex is held only for the lookup, and callers use the returned model under the
  // baton.
  std::lock_guard lock(r.mu);
  auto it = r.windows.find(id);
  return it == r.windows.end() ? nullptr : it->second.model;
}

}  // namespace windows::headless

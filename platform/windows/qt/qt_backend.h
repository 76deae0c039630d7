#pragma once
// The Qt 6 Widgets backend of SITLOG's windows. It runs on the process's
// main thread inside QApplication::exec(), never takes the run baton and
// never waits on a procedure thread. Render operations from procedure
// threads are queued onto the GUI thread in the order they were made; what
// the user does goes back as raw input through windows::Deliver. Message
// boxes, popups and file dialogs are shown without Qt modality and without
// a nested event loop: the asking thread's windows stay inert (the model
// blocks them) until the answer goes back through windows::DeliverAnswer.
// A window whose declaration names no icon, and every box and dialog,
// shows the program's icon (kProgramIcon). The loop ends by Quit only.
//
// REQUIRES: constructed and destroyed on the GUI thread, with a
// QApplication existing; the Backend methods are safe from any thread.
// Accessors marked "GUI thread" are for tests and the sample.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/program_frame.h"
#include "platform/windows/backend.h"
#include "platform/windows/qt/window_host.h"

class QMainWindow;
class QMdiArea;
class QStatusBar;
class QWidget;

namespace windows::qt {

class GuiWindow;

class QtBackend final : public Backend, public runtime::WindowBackend, public WindowHost {
 public:
  QtBackend();
  ~QtBackend() override;

  // Backend.
  void OpenWindow(WindowId id, int thread, const WindowDecl& decl, const WindowView& view,
                  std::vector<ControlView> controls) override;
  void UpdateWindow(WindowId id, const WindowView& view) override;
  void UpdateControl(WindowId id, ControlView view) override;
  void AppendRows(WindowId id, int field, std::vector<std::vector<std::string>> rows) override;
  void RemoveControl(WindowId id, int field) override;
  void CloseWindow(WindowId id) override;
  void Request(RequestId id, WindowId window, int thread, const ModalRequest& request) override;
  void Withdraw(RequestId id) override;
  void DoStandardAction(WindowId frame, StandardAction action) override;
  void SetClipboard(std::string text) override;
  void Beep() override;
  void Halting(std::string text) override;

  // runtime::WindowBackend: the GUI loop. Quit is safe from any thread and
  // may come before Run, which then returns at once.
  void Run() override;
  void Quit() override;

  // The print set-up dialog belongs to the report engine; until one is
  // installed a print set-up is answered "not confirmed". The handler runs
  // on the GUI thread and answers through windows::DeliverAnswer.
  using PrintSetupHandler = std::function<void(RequestId id, const ModalRequest& request)>;
  void SetPrintSetupHandler(PrintSetupHandler handler);

  // GUI thread.
  GuiWindow* window(WindowId id) const;
  GuiWindow* frame() const;
  QStatusBar* FrameStatusBar() const override;
  bool FrameAwaitsItsSize() const override;
  // The message box, menu or file dialog shown for a request, or nullptr.
  QWidget* RequestWidget(RequestId id) const;
  // The requests shown and not yet answered, oldest first.
  std::vector<RequestId> OpenRequests() const;
  std::string halt_text() const;
  // The "Halt" box while it is shown, else null (GUI thread).
  QWidget* halt_box() const;

  // GUI side, for the windows.
  void SetFocusQuietly(QWidget* w) override;

 private:
  class Gui;
  template <class F>
  void Post(F f);
  void ShowRequest(RequestId id, WindowId window, const ModalRequest& request);
  void Answer(RequestId id, ModalAnswer answer);
  void OnFocusChanged(QWidget* old_widget, QWidget* now);
  QWidget* ParentFor(WindowId window) const;

  QObject* gui_;  // a Gui on the GUI thread; queued calls go through it
  std::map<WindowId, std::unique_ptr<GuiWindow>> windows_;
  std::map<RequestId, QPointer<QWidget>> requests_;
  std::map<RequestId, bool> answered_;
  PrintSetupHandler print_setup_;
  std::atomic<bool> quit_{false};
  bool quiet_focus_ = false;
  bool last_input_key_ = false;
  mutable std::mutex halt_mu_;
  std::string halt_text_;
  QPointer<QWidget> halt_box_;  // GUI thread
};

}  // namespace windows::qt

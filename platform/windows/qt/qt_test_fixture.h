#pragma once
// Support for the backend's widget tests: a runtime with the Qt backend
// installed, procedures that log their events, and pumping of the GUI
// loop from the test's own (GUI) thread.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::qt::testing {

struct LoggedEvent {
  int thread = 0;
  int event = 0;
  int field = 0;
  int keycode = 0;
  friend bool operator==(const LoggedEvent& a, const LoggedEvent& b) {
    return a.event == b.event && a.field == b.field;
  }
};

class EventLog {
 public:
  void Add(LoggedEvent e) {
    std::lock_guard lock(mu_);
    events_.push_back(e);
  }
  std::vector<LoggedEvent> Take() {
    std::lock_guard lock(mu_);
    std::vector<LoggedEvent> out;
    out.swap(events_);
    return out;
  }
  bool Has(int event, int field) {
    std::lock_guard lock(mu_);
    for (const LoggedEvent& e : events_) {
      if (e.event == event && e.field == field) return true;
    }
    return false;
  }

 private:
  std::mutex mu_;
  std::vector<LoggedEvent> events_;
};

class QtWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<QtBackend>();
    InstallBackend(backend_.get());
    rt_ = std::make_unique<runtime::Runtime>();
    rt_->SetAllEndedHook([this] { ended_ = true; });
  }

  void TearDown() override {
    // Close what is open, top windows first, until every thread ended.
    QElapsedTimer t;
    t.start();
    while (started_ && !ended_ && t.elapsed() < 20000) {
      for (const OpenWindowInfo& w : OpenWindows()) {
        if (w.top) PostToWindow(w.id, event::CloseWindow, 0);
      }
      Pump(50);
    }
    rt_.reset();
    Pump(20);
    InstallBackend(nullptr);
    backend_.reset();
    QApplication::processEvents();
  }

  // Runs `main` on procedure thread 1.
  void StartMain(std::function<void()> main) {
    started_ = true;
    rt_->StartMain("Main", std::move(main));
  }

  // Processes GUI events for about `ms` milliseconds.
  static void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
  }

  // Processes GUI events until `done` holds (at most a few seconds).
  static bool PumpUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > limit_ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    return true;
  }

  // Until every thread waits and the GUI has shown what it was sent.
  bool Settle() {
    int quiet = 0;
    return PumpUntil([&] {
      QApplication::processEvents();
      quiet = rt_->AllThreadsIdle() ? quiet + 1 : 0;
      return quiet >= 5;
    });
  }

  void WithBaton(const std::function<void()>& f) {
    rt_->baton().Acquire();
    f();
    rt_->baton().Release();
  }

  // The GUI window of the open window labelled `label`, or nullptr.
  GuiWindow* Gui(const std::string& label) {
    for (const OpenWindowInfo& w : OpenWindows()) {
      if (w.label == label) return backend_->window(w.id);
    }
    return nullptr;
  }

  std::unique_ptr<QtBackend> backend_;
  std::unique_ptr<runtime::Runtime> rt_;
  std::atomic<bool> ended_{false};
  bool started_ = false;
};

// A procedure that opens `decl`, lets `prepare` bind it, and logs every
// event until the window closes. `model` is set while it is open.
inline void LoggingProcedure(const WindowDecl& decl, EventLog* log,
                             std::atomic<WindowModel*>* model,
                             const std::function<void(WindowModel&)>& prepare = {},
                             const std::function<void(WindowModel&, int)>& handle = {}) {
  WindowModel w(decl);
  if (prepare) prepare(w);
  w.Open();
  if (model) *model = &w;
  while (int e = w.Accept()) {
    log->Add(LoggedEvent{runtime::CurrentThread() ? runtime::CurrentThread()->number() : 0, e,
                         w.Field(), KeyCode()});
    if (handle) handle(w, e);
  }
  if (model) *model = nullptr;
}

}  // namespace windows::qt::testing

/*
 * Stands in for the desktop ports with objects that answer from queues or fields the test fills,
 * and that record what was asked of them. The starter and the opener pop queued answers and fall
 * back to a fixed default. The window port keeps windows in a map keyed by id and logs each change
 * that found its window. The busy pointer, keys, screen saver, session and system figures are
 * plain fields or counters that the test sets and reads.
 */
#pragma once
// Recording fakes of the desktop ports. No fake touches the desktop: tests
// link these, never the Linux implementations' effects.

#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "launcher/platform/busy_pointer.h"
#include "launcher/platform/desktop_ports.h"
#include "launcher/platform/process_starter.h"
#include "launcher/platform/shell_opener.h"
#include "launcher/platform/window_port.h"

namespace pegrl32::testkit {

// Answers each start with the next queued result (Started with pid 100,
// 101, ... when none is queued) and records the call.
class FakeProcessStarter : public ProcessStarter {
 public:
  // One record per start call, in call order, whether the answer came from the queue or from the
  // default.
  struct Call {
    QStringList arguments;
    QString folder;
  };
  FakeProcessStarter& willAnswer(StartResult result) {
    answers_.push_back(std::move(result));
    return *this;
  }
  // Queues a failure with pid 0 and a fixed message; the status defaults to NotFound.
  FakeProcessStarter& willFail(StartResult::Status status = StartResult::NotFound) {
    return willAnswer({status, 0, QStringLiteral("fake failure")});
  }
  StartResult start(const QStringList& arguments, const QString& folder) override {
    calls_.push_back({arguments, folder});
    // Only default answers take the next pid and queued answers leave the counter alone, so
    // willFail followed by two starts gives a failure, then pid 100.
    if (answers_.empty()) return {StartResult::Started, nextPid_++, {}};
    StartResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::deque<StartResult> answers_;
  std::vector<Call> calls_;
  pid_t nextPid_ = 100;
};

// Answers each open with the next queued result (NoAssociation when none
// is queued) and records the call.
class FakeShellOpener : public ShellOpener {
 public:
  struct Call {
    QString name;
    QStringList arguments;
    QString folder;
  };
  FakeShellOpener& willAnswer(OpenResult result) {
    answers_.push_back(std::move(result));
    return *this;
  }
  OpenResult open(const QString& name, const QStringList& arguments,
                  const QString& folder) override {
    calls_.push_back({name, arguments, folder});
    // With nothing queued, every open reports NoAssociation with a zero pid, so a test that wants
    // success has to queue it.
    if (answers_.empty()) return {OpenResult::NoAssociation, 0, {}};
    OpenResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::deque<OpenResult> answers_;
  std::vector<Call> calls_;
};

// Windows kept in a table. A window added with appearsAfter n is found by
// pid only from the n-th findByPid of that pid on. Every change is logged
// as a short text ("iconify 7", "move 7 10,20 300x200", ...).
class FakeWindowPort : public WindowPort {
 public:
  struct Window {
    pid_t pid = 0;
    bool iconic = false;
    bool maximized = false;
    bool hidden = false;
    bool above = false;
    bool active = false;
    QRect rect;
    // Compared with the per-pid count of findByPid calls: 1 finds the window on the first call, 3
    // only from the third call on.
    int appearsAfter = 1;
  };

  // Adding an id that already exists replaces that window with a fresh one, which drops its flags
  // and rect.
  void addWindow(WindowId id, pid_t pid, int appearsAfter = 1) {
    Window w;
    w.pid = pid;
    w.appearsAfter = appearsAfter;
    windows_[id] = w;
  }
  void destroy(WindowId id) { windows_.erase(id); }
  // The id now belongs to another program.
  void reassign(WindowId id, pid_t pid) { windows_[id].pid = pid; }
  Window* window(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
  }
  const std::vector<std::string>& log() const { return log_; }
  int findCalls() const { return finds_; }

  std::optional<WindowId> findByPid(pid_t pid) override {
    ++finds_;
    // The per-pid count rises even when no window matches, so calls made before addWindow count
    // toward appearsAfter.
    const int n = ++findsOf_[pid];
    // Windows are scanned in id order, so when two windows match, the lower id is returned.
    for (auto& [id, w] : windows_) {
      if (w.pid == pid && n >= w.appearsAfter) return id;
    }
    return std::nullopt;
  }
  // False once the window is destroyed or reassigned to another pid.
  bool stillThere(WindowId id, pid_t pid) override {
    const Window* w = window(id);
    return w != nullptr && w->pid == pid;
  }
  std::optional<bool> isIconic(WindowId id) override {
    const Window* w = window(id);
    if (w == nullptr) return std::nullopt;
    return w->iconic;
  }
  WindowResult activate(WindowId id) override {
    return change(id, "activate", [](Window& w) {
      w.iconic = false;
      w.hidden = false;
      w.active = true;
    });
  }
  WindowResult iconify(WindowId id) override {
    return change(id, "iconify", [](Window& w) { w.iconic = true; });
  }
  WindowResult maximize(WindowId id) override {
    return change(id, "maximize", [](Window& w) { w.maximized = true; });
  }
  WindowResult moveResize(WindowId id, const QRect& r) override {
    // A rect at 10,20 of 300 by 200 on window 7 logs "move 10,20 300x200 7", because change
    // appends the id last.
    const std::string what = "move " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                             std::to_string(r.width()) + "x" + std::to_string(r.height());
    return change(id, what, [r](Window& w) { w.rect = r; });
  }
  WindowResult hide(WindowId id) override {
    return change(id, "hide", [](Window& w) { w.hidden = true; });
  }
  WindowResult setAbove(WindowId id, bool on) override {
    return change(id, on ? "above" : "not above", [on](Window& w) { w.above = on; });
  }

 private:
  template <typename F>
  WindowResult change(WindowId id, const std::string& what, F f) {
    Window* w = window(id);
    // Unknown ids report Gone and add nothing to the log, so the log holds only changes that took
    // effect.
    if (w == nullptr) return WindowResult::Gone;
    f(*w);
    log_.push_back(what + " " + std::to_string(id));
    return WindowResult::Done;
  }

  std::map<WindowId, Window> windows_;
  std::map<pid_t, int> findsOf_;
  std::vector<std::string> log_;
  int finds_ = 0;
};

class FakeBusyPointer : public BusyPointer {
 public:
  void setBusy(bool on) override {
    // Repeated values are ignored, so setBusy(true) twice leaves a single entry in changes.
    if (on == busy_) return;
    busy_ = on;
    changes_.push_back(on);
  }
  bool busy() const { return busy_; }
  // Every change, in order (true = hourglass shown).
  const std::vector<bool>& changes() const { return changes_; }

 private:
  bool busy_ = false;
  std::vector<bool> changes_;
};

class FakeKeyState : public KeyState {
 public:
  bool shift = false;
  bool scrollLock = false;
  bool shiftDown() override { return shift; }
  bool scrollLockDown() override { return scrollLock; }
};

class FakeScreenSaver : public ScreenSaver {
 public:
  int activations = 0;
  bool activate() override {
    ++activations;
    return true;
  }
};

class FakeSession : public Session {
 public:
  // The test sets answer to choose what logoff returns; logoffs counts the calls.
  LogoffResult answer = LogoffResult::Done;
  int logoffs = 0;
  LogoffResult logoff() override {
    ++logoffs;
    return answer;
  }
};

class FakeSystemFigures : public SystemFigures {
 public:
  std::optional<int> load = 42;
  // The defaults are 42 percent load and 8 GiB (8 << 30 bytes) of memory, and a test can set
  // either to nullopt.
  std::optional<std::uint64_t> total = 8ull << 30;
  std::map<QString, std::uint64_t> free;
  std::optional<int> memoryLoadPercent() override { return load; }
  std::optional<std::uint64_t> totalPhysicalBytes() override { return total; }
  // Paths not put in free give nullopt, not zero.
  std::optional<std::uint64_t> freeBytes(const QString& path) override {
    auto it = free.find(path);
    if (it == free.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace pegrl32::testkit

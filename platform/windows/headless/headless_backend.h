#pragma once
// The test backend: render operations go to an in-memory mirror of every
// window; modal requests are answered from a script and logged; the
// clipboard is a string; beeps are counted. Activation follows the usual
// desktop rule: a window that opens becomes active, and when the active
// window closes the one active before it (and not blocked) becomes active.
// A window that opens without a position is centred on a screen of
// kScreen's size, and its place is reported back, as a real screen does.
// REQUIRES: every method is safe from any thread.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/backend.h"

namespace windows::headless {

// The test screen, in dialog units: what a maximized window fills.
inline constexpr Geometry kScreen{0, 0, 640, 400};

struct MirrorWindow {
  WindowId id = 0;
  int thread = 0;
  WindowView view;
  std::map<int, ControlView> controls;
};

struct ModalLogEntry {
  RequestId id = 0;
  WindowId window = 0;
  int thread = 0;
  ModalRequest request;
  std::optional<ModalAnswer> answer;  // none yet (or withdrawn)
  bool withdrawn = false;
};

class HeadlessBackend final : public Backend {
 public:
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

  // The script of modal answers. A message is answered by the first entry
  // whose pattern occurs in its caption or text (each entry answers once);
  // popups, file dialogs and print set-ups by the next entry of their own.
  void ScriptMessage(std::string pattern, int button);
  void ScriptPopup(int item);
  void ScriptFile(std::optional<std::string> path);
  void ScriptPrintSetup(bool ok);
  // Answers a request still waiting (the log's id). False when none waits.
  bool Answer(RequestId id, ModalAnswer answer);

  // Reading the mirror.
  std::optional<MirrorWindow> Window(WindowId id) const;
  std::vector<MirrorWindow> Windows() const;
  std::vector<ModalLogEntry> Log() const;
  std::vector<ModalLogEntry> Pending() const;
  std::string clipboard() const;
  void set_clipboard(std::string text);
  int beeps() const;
  std::vector<std::string> halts() const;
  std::vector<StandardAction> standard_actions() const;
  WindowId active() const;

  // How a request reads in a failure message: "MESSAGE \"caption\": text".
  static std::string Describe(const ModalRequest& request);

 private:
  // REQUIRES: mu_ held. The answer to deliver, if the script has one.
  std::optional<ModalAnswer> Scripted(const ModalRequest& request);
  // REQUIRES: mu_ held. Moves the activation to `id`, collecting the input
  // to deliver once mu_ is released.
  void ActivateLocked(WindowId id, std::vector<std::pair<WindowId, RawInput>>* out);

  mutable std::mutex mu_;
  std::map<WindowId, MirrorWindow> windows_;
  std::vector<WindowId> activation_;  // least recent first
  WindowId active_ = 0;
  std::vector<ModalLogEntry> log_;
  std::deque<std::pair<std::string, int>> message_script_;
  std::deque<int> popup_script_;
  std::deque<std::optional<std::string>> file_script_;
  std::deque<bool> print_script_;
  std::string clipboard_;
  int beeps_ = 0;
  std::vector<std::string> halts_;
  std::vector<StandardAction> actions_;
};

}  // namespace windows::headless

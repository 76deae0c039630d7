#pragma once
// The headless backend with a watch on the report preview: it notes the
// moment the preview first shows a kept page on its first thumbnail.
//
// REQUIRES: every method is safe from any thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/headless/headless_backend.h"

namespace bench {

class WatchingBackend final : public windows::Backend {
 public:
  using Clock = std::chrono::steady_clock;

  // Waits until the preview has shown its first page, or `limit` passed;
  // the moment and the page file's whole name, or nullopt.
  struct FirstPage {
    Clock::time_point at;
    std::string page_file;
    windows::WindowId preview = 0;
  };
  std::optional<FirstPage> WaitForFirstPage(std::chrono::seconds limit);

  windows::headless::HeadlessBackend& inner() { return inner_; }

  // Backend.
  void OpenWindow(windows::WindowId id, int thread, const windows::WindowDecl& decl,
                  const windows::WindowView& view,
                  std::vector<windows::ControlView> controls) override;
  void UpdateWindow(windows::WindowId id, const windows::WindowView& view) override;
  void UpdateControl(windows::WindowId id, windows::ControlView view) override;
  void AppendRows(windows::WindowId id, int field,
                  std::vector<std::vector<std::string>> rows) override;
  void RemoveControl(windows::WindowId id, int field) override;
  void CloseWindow(windows::WindowId id) override;
  void Request(windows::RequestId id, windows::WindowId window, int thread,
               const windows::ModalRequest& request) override;
  void Withdraw(windows::RequestId id) override;
  void DoStandardAction(windows::WindowId frame, windows::StandardAction action) override;
  void SetClipboard(std::string text) override;
  void Beep() override;
  void Halting(std::string text) override;

 private:
  void Watch(windows::WindowId id, const windows::ControlView& view);

  windows::headless::HeadlessBackend inner_;
  std::mutex mu_;
  std::condition_variable shown_;
  windows::WindowId preview_ = 0;
  std::optional<FirstPage> first_;
};

}  // namespace bench

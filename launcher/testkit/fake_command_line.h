#pragma once
// A command-line window for the setup windows' tests: it records what the
// options dialog asks of it. Test code only.

#include <QStringList>

#include "launcher/bar/command_line_hooks.h"
#include "launcher/bar/window_registry.h"

namespace pegrl32::testkit {

class FakeCommandLine : public RegisteredWindow, public CommandLineHooks {
 public:
  explicit FakeCommandLine(WindowRegistry::ClosedFn closed) : closed_(std::move(closed)) {}

  QStringList calls;  // "fill", "clear"
  bool inputEnabled = true;

  void show(const OpenRequest&) override {}
  void raise(const OpenRequest&) override {}
  CloseResult requestClose(bool) override {
    closed_();
    return CloseResult::Closed;
  }
  CommandLineHooks* commandLineHooks() override { return this; }

  void fillHistory() override { calls << QStringLiteral("fill"); }
  void clearHistory() override { calls << QStringLiteral("clear"); }
  void setInputEnabled(bool on) override { inputEnabled = on; }

 private:
  WindowRegistry::ClosedFn closed_;
};

// Registers the fake for the command-line role; *out points at it while it
// is open.
inline void registerFakeCommandLine(WindowRegistry& registry, FakeCommandLine** out) {
  registry.registerFactory(WindowRole::CommandLine, [out](WindowRegistry::ClosedFn closed) {
    auto w = std::make_unique<FakeCommandLine>([out, closed] {
      *out = nullptr;
      closed();
    });
    *out = w.get();
    return w;
  });
}

}  // namespace pegrl32::testkit

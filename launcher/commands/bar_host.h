#pragma once
// What command execution asks of the bar. The bar implements it; tests use
// the testkit's FakeBarHost. The bar's location and Num_Buttons are read
// from the state, not from here.

#include <QString>
#include <cstdint>
#include <optional>

#include "launcher/commands/builtin_commands.h"
#include "launcher/commands/launch_entry.h"

namespace pegrl32 {

// Names one stored entry of the bar (a button's mouse key) without keeping
// a reference to it: the bar resolves it against its table as it is now,
// and a rebuilt table no longer knows old handles. 0 names nothing.
struct EntryHandle {
  std::uint64_t id = 0;
  bool isNull() const { return id == 0; }
};

class BarHost {
 public:
  BarHost() = default;
  BarHost(const BarHost&) = delete;
  BarHost& operator=(const BarHost&) = delete;
  virtual ~BarHost() = default;

  // Restarts the bar from file (a path, or "Current" for the same file),
  // asking first when confirm. fromStartup: asked for while [Startup] ran,
  // so the restart must not run [Startup] again. Command execution calls it
  // only after the outermost command has returned.
  virtual void loadConfigFile(const QString& file, bool confirm, bool fromStartup) = 0;
  // Scroll To:, Scroll By:, Page To:, Page By:
  virtual void pageScrollTo(BuiltinCommand command, int n) = 0;
  // Places the bar at the state's location, coming from previousLocation.
  virtual void placeBar(int previousLocation) = 0;
  virtual void minimize() = 0;
  // Unloads the bar (its exit confirmation applies). Called only after the
  // outermost command has returned.
  virtual void exit() = 0;
  virtual void openAbout() = 0;
  virtual void openButtonSetup(int button) = 0;
  virtual void openOptions() = 0;
  virtual void openSectionEditor(const QString& section) = 0;
  virtual void openCommandLine(bool minimized) = 0;
  // The sections menu; the chosen section, or nullopt.
  virtual std::optional<QString> chooseSection() = 0;
  virtual void showMoveMenu() = 0;

  // The stored entry that handle names, or null when it no longer exists.
  // The pointer is valid only until control returns to the bar.
  virtual LaunchEntry* entry(EntryHandle handle) = 0;
};

}  // namespace pegrl32

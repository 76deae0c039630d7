#pragma once
// Runs launch entries: built-in commands, sections, and the start of
// programs and documents with the opener and the file viewer as fallbacks.
//
// One runner belongs to the bar and lives as long as it. The hourglass is
// shown once for the outermost command and restored on every path; nested
// runs (prefix rewrites, batches) do not stack it. A restart or an exit that
// a command asks for reaches the bar only after the outermost command has
// returned, so nothing is left running on a rebuilt or freed button table.
//
// REQUIRES: the GUI thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "launcher/commands/command_context.h"

namespace pegrl32 {

class CommandRunner {
 public:
  explicit CommandRunner(CommandContext& ctx);
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

  // Runs entry; true when a warning was reported (whatever Verbose is).
  // dropped: file names dropped on the button, each one argument after the
  // entry's own; built-in commands ignore them, and the entry is not
  // changed by them. stored names the bar's entry that keeps the window of
  // a TaskSwitch program; it is resolved again whenever it is written.
  bool runCommand(const LaunchEntry& entry, const QStringList& dropped = {},
                  EntryHandle stored = {});

  // Runs each line of the section, in file order, as a fresh entry. A
  // section that is already running is not run again inside itself: the
  // nested run warns and is skipped, and the outer run goes on. Returns
  // whether a warning was reported.
  bool runSection(const QString& section);

  // Runs [Startup]. A restart asked for meanwhile reaches the bar marked as
  // coming from start-up.
  void runStartup();

  // True while a command runs.
  bool running() const { return depth_ > 0; }

 private:
  class Outermost;

  bool run(LaunchEntry entry, const QStringList& dropped, EntryHandle stored);
  bool runBuiltin(const LaunchEntry& entry, const QString& cmd);
  bool runProgram(const LaunchEntry& entry, const QStringList& dropped, EntryHandle stored);
  bool runSectionNested(const QString& section);
  void editIniFile();
  void moveBar(const QString& where);
  void requestLoad(const QString& file, bool confirm);
  void setStoredWindow(EntryHandle stored, std::uint64_t word);

  CommandContext& ctx_;
  int depth_ = 0;
  bool inStartup_ = false;
  QStringList runningSections_;  // folded names
  std::vector<std::function<void()>> deferred_;
};

}  // namespace pegrl32

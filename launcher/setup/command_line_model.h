#pragma once
// What the command-line window shows and does, apart from its widgets: the
// entry that OK runs, the history that a run that went well is recorded
// in, and the "Keep Window Open" option.
//
// The typed line is the entry's command as a whole, split by the runner as
// it runs; the parameters box adds its own words after it. Only a line that
// holds a comma is stored in the history split, the program in Command and
// its arguments in front of Parameters, because the text form of an entry
// ends its command at a comma.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "launcher/commands/launch_entry.h"

namespace pegrl32 {

class ConfigFile;
struct LauncherState;

// The window's values as they are shown.
struct RunValues {
  QString commandLine;
  QString parameters;
  int size = 1;                 // 1 Normal .. 4 Custom
  std::array<QString, 4> rect;  // X, Y, Width, Height as typed
  int launchType = LaunchNormal;
  friend bool operator==(const RunValues&, const RunValues&) = default;
};

// The values a history entry's text fills the window with.
RunValues valuesOfHistoryEntry(const QString& text);
// The entry's caption in the list: its command line and parameters.
QString historyCaption(const QString& text);

// The entry that runs the values: the whole line as its command, the
// parameters box as its parameters. isFile decides the program's words, as
// in the runner; StartDir is the folder of the program's own word (the
// current folder for a bare name). Numbers that do not convert give 0.
LaunchEntry runEntryOf(const RunValues& values, const std::function<bool(const QString&)>& isFile);

// The entry as the history keeps it: without name and folder, and split
// into program and arguments when its command cannot stand in the text form.
LaunchEntry historyEntryOf(const LaunchEntry& ran,
                           const std::function<bool(const QString&)>& isFile);

class CommandLineModel {
 public:
  // state and config must outlive the model.
  CommandLineModel(LauncherState& state, ConfigFile& config);

  // The history's entry texts, newest first.
  QStringList history() const;
  // After a run that reported no problem: the entry, without its name and
  // folder, goes on top of the history (not when its text form cannot hold
  // it, or the capacity is 0) and [CommandHistory] is rewritten. Returns
  // whether the write landed.
  bool recordRun(const LaunchEntry& ran);

  bool keepOpen() const;
  // Stores the option and writes KeepCommandLineOpen only when it changes.
  void setKeepOpen(bool on);

 private:
  LauncherState& state_;
  ConfigFile& config_;
};

}  // namespace pegrl32

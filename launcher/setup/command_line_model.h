#pragma once
// What the command-line window shows and does, apart from its widgets: the
// entry that OK runs, the history that a run that went well is recorded
// in, and the "Keep Window Open" option.
//
// The typed line is split as the runner splits it: the program goes in
// Command and its arguments in front of Parameters. A comma in the line
// then lands in Parameters, which the history reads back as the rest of
// the line, so an entry chosen from the history runs the same argument
// list as the run that recorded it.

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

// The entry that runs the values. isFile decides the program's words, as
// in the runner. StartDir is the folder of the program's own word (the
// current folder for a bare name); built-in commands keep the whole line.
// Numbers that do not convert give 0.
LaunchEntry runEntryOf(const RunValues& values, const std::function<bool(const QString&)>& isFile);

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

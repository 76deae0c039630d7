#include "launcher/setup/command_line_model.h"

#include "launcher/commands/builtin_commands.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/config/config_file.h"
#include "launcher/config/paths.h"
#include "launcher/config/value_forms.h"
#include "launcher/platform/command_tokenizer.h"

namespace pegrl32 {

RunValues valuesOfHistoryEntry(const QString& text) {
  const LaunchEntry e = parseLaunchEntry(text);
  RunValues v;
  v.commandLine = e.command;
  v.parameters = e.parameters;
  v.size = e.size;
  v.rect = {QString::number(e.x), QString::number(e.y), QString::number(e.width),
            QString::number(e.height)};
  v.launchType = e.launchType;
  return v;
}

QString historyCaption(const QString& text) {
  const LaunchEntry e = parseLaunchEntry(text);
  return e.parameters.isEmpty() ? e.command : e.command + u' ' + e.parameters;
}

LaunchEntry runEntryOf(const RunValues& v, const std::function<bool(const QString&)>& isFile) {
  LaunchEntry e;
  // The whole line is the command; the runner splits it. Parameters hold
  // only what the parameters box says, so nothing of an earlier line rides
  // along with a new one.
  e.command = v.commandLine;
  e.parameters = v.parameters;
  e.size = static_cast<std::int16_t>(v.size >= 1 && v.size <= 4 ? v.size : 1);
  std::int16_t* numbers[] = {&e.x, &e.y, &e.width, &e.height};
  for (int i = 0; i < 4; ++i) *numbers[i] = roundedInt16(v.rect[i].trimmed()).value_or(0);
  e.launchType = static_cast<std::int16_t>(v.launchType);
  if (namesBuiltinCommand(v.commandLine)) return e;
  const QStringList words = splitProgramText(v.commandLine, isFile);
  if (!words.isEmpty()) e.startDir = directoryOf(words.front());
  return e;
}

LaunchEntry historyEntryOf(const LaunchEntry& ran,
                           const std::function<bool(const QString&)>& isFile) {
  LaunchEntry e = ran;
  e.startDir.clear();
  e.name.clear();
  if (fitsTextForm(e) || namesBuiltinCommand(e.command)) return e;
  // A comma in the line would end the command field of the text form: the
  // program goes in Command, its arguments in front of Parameters, which
  // the text form carries whole, so the entry runs the same words later.
  const QStringList words = splitProgramText(e.command, isFile);
  if (words.isEmpty()) return e;
  e.command = quoteArgument(words.front());
  const QString arguments = joinCommandText(words.mid(1));
  if (!arguments.isEmpty()) {
    e.parameters = e.parameters.isEmpty() ? arguments : arguments + u' ' + e.parameters;
  }
  return e;
}

CommandLineModel::CommandLineModel(LauncherState& state, ConfigFile& config)
    : state_(state), config_(config) {}

QStringList CommandLineModel::history() const {
  QStringList texts;
  const History& h = state_.commandHistory;
  for (int i = 0; i < h.listCount(); ++i) texts.append(h.list(i));
  return texts;
}

bool CommandLineModel::recordRun(const LaunchEntry& ran) {
  const LaunchEntry e = historyEntryOf(ran, [](const QString& p) { return fileExists(p); });
  History& h = state_.commandHistory;
  // A program whose own name holds a comma ran, but its text would come
  // back as another command.
  if (h.maxLength() > 0 && fitsTextForm(e)) h.add(formatLaunchEntry(e));
  return h.save(config_);
}

bool CommandLineModel::keepOpen() const { return state_.settings.keepCommandLineOpen; }

void CommandLineModel::setKeepOpen(bool on) {
  if (on == state_.settings.keepCommandLineOpen) return;
  state_.settings.keepCommandLineOpen = on;
  config_.writeOptionBool(u"KeepCommandLineOpen", on);
}

}  // namespace pegrl32

/*
 * Turns an Exec line into the argument list or command text of a menu item with no target file: it
 * splits the line, expands field codes, and can prefix the terminal.
 */
#include "launcher/import/exec_command.h"

#include "launcher/platform/command_tokenizer.h"
#include "launcher/platform/desktop_entry.h"

namespace pegrl32 {

std::optional<QStringList> argumentsFromExec(const QString& exec, bool terminal) {
  const std::optional<QStringList> split = splitExec(exec);
  if (!split) return std::nullopt;
  QStringList arguments = expandExecWithoutTarget(*split);
  // An Exec made only of field codes, such as "%U", expands to nothing and gives nullopt.
  if (arguments.isEmpty()) return std::nullopt;
  if (terminal)
    arguments = QStringList{QString::fromUtf16(kTerminalProgram), QStringLiteral("-e")} + arguments;
  return arguments;
}

std::optional<QString> commandFromExec(const QString& exec, bool terminal) {
  const std::optional<QStringList> arguments = argumentsFromExec(exec, terminal);
  if (!arguments) return std::nullopt;
  return joinCommandText(*arguments);
}

}  // namespace pegrl32

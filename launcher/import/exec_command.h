#pragma once
// The command line of an application-menu entry, made from its Exec line
// with no file to open: "%%" gives "%", every other field code is dropped.
// The arguments are quoted and joined so that the runner's split gives
// exactly them back. A pure function.

#include <QString>
#include <QStringList>
#include <optional>

namespace pegrl32 {

// The terminal that runs an entry with Terminal=true (Debian's default
// terminal, which takes the program after "-e").
inline constexpr char16_t kTerminalProgram[] = u"x-terminal-emulator";

// The arguments; terminal puts kTerminalProgram and "-e" in front. nullopt
// when the line does not split or leaves no program.
std::optional<QStringList> argumentsFromExec(const QString& exec, bool terminal);

// The same joined into command text.
std::optional<QString> commandFromExec(const QString& exec, bool terminal);

}  // namespace pegrl32

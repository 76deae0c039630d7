#pragma once
// The built-in commands of a launch entry: the one table that parsing,
// formatting and command execution dispatch on. Names compare without
// regard to case.

#include <QStringView>
#include <span>

namespace pegrl32 {

enum class BuiltinCommand {
  ScreenSaver,
  SaveIniFileAs,
  Menu,
  Logoff,
  ExitPegrail,
  RestartPegrail,
  EditIniFile,
  AboutPegrail,
  ConfigurePegrail,
  CommandLine,
  Minimize,
  PegrailHelp,
  PegrailTutorial,
  MovePegrailTop,
  MovePegrailBottom,
  MovePegrailLeft,
  MovePegrailRight,
  MovePegrailFloatHorizontal,
  MovePegrailFloatVertical,
  MovePegrailFixedHorizontal,
  MovePegrailFixedVertical,
  LoadIniFile,
  ScrollTo,
  ScrollBy,
  PageTo,
  PageBy,
  Batch,
  EditSection,
  MovePegrail,
  ConfigureButtons,
  ConfigureButton,
};

// How a command's entry is written and which fields a read keeps.
enum class ArgumentKind {
  None,          // "Name,Command"; nothing but Name and Command is kept
  Optional,      // "Name,Command", plus nine commas and the argument when there is one
  FullNone,      // written like a program; read keeps only Name and Command
  FullArgument,  // written like a program; read keeps Name, Command and field 11
};

struct BuiltinCommandSpec {
  const char16_t* name;
  BuiltinCommand command;
  ArgumentKind argument;
};

std::span<const BuiltinCommandSpec> builtinCommands();
// The command that `command` names (any case), or null for a program or
// document.
const BuiltinCommandSpec* findBuiltinCommand(QStringView command);

// True when the runner takes text (trimmed) as a built-in command: a name
// of the table, or one of the forms it rewrites into one ("/I file",
// "Move Pegrail where", "Enter Program", "Select Program"). Such text is
// never split into a program and its arguments.
bool namesBuiltinCommand(QStringView text);

}  // namespace pegrl32

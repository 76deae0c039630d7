#include "launcher/commands/builtin_commands.h"

#include <array>
#include <string>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

using C = BuiltinCommand;
using A = ArgumentKind;

constexpr std::array<BuiltinCommandSpec, 31> kCommands = {{
    {u"ScreenSaver", C::ScreenSaver, A::None},
    {u"Save Ini File As", C::SaveIniFileAs, A::None},
    {u"Menu", C::Menu, A::None},
    {u"Logoff", C::Logoff, A::None},
    {u"Exit Pegrail", C::ExitPegrail, A::None},
    {u"Restart Pegrail", C::RestartPegrail, A::None},
    {u"Edit Ini File", C::EditIniFile, A::None},
    {u"About Pegrail", C::AboutPegrail, A::None},
    {u"Configure Pegrail", C::ConfigurePegrail, A::None},
    {u"Command Line", C::CommandLine, A::None},
    {u"Minimize", C::Minimize, A::None},
    {u"Pegrail Help", C::PegrailHelp, A::None},
    {u"Pegrail Tutorial", C::PegrailTutorial, A::None},
    {u"Move Pegrail Top", C::MovePegrailTop, A::None},
    {u"Move Pegrail Bottom", C::MovePegrailBottom, A::None},
    {u"Move Pegrail Left", C::MovePegrailLeft, A::None},
    {u"Move Pegrail Right", C::MovePegrailRight, A::None},
    {u"Move Pegrail Float Horizontal", C::MovePegrailFloatHorizontal, A::None},
    {u"Move Pegrail Float Vertical", C::MovePegrailFloatVertical, A::None},
    {u"Move Pegrail Fixed Horizontal", C::MovePegrailFixedHorizontal, A::None},
    {u"Move Pegrail Fixed Vertical", C::MovePegrailFixedVertical, A::None},
    {u"Load Ini File:", C::LoadIniFile, A::Optional},
    {u"Scroll To:", C::ScrollTo, A::Optional},
    {u"Scroll By:", C::ScrollBy, A::Optional},
    {u"Page To:", C::PageTo, A::Optional},
    {u"Page By:", C::PageBy, A::Optional},
    {u"Batch:", C::Batch, A::Optional},
    {u"Edit Section:", C::EditSection, A::Optional},
    {u"Move Pegrail:", C::MovePegrail, A::Optional},
    {u"Configure Buttons", C::ConfigureButtons, A::FullNone},
    {u"Configure Button", C::ConfigureButton, A::FullArgument},
}};

// The names' lengths, worked out at compile time: a save looks up every
// entry's command in the table, and most names differ in length.
constexpr std::array<qsizetype, kCommands.size()> kNameLengths = [] {
  std::array<qsizetype, kCommands.size()> lengths{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    lengths[i] = static_cast<qsizetype>(std::char_traits<char16_t>::length(kCommands[i].name));
  }
  return lengths;
}();

}  // namespace

std::span<const BuiltinCommandSpec> builtinCommands() { return kCommands; }

const BuiltinCommandSpec* findBuiltinCommand(QStringView command) {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (command.size() == kNameLengths[i] &&
        sameText(command, QStringView(kCommands[i].name, kNameLengths[i]))) {
      return &kCommands[i];
    }
  }
  return nullptr;
}

bool namesBuiltinCommand(QStringView text) {
  const QStringView cmd = text.trimmed();
  return findBuiltinCommand(cmd) != nullptr || startsWithText(cmd, u"/I ") ||
         startsWithText(cmd, u"MOVE PEGRAIL ") || sameText(cmd, u"Enter Program") ||
         sameText(cmd, u"Select Program");
}

}  // namespace pegrl32

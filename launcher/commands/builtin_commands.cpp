/*
 * Maps the text of a command to one of the bar's built-in commands, names compared as sameText
 * folds them. kCommands gives each command its name, enum value and argument kind. kByLength,
 * built at compile time from the same table, groups the commands into one bitmask per name length,
 * so a lookup compares only names of the asked length. findBuiltinCommand is the exact lookup;
 * namesBuiltinCommand also accepts a few prefixes and names that are not in the table.
 */
#include "launcher/commands/builtin_commands.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

using C = BuiltinCommand;
using A = ArgumentKind;

// A command's index here is its bit in kByLength, so reordering changes the masks but not the
// results; names ending in a colon take an argument.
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

// For each name length, the commands of that length (bit i for command i),
// worked out at compile time: a save looks up every entry's command, and
// most of them are programs that no name of their length matches.
constexpr std::size_t kLongestName = 32;
// Each command needs its own bit of a 32-bit mask.
static_assert(kCommands.size() <= 32);
constexpr std::array<std::uint32_t, kLongestName> kByLength = [] {
  std::array<std::uint32_t, kLongestName> masks{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    const std::size_t length = std::char_traits<char16_t>::length(kCommands[i].name);
    // Throwing in a constant evaluation fails the build, so a name of 32 or more characters is
    // caught at compile time, not at run time.
    if (length >= kLongestName) throw "a built-in command name is too long for the table";
    // For example, "Menu" is index 2 with 4 letters, so masks[4] gets bit 2.
    masks[length] |= std::uint32_t{1} << i;
  }
  return masks;
}();

}  // namespace

std::span<const BuiltinCommandSpec> builtinCommands() { return kCommands; }

const BuiltinCommandSpec* findBuiltinCommand(QStringView command) {
  const auto length = static_cast<std::size_t>(command.size());
  // Longer text matches no name and would index past the table.
  if (length >= kLongestName) return nullptr;
  // No name is empty, so masks[0] is 0 and an empty command never reaches front(); mask &= mask -
  // 1 clears the lowest bit, the one just tried.
  for (std::uint32_t mask = kByLength[length]; mask != 0; mask &= mask - 1) {
    const BuiltinCommandSpec& spec = kCommands[static_cast<std::size_t>(std::countr_zero(mask))];
    // Letters that fold alike differ in bit 5 at most: a cheap first test
    // before the full comparison.
    if (((command.front().unicode() ^ spec.name[0]) & ~0x20) != 0) continue;
    // The name has the command's length by the mask, so the view covers exactly the whole name.
    if (sameText(command, QStringView(spec.name, command.size()))) return &spec;
  }
  return nullptr;
}

bool namesBuiltinCommand(QStringView text) {
  // Leading and trailing spaces are dropped before any test, so " Menu " names a command.
  const QStringView cmd = text.trimmed();
  return findBuiltinCommand(cmd) != nullptr || startsWithText(cmd, u"/I ") ||
         startsWithText(cmd, u"MOVE PEGRAIL ") || sameText(cmd, u"Enter Program") ||
         sameText(cmd, u"Select Program");
}

}  // namespace pegrl32

/*
 * Holds the import window's help rows as a constant array and hands it out as a span, so callers
 * read it without copying.
 */
#include "launcher/setup/import_window_controls.h"

namespace pegrl32 {
namespace {

constexpr char16_t kGroups[] = u"The groups of the application menu.";
constexpr char16_t kItems[] = u"The programs of the chosen group.";

// Each label row repeats its list's id and text, so both controls of a pair lead to the same help
// entry.
constexpr ControlHelp kControls[] = {
    {u"lblAll_1", 17001, kGroups},
    {u"cboDDE_1", 17001, kGroups},
    {u"lblAll_0", 17002, kItems},
    {u"cboDDE_0", 17002, kItems},
    {u"imgIcon", 17003, u"The icon of the chosen program."},
    {u"btnAll_0", 17004, u"Close this window."},
    {u"btnAll_17", 17005, u"Give the program's icon to the current button."},
    {u"btnAll_18", 17006, u"Fill the program's name, command line and folder in."},
    {u"btnAll_19", 17007, u"Take both the icon and the program."},
};

}  // namespace

std::span<const ControlHelp> importWindowControls() { return kControls; }

}  // namespace pegrl32

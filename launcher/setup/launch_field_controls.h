#pragma once
// The help rows of the launch fields that button setup and the
// command-line window lay out alike: the size options, the position and
// size boxes with their labels, and the launch types.

#include "launcher/setup/control_help.h"
#include "launcher/setup/entry_help_ids.h"

namespace pegrl32 {

// The position and size boxes with their labels; the options dialog's
// file viewer has them too.
inline constexpr ControlHelp kLaunchRectControls[] = {
    {u"lblSizePosition_0", EntryXHelp + 0, kEntryRectTexts[0]},
    {u"txtSizePosition_0", EntryXHelp + 0, kEntryRectTexts[0]},
    {u"lblSizePosition_1", EntryXHelp + 1, kEntryRectTexts[1]},
    {u"txtSizePosition_1", EntryXHelp + 1, kEntryRectTexts[1]},
    {u"lblSizePosition_2", EntryXHelp + 2, kEntryRectTexts[2]},
    {u"txtSizePosition_2", EntryXHelp + 2, kEntryRectTexts[2]},
    {u"lblSizePosition_3", EntryXHelp + 3, kEntryRectTexts[3]},
    {u"txtSizePosition_3", EntryXHelp + 3, kEntryRectTexts[3]},
};

// The size options and the launch types.
inline constexpr ControlHelp kLaunchFieldControls[] = {
    {u"optSize_1", EntrySizeNormalHelp + 0, kEntrySizeTexts[0]},
    {u"optSize_2", EntrySizeNormalHelp + 1, kEntrySizeTexts[1]},
    {u"optSize_3", EntrySizeNormalHelp + 2, kEntrySizeTexts[2]},
    {u"optSize_4", EntrySizeNormalHelp + 3, kEntrySizeTexts[3]},
    {u"fraLaunchType", EntryLaunchTypeHelp,
     u"Selects the initial properties of the application's window."},
    {u"optLaunchType_0", EntryLaunchNormalHelp + 0,
     u"Application will be launched normally, without any special windowing operations."},
    {u"optLaunchType_1", EntryLaunchNormalHelp + 1,
     u"Application will be launched hidden, it's main window will not be visible."},
    {u"optLaunchType_2", EntryLaunchNormalHelp + 2,
     u"Application's window will remain 'on top' of all other windows."},
};

}  // namespace pegrl32

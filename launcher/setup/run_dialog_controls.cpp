/*
 * Provides the help and status data for each named control of the command-line window as one
 * compile-time table. The window's own controls (ids 18001–18006) are joined with the launch-field
 * and rectangle tables shared with the other setup windows, and runDialogControls hands out a span
 * over the result.
 */
#include "launcher/setup/run_dialog_controls.h"

#include "launcher/setup/entry_help_ids.h"
#include "launcher/setup/launch_field_controls.h"

namespace pegrl32 {
namespace {

// Shared by the label and the combo, so F1 on either gives the same id and text.
constexpr char16_t kCommandLine[] = u"The program to run, with its arguments.";

// Own controls 18001-18006; the launch fields share their ids with the
// other setup windows.
constexpr ControlHelp kOwnControls[] = {
    {u"lblFileName_0", 18001, kCommandLine},
    {u"cmbFileName", 18001, kCommandLine},
    {u"chkWindowOpen", 18002, u"Keep this window open (minimized) after running a command."},
    {u"btnFinished_0", 18003, u"Run the command and add it to the history."},
    {u"btnFinished_1", 18004, u"Close this window without running anything."},
    {u"btnFinished_2", 18005, u"Open the browse window to let you select a program."},
    {u"btnFinished_3", 18006, u"Show or hide the size and launch-type settings."},
    {u"lblFileName_1", EntryParametersHelp, kEntryParametersText},
    {u"txtParameters", EntryParametersHelp, kEntryParametersText},
    {u"lblSizePosition_4", EntrySizeHelp, kEntrySizeText},
    {u"lblSizePosition_5", EntryLaunchTypeHelp,
     u"Selects the initial properties of the application's window."},
};

// Joined at compile time; an object name missing from these tables gets no help.
constexpr auto kControls = joinControls(kOwnControls, kLaunchFieldControls, kLaunchRectControls);

}  // namespace

std::span<const ControlHelp> runDialogControls() { return kControls; }

}  // namespace pegrl32

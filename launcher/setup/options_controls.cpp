/*
 * Builds the help table for the options dialog: each row ties a control's object name to a help id
 * and a status-bar text. Rows for a setting's caption, its spin label and its spinner carry the
 * same id and point at one shared string, so any of them gives the same help. The file viewer's
 * command, parameters and size rows reuse the launch-entry help ids and texts. The viewer's
 * position and size boxes come from kLaunchRectControls, joined to this file's rows at compile
 * time, and optionsControls hands out a view of the joined table.
 */
#include "launcher/setup/options_controls.h"

#include "launcher/setup/entry_help_ids.h"
#include "launcher/setup/launch_field_controls.h"

namespace pegrl32 {
namespace {

// Texts that more than one row uses. Keeping each one in a single constant keeps the rows of one
// setting from drifting apart when a wording changes.
constexpr char16_t kSpeed[] = u"Set delay for the button scroller on the button bar.";
constexpr char16_t kHistory[] = u"Set the number of command line entries to save.";
constexpr char16_t kShown[] = u"Set the number of visible buttons (page size).";
constexpr char16_t kSize[] = u"Set the button size.";
constexpr char16_t kBorder[] = u"Set the button border size.";
constexpr char16_t kImage[] = u"Set the button face size.";
constexpr char16_t kLocation[] = u"Set the location of the button bar.";
constexpr char16_t kAlignment[] =
    u"Set the alignment of the button bar with respect to screen borders.";
constexpr char16_t kVerbosity[] = u"Set the type of warning messages to be issued.";

// Each name must equal the objectName OptionsDialog gives the control: check(10, ...) makes
// "chkAll_10" and the clear button is "btnAll_8". Renaming a control on one side only breaks the
// match. The size rows pair optFileViewerSize_i with EntrySizeNormalHelp + (i - 1) and
// kEntrySizeTexts[i - 1], so the four radio buttons line up in order with the four entry size
// texts.
constexpr ControlHelp kOwnControls[] = {
    // The dialog's buttons.
    {u"btnAll_0", 12001, u"Accept (save) changes and close this window."},
    {u"btnAll_1", 12002, u"Discard changes and close this window."},
    {u"btnAll_4", 12003,
     u"Accept (save) changes, close this window, and edit Pegrail's configuration file."},
    // General.
    {u"chkAll_10", 12101, u"Display ToolTips for the button bar (toggle)."},
    {u"chkAll_13", 12102, u"Display StatusBars in secondary windows (toggle)."},
    {u"chkAll_14", 12103,
     u"Display the 'Configure Buttons...' entry in the launch menus (toggle)."},
    {u"chkAll_9", 12104, u"Display mouse-key assignments in the launch menus (toggle)."},
    {u"chkAll_5", 12105, u"Enable right-clicking for the display of the launch menus (toggle)."},
    {u"chkAll_6", 12106, u"Make the button bar appear in front of all other windows (toggle)."},
    {u"chkAll_4", 12107, u"Use the hot-key to bring Pegrail to the foreground (toggle)."},
    {u"lblSpinLabel_2", 12108, kSpeed},
    {u"spnSpinLabel_2", 12108, kSpeed},
    {u"lblAll_2", 12108, kSpeed},
    {u"lblSpinLabel_1", 12109, kHistory},
    {u"spnSpinLabel_1", 12109, kHistory},
    {u"lblAll_1", 12109, kHistory},
    {u"btnAll_8", 12110, u"Clear the command line history list."},
    // File viewer.
    {u"chkAll_7", 12201,
     u"Use the file viewer for data files with no default association (toggle)."},
    {u"lblAll_12", EntryCommandHelp, kEntryCommandText},
    {u"txtFViewer_0", EntryCommandHelp, kEntryCommandText},
    {u"lblAll_13", EntryParametersHelp, kEntryParametersText},
    {u"txtFViewer_1", EntryParametersHelp, kEntryParametersText},
    {u"lblAll_14", EntrySizeHelp, kEntrySizeText},
    {u"optFileViewerSize_1", EntrySizeNormalHelp, kEntrySizeTexts[0]},
    {u"optFileViewerSize_2", EntrySizeNormalHelp + 1, kEntrySizeTexts[1]},
    {u"optFileViewerSize_3", EntrySizeNormalHelp + 2, kEntrySizeTexts[2]},
    {u"optFileViewerSize_4", EntrySizeNormalHelp + 3, kEntrySizeTexts[3]},
    // The position and size boxes: kLaunchRectControls, joined below.
    {u"btnAll_2", 12202, u"Open the browse window to let you select a file."},
    {u"btnAll_5", 12203, u"Import an existing item from the application menu."},
    // Start-up.
    {u"chkAll_8", 12301, u"Make Pegrail your Windows shell, replace Program Manager (toggle)."},
    {u"chkAll_15", 12302, u"Use Pegrail's start-up group (toggle)."},
    {u"btnAll_9", 12303, u"Edit the application information in your start-up section."},
    // Appearance.
    {u"lblSpinLabel_0", 12401, kShown},
    {u"spnSpinLabel_0", 12401, kShown},
    {u"lblAll_0", 12401, kShown},
    {u"fraButtonSize", 12402, kSize},
    {u"cmbButtonSize", 12403, kSize},
    {u"lblSpinLabel_3", 12404, kBorder},
    {u"spnSpinLabel_3", 12404, kBorder},
    {u"lblAll_3", 12404, kBorder},
    {u"lblSpinLabel_4", 12405, kImage},
    {u"spnSpinLabel_4", 12405, kImage},
    {u"lblAll_4", 12405, kImage},
    {u"chkAll_12", 12406, u"Leave a small separation between buttons (toggle)."},
    {u"lblAll_10", 12407, kLocation},
    {u"cboAll_0", 12407, kLocation},
    {u"lblAll_11", 12408, kAlignment},
    {u"cboAll_1", 12408, kAlignment},
    // Confirmation.
    {u"chkAll_1", 12501, u"Prompt for confirmation when exiting PGR (toggle)."},
    {u"chkAll_0", 12502, u"Prompt for confirmation when exiting Windows (toggle)."},
    {u"chkAll_3", 12503, u"Prompt for confirmation when restarting PGR (toggle)."},
    {u"chkAll_2", 12504, u"Prompt for confirmation when restarting Windows (toggle)."},
    {u"chkAll_16", 12505, u"Prompt for confirmation when rebooting your computer (toggle)."},
    {u"fraVerbosity", 12506, kVerbosity},
    {u"optVerbosity_1", 12507, u"No warning messages issued."},
    {u"optVerbosity_2", 12508, u"Beeps used as warning messages."},
    {u"optVerbosity_3", 12509, u"Message Boxes used as warning messages."},
    // Colours: each button, then its preview.
    {u"btnColor_0", 12601, u"Set the button face colour."},
    {u"lblColor_0", 12602, u"Face colour preview."},
    {u"btnColor_1", 12603, u"Set the button light shadow border colour."},
    {u"lblColor_1", 12604, u"Light shadow border colour preview."},
    {u"btnColor_2", 12605, u"Set the button dark shadow border colour."},
    {u"lblColor_2", 12606, u"Dark shadow border colour preview."},
    {u"btnColor_3", 12607, u"Set the button selected border colour."},
    {u"lblColor_3", 12608, u"Selected border colour preview."},
    {u"btnColor_4", 12609, u"Set the button text colour."},
    {u"lblColor_4", 12610, u"Text colour preview."},
    {u"btnAll_7", 12611, u"Reset default button colours."},
};

// joinControls is evaluated in a constant expression, so kControls is a constant array with static
// storage, built before any dialog exists.
constexpr auto kControls = joinControls(kOwnControls, kLaunchRectControls);

}  // namespace

// The span refers to kControls itself, which lives as long as the program, so a caller may keep it
// for as long as it needs.
std::span<const ControlHelp> optionsControls() { return kControls; }

}  // namespace pegrl32

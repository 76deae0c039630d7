/*
 * Lists each button setup control and menu item with the object name it goes by, its help id and
 * its status-bar text. At compile time this list is joined with the shared launch-field and
 * launch-rect rows into one constant array. buttonSetupControls hands that array out as a span.
 * The array has static storage, so the span stays valid for the life of the program. A caption
 * label shares its field's id and text, so help on either one gives the same topic.
 */
#include "launcher/setup/button_setup_controls.h"

#include "launcher/setup/entry_help_ids.h"
#include "launcher/setup/launch_field_controls.h"

namespace pegrl32 {
namespace {

// Shared texts for rows that repeat one message, such as a label and its field.
constexpr char16_t kIcon[] = u"Icon file for the current button.";
constexpr char16_t kTip[] = u"ToolTip for the current button.";
constexpr char16_t kMouseKey[] = u"Set mouse-key combination being edited.";
constexpr char16_t kStartDir[] = u"The directory from which the application will be launched.";
// Menu items and What's This show no status text; their ids serve F1.
constexpr char16_t kMenu[] = u"";

// Menu rows follow a base-plus-position rule: mnuButton_i is 9000 + i, mnuIcon_i is 9100 + i,
// mnuProgram_i is 9200 + i and mnuPrograms_i is 9300 + i. The submenu rows mnuIconClear_k,
// mnuSpecialIcon_k and mnuSwap_k use 9120, 9130 and 9240 plus k. Separator positions, such as
// mnuButton_2 and mnuButton_6, have no row. The names are the object names that buildMenus and
// buildBands give their widgets and actions.
constexpr ControlHelp kOwnControls[] = {
    {u"lblAll_10", 14001, kIcon},
    {u"lblIconName", 14001, kIcon},
    {u"lblAll_11", 14002, kTip},
    {u"cmbToolTip", 14002, kTip},
    {u"lblAll_7", 14003, kMouseKey},
    {u"lstMouseShift_0", 14003, kMouseKey},
    {u"imgMouseKey_0", 14003, kMouseKey},
    {u"lblAll_8", 14004, kMouseKey},
    {u"lstMouseShift_1", 14004, kMouseKey},
    {u"imgMouseKey_1", 14004, kMouseKey},
    {u"btnFinished_0", 14005, u"Accept (save) changes and close this window."},
    {u"btnFinished_1", 14006, u"Discard changes and close this window."},
    {u"btnFinished_6", 14007, u"Restore original values for all buttons."},
    {u"btnFinished_4", 14008,
     u"Accept (save) changes, close this window, and edit Pegrail's configuration file."},
    {u"btnFinished_20", 14009, kMenu},
    {u"lblAll_3", EntryNameHelp, u"The name of the application to be launched."},
    {u"txtPrgmInfo_0", EntryNameHelp, u"The name of the application to be launched."},
    {u"lblAll_4", EntryCommandHelp, kEntryCommandText},
    {u"cmbCommandLine", EntryCommandHelp, kEntryCommandText},
    {u"lblAll_1", EntryParametersHelp, kEntryParametersText},
    {u"txtPrgmInfo_10", EntryParametersHelp, kEntryParametersText},
    {u"lblAll_5", EntryStartDirHelp, kStartDir},
    {u"txtPrgmInfo_2", EntryStartDirHelp, kStartDir},
    {u"lblAll_6", EntrySizeHelp, kEntrySizeText},
    {u"chkTaskSwitch", EntryTaskSwitchHelp,
     u"Sets whether application will be 'switched-to' or launched."},
    {u"mnuButton_0", 9000, kMenu},
    {u"mnuButton_1", 9001, kMenu},
    {u"mnuButton_3", 9003, kMenu},
    {u"mnuButton_4", 9004, kMenu},
    {u"mnuButton_5", 9005, kMenu},
    {u"mnuButton_7", 9007, kMenu},
    {u"mnuButton_8", 9008, kMenu},
    {u"mnuButton_9", 9009, kMenu},
    {u"mnuButton_10", 9010, kMenu},
    {u"mnuIcon_0", 9100, kMenu},
    {u"mnuIcon_1", 9101, kMenu},
    {u"mnuIcon_3", 9103, kMenu},
    {u"mnuIcon_4", 9104, kMenu},
    {u"mnuIcon_5", 9105, kMenu},
    {u"mnuIcon_7", 9107, kMenu},
    {u"mnuIcon_8", 9108, kMenu},
    {u"mnuIcon_9", 9109, kMenu},
    {u"mnuProgram_0", 9200, kMenu},
    {u"mnuProgram_1", 9201, kMenu},
    {u"mnuProgram_3", 9203, kMenu},
    {u"mnuProgram_4", 9204, kMenu},
    {u"mnuProgram_6", 9206, kMenu},
    {u"mnuProgram_7", 9207, kMenu},
    {u"mnuProgram_8", 9208, kMenu},
    {u"mnuProgram_10", 9210, kMenu},
    {u"mnuProgram_12", 9212, kMenu},
    {u"mnuPrograms_0", 9300, kMenu},
    {u"mnuPrograms_1", 9301, kMenu},
    {u"mnuPrograms_3", 9303, kMenu},
    {u"mnuPrograms_4", 9304, kMenu},
    {u"mnuPrograms_5", 9305, kMenu},
    {u"mnuIconClear_0", 9120, kMenu},
    {u"mnuIconClear_1", 9121, kMenu},
    {u"mnuIconClear_2", 9122, kMenu},
    {u"mnuSpecialIcon_1", 9131, kMenu},
    {u"mnuSpecialIcon_2", 9132, kMenu},
    {u"mnuSpecialIcon_3", 9133, kMenu},
    {u"mnuSpecialIcon_4", 9134, kMenu},
    {u"mnuSpecialIcon_5", 9135, kMenu},
    {u"mnuSpecialIcon_6", 9136, kMenu},
    {u"mnuSpecialIcon_7", 9137, kMenu},
    {u"mnuSwap_1", 9241, kMenu},
    {u"mnuSwap_2", 9242, kMenu},
    {u"mnuSwap_3", 9243, kMenu},
    {u"mnuSwap_5", 9245, kMenu},
    {u"mnuSwap_6", 9246, kMenu},
    {u"mnuSwap_7", 9247, kMenu},
    {u"mnuSwap_9", 9249, kMenu},
    {u"mnuSwap_10", 9250, kMenu},
    {u"mnuSwap_11", 9251, kMenu},
};

// joinControls combines this file's rows with the launch field and launch rect rows in a constant
// expression, so no table is built at run time.
constexpr auto kControls = joinControls(kOwnControls, kLaunchFieldControls, kLaunchRectControls);

}  // namespace

// The span points into kControls, which lives for the whole program.
std::span<const ControlHelp> buttonSetupControls() { return kControls; }

}  // namespace pegrl32

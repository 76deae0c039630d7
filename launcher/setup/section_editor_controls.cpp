/*
 * Holds two fixed tables that give each control's object name a help id and a status-bar text, one
 * table for the section editor and one for the icon chooser. Each table is handed out as a
 * read-only span over static storage. A caption label and the field it names share one id and one
 * text, so F1 and the status line give the same answer for both. The launch fields take their ids
 * from the shared Entry*Help constants, with offsets for the radio groups and the position fields.
 */
#include "launcher/setup/section_editor_controls.h"

#include "launcher/setup/entry_help_ids.h"

namespace pegrl32 {
namespace {

// Texts used by more than one control are named once, so a label and its field cannot drift apart.
constexpr char16_t kSection[] = u"Section being edited.";
constexpr char16_t kLineNo[] = u"The current line number being edited.";
constexpr char16_t kName[] = u"The name of the application to be launched.";
constexpr char16_t kCommand[] = u"The application to be launched.";
constexpr char16_t kParameters[] = u"Any additional information needed by your application.";
constexpr char16_t kStartDir[] = u"The directory from which the application will be launched.";
// kX through kHeight pair with EntryXHelp + 0 to + 3 below, in the same order as the
// txtSizePosition_0 to _3 suffixes.
constexpr char16_t kX[] = u"Co-ordinate of the left side of the application's window.";
constexpr char16_t kY[] = u"Co-ordinate of the top of the application's window.";
constexpr char16_t kWidth[] = u"Width of the application's window.";
constexpr char16_t kHeight[] = u"Height of the application's window.";

// Own controls 15001-15012; the launch fields share 19002-19018 with the
// other setup windows.
constexpr ControlHelp kEditorControls[] = {
    {u"lblAll_10", 15001, kSection},
    {u"cmbSectionName", 15001, kSection},
    {u"lblAll_0", 15002, kLineNo},
    {u"lblLineNo", 15002, kLineNo},
    {u"spnLineNo", 15003, kLineNo},
    {u"btnAll_11", 15004, u"Insert a line in the current section."},
    {u"btnAll_12", 15005, u"Remove the current line from the current section."},
    {u"btnAll_2", 15006, u"Open the browse window to let you select a file."},
    {u"btnAll_5", 15007, u"Import an existing item from the application menu."},
    {u"btnAll_0", 15008, u"Close the current window."},
    {u"btnAll_4", 15009,
     u"Accept (save) changes, close this window, and edit Pegrail's configuration file."},
    {u"btnAll_15", 15010, u"Save changes to the current section."},
    {u"btnAll_13", 15011, u"Re-read the current section from the configuration file."},
    {u"btnAll_14", 15012, u"Erase the current section from the configuration file."},
    {u"lblAll_3", EntryNameHelp, kName},
    {u"txtPrgmInfo_0", EntryNameHelp, kName},
    {u"lblAll_7", EntryParametersHelp, kParameters},
    {u"txtPrgmInfo_10", EntryParametersHelp, kParameters},
    {u"lblAll_6", EntrySizeHelp, u"The initial launch size of the application."},
    {u"optSize_1", EntrySizeNormalHelp,
     u"Application will be launched normally, without any special sizing operations."},
    {u"optSize_2", EntrySizeNormalHelp + 1, u"Application will be launched as an icon."},
    {u"optSize_3", EntrySizeNormalHelp + 2, u"Application will be launched full screen."},
    {u"optSize_4", EntrySizeNormalHelp + 3,
     u"Application will be started at a location and size of your choosing."},
    {u"lblSizePosition_0", EntryXHelp, kX},
    {u"txtSizePosition_0", EntryXHelp, kX},
    {u"lblSizePosition_1", EntryXHelp + 1, kY},
    {u"txtSizePosition_1", EntryXHelp + 1, kY},
    {u"lblSizePosition_2", EntryXHelp + 2, kWidth},
    {u"txtSizePosition_2", EntryXHelp + 2, kWidth},
    {u"lblSizePosition_3", EntryXHelp + 3, kHeight},
    {u"txtSizePosition_3", EntryXHelp + 3, kHeight},
    {u"lblAll_4", EntryCommandHelp, kCommand},
    {u"txtPrgmInfo_1", EntryCommandHelp, kCommand},
    {u"lblAll_5", EntryStartDirHelp, kStartDir},
    {u"txtPrgmInfo_2", EntryStartDirHelp, kStartDir},
    {u"fraLaunchType", EntryLaunchTypeHelp,
     u"Selects the initial properties of the application's window."},
    {u"optLaunchType_0", EntryLaunchNormalHelp,
     u"Application will be launched normally, without any special windowing operations."},
    {u"optLaunchType_1", EntryLaunchNormalHelp + 1,
     u"Application will be launched hidden, it's main window will not be visible."},
    {u"optLaunchType_2", EntryLaunchNormalHelp + 2,
     u"Application's window will remain 'on top' of all other windows."},
};

// The chooser has no status line.
constexpr ControlHelp kChooserControls[] = {
    {u"txtFileName", 16001, u""}, {u"shpPreviewBox", 16002, u""}, {u"hscBrowseIcons", 16003, u""},
    {u"btnAll_0", 16004, u""},    {u"btnAll_16", 16005, u""},     {u"btnAll_2", 16006, u""},
};

}  // namespace

// The span views the static array, so the data lives for the whole program and the caller never
// owns or frees it. The test finds 15001 for cmbSectionName and 19013 for txtPrgmInfo_1 through
// this table.
std::span<const ControlHelp> sectionEditorControls() { return kEditorControls; }

// Every chooser entry has an empty status text, so hovering a chooser control puts nothing on the
// status line, while F1 still gets its id from 16001 to 16006.
std::span<const ControlHelp> iconChooserControls() { return kChooserControls; }

}  // namespace pegrl32

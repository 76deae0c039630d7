#pragma once
// Help ids and status texts shared by the setup windows' launch-entry
// fields, so that the options dialog's file viewer and button setup's entry
// open one topic per field and say the same of it.

namespace pegrl32 {

enum EntryHelpId {
  EntryNameHelp = 19002,
  EntryParametersHelp = 19003,
  EntrySizeHelp = 19004,
  EntrySizeNormalHelp = 19005,  // .. 19008 Custom
  EntryXHelp = 19009,           // .. 19012 Height
  EntryCommandHelp = 19013,
  EntryStartDirHelp = 19014,
  EntryLaunchTypeHelp = 19015,
  EntryLaunchNormalHelp = 19016,  // .. 19018 On Top
  EntryTaskSwitchHelp = 19019,
};

inline constexpr char16_t kEntryCommandText[] = u"The application to be launched.";
inline constexpr char16_t kEntryParametersText[] =
    u"Any additional information needed by your application.";
inline constexpr char16_t kEntrySizeText[] = u"The initial launch size of the application.";
inline constexpr const char16_t* kEntrySizeTexts[4] = {
    u"Application will be launched normally, without any special sizing operations.",
    u"Application will be launched as an icon.",
    u"Application will be launched full screen.",
    u"Application will be started at a location and size of your choosing.",
};
inline constexpr const char16_t* kEntryRectTexts[4] = {
    u"Co-ordinate of the left side of the application's window.",
    u"Co-ordinate of the top of the application's window.",
    u"Width of the application's window.",
    u"Height of the application's window.",
};

}  // namespace pegrl32

#pragma once
// Help ids shared by the setup windows' launch-entry fields, so that the
// options dialog's file viewer and button setup's entry open one topic per
// field.

namespace pegrl32 {

enum EntryHelpId {
  kEntryNameHelp = 19002,
  kEntryParametersHelp = 19003,
  kEntrySizeHelp = 19004,
  kEntrySizeNormalHelp = 19005,  // .. 19008 Custom
  kEntryXHelp = 19009,           // .. 19012 Height
  kEntryCommandHelp = 19013,
  kEntryStartDirHelp = 19014,
  kEntryLaunchTypeHelp = 19015,
  kEntryLaunchNormalHelp = 19016,  // .. 19018 On Top
  kEntryTaskSwitchHelp = 19019,
};

}  // namespace pegrl32

#pragma once
// ExportMain: the window "Export", in which the user chooses the export
// file, its type, all categories or one, and whether site information and
// ratings go along, then runs ExportFile on this thread. The choices are
// kept in the "Export" section of the settings file, written at every OK
// before the run, and every exported name goes into the history.
//
// REQUIRES: runs as a procedure on a thread of its own (Main STARTs it).

#include "platform/windows/decl.h"

namespace sitlog {

// The controls of the window.
namespace export_window {
inline constexpr int kNamePrompt = 1;
inline constexpr int kIntro = 2;
inline constexpr int kName = 3;
inline constexpr int kBrowse = 4;
inline constexpr int kType = 5;         // radios 6 to 10
inline constexpr int kCategories = 11;  // radios 12 and 13
inline constexpr int kCategoryPrompt = 14;
inline constexpr int kCategory = 15;
inline constexpr int kAdditional = 16;
inline constexpr int kSiteInfo = 17;
inline constexpr int kRatings = 18;
inline constexpr int kOk = 19;
inline constexpr int kCancel = 20;
inline constexpr int kHelp = 21;
}  // namespace export_window

inline constexpr char kExportWindowLabel[] = "EXPORTMAIN$WINDOW";
const windows::WindowDecl& ExportWindowDecl();

void ExportMain();

}  // namespace sitlog

#pragma once
// ImportMain: the Import window. The user names the file to import (typed,
// chosen from the names imported before, or found with Browse), what kind
// of file it is and how its locations get their categories; OK records the
// name in the history, writes the settings and runs the import, and the
// window stays open for the next file.
//
// REQUIRES: started on a procedure thread of its own (the menu's START).

#include <functional>

#include "platform/windows/decl.h"

namespace sitlog {

// Fields of the window.
inline constexpr int kImportNamePrompt = 1;
inline constexpr int kImportIntro = 2;
inline constexpr int kImportName = 3;
inline constexpr int kImportBrowse = 4;
inline constexpr int kImportType = 5;
inline constexpr int kImportTypeHtml = 6;
inline constexpr int kImportTypeComma = 7;
inline constexpr int kImportTypeText = 8;
inline constexpr int kImportMethod = 9;
inline constexpr int kImportMethodSelected = 10;
inline constexpr int kImportMethodGuess = 11;
inline constexpr int kImportMethodAsk = 12;
inline constexpr int kImportCategoryPrompt = 13;
inline constexpr int kImportCategory = 14;
inline constexpr int kImportOk = 15;
inline constexpr int kImportCancel = 16;
inline constexpr int kImportHelpButton = 17;

const windows::WindowDecl& ImportWindowDecl();

// `run` is the import process (ImportFile), called directly on this
// thread once the history and the settings are written.
void ImportMain(const std::function<void()>& run);

}  // namespace sitlog

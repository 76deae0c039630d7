#pragma once
// The text viewers: a text file shown one line a row, with printing and a
// line search. Four members differ only in their file, captions, progress
// texts and window section: WhatsNew and ReadMe (Help menu, each on a
// thread of its own), ExportHelp and ImportHelp (the "Help!" buttons of
// the export and import windows, on their caller's thread, which waits).
//
// The file is looked for in the current folder, then in the program's
// texts folder (viewer_texts.h), and read once per window; each viewer
// reads it through an instance of ViewerFile of its own.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <string>

#include "platform/windows/decl.h"

namespace sitlog {

struct ViewerMember {
  std::string name;        // the procedure, its window section
  std::string file;        // as the user knows it: "readme.txt"
  std::string caption;     // of the view window
  std::string upper_text;  // of the progress window
  bool show_bytes;         // the progress window's lower text adds the bytes read
};

const ViewerMember& WhatsNewMember();
const ViewerMember& ReadMeMember();
const ViewerMember& ExportHelpMember();
const ViewerMember& ImportHelpMember();

// Controls of the view window.
namespace view_window_field {
inline constexpr int kList = 1;
inline constexpr int kPrint = 2;
inline constexpr int kFind = 3;
inline constexpr int kFindNext = 4;
inline constexpr int kClose = 5;
}  // namespace view_window_field

// Controls of the find window.
namespace search_window_field {
inline constexpr int kPrompt = 1;
inline constexpr int kText = 2;
inline constexpr int kWholeWord = 3;
inline constexpr int kMatchCase = 4;
inline constexpr int kDirection = 5;
inline constexpr int kFind = 6;
inline constexpr int kCancel = 7;
inline constexpr int kUp = 8;
inline constexpr int kDown = 9;
}  // namespace search_window_field

windows::WindowDecl ViewWindowDecl(const ViewerMember& m);
windows::WindowDecl SearchWindowDecl(const ViewerMember& m);

void TextViewer(const ViewerMember& m);

void WhatsNew();
void ReadMe();
void ExportHelp();
void ImportHelp();

}  // namespace sitlog

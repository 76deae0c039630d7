#pragma once
// MonitorClipboard: while its window is open, every new text on the
// clipboard is searched for locations, and each one found is added under
// "Clipboard" (or the heading before it in copied HTML) without asking.
// At the opening it asks whether the text already there is to be ignored.
//
// REQUIRES: started on a procedure thread of its own (the menu's START).

#include "platform/windows/decl.h"

namespace sitlog {

inline constexpr int kMonitorStatus = 5;
inline constexpr int kMonitorExit = 4;

const windows::WindowDecl& MonitorClipboardWindowDecl();

void MonitorClipboard();

}  // namespace sitlog

#pragma once
// Message boxes, popups, the file dialog, print set-up and the clipboard.
//
// Each is a request of the asking thread's top window: the thread waits for
// the answer with the run baton released, its windows take no input until
// the answer comes back into its queue, and no nested event loop runs; the
// windows of other threads go on. When the program ends while a request
// waits, it gets its cancel answer; after a halt the wait unwinds.
// REQUIRES: called on a procedure thread holding the run baton.

#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/events.h"

namespace windows {

// MESSAGE: answers the bit of the button chosen (button::Ok, ...).
int Message(std::string_view text, std::string_view caption = {}, Icon icon = Icon::kNone,
            int buttons = button::Ok, int default_button = 0);
// STOP: offers Abort and Ignore; Abort halts the program with `text`,
// Ignore returns.
void Stop(std::string_view text);
// POPUP (popup_menu.h): the chosen item's number, 0 when dismissed.
int Popup(std::string_view text);
// The file dialog: the chosen path, whole, or nullopt when the user
// cancelled. Refusing a path longer than its variable is the caller's.
std::optional<std::string> FileDialog(std::string_view title, std::string_view start_name,
                                      std::string_view filter, bool save = false);
// The printer set-up dialog: true when confirmed.
bool PrintSetup();

void SetClipboard(std::string_view text);  // fire and forget
std::string GetClipboard();                // "" when empty or unreadable
void Beep();

// HALT with a text for the user: the backend is told, then every thread
// unwinds (runtime::Halt). Never returns.
[[noreturn]] void Halt(std::string_view text = {});

}  // namespace windows

#pragma once
// Qt's keys as the key codes the procedures test: the key's code plus the
// Shift, Ctrl and Alt bits (events.h).

#include <QKeyEvent>
#include <functional>
#include <string>

#include "platform/windows/backend.h"

namespace windows::qt {

// 0 for a key without a code (a lone modifier).
int KeyCodeOf(const QKeyEvent& event);
// The character typed (UTF-8), empty with Ctrl or Alt or for no character.
std::string CharacterOf(const QKeyEvent& event);

// Where a widget sends the raw input of its window.
using InputSink = std::function<void(RawInput)>;

}  // namespace windows::qt

#pragma once
// A comma ends a field of a launch entry's text form, so a name, command
// line or folder that holds one would come back from the file split into
// the wrong fields. The setup windows refuse such text with this warning.

#include <QString>
#include <initializer_list>

#include "launcher/commands/command_context.h"

namespace pegrl32 {

inline constexpr int kCommaHelpContext = 31990;

// "Cannot store a comma in this field:", two line breaks and the text,
// through warnUser.
void warnComma(CommandContext& ctx, const QString& text);

// The first of texts that holds a comma, or "".
QString withComma(std::initializer_list<QString> texts);

}  // namespace pegrl32

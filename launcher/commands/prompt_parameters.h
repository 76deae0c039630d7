#pragma once
// Asks the user for each "/?" of a command text.

#include <QString>

#include "launcher/platform/prompts.h"

namespace pegrl32 {

inline constexpr int kParameterPromptHelpContext = 31963;

// text with every "/?" replaced by what the user types in an input box
// titled title (an empty answer or Cancel removes it). "//?" gives a
// literal "/?" without asking; an answer is never searched again. The
// result has no blanks at either end.
QString promptParameters(Prompts& prompts, const QString& text, const QString& title);

}  // namespace pegrl32

#pragma once
// The question a setup window asks when it closes with unsaved changes.

#include "launcher/platform/prompts.h"

namespace pegrl32 {

inline constexpr int kSaveQuestionHelp = 31971;

// "Some settings have changed.", two line breaks, "Do you want to save the
// changes?" with Yes, No and Cancel; the answer.
Answer askToSave(Prompts& prompts);

}  // namespace pegrl32

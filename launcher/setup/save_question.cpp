/*
 * Builds the Yes, No, Cancel save question with the application title, exclamation icon and help
 * context, and returns the prompts' answer.
 */
#include "launcher/setup/save_question.h"

#include "launcher/commands/command_context.h"

namespace pegrl32 {

Answer askToSave(Prompts& prompts) {
  MessageRequest q;
  q.text = QStringLiteral("Some settings have changed.\n\nDo you want to save the changes?");
  q.title = QString::fromUtf16(kApplicationTitle);
  q.icon = MessageIcon::Exclamation;
  q.buttons = MessageButtons::YesNoCancel;
  q.helpContext = kSaveQuestionHelp;
  return prompts.messageBox(q);
}

}  // namespace pegrl32

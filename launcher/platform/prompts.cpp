/*
 * Sets that have a Cancel button fall through to Cancel. Ok, YesNo and AbortRetryIgnore end on
 * their dismissing button.
 */
#include "launcher/platform/prompts.h"

namespace pegrl32 {

Answer cancelAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return Answer::Ok;
    case MessageButtons::YesNo:
      return Answer::No;
    case MessageButtons::AbortRetryIgnore:
      return Answer::Abort;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
      break;
  }
  return Answer::Cancel;
}

}  // namespace pegrl32

/*
 * Scans the text from left to right for "/?", asks once for each match and splices the answer in.
 * pos always moves past what was just written, so an answer is never searched again.
 */
#include "launcher/commands/prompt_parameters.h"

namespace pegrl32 {

QString promptParameters(Prompts& prompts, const QString& text, const QString& title) {
  QString s = u' ' + text;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype at = s.indexOf(QStringLiteral("/?"), pos);
    if (at < 0) break;
    // Example: in " //?" the match is at 2. Removing index 1 leaves " /?", and pos 3 skips past
    // the literal that is kept.
    if (at > 0 && s[at - 1] == u'/') {
      s.remove(at - 1, 1);  // "//?" stands for a literal "/?"
      pos = at + 1;
      continue;
    }
    InputRequest ask;
    ask.prompt = QStringLiteral("Please enter parameters for the application:");
    ask.title = title;
    ask.helpContext = kParameterPromptHelpContext;
    const QString answer = prompts.inputBox(ask).value_or(QString());
    s.replace(at, 2, answer);
    pos = at + answer.size();
  }
  return s.trimmed();
}

}  // namespace pegrl32

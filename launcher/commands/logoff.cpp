/*
 * Asks for confirmation when told to, with the default question when flags is 0 or text is empty,
 * and stops on any answer but Yes before the session is touched. It then asks the session to log
 * off and warns only when logoff is not available.
 */
#include "launcher/commands/logoff.h"

#include "launcher/commands/warn_user.h"

namespace pegrl32 {

void logoffWindows(CommandContext& ctx, int flags, bool confirm, const QString& text) {
  if (confirm) {
    MessageRequest ask;
    ask.text = flags == 0 || text.isEmpty()
                   ? QStringLiteral("Do you really want to Logoff your current Windows session?")
                   : text;
    ask.title = QString::fromUtf16(kApplicationTitle);
    ask.icon = MessageIcon::Critical;
    ask.buttons = MessageButtons::YesNo;
    if (ctx.prompts.messageBox(ask) != Answer::Yes) return;
  }
  if (ctx.session.logoff() == Session::LogoffResult::NotAvailable) {
    warnUser(ctx, QStringLiteral("Logoff is not available on this system."), 0);
  }
}

}  // namespace pegrl32

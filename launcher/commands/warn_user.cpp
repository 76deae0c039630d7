/*
 * Reports a problem as loudly as Settings.verbose asks. It also routes the configuration file's
 * write failures and full-section appends into that same report.
 */
#include "launcher/commands/warn_user.h"

namespace pegrl32 {

bool warnUser(CommandContext& ctx, const QString& text, int helpContext) {
  // Any value other than 1 or 2, including 0 or an out-of-range value, shows the box.
  switch (ctx.state.settings.verbose) {
    case 1:
      break;
    case 2:
      ctx.prompts.beep();
      break;
    default: {
      // The busy state is cleared before the modal box.
      ctx.busy.setBusy(false);
      MessageRequest box;
      box.text = text;
      box.title = QString::fromUtf16(kApplicationTitle);
      box.icon = MessageIcon::Information;
      box.buttons = MessageButtons::Ok;
      box.helpContext = helpContext;
      ctx.prompts.messageBox(box);
      break;
    }
  }
  return true;
}

void connectWriteFailures(CommandContext& ctx) {
  // The handler keeps only a pointer, so ctx must outlive the configuration file's use of the
  // handler.
  CommandContext* c = &ctx;
  ctx.config.setWriteFailureHandler([c](const QString& path, const QString& reason) {
    warnUser(*c,
             QStringLiteral("Could not write the configuration file ") + path +
                 QStringLiteral(": ") + reason,
             0);
  });
}

bool reportAppend(CommandContext& ctx, const AppendResult& result) {
  if (result.status != AppendResult::Full) return false;
  return warnUser(ctx, result.message, result.helpContext);
}

}  // namespace pegrl32

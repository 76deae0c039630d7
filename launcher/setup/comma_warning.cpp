/*
 * Builds the comma warning through warnUser with kCommaHelpContext, and picks the first given text
 * that holds a comma to show in it.
 */
#include "launcher/setup/comma_warning.h"

#include "launcher/commands/warn_user.h"

namespace pegrl32 {

void warnComma(CommandContext& ctx, const QString& text) {
  warnUser(ctx, QStringLiteral("Cannot store a comma in this field:\n\n") + text,
           kCommaHelpContext);
}

QString withComma(std::initializer_list<QString> texts) {
  for (const QString& t : texts) {
    if (t.contains(u',')) return t;
  }
  return {};
}

}  // namespace pegrl32

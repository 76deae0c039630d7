#include "launcher/setup/comma_warning.h"

#include "launcher/commands/warn_user.h"

namespace pegrl32 {

void warnComma(CommandContext& ctx, const QString& text) {
  warnUser(ctx, QStringLiteral("Cannot store a comma in this field:\n\n") + text,
           kCommaHelpContext);
}

}  // namespace pegrl32

/*
 * Splits an Icon value at its first two commas into file, index and tip, and writes one back. A
 * single template writes both the QString and the UTF-8 form, so the two keep one field order.
 */
#include "launcher/config/icon_value.h"

#include "launcher/config/utf8_text.h"
#include "launcher/config/value_forms.h"

namespace pegrl32 {

IconValue parseIconValue(const QString& value) {
  IconValue icon;
  // Worked example: "icons.dll,3,Mail" has p = 9 and q = 11, giving file "icons.dll", index text
  // "3" and tip "Mail".
  const qsizetype p = value.indexOf(u',');
  if (p < 0) {
    icon.file = value;
    return icon;
  }
  icon.file = value.left(p);
  const qsizetype q = value.indexOf(u',', p + 1);
  const QString index = q < 0 ? value.mid(p + 1) : value.mid(p + 1, q - p - 1);
  icon.index = profileInteger(index).value_or(0);
  // Everything after the second comma, later commas included, is the tip.
  if (q >= 0) icon.toolTip = value.mid(q + 1);
  return icon;
}

namespace {

template <typename Text>
void appendIconValue(Text& out, const IconValue& icon) {
  appendText(out, icon.file);
  appendText(out, ',');
  // The index is written as a signed number, so -12 gives "-12".
  appendText(out, std::int64_t{icon.index});
  appendText(out, ',');
  appendText(out, icon.toolTip);
}

}  // namespace

QString formatIconValue(const IconValue& icon) {
  QString text;
  appendIconValue(text, icon);
  return text;
}

std::string iconValueUtf8(const IconValue& icon) {
  std::string text;
  appendIconValue(text, icon);
  return text;
}

}  // namespace pegrl32

#include "launcher/config/icon_value.h"

#include "launcher/config/value_forms.h"

namespace pegrl32 {

IconValue parseIconValue(const QString& value) {
  IconValue icon;
  const qsizetype p = value.indexOf(u',');
  if (p < 0) {
    icon.file = value;
    return icon;
  }
  icon.file = value.left(p);
  const qsizetype q = value.indexOf(u',', p + 1);
  const QString index = q < 0 ? value.mid(p + 1) : value.mid(p + 1, q - p - 1);
  icon.index = profileInteger(index).value_or(0);
  if (q >= 0) icon.toolTip = value.mid(q + 1);
  return icon;
}

QString formatIconValue(const IconValue& icon) {
  return icon.file + u',' + QString::number(icon.index) + u',' + icon.toolTip;
}

}  // namespace pegrl32

#pragma once
// The Icon value of a [Button_NN] section: IconFile "," IconIndex ","
// ToolTip, the tip being the rest of the value (it may hold commas).

#include <QString>
#include <string>

namespace pegrl32 {

struct IconValue {
  QString file;
  int index = 0;
  QString toolTip;
  friend bool operator==(const IconValue&, const IconValue&) = default;
};

// A value without a comma is all file (index 0, no tip); with one comma the
// rest is the index and there is no tip. An index that is not a number is 0.
IconValue parseIconValue(const QString& value);
QString formatIconValue(const IconValue& icon);
// The same text as UTF-8, byte for byte formatIconValue(icon).toUtf8().
std::string iconValueUtf8(const IconValue& icon);

}  // namespace pegrl32

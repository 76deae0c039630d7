#pragma once
// Special icons: small two-line texts that the bar draws in place of a
// picture: the date, the time, free memory, free disk space, a date-time
// format or a fixed text. Names compare without regard to case.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace pegrl32 {

class SystemFigures;

struct SpecialIcon {
  QString line1;
  QString line2;      // "" for a one-line icon
  bool live = false;  // redrawn once a second
};

// True when name is one of the special names or begins with one of their
// prefixes ("Date-Time:", "Disk Space:", "Text:").
bool isSpecialIconName(const QString& name);
bool isLiveSpecialIcon(const QString& name);

// The lines of the special icon name at now; nullopt for other names.
std::optional<SpecialIcon> specialIcon(const QString& name, const QDateTime& now,
                                       SystemFigures& figures);

// The icon drawn on a size × size surface in the application's sans font at
// 8.25 pt, smaller when a line would not fit the width: each line centred,
// the lines as one block centred vertically.
QImage drawSpecialIcon(const SpecialIcon& icon, int size, QColor text, QColor face);

}  // namespace pegrl32

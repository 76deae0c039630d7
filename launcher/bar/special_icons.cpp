/*
 * Turns a special icon name into up to two short lines of text, then paints them as a square
 * image. specialIcon tests the name against each special name or prefix without regard to case and
 * fills the lines from formatDateTime or from the SystemFigures texts in their short style.
 * isSpecialIconName has to list the same names and prefixes as specialIcon's branches, or a name
 * would be treated as special yet give no lines. drawSpecialIcon needs only the finished lines and
 * does not look at the name.
 */
#include "launcher/bar/special_icons.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

#include "launcher/bar/date_time_format.h"
#include "launcher/bar/system_texts.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

// The style of the short texts that fit a button.
constexpr int kShortStyle = 3;

// Splits at the first tilde only, so "a~b~c" gives "a" and "b~c".
std::pair<QString, QString> splitAtTilde(const QString& text) {
  const qsizetype tilde = text.indexOf(u'~');
  if (tilde < 0) return {text, QString()};
  return {text.left(tilde), text.mid(tilde + 1)};
}

}  // namespace

bool isSpecialIconName(const QString& name) {
  return sameText(name, u"Date") || sameText(name, u"24 Hour Time") ||
         sameText(name, u"12 Hour Time") || sameText(name, u"Free Memory") ||
         startsWithText(name, u"Date-Time:") || startsWithText(name, u"Disk Space:") ||
         startsWithText(name, u"Text:");
}

// "Text:" icons never change, so they are the one special kind that is not live, matching
// specialIcon.
bool isLiveSpecialIcon(const QString& name) {
  return isSpecialIconName(name) && !startsWithText(name, u"Text:");
}

std::optional<SpecialIcon> specialIcon(const QString& name, const QDateTime& now,
                                       SystemFigures& figures) {
  SpecialIcon icon;
  // Every branch keeps live as true except "Text:", which clears it.
  icon.live = true;
  if (sameText(name, u"Date")) {
    icon.line1 = formatDateTime(now, QStringLiteral("DD/MM"));
    icon.line2 = formatDateTime(now, QStringLiteral("YYYY"));
  } else if (sameText(name, u"24 Hour Time")) {
    icon.line1 = formatDateTime(now, QStringLiteral("HH:MM"));
  } else if (sameText(name, u"12 Hour Time")) {
    // The full format gives "09:05 PM"; left(5) keeps "09:05" and the AM/PM part goes to the
    // second line.
    icon.line1 = formatDateTime(now, QStringLiteral("HH:MM AM/PM")).left(5);
    icon.line2 = formatDateTime(now, QStringLiteral("AM/PM"));
  } else if (sameText(name, u"Free Memory")) {
    icon.line1 = QStringLiteral("MEM");
    icon.line2 = freeMemoryPercentText(figures, kShortStyle);
  } else if (startsWithText(name, u"Date-Time:")) {
    // The tilde goes through formatDateTime as it stands and splits the result afterwards:
    // "ddd~hh:nn" becomes "Wed~21:05", then "Wed" and "21:05".
    std::tie(icon.line1, icon.line2) = splitAtTilde(formatDateTime(now, name.mid(10)));
  } else if (startsWithText(name, u"Disk Space:")) {
    const QString path = name.mid(11);
    // An empty path shows as "/", but freeDiskSpaceText still receives the empty path.
    icon.line1 = path.isEmpty() ? QStringLiteral("/") : path;
    icon.line2 = freeDiskSpaceText(figures, path, kShortStyle);
  } else if (startsWithText(name, u"Text:")) {
    // Without a "~" the text after the prefix is the one line.
    std::tie(icon.line1, icon.line2) = splitAtTilde(name.mid(5));
    icon.live = false;
  } else {
    return std::nullopt;
  }
  return icon;
}

QImage drawSpecialIcon(const SpecialIcon& icon, int size, QColor text, QColor face) {
  // RGB32 has no alpha, so the face colour covers every pixel.
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(face);
  QPainter p(&image);
  QFont font = QGuiApplication::font();
  font.setPointSizeF(8.25);
  // A line wider than the button gets a smaller font rather than being cut.
  auto widest = [&icon](const QFont& f) {
    const QFontMetrics m(f);
    return std::max(m.horizontalAdvance(icon.line1), m.horizontalAdvance(icon.line2));
  };
  // Steps down 0.25 pt from 8.25 and stops at 5.0 at most; a line still too wide at 5.0 is drawn
  // as it is. The 2 pixels leave one pixel on each side.
  while (widest(font) > size - 2 && font.pointSizeF() > 5.0) {
    font.setPointSizeF(font.pointSizeF() - 0.25);
  }
  p.setFont(font);
  p.setPen(text);
  const QFontMetrics fm(font);
  const bool two = !icon.line2.isEmpty();
  const int lineHeight = fm.height();
  const int block = two ? 2 * lineHeight : lineHeight;
  // Example: size 32 with a 13-pixel line height gives a 26-pixel block and a top of 3.
  const int top = (size - block) / 2;
  p.drawText(QRect(0, top, size, lineHeight), Qt::AlignHCenter | Qt::AlignTop, icon.line1);
  if (two) {
    p.drawText(QRect(0, top + lineHeight, size, lineHeight), Qt::AlignHCenter | Qt::AlignTop,
               icon.line2);
  }
  return image;
}

}  // namespace pegrl32
